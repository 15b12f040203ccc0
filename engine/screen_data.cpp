#include "engine/screen_data.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/duplicate_keys.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/limits.hpp"
#include "engine/screen_format.hpp"
#include "host/float_text.hpp"

namespace engine {

using nlohmann::json;

int ScreenData::find(std::string_view object_name) const {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].name == object_name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool is_screen_name(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

namespace {

std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case json::value_t::string: {
      std::string s = value.dump();
      return s.size() > 40 ? "a string" : s;
    }
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: {
      std::string s = value.dump();
      return s.size() > 24 ? "a number" : s;
    }
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

// "expected `expected`, found `found`" as a problem of that code: a value of the wrong kind, of a
// kind not allowed there, or too long.
Problem expected(Code code, std::string expected, std::string found = {}) {
  return Problem::of(code).with("expected", std::move(expected)).with("found", std::move(found));
}

std::string join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    out += out.empty() ? "" : ", ";
    out += n;
  }
  return out;
}

// Parses one screen. Every check appends to problems and carries on, so one run lists every
// problem of the file.
class ScreenParser {
 public:
  // Warnings go to `warnings`, or nowhere without it.
  ScreenParser(const std::string& file, const Registry& registry, Problems& problems,
               Problems* warnings = nullptr)
      : file_(file),
        registry_(registry),
        problems_(file, problems),
        warnings_(file, warnings != nullptr ? *warnings : unheard_) {}

  // Fills `screen` with as much as it understood and says whether the screen validated.
  bool parse(std::string_view text, std::string name, ScreenData& screen) {
    const bool valid = parse_text(text, std::move(name), screen);
    problems_.close();
    warnings_.close();
    return valid;
  }

 private:
  bool parse_text(std::string_view text, std::string name, ScreenData& screen) {
    auto parsed = read_json(text, problems_);
    if (!parsed) {
      return false;
    }
    const json root = std::move(*parsed);
    screen.name = std::move(name);
    screen.file = file_;
    if (!root.is_object()) {
      problem("",
              expected(Code::WrongType, "a JSON object with the key \"objects\"", describe(root)));
      return false;
    }
    only_keys(root, "", format::kScreen);
    if (root.contains("$schema") && !root["$schema"].is_string()) {
      problem("$schema", expected(Code::WrongType, "the schema's file name or URL",
                                  describe(root["$schema"])));
    }
    if (root.contains("camera")) {
      parse_camera(root["camera"], screen.camera);
    }
    if (!root.contains("objects")) {
      problem("", Problem::of(Code::Missing)
                      .with("key", "objects")
                      .with("expected", "the list of the screen's objects"));
    } else if (!root["objects"].is_array()) {
      problem("objects", expected(Code::WrongType, "a list of objects", describe(root["objects"])));
    } else {
      const json& objects = root["objects"];
      for (std::size_t i = 0; i < objects.size(); ++i) {
        parse_object(objects[i], "objects[" + std::to_string(i) + "]", -1, screen);
      }
    }
    // Every stage runs whatever the one before found, so one check lists all of a file's
    // problems; each stage looks only at what the stages before it did take in.
    resolve(screen);
    check_text_area(screen);
    check_components(screen);
    return problems_.found() == 0;
  }

  struct PendingRef {
    int object;
    std::size_t component;
    std::size_t value;
    std::string path;
  };

  void problem(std::string place, Problem problem) {
    problems_.add(std::move(place), std::move(problem));
  }
  void warning(std::string place, Problem problem) {
    warnings_.add(std::move(place), std::move(problem));
  }

  void only_keys(const json& object, const std::string& path, std::span<const format::Key> keys) {
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      if (std::none_of(keys.begin(), keys.end(),
                       [&](const format::Key& k) { return key == k.name; })) {
        std::vector<std::string> names;
        for (const auto& k : keys) {
          names.emplace_back(k.name);
        }
        problem(key_path(path, key),
                Problem::of(Code::UnknownKey).with("expected", "one of: " + join(names)));
      }
    }
  }

  // A text is drawn on one line as it stands, and the drawing stops at a NUL: a control
  // character in it would draw as nothing, or cut off the rest, so it is refused where it is.
  void no_controls(std::string_view text, const std::string& path) {
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if ((b & 0xc0u) != 0x80u) {
        ++character;
      }
      // JSON text is UTF-8 by the time it gets here: C1 controls are the pairs C2 80 to C2 9F.
      const bool c1 = b == 0xc2 && i + 1 < text.size() &&
                      static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                      static_cast<unsigned char>(text[i + 1]) < 0xa0;
      if (b < 0x20 || b == 0x7f || c1) {
        problem(path, expected(Code::NotAllowed, "a text without control characters",
                               echo(text.substr(i, c1 ? 2 : 1)) + " at character " +
                                   std::to_string(character)));
        return;
      }
    }
  }

  std::optional<float> number(const json& value, const std::string& path, const char* what) {
    if (!value.is_number()) {
      problem(path, engine::expected(Code::WrongType, what, describe(value)));
      return std::nullopt;
    }
    const auto f = static_cast<float>(value.get<double>());
    if (!std::isfinite(f)) {
      problem(path, Problem::of(Code::OutOfRange)
                        .with("expected", std::string(what) + " within the range of a 32-bit float")
                        .with("found", describe(value)));
      return std::nullopt;
    }
    return f;
  }

  // A list of exactly min..max numbers.
  std::optional<std::vector<float>> numbers(const json& value, const std::string& path,
                                            std::size_t min, std::size_t max, const char* what) {
    if (!value.is_array() || value.size() < min || value.size() > max) {
      problem(path, expected(Code::WrongType, what,
                             describe(value) +
                                 (value.is_array() ? " of " + std::to_string(value.size()) : "")));
      return std::nullopt;
    }
    std::vector<float> out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto f = number(value[i], path + "[" + std::to_string(i) + "]", "a number");
      if (!f) {
        return std::nullopt;
      }
      out.push_back(*f);
    }
    return out;
  }

  // A number the window can draw: within [low, high], else a problem naming the bounds.
  bool within(float value, float low, float high, const std::string& path, const char* what) {
    if (value >= low && value <= high) {
      return true;
    }
    problem(path, Problem::of(Code::OutOfRange)
                      .with("expected", what)
                      .with("low", shown(low))
                      .with("high", shown(high))
                      .with("found", shown(value)));
    return false;
  }

  // The shortest text that reads back as the same float: 400.0001 past a bound of 400 shows as
  // what it is, not rounded onto the bound.
  // Whole numbers in plain digits (100000, not 1e+05).
  static std::string shown(float value) {
    if (std::fabs(value) < 1e15f && std::trunc(value) == value) {
      return std::to_string(static_cast<long long>(value));
    }
    return host::float_text(value);
  }

  void parse_camera(const json& value, Camera& camera) {
    if (!value.is_object()) {
      problem("camera", expected(Code::WrongType, "an object with \"center\" and \"height\"",
                                 describe(value)));
      return;
    }
    only_keys(value, "camera", format::kCamera);
    if (value.contains("center")) {
      if (auto c =
              numbers(value["center"], "camera.center", 2, 2, "a list of two numbers [x, y]")) {
        for (std::size_t i = 0; i < 2; ++i) {
          within((*c)[i], -limits::kCameraCenter, limits::kCameraCenter,
                 "camera.center[" + std::to_string(i) + "]", "a coordinate in world units");
        }
        camera.center_x = (*c)[0];
        camera.center_y = (*c)[1];
      }
    }
    if (value.contains("height")) {
      if (auto h = number(value["height"], "camera.height", "a positive number of world units")) {
        if (*h <= 0.0f) {
          problem("camera.height", expected(Code::NotAllowed, "a positive number of world units",
                                            describe(value["height"])));
        } else if (within(*h, limits::kCameraHeightMin, limits::kCameraHeightMax, "camera.height",
                          "a height in world units")) {
          camera.height = *h;
        }
      }
    }
  }

  void parse_object(const json& value, const std::string& path, int parent, ScreenData& screen) {
    if (!value.is_object()) {
      problem(path,
              expected(Code::WrongType, "an object with at least a \"name\"", describe(value)));
      return;
    }
    // A screen holds at most limits::kObjects objects: past them, objects are counted for the
    // one problem that says so and not built, so that a file of millions of them costs the
    // memory of the ones a screen may have.
    if (screen.objects.size() >= limits::kObjects) {
      ++objects_past_;
      return;
    }
    only_keys(value, path, format::kObject);
    const int index = static_cast<int>(screen.objects.size());
    screen.objects.emplace_back();
    ObjectData object;
    object.parent = parent;
    if (!value.contains("name") || !value["name"].is_string() ||
        value["name"].get<std::string>().empty()) {
      problem(key_path(path, "name"),
              expected(Code::WrongType, "the object's name, a non-empty string",
                       value.contains("name") ? describe(value["name"]) : "nothing"));
    } else {
      object.name = value["name"].get<std::string>();
      if (!names_.insert(object.name).second) {
        problem(key_path(path, "name"),
                Problem::of(Code::DuplicateName).with("object", object.name));
      }
    }
    if (value.contains("position")) {
      if (auto p = numbers(value["position"], key_path(path, "position"), 2, 3,
                           "a list of two or three numbers [x, y] or [x, y, z]")) {
        for (std::size_t i = 0; i < p->size(); ++i) {
          within((*p)[i], -limits::kPosition, limits::kPosition,
                 key_path(path, "position") + "[" + std::to_string(i) + "]",
                 "a coordinate in world units");
        }
        object.position = host::Vec3{(*p)[0], (*p)[1], p->size() > 2 ? (*p)[2] : 0.0f};
      }
    }
    if (value.contains("rotation")) {
      if (auto r = numbers(value["rotation"], key_path(path, "rotation"), 3, 3,
                           "a list of three angles in degrees [x, y, z]")) {
        object.rotation = host::Vec3{(*r)[0], (*r)[1], (*r)[2]};
      }
    }
    if (value.contains("rect")) {
      const std::string rp = key_path(path, "rect");
      if (auto r = numbers(value["rect"], rp, 4, 4,
                           "a list of four numbers [x, y, width, height] in canvas pixels")) {
        if ((*r)[2] <= 0.0f || (*r)[3] <= 0.0f) {
          problem(rp, expected(Code::NotAllowed, "a positive width and height"));
        } else {
          within((*r)[2], 0.0f, limits::kRectExtent, rp + "[2]", "a width in canvas pixels");
          within((*r)[3], 0.0f, limits::kRectExtent, rp + "[3]", "a height in canvas pixels");
        }
        within((*r)[0], -limits::kRectPlace, limits::kRectPlace, rp + "[0]",
               "an x in canvas pixels");
        within((*r)[1], -limits::kRectPlace, limits::kRectPlace, rp + "[1]",
               "a y in canvas pixels");
        object.rect = Rect{(*r)[0], (*r)[1], (*r)[2], (*r)[3]};
      }
    }
    if (value.contains("label")) {
      pending_object_ = index;
      object.label = parse_label(value["label"], key_path(path, "label"));
    }
    if (value.contains("button")) {
      parse_button(value["button"], key_path(path, "button"), index, object);
    }
    if (value.contains("components")) {
      const std::string cp = key_path(path, "components");
      const json& list = value["components"];
      if (!list.is_array()) {
        problem(cp, expected(Code::WrongType, "a list of components", describe(list)));
      } else {
        for (std::size_t i = 0; i < list.size(); ++i) {
          parse_component(list[i], cp + "[" + std::to_string(i) + "]", index, object);
        }
      }
    }
    screen.objects[static_cast<std::size_t>(index)] = std::move(object);
    if (parent >= 0) {
      screen.objects[static_cast<std::size_t>(parent)].children.push_back(index);
    }
    if (value.contains("children")) {
      const std::string cp = key_path(path, "children");
      const json& list = value["children"];
      if (depth_ >= kMaxDepth) {
        problem(cp, Problem::of(Code::NestedTooDeep).with("depth", std::to_string(kMaxDepth)));
      } else if (!list.is_array()) {
        problem(cp, expected(Code::WrongType, "a list of child objects", describe(list)));
      } else {
        ++depth_;
        for (std::size_t i = 0; i < list.size(); ++i) {
          parse_object(list[i], cp + "[" + std::to_string(i) + "]", index, screen);
        }
        --depth_;
      }
    }
  }

  std::optional<LabelData> parse_label(const json& value, const std::string& path) {
    if (!value.is_object()) {
      problem(path, expected(Code::WrongType, "an object with \"text\"", describe(value)));
      return std::nullopt;
    }
    only_keys(value, path, format::kLabel);
    LabelData label;
    if (value.contains("text")) {
      if (!value["text"].is_string()) {
        problem(key_path(path, "text"),
                expected(Code::WrongType, "a string", describe(value["text"])));
      } else {
        label.text = value["text"].get<std::string>();
        const auto characters = limits::code_points(label.text);
        if (characters > limits::kLabelTextCharacters) {
          problem(key_path(path, "text"),
                  expected(Code::TooLong,
                           "a text of at most " + std::to_string(limits::kLabelTextCharacters) +
                               " characters",
                           std::to_string(characters))
                      .with("limit", std::to_string(limits::kLabelTextCharacters))
                      .with("length", std::to_string(characters)));
        }
        no_controls(label.text, key_path(path, "text"));
      }
    }
    if (value.contains("size")) {
      if (auto s = number(value["size"], key_path(path, "size"), "a positive text height")) {
        if (*s <= 0.0f) {
          problem(key_path(path, "size"),
                  expected(Code::NotAllowed, "a positive text height", describe(value["size"])));
        } else {
          within(*s, 0.0f, limits::kLabelSize, key_path(path, "size"),
                 "a text height in canvas pixels");
        }
        label.size = *s;
      }
    }
    if (value.contains("ball")) {
      const json& ball = value["ball"];
      if (ball == "main") {
        label.ball = BallKind::Main;
      } else if (ball == "bonus") {
        label.ball = BallKind::Bonus;
      } else {
        problem(key_path(path, "ball"),
                expected(Code::NotAllowed, "\"main\" or \"bonus\"", describe(ball)));
      }
    }
    if (value.contains("pair")) {
      const json& pair = value["pair"];
      if (!pair.is_string() || pair.get<std::string>().empty()) {
        problem(key_path(path, "pair"),
                expected(Code::WrongType,
                         "the name of the label whose text the ball shows after its own",
                         describe(pair)));
      } else if (label.ball == BallKind::None) {
        problem(key_path(path, "pair"), Problem::of(Code::PairWithoutBall));
      } else {
        label.pair = pair.get<std::string>();
        pairs_.push_back({pending_object_, key_path(path, "pair")});
      }
    }
    if (auto text = caption(value, path, "rolling", "the text shown while the balls roll",
                            limits::kRollingTextCharacters)) {
      label.rolling = std::move(*text);
    }
    if (value.contains("bar")) {
      if (!value["bar"].is_boolean()) {
        problem(key_path(path, "bar"),
                expected(Code::WrongType, "true or false", describe(value["bar"])));
      } else if (value["bar"].get<bool>() && label.ball != BallKind::None) {
        problem(key_path(path, "bar"), Problem::of(Code::BallAndBar));
      } else {
        label.bar = value["bar"].get<bool>();
      }
    }
    if (auto text = caption(value, path, "done", "the text shown once the screen's draws are done",
                            limits::kDoneTextCharacters)) {
      label.done = std::move(*text);
    }
    return label;
  }

  // A label's text for one state of the screen, under `key` when it is there: a string of at most
  // `limit` characters.
  std::optional<std::string> caption(const json& label, const std::string& path, const char* key,
                                     const char* what, int limit) {
    if (!label.contains(key)) {
      return std::nullopt;
    }
    const json& value = label[key];
    const std::string form =
        std::string(what) + ", a string of at most " + std::to_string(limit) + " characters";
    if (!value.is_string()) {
      problem(key_path(path, key), expected(Code::WrongType, form, describe(value)));
      return std::nullopt;
    }
    const auto characters = limits::code_points(value.get<std::string>());
    if (characters > limit) {
      problem(key_path(path, key),
              expected(Code::TooLong, form, std::to_string(characters) + " characters")
                  .with("limit", std::to_string(limit))
                  .with("length", std::to_string(characters)));
      return std::nullopt;
    }
    no_controls(value.get<std::string>(), key_path(path, key));
    return value.get<std::string>();
  }

  // A reflected field of a button: a declared state field of the type it calls.
  const host::FieldDecl* reflected(const json& value, const std::string& path,
                                   const host::TypeDecl& type) {
    if (value.is_string()) {
      if (const auto* field = type.state_field(value.get<std::string>())) {
        return field;
      }
    }
    std::vector<std::string> names;
    for (const auto& f : type.state) {
      names.push_back(f.name);
    }
    problem(
        path,
        expected(Code::NotAllowed,
                 "a state field of \"" + type.name + "\" (" +
                     (names.empty() ? std::string("it has none") : "one of: " + join(names)) + ")",
                 describe(value)));
    return nullptr;
  }

  void parse_button(const json& value, const std::string& path, int index, ObjectData& object) {
    if (!value.is_object()) {
      problem(path,
              expected(Code::WrongType, "an object with \"object\" and \"call\"", describe(value)));
      return;
    }
    only_keys(value, path, format::kButton);
    ButtonData button;
    if (!value.contains("object") || !value["object"].is_string()) {
      problem(key_path(path, "object"),
              expected(Code::WrongType, "the name of the object whose component the button calls",
                       value.contains("object") ? describe(value["object"]) : "nothing"));
      return;
    }
    button.object = value["object"].get<std::string>();
    const std::string cp = key_path(path, "call");
    if (!value.contains("call") || !value["call"].is_string()) {
      problem(cp, expected(Code::WrongType, "\"Type.Operation\"",
                           value.contains("call") ? describe(value["call"]) : "nothing"));
      return;
    }
    const auto call = value["call"].get<std::string>();
    const auto dot = call.find('.');
    if (dot == std::string::npos) {
      problem(cp, expected(Code::NotAllowed, "\"Type.Operation\"", in_quotes(call)));
      return;
    }
    button.type = registry_.find(std::string_view(call).substr(0, dot));
    if (button.type == nullptr) {
      problem(cp, Problem::of(Code::UnknownType)
                      .with("type", call.substr(0, dot))
                      .with("expected", "one of: " + registry_.names()));
      return;
    }
    button.operation = button.type->operation(std::string_view(call).substr(dot + 1));
    if (button.operation == nullptr) {
      std::vector<std::string> ops;
      for (const auto& op : button.type->operations) {
        ops.push_back(op.name);
      }
      problem(cp, Problem::of(Code::UnknownOperation)
                      .with("type", button.type->name)
                      .with("operation", call.substr(dot + 1))
                      .with("expected",
                            "one of: " + (ops.empty() ? std::string("(none)") : join(ops))));
      return;
    }
    for (const auto& [key, field] :
         {std::pair{"busy", &button.busy}, std::pair{"spent", &button.spent},
          std::pair{"picked", &button.picked}}) {
      if (value.contains(key)) {
        *field = reflected(value[key], key_path(path, key), *button.type);
      }
    }
    if (value.contains("role")) {
      const json& role = value["role"];
      if (role == "primary") {
        button.role = ButtonRole::Primary;
      } else if (role == "home") {
        button.role = ButtonRole::Home;
      } else if (role == "replay") {
        button.role = ButtonRole::Replay;
      } else if (role == "quit") {
        button.role = ButtonRole::Quit;
      } else if (role == "decline") {
        button.role = ButtonRole::Decline;
      } else if (role == "banner_close") {
        button.role = ButtonRole::BannerClose;
      } else if (role == "language") {
        button.role = ButtonRole::Language;
      } else {
        problem(key_path(path, "role"),
                expected(Code::NotAllowed,
                         "\"primary\", \"home\", \"replay\", \"quit\", \"decline\", "
                         "\"banner_close\" or \"language\" (what the button is to the player)",
                         describe(role)));
      }
    }
    buttons_.push_back({index, path});
    object.button = std::move(button);
  }

  void parse_component(const json& value, const std::string& path, int index, ObjectData& object) {
    if (!value.is_object()) {
      problem(path,
              expected(Code::WrongType, "an object with \"type\" and \"values\"", describe(value)));
      return;
    }
    only_keys(value, path, format::kComponent);
    if (!value.contains("type") || !value["type"].is_string()) {
      problem(key_path(path, "type"),
              expected(Code::WrongType, "the component type's name",
                       value.contains("type") ? describe(value["type"]) : "nothing"));
      return;
    }
    ComponentData component;
    component.path = path;
    const auto type_name = value["type"].get<std::string>();
    component.type = registry_.find(type_name);
    if (component.type == nullptr) {
      problem(key_path(path, "type"), Problem::of(Code::UnknownType)
                                          .with("type", type_name)
                                          .with("expected", "one of: " + registry_.names()));
      return;
    }
    if (value.contains("values")) {
      const std::string vp = key_path(path, "values");
      const json& values = value["values"];
      if (!values.is_object()) {
        problem(vp, expected(Code::WrongType, "an object of authored values", describe(values)));
      } else {
        for (const auto& [key, v] : values.items()) {
          parse_value(key, v, key_path(vp, key), index, object.components.size(), component);
        }
      }
    }
    object.components.push_back(std::move(component));
  }

  void parse_value(const std::string& key, const json& v, const std::string& path, int index,
                   std::size_t component_index, ComponentData& component) {
    const host::FieldDecl* field = component.type->field(key);
    if (field == nullptr) {
      std::vector<std::string> fields;
      for (const auto& f : component.type->fields) {
        fields.push_back(f.name);
      }
      problem(path, Problem::of(Code::UnknownField)
                        .with("type", component.type->name)
                        .with("field", key)
                        .with("expected", "one of: " + (fields.empty() ? std::string("(none)")
                                                                       : join(fields))));
      return;
    }
    const std::string type(host::to_string(field->type));
    switch (field->type) {
      case host::FieldType::Int:
        if (v.is_number_integer() && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
          component.values.push_back({field, static_cast<std::int32_t>(v.get<std::int64_t>())});
        } else {
          problem(path, expected(Code::WrongType, type + " (32-bit)", describe(v)));
        }
        return;
      case host::FieldType::Float:
        if (auto f = number(v, path, "a number")) {
          component.values.push_back({field, *f});
        }
        return;
      case host::FieldType::Bool:
        if (v.is_boolean()) {
          component.values.push_back({field, v.get<bool>()});
        } else {
          problem(path, expected(Code::WrongType, type, describe(v)));
        }
        return;
      case host::FieldType::Label:
      case host::FieldType::Object:
        if (v.is_string()) {
          refs_.push_back({index, component_index, component.values.size(), path});
          component.values.push_back({field, v.get<std::string>()});
        } else {
          problem(path, expected(Code::WrongType, type, describe(v)));
        }
        return;
    }
  }

  // References by name can point forward in the file, so they are checked once every object is
  // known.
  void resolve(const ScreenData& screen) {
    // One index of the names, so that each reference costs one look-up however many objects the
    // screen has. The first object of a name is the one found, as ScreenData::find finds it.
    std::unordered_map<std::string_view, int> by_name;
    by_name.reserve(screen.objects.size());
    for (std::size_t i = 0; i < screen.objects.size(); ++i) {
      by_name.emplace(screen.objects[i].name, static_cast<int>(i));
    }
    const auto find = [&](const std::string& name) {
      const auto it = by_name.find(name);
      return it == by_name.end() ? -1 : it->second;
    };
    for (const auto& ref : refs_) {
      const auto& value = screen.objects[static_cast<std::size_t>(ref.object)]
                              .components[ref.component]
                              .values[ref.value];
      const auto& name = std::get<std::string>(value.value);
      const int target = find(name);
      if (target < 0) {
        problem(ref.path, Problem::of(Code::NoSuchObject)
                              .with("object", name)
                              .with("expected", std::string(host::to_string(value.field->type))));
      } else if (value.field->type == host::FieldType::Label &&
                 !screen.objects[static_cast<std::size_t>(target)].label) {
        problem(ref.path, Problem::of(Code::NoLabel)
                              .with("object", name)
                              .with("expected", std::string(host::to_string(value.field->type))));
      }
    }
    std::set<int> paired;
    for (const auto& [index, path] : pairs_) {
      const auto& name = screen.objects[static_cast<std::size_t>(index)].label->pair;
      const int target = find(name);
      if (target < 0 || !screen.objects[static_cast<std::size_t>(target)].label) {
        problem(path, Problem::of(Code::NoPairLabel).with("object", name));
      } else if (target == index ||
                 screen.objects[static_cast<std::size_t>(target)].label->ball != BallKind::None) {
        problem(path, Problem::of(Code::PairIsBall).with("object", name));
      } else if (!paired.insert(target).second) {
        problem(path, Problem::of(Code::PairTaken).with("object", name));
      }
    }
    for (const auto& [index, path] : buttons_) {
      const auto& button = *screen.objects[static_cast<std::size_t>(index)].button;
      const int target = find(button.object);
      if (target < 0) {
        problem(path + ".object", Problem::of(Code::NoSuchObject).with("object", button.object));
        continue;
      }
      const auto& carrier = screen.objects[static_cast<std::size_t>(target)];
      if (std::none_of(carrier.components.begin(), carrier.components.end(),
                       [&](const ComponentData& c) { return c.type == button.type; })) {
        problem(path + ".object", Problem::of(Code::NoComponent)
                                      .with("object", button.object)
                                      .with("type", button.type->name));
      }
    }
  }

  // The most area a label's text can cover, in square canvas pixels: see limits::kScreenTextArea.
  // The text is drawn at most as wide as its room (its rect's width, and never wider than the
  // canvas), smaller where it would be wider; its width at full size lies between a quarter of
  // its height a character (the narrowest glyphs) and one height a character (the widest), and
  // its line box is some 1.2 heights tall.
  static double text_area(const ObjectData& object) {
    const auto& label = *object.label;
    const auto characters = [](const std::string& text) {
      return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
      }));
    };
    // What a component writes is two digits or more; the longest of the texts it shows counts.
    const double chars = std::max({characters(label.text), characters(label.rolling), 3.0});
    const double size = label.size;
    const double room = std::min<double>(object.rect ? object.rect->w : kCanvasWidth, kCanvasWidth);
    const double narrowest = chars * size * 0.25;
    const double widest = chars * size;
    double area = room * size;  // a width that just fills the room
    if (widest < room) {
      area = widest * size;
    } else if (narrowest > room) {
      area = room * size * (room / narrowest);
    }
    return area * 1.2;
  }

  void check_text_area(const ScreenData& screen) {
    if (objects_past_ > 0) {
      problem("objects", Problem::of(Code::TooManyObjects)
                             .with("count", std::to_string(screen.objects.size() + objects_past_))
                             .with("limit", std::to_string(limits::kObjects)));
    }
    double area = 0.0;
    for (const auto& object : screen.objects) {
      if (object.label) {
        area += text_area(object);
      }
    }
    if (area > limits::kScreenTextArea) {
      problem("objects", Problem::of(Code::TextAreaTooLarge)
                             .with("area", std::to_string(std::llround(area)))
                             .with("limit", std::to_string(std::llround(limits::kScreenTextArea))));
    }
  }

  class View final : public host::CheckView {
   public:
    View(ScreenParser& parser, const ScreenData& screen, const ComponentData& component,
         std::string path)
        : parser_(parser), screen_(screen), component_(component), path_(std::move(path)) {}

    [[nodiscard]] std::int32_t int_value(std::string_view field) const override {
      return value<std::int32_t>(field);
    }
    [[nodiscard]] float float_value(std::string_view field) const override {
      return value<float>(field);
    }
    template <class T>
    [[nodiscard]] T value(std::string_view field) const {
      for (const auto& v : component_.values) {
        if (v.field->name == field) {
          if (const auto* i = std::get_if<T>(&v.value)) {
            return *i;
          }
        }
      }
      if (const auto* decl = component_.type->field(field)) {
        if (const auto* i = std::get_if<T>(&decl->initial)) {
          return *i;
        }
      }
      return T{};
    }
    [[nodiscard]] bool is_set(std::string_view field) const override {
      return std::any_of(component_.values.begin(), component_.values.end(),
                         [&](const FieldValueData& v) { return v.field->name == field; });
    }
    [[nodiscard]] std::optional<int> last_carrier_children(std::string_view type) const override {
      const auto& carriers = parser_.last_carriers(screen_);
      const auto it = carriers.find(type);
      return it == carriers.end() ? std::nullopt : std::optional<int>(it->second);
    }
    [[nodiscard]] float largest_coordinate() const override {
      return parser_.largest_coordinate(screen_);
    }
    // A type's own rules come with their words: the type is the one that knows them.
    void problem(std::string_view field, std::string message) override {
      parser_.problem(place(field), Problem::of(Code::ComponentRule)
                                        .with("type", component_.type->name)
                                        .with("text", std::move(message)));
    }
    void warning(std::string_view field, std::string message) override {
      parser_.warning(place(field), Problem::of(Code::ComponentRule)
                                        .with("type", component_.type->name)
                                        .with("text", std::move(message)));
    }

   private:
    [[nodiscard]] std::string place(std::string_view field) const {
      return field.empty() ? path_ : path_ + ".values." + std::string(field);
    }

    ScreenParser& parser_;
    const ScreenData& screen_;
    const ComponentData& component_;
    std::string path_;
  };

  // Each object's distance from the origin is at most the lengths of its and its parents'
  // positions added up (a rotation turns a position but keeps its length); parents come before
  // their children in the list, so one pass finds them all.
  float largest_coordinate(const ScreenData& screen) {
    if (!largest_) {
      std::vector<float> reach(screen.objects.size(), 0.0f);
      float largest = 0.0f;
      for (std::size_t i = 0; i < screen.objects.size(); ++i) {
        const auto& o = screen.objects[i];
        const float own = std::sqrt(o.position.x * o.position.x + o.position.y * o.position.y +
                                    o.position.z * o.position.z);
        reach[i] = own + (o.parent >= 0 ? reach[static_cast<std::size_t>(o.parent)] : 0.0f);
        largest = std::max(largest, reach[i]);
      }
      largest_ = largest;
    }
    return *largest_;
  }

  // The children of the last object carrying each type, found once for the whole screen, so
  // that a screen of many controllers is still checked in one pass over its objects.
  const std::unordered_map<std::string_view, int>& last_carriers(const ScreenData& screen) {
    if (!last_carriers_) {
      last_carriers_.emplace();
      for (const auto& object : screen.objects) {
        for (const auto& c : object.components) {
          (*last_carriers_)[c.type->name] = static_cast<int>(object.children.size());
        }
      }
    }
    return *last_carriers_;
  }

  void check_components(const ScreenData& screen) {
    for (const auto& object : screen.objects) {
      for (const auto& component : object.components) {
        if (component.type->check != nullptr) {
          View view(*this, screen, component, component.path);
          component.type->check(view);
        }
      }
    }
  }

  // Deeper trees than any screen needs are refused rather than recursed into. Each level of
  // objects is two levels of JSON (the object and its children list), and an object's own keys
  // go three deeper, so this is the most that limits::kJsonDepth leaves room for, rounded down.
  static constexpr int kMaxDepth = 24;

  const std::string& file_;
  const Registry& registry_;
  int depth_ = 0;
  FileProblems problems_;
  std::size_t objects_past_ = 0;  // objects past limits::kObjects, counted, not built
  Problems unheard_;              // declared before warnings_, which may write to it
  FileProblems warnings_;
  std::set<std::string> names_;
  std::vector<PendingRef> refs_;
  std::vector<std::pair<int, std::string>> buttons_;
  std::vector<std::pair<int, std::string>> pairs_;
  int pending_object_ = -1;  // the object whose label is being parsed
  std::optional<std::unordered_map<std::string_view, int>> last_carriers_;
  std::optional<float> largest_;
};

}  // namespace

std::optional<ScreenData> parse_screen(std::string_view text, const std::string& file,
                                       std::string name, const Registry& registry,
                                       Problems& problems) {
  ScreenData screen;
  if (!ScreenParser(file, registry, problems).parse(text, std::move(name), screen)) {
    return std::nullopt;
  }
  return screen;
}

namespace {

// A name of the build list: a problem of the list itself, or a screen to read, with what its
// reading and parsing found.
struct Entry {
  bool read = false;      // a screen to read; else `problem` is the list's own
  bool deferred = false;  // a screen named now and read when first needed
  Problem problem;        // the list's problem, or why the screen's file cannot be read
  bool unreadable = false;
  std::string name;
  std::string file;
  ScreenData screen;
  bool valid = false;
  Problems problems;
  Problems warnings;
};

void read_and_parse(Entry& entry, const Registry& registry) {
  if (!entry.read || entry.deferred) {
    return;
  }
  const auto text = read_file(entry.file);
  if (!text) {
    entry.problem = Problem(text.problem())
                        .with("then", "the build list names screen " + in_quotes(entry.name));
    entry.unreadable = true;
    return;
  }
  entry.valid = ScreenParser(entry.file, registry, entry.problems, &entry.warnings)
                    .parse(*text, entry.name, entry.screen);
}

// Each screen is read and parsed on its own, so a few threads share them out; the page, which
// has no threads, takes them one after another. Eight started fastest for the shipped screens
// (about two each), beside four and sixteen.
void parse_side_by_side(std::vector<Entry>& entries, const Registry& registry) {
#ifdef __EMSCRIPTEN__
  for (Entry& entry : entries) {
    read_and_parse(entry, registry);
  }
#else
  std::size_t to_read = 0;
  for (const Entry& entry : entries) {
    to_read += entry.read && !entry.deferred ? 1 : 0;
  }
  if (to_read <= 1) {
    // One file is read on this thread: a helper would cost more than it saves.
    for (Entry& entry : entries) {
      read_and_parse(entry, registry);
    }
    return;
  }
  constexpr unsigned kMostThreads = 8;
  const unsigned threads =
      std::min<unsigned>({kMostThreads, std::max(1u, std::thread::hardware_concurrency()),
                          static_cast<unsigned>(to_read)});
  // The largest files first, so that no thread is left with a large one at the end while the
  // others wait: a file that cannot be sized is read last, and says why when it is read.
  std::vector<std::pair<std::uintmax_t, std::size_t>> order;
  order.reserve(to_read);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].read || entries[i].deferred) {
      continue;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(entries[i].file, ec);
    order.emplace_back(ec ? 0 : size, i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::atomic<std::size_t> next{0};
  // What a reading throws (memory running out) is carried to this thread and thrown here, as a
  // reading on this thread would throw it, instead of ending the process from a helper.
  std::vector<std::exception_ptr> thrown(entries.size());
  const auto work = [&] {
    for (std::size_t k = next++; k < order.size(); k = next++) {
      const std::size_t i = order[k].second;
      try {
        read_and_parse(entries[i], registry);
      } catch (...) {
        thrown[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    helpers.emplace_back(work);
  }
  work();
  for (std::thread& helper : helpers) {
    helper.join();
  }
  for (const auto& error : thrown) {
    if (error) {
      std::rethrow_exception(error);
    }
  }
#endif
}

// Fills `build`; its own problems are closed (counted past the listed ones) as it returns.
// The warnings of a screen whose navigation names screens the build list leaves out: a build may
// be smaller than the navigation, and such loads are refused when pressed.
void check_opens(const ScreenData& screen, const std::function<bool(const std::string&)>& listed,
                 const std::string& list_file, Problems& out) {
  FileProblems warnings(screen.file, out);
  for (const auto& object : screen.objects) {
    for (const auto& component : object.components) {
      for (const auto& target : component.type->opens) {
        if (!listed(target)) {
          warnings.add(component.path, Problem::of(Code::OpensUnlisted)
                                           .with("type", component.type->name)
                                           .with("screen", target)
                                           .with("list", list_file));
        }
      }
    }
  }
}

void load_build_into(const std::string& folder, const Registry& registry, std::size_t checked,
                     BuildData& build) {
  namespace fs = std::filesystem;
  const std::string list_file = (fs::path(folder) / "build.json").string();
  // What is wrong with the build as a whole (the list, and screens it names that cannot be
  // read, and files it leaves out) is listed up to the same bound as one file's problems.
  FileProblems problems(list_file, build.problems);
  const auto text = read_file(list_file);
  if (!text) {
    problems.add_problem(
        Problem(text.problem()).with("then", "expected the build list of the screens"));
    return;
  }
  const auto parsed = read_json(*text, problems);
  if (!parsed) {
    return;
  }
  const json& list = *parsed;
  if (!list.is_object() || !list.contains("screens") || !list["screens"].is_array() ||
      list.size() != 1) {
    problems.add("", expected(Code::WrongType,
                              "{\"screens\": [names...]}, the screen names in build order"));
    return;
  }
  const json& names = list["screens"];
  if (names.empty()) {
    problems.add("screens", Problem::of(Code::NoHomeScreen));
  }
  std::set<std::string> listed;
  std::vector<ScreenData> refused;
  // The list is walked twice: once to find the screens to read, whose files are then read and
  // parsed side by side (a cold start waits for them), and once more in list order to keep what
  // they found, so that every problem comes out where a walk one screen after another puts it.
  // Only the screens to read get an entry; the list's own problems are kept up to what can be
  // listed and counted past that, so that a list of millions of bad names costs a few bytes a
  // name, not a problem each.
  std::vector<Entry> entries;
  std::vector<Problem> list_problems;
  constexpr std::int64_t kListProblem = -1;  // the next of list_problems
  constexpr std::int64_t kUnlisted = -2;     // a list problem past those that can be listed
  std::vector<std::int64_t> slots(names.size(), kUnlisted);
  const auto refuse = [&](std::size_t i, auto make) {
    if (list_problems.size() < kProblemsPerFile) {
      list_problems.push_back(make());
      slots[i] = kListProblem;
    }
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string() || !is_screen_name(names[i].get<std::string>())) {
      refuse(i, [&] {
        return expected(Code::NotAllowed, "a screen name of letters, digits, '_' or '-'",
                        describe(names[i]));
      });
      continue;
    }
    const auto& name = names[i].get_ref<const std::string&>();
    // Both files live beside the screens, so no screen can take their names.
    if (name == "build" || name == format::kSchemaFile.substr(0, format::kSchemaFile.find('.'))) {
      refuse(i, [&] {
        return Problem::of(Code::ScreenNameTaken)
            .with("screen", name)
            .with("by", name == "build" ? "build list" : "schema of screen files");
      });
      continue;
    }
    if (!listed.insert(name).second) {
      refuse(i, [&] { return Problem::of(Code::ListedTwice).with("screen", name); });
      continue;
    }
    slots[i] = static_cast<std::int64_t>(entries.size());
    Entry& entry = entries.emplace_back();
    entry.read = true;
    entry.deferred = entries.size() > checked;
    entry.name = name;
    entry.file = (fs::path(folder) / (name + ".json")).string();
  }
  parse_side_by_side(entries, registry);
  std::size_t next_list_problem = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == kUnlisted) {
      problems.add_unlisted(1);
      continue;
    }
    if (slots[i] == kListProblem) {
      problems.add("screens[" + std::to_string(i) + "]",
                   std::move(list_problems[next_list_problem++]));
      continue;
    }
    Entry& entry = entries[static_cast<std::size_t>(slots[i])];
    if (entry.deferred) {
      // Named, in its place in the list; read and checked by check_screen when first needed.
      ScreenData& named = build.screens.emplace_back();
      named.name = std::move(entry.name);
      named.file = std::move(entry.file);
      ++build.deferred;
      continue;
    }
    if (entry.unreadable) {
      problems.add_problem(std::move(entry.problem));
      continue;
    }
    std::move(entry.problems.begin(), entry.problems.end(), std::back_inserter(build.problems));
    std::move(entry.warnings.begin(), entry.warnings.end(), std::back_inserter(build.warnings));
    // A screen that does not validate still has its navigation checked below, so that one
    // check lists every problem.
    (entry.valid ? build.screens : refused).push_back(std::move(entry.screen));
  }
  std::error_code ec;
  std::vector<std::string> stray;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    // The schema that editors read lives beside the screens and is none of them.
    if (p.extension() == ".json" && p.filename() != "build.json" &&
        p.filename() != format::kSchemaFile && !listed.count(p.stem().string())) {
      stray.push_back(p.string());
    }
  }
  if (ec) {
    // The check for files the list leaves out did not run: that is not "no errors".
    problems.add_problem(Problem{Code::FolderUnlisted, folder, "", {{"error", ec.message()}}});
  }
  // A screen that did not validate is looked at too, so that one check lists everything.
  const auto is_listed = [&](const std::string& name) { return listed.count(name) != 0; };
  for (std::size_t i = 0; i < build.screens.size() - build.deferred; ++i) {
    check_opens(build.screens[i], is_listed, list_file, build.warnings);
  }
  for (const auto& screen : refused) {
    check_opens(screen, is_listed, list_file, build.warnings);
  }
  std::sort(stray.begin(), stray.end());
  for (const auto& file : stray) {
    problems.add_problem(Problem{Code::NotListed, file, "", {{"list", list_file}}});
  }
}

}  // namespace

BuildData load_build(const std::string& folder, const Registry& registry, std::size_t checked) {
  BuildData build;
  load_build_into(folder, registry, checked, build);
  return build;
}

ScreenCheck check_screen(const std::vector<ScreenData>& build, std::size_t index,
                         const Registry& registry) {
  namespace fs = std::filesystem;
  Entry entry;
  entry.read = true;
  entry.name = build[index].name;
  entry.file = build[index].file;
  read_and_parse(entry, registry);
  ScreenCheck check;
  if (entry.unreadable) {
    // Said of the build list, as a whole build's reading says it.
    const std::string list_file = (fs::path(entry.file).parent_path() / "build.json").string();
    FileProblems problems(list_file, check.problems);
    problems.add_problem(std::move(entry.problem));
    problems.close();
    return check;
  }
  check.problems = std::move(entry.problems);
  check.warnings = std::move(entry.warnings);
  std::unordered_set<std::string_view> listed;
  listed.reserve(build.size());
  for (const auto& screen : build) {
    listed.insert(screen.name);
  }
  check_opens(
      entry.screen, [&](const std::string& name) { return listed.count(name) != 0; },
      (fs::path(entry.file).parent_path() / "build.json").string(), check.warnings);
  if (entry.valid) {
    check.screen = std::move(entry.screen);
  }
  return check;
}

}  // namespace engine
