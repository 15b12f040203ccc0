/*
 * Builds a JSON Schema document for screen files from two sources: the key tables in
 * engine::format and the types held by the Registry. screen_schema drives it: kind_schema turns
 * each key table into an object schema, resolving every key through value_schema, and the results
 * go under "definitions". add_limits then edits those finished definitions in place, so it must
 * run after them. Component types come last, each as its own definition, chosen by a chain of
 * if/then rules on "type". Nothing is cached or shared; every call builds a new document.
 */
#include "engine/screen_schema.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/limits.hpp"
#include "engine/screen_format.hpp"
#include "host/float_text.hpp"

namespace engine {

using nlohmann::ordered_json;

namespace {

// Maps one declared field to the schema of its authored value. Label and Object fields are written
// as plain strings, because a file refers to them by name; that the name exists cannot be
// expressed here. The field type's own text becomes the description.
ordered_json field_schema(const host::FieldDecl& field) {
  ordered_json s;
  switch (field.type) {
    case host::FieldType::Int:
      s["type"] = "integer";
      // JSON Schema's "integer" has no size, so the int32 range is spelled out; otherwise
      // 3000000000 would pass in an editor.
      s["minimum"] = std::numeric_limits<std::int32_t>::min();
      s["maximum"] = std::numeric_limits<std::int32_t>::max();
      break;
    case host::FieldType::Float:
      s["type"] = "number";
      break;
    case host::FieldType::Bool:
      s["type"] = "boolean";
      break;
    case host::FieldType::Label:
    case host::FieldType::Object:
      s["type"] = "string";
      break;
  }
  s["description"] = std::string(host::to_string(field.type));
  // The default follows the alternative the initial value holds, not field.type; an initial value
  // that is none of int, float or bool gets no "default".
  if (const auto* i = std::get_if<std::int32_t>(&field.initial)) {
    s["default"] = *i;
  } else if (const auto* f = std::get_if<float>(&field.initial)) {
    // The shortest text that reads back as the same float, not its double's digits.
    s["default"] = std::stod(host::float_text(*f));
  } else if (const auto* b = std::get_if<bool>(&field.initial)) {
    s["default"] = *b;
  }
  return s;
}

std::string operations_of(const host::TypeDecl& type) {
  std::string out;
  for (const auto& op : type.operations) {
    out += out.empty() ? "" : ", ";
    out += op.name;
  }
  return out.empty() ? "(none)" : out;
}

// Declared ahead because component_schema falls back to it for keys that need no per-type
// treatment.
ordered_json value_schema(const format::Key& key, const Registry& registry);

// One component type: the component's keys, with its name as the "type" and its fields as the
// only "values".
ordered_json component_schema(const host::TypeDecl& type, const Registry& registry) {
  ordered_json s = {{"type", "object"},
                    {"description", type.name + "; operations for buttons: " + operations_of(type)},
                    {"properties", ordered_json::object()}};
  ordered_json required = ordered_json::array();
  for (const auto& key : format::kComponent) {
    // "type" and "values" are narrowed to this one type; a further key added to kComponent takes
    // the last branch and keeps its schema from the table.
    const std::string name(key.name);
    if (name == "type") {
      s["properties"][name] = {{"const", type.name}};
    } else if (name == "values") {
      ordered_json values = {{"type", "object"}, {"properties", ordered_json::object()}};
      for (const auto& field : type.fields) {
        values["properties"][field.name] = field_schema(field);
      }
      // Makes a misspelt field name an error instead of something silently ignored.
      values["additionalProperties"] = false;
      s["properties"][name] = std::move(values);
    } else {
      s["properties"][name] = value_schema(key, registry);
    }
    if (key.required) {
      required.push_back(name);
    }
  }
  s["required"] = std::move(required);
  s["additionalProperties"] = false;
  return s;
}

// Lists every Type.Operation pair in the registry. The schema cannot tell whether the button's
// "object" really carries a component of that type, so it accepts the call of any type.
ordered_json calls_schema(const Registry& registry) {
  ordered_json calls = ordered_json::array();
  for (const auto* type : registry.types()) {
    for (const auto& op : type->operations) {
      calls.push_back(type->name + "." + op.name);
    }
  }
  return {{"type", "string"},
          {"description", "Type.Operation: a public operation of a component of \"object\""},
          {"enum", std::move(calls)}};
}

// The state fields a button may reflect: those of every type, by name (the loader checks that
// the button's own type declares it).
ordered_json state_schema(const Registry& registry) {
  std::vector<std::string> names;
  for (const auto* type : registry.types()) {
    for (const auto& field : type->state) {
      // Several types may declare a state field of the same name, and an enum should list a value
      // once. The linear search keeps the names in registry order.
      if (std::find(names.begin(), names.end(), field.name) == names.end()) {
        names.push_back(field.name);
      }
    }
  }
  return {{"type", "string"},
          {"description",
           "a declared state field of the called type that the button shows: busy while it is "
           "set, else spent while that one is"},
          {"enum", std::move(names)}};
}

// Key schemas are JSON text, and the placeholders are JSON strings with their quotes, so one parse
// handles both. An ordinary schema is an object and never equals a placeholder string. Malformed
// text in a table makes the parse throw.
ordered_json value_schema(const format::Key& key, const Registry& registry) {
  auto s = ordered_json::parse(key.schema);
  if (s == "@calls") {
    return calls_schema(registry);
  }
  if (s == "@state") {
    return state_schema(registry);
  }
  return s;
}

// An object kind: its keys, the required ones, and no others.
ordered_json kind_schema(std::span<const format::Key> keys, const Registry& registry) {
  ordered_json s = {{"type", "object"}, {"properties", ordered_json::object()}};
  ordered_json required = ordered_json::array();
  for (const auto& key : keys) {
    s["properties"][std::string(key.name)] = value_schema(key, registry);
    if (key.required) {
      required.push_back(std::string(key.name));
    }
  }
  // Camera and label mark no key as required, so their schemas carry no "required" list at all.
  if (!required.empty()) {
    s["required"] = std::move(required);
  }
  s["additionalProperties"] = false;
  return s;
}

// A float limit as the shortest decimal that reads back as it, not its double's digits.
ordered_json limit(float value) { return std::stod(host::float_text(value)); }

// Both ends are inclusive. The limits pass through limit() so that a float such as 0.1f is written
// as 0.1 and not as 0.10000000149011612.
ordered_json bounded_number(float low, float high) {
  return {{"type", "number"}, {"minimum", limit(low)}, {"maximum", limit(high)}};
}

// The bounds the checker sets so that what passes can be drawn (engine/limits.hpp), stated in
// the schema too, from the same constants.
void add_limits(ordered_json& definitions) {
  // The references point into definitions, whose ordered objects store their entries in a vector,
  // so adding a new kind while one is held could leave it dangling. Indexing also creates whatever
  // is absent: a key renamed in the format tables but not here would come back as an extra
  // property.
  auto& camera = definitions["camera"]["properties"];
  camera["center"]["items"] = bounded_number(-limits::kCameraCenter, limits::kCameraCenter);
  camera["height"]["minimum"] = limit(limits::kCameraHeightMin);
  camera["height"]["maximum"] = limit(limits::kCameraHeightMax);
  auto& object = definitions["object"]["properties"];
  object["position"]["items"] = bounded_number(-limits::kPosition, limits::kPosition);
  const ordered_json place = bounded_number(-limits::kRectPlace, limits::kRectPlace);
  const ordered_json extent = {
      {"type", "number"}, {"exclusiveMinimum", 0}, {"maximum", limit(limits::kRectExtent)}};
  // Replaces the whole item list from the table, in the order x, y, width, height. The "minItems"
  // and "additionalItems" beside it stay, so a rect still has exactly four numbers.
  object["rect"]["items"] = {place, place, extent, extent};
  auto& label = definitions["label"]["properties"];
  label["text"]["maxLength"] = limits::kLabelTextCharacters;
  label["rolling"]["maxLength"] = limits::kRollingTextCharacters;
  label["done"]["maxLength"] = limits::kDoneTextCharacters;
  label["size"]["maximum"] = limit(limits::kLabelSize);
}

}  // namespace

ordered_json screen_schema(const Registry& registry) {
  ordered_json schema = {{"$schema", "http://json-schema.org/draft-07/schema#"},
                         {"title", "Lotto Draw screen"},
                         {"description",
                          "One screen of Lotto Draw: a tree of named objects with labels, buttons "
                          "and components. `lotto check` checks what a schema cannot: names "
                          "that refer to objects, draw ranges and boards."}};
  // Adds the root object's type, properties and required keys after the title and description;
  // ordered_json keeps insertion order, so the header stays on top.
  schema.update(kind_schema(format::kScreen, registry));
  ordered_json definitions;
  for (const auto& kind : format::kKinds) {
    auto s = kind_schema(kind.keys, registry);
    // The description is put in first so that it leads the definition; update then appends the
    // kind's own keys.
    ordered_json described = {{"description", std::string(kind.description)}};
    described.update(s);
    definitions[std::string(kind.name)] = std::move(described);
  }
  add_limits(definitions);
  // The type picks the rest: each type's own schema applies under its name, so a validator
  // or an editor names the unknown type or the unknown field itself.
  ordered_json names = ordered_json::array();
  ordered_json by_type = ordered_json::array();
  for (const auto* type : registry.types()) {
    names.push_back(type->name);
    // One rule per type: if "type" equals this name, the definition "component.NAME" must hold as
    // well. A component of another type does not meet the condition, so the rule leaves it alone.
    by_type.push_back({{"if", {{"properties", {{"type", {{"const", type->name}}}}}}},
                       {"then", {{"$ref", "#/definitions/component." + type->name}}}});
  }
  definitions["component"] = {{"description", "a component of one of the registry's types"},
                              {"type", "object"},
                              {"properties", {{"type", {{"enum", std::move(names)}}}}},
                              {"required", {"type"}},
                              {"allOf", std::move(by_type)}};
  for (const auto* type : registry.types()) {
    // The "component." prefix keeps a type's definition apart from the kinds, even if a type were
    // called "label".
    definitions["component." + type->name] = component_schema(*type, registry);
  }
  schema["definitions"] = std::move(definitions);
  return schema;
}

}  // namespace engine
