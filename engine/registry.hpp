#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/component.hpp"

namespace engine {

// The component types a build knows, by name.
class Registry {
 public:
  void add(const host::TypeDecl& type) { types_.push_back(&type); }
  [[nodiscard]] const host::TypeDecl* find(std::string_view name) const {
    for (const auto* type : types_) {
      if (type->name == name) {
        return type;
      }
    }
    return nullptr;
  }
  [[nodiscard]] std::span<const host::TypeDecl* const> types() const { return types_; }
  // "A, B, C" for messages that list what was expected.
  [[nodiscard]] std::string names() const {
    std::string out;
    for (const auto* type : types_) {
      out += out.empty() ? "" : ", ";
      out += type->name;
    }
    return out;
  }

 private:
  std::vector<const host::TypeDecl*> types_;
};

}  // namespace engine
