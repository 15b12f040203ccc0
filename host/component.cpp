/*
 * Puts field types into words and finds declarations by name with linear scans, where the first
 * match hides any later duplicate. The returned pointers aim into the TypeDecl's own vectors, so
 * they dangle once that vector reallocates or is destroyed.
 */
#include "host/component.hpp"

namespace host {

std::string_view to_string(FieldType type) {
  switch (type) {
    case FieldType::Int:
      return "an integer";
    case FieldType::Float:
      return "a number";
    case FieldType::Bool:
      return "true or false";
    case FieldType::Label:
      return "the name of an object that carries a label";
    case FieldType::Object:
      return "the name of an object";
  }
  // Reached only when the value matches none of the enumerators.
  return "a value";
}

const FieldDecl* TypeDecl::field(std::string_view field_name) const {
  for (const auto& f : fields) {
    if (f.name == field_name) {
      return &f;
    }
  }
  return nullptr;
}

const FieldDecl* TypeDecl::state_field(std::string_view field_name) const {
  for (const auto& f : state) {
    if (f.name == field_name) {
      return &f;
    }
  }
  return nullptr;
}

const OperationDecl* TypeDecl::operation(std::string_view operation_name) const {
  for (const auto& op : operations) {
    if (op.name == operation_name) {
      return &op;
    }
  }
  return nullptr;
}

}  // namespace host
