#include "engine/screen_data.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/duplicate_keys.hpp"
#include "engine/files.hpp"
#include "engine/limits.hpp"
#include "engine/screen_format.hpp"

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
  ScreenParser(const std::string& file, const Registry& registry, Problems& problems)
      : file_(file), registry_(registry), problems_(problems) {}

  // Fills `screen` with as much as it understood and says whether the screen validated.
  bool parse(std::string_view text, std::string name, ScreenData& screen) {
    const std::size_t before = problems_.size();
    json root;
    try {
      root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
      problem(where(text, e.byte), std::string("invalid JSON: ") + reason(e.what()));
      return false;
    } catch (const json::exception& e) {
      // A number too large for any type is refused by the parser without a position.
      problem("", std::string("invalid JSON: ") + reason(e.what()));
      return false;
    }
    find_duplicate_keys(text, file_, problems_);
    screen.name = std::move(name);
    screen.file = file_;
    if (!root.is_object()) {
      problem("", "expected a JSON object with the key \"objects\", found " + describe(root));
      return false;
    }
    only_keys(root, "", format::kScreen);
    if (root.contains("$schema") && !root["$schema"].is_string()) {
      problem("$schema",
              "expected the schema's file name or URL, found " + describe(root["$schema"]));
    }
    if (root.contains("camera")) {
      parse_camera(root["camera"], screen.camera);
    }
    if (!root.contains("objects")) {
      problem("", "missing \"objects\"; expected the list of the screen's objects");
    } else if (!root["objects"].is_array()) {
      problem("objects", "expected a list of objects, found " + describe(root["objects"]));
    } else {
      const json& objects = root["objects"];
      for (std::size_t i = 0; i < objects.size(); ++i) {
        parse_object(objects[i], "objects[" + std::to_string(i) + "]", -1, screen);
      }
    }
    // Every stage runs whatever the one before found, so one check lists all of a file's
    // problems; each stage looks only at what the stages before it did take in.
    resolve(screen);
    check_components(screen);
    return problems_.size() == before;
  }

 private:
  struct PendingRef {
    int object;
    std::size_t component;
    std::size_t value;
    std::string path;
  };

  void problem(std::string place, std::string message) {
    problems_.push_back(Problem{file_, std::move(place), std::move(message)});
  }

  static std::string where(std::string_view text, std::size_t byte) {
    // nlohmann counts the byte after the one that failed; show the line and column of the fault.
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  static std::string reason(std::string what) {
    // Keep the parser's own explanation, without its exception prefix and position.
    const auto colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
  }

  static std::string key_path(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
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
        problem(key_path(path, key), "unknown key; expected one of: " + join(names));
      }
    }
  }

  std::optional<float> number(const json& value, const std::string& path, const char* expected) {
    if (!value.is_number()) {
      problem(path, std::string("expected ") + expected + ", found " + describe(value));
      return std::nullopt;
    }
    const auto f = static_cast<float>(value.get<double>());
    if (!std::isfinite(f)) {
      problem(path, std::string("expected ") + expected +
                        " within the range of a 32-bit float, found " + describe(value));
      return std::nullopt;
    }
    return f;
  }

  // A list of exactly min..max numbers.
  std::optional<std::vector<float>> numbers(const json& value, const std::string& path,
                                            std::size_t min, std::size_t max,
                                            const char* expected) {
    if (!value.is_array() || value.size() < min || value.size() > max) {
      problem(path, std::string("expected ") + expected + ", found " + describe(value) +
                        (value.is_array() ? " of " + std::to_string(value.size()) : ""));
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
    problem(path, std::string("expected ") + what + " from " + shown(low) + " to " + shown(high) +
                      ", found " + shown(value));
    return false;
  }

  static std::string shown(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }

  void parse_camera(const json& value, Camera& camera) {
    if (!value.is_object()) {
      problem("camera",
              "expected an object with \"center\" and \"height\", found " + describe(value));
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
          problem("camera.height",
                  "expected a positive number of world units, found " + describe(value["height"]));
        } else if (within(*h, limits::kCameraHeightMin, limits::kCameraHeightMax, "camera.height",
                          "a height in world units")) {
          camera.height = *h;
        }
      }
    }
  }

  void parse_object(const json& value, const std::string& path, int parent, ScreenData& screen) {
    if (!value.is_object()) {
      problem(path, "expected an object with at least a \"name\", found " + describe(value));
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
              "expected the object's name, a non-empty string, found " +
                  (value.contains("name") ? describe(value["name"]) : "nothing"));
    } else {
      object.name = value["name"].get<std::string>();
      if (!names_.insert(object.name).second) {
        problem(key_path(path, "name"), "duplicate object name \"" + object.name +
                                            "\"; names must be unique within a screen");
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
          problem(rp, "expected a positive width and height");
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
        problem(cp, "expected a list of components, found " + describe(list));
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
        problem(cp, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
      } else if (!list.is_array()) {
        problem(cp, "expected a list of child objects, found " + describe(list));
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
      problem(path, "expected an object with \"text\", found " + describe(value));
      return std::nullopt;
    }
    only_keys(value, path, format::kLabel);
    LabelData label;
    if (value.contains("text")) {
      if (!value["text"].is_string()) {
        problem(key_path(path, "text"), "expected a string, found " + describe(value["text"]));
      } else {
        label.text = value["text"].get<std::string>();
        // Counted in characters (code points), as the schema's maxLength counts them: every
        // byte of UTF-8 but its continuation bytes starts one.
        const auto characters = std::count_if(label.text.begin(), label.text.end(), [](char c) {
          return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
        });
        if (characters > limits::kLabelTextCharacters) {
          problem(key_path(path, "text"), "expected a text of at most " +
                                              std::to_string(limits::kLabelTextCharacters) +
                                              " characters, found " + std::to_string(characters));
        }
      }
    }
    if (value.contains("size")) {
      if (auto s = number(value["size"], key_path(path, "size"), "a positive text height")) {
        if (*s <= 0.0f) {
          problem(key_path(path, "size"),
                  "expected a positive text height, found " + describe(value["size"]));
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
        problem(key_path(path, "ball"), "expected \"main\" or \"bonus\", found " + describe(ball));
      }
    }
    if (value.contains("pair")) {
      const json& pair = value["pair"];
      if (!pair.is_string() || pair.get<std::string>().empty()) {
        problem(key_path(path, "pair"),
                "expected the name of the label whose text the ball shows after its own, found " +
                    describe(pair));
      } else if (label.ball == BallKind::None) {
        problem(key_path(path, "pair"), "only a ball shows a paired label; expected \"ball\" too");
      } else {
        label.pair = pair.get<std::string>();
        pairs_.push_back({pending_object_, key_path(path, "pair")});
      }
    }
    if (value.contains("rolling")) {
      const json& rolling = value["rolling"];
      if (!rolling.is_string() || rolling.get<std::string>().size() > kMaxRollingText) {
        problem(key_path(path, "rolling"),
                "expected the text shown while the balls roll, a string of at most " +
                    std::to_string(kMaxRollingText) + " bytes, found " + describe(rolling));
      } else {
        label.rolling = rolling.get<std::string>();
      }
    }
    if (value.contains("done")) {
      const json& done = value["done"];
      if (!done.is_string() || done.get<std::string>().size() > kMaxRollingText) {
        problem(key_path(path, "done"),
                "expected the text shown once the screen's draws are done, a string of at most " +
                    std::to_string(kMaxRollingText) + " bytes, found " + describe(done));
      } else {
        label.done = done.get<std::string>();
      }
    }
    return label;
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
    problem(path, "expected a state field of \"" + type.name + "\" (" +
                      (names.empty() ? std::string("it has none") : "one of: " + join(names)) +
                      "), found " + describe(value));
    return nullptr;
  }

  void parse_button(const json& value, const std::string& path, int index, ObjectData& object) {
    if (!value.is_object()) {
      problem(path, "expected an object with \"object\" and \"call\", found " + describe(value));
      return;
    }
    only_keys(value, path, format::kButton);
    ButtonData button;
    if (!value.contains("object") || !value["object"].is_string()) {
      problem(key_path(path, "object"),
              "expected the name of the object whose component the button calls, found " +
                  (value.contains("object") ? describe(value["object"]) : "nothing"));
      return;
    }
    button.object = value["object"].get<std::string>();
    const std::string cp = key_path(path, "call");
    if (!value.contains("call") || !value["call"].is_string()) {
      problem(cp, "expected \"Type.Operation\", found " +
                      (value.contains("call") ? describe(value["call"]) : "nothing"));
      return;
    }
    const auto call = value["call"].get<std::string>();
    const auto dot = call.find('.');
    if (dot == std::string::npos) {
      problem(cp, "expected \"Type.Operation\", found \"" + call + "\"");
      return;
    }
    button.type = registry_.find(std::string_view(call).substr(0, dot));
    if (button.type == nullptr) {
      problem(cp, "unknown component type \"" + call.substr(0, dot) +
                      "\"; expected one of: " + registry_.names());
      return;
    }
    button.operation = button.type->operation(std::string_view(call).substr(dot + 1));
    if (button.operation == nullptr) {
      std::vector<std::string> ops;
      for (const auto& op : button.type->operations) {
        ops.push_back(op.name);
      }
      problem(cp, "\"" + button.type->name + "\" has no public operation \"" +
                      call.substr(dot + 1) +
                      "\"; expected one of: " + (ops.empty() ? std::string("(none)") : join(ops)));
      return;
    }
    for (const char* key : {"busy", "spent"}) {
      if (value.contains(key)) {
        (key[0] == 'b' ? button.busy : button.spent) =
            reflected(value[key], key_path(path, key), *button.type);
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
      } else {
        problem(key_path(path, "role"),
                "expected \"primary\", \"home\", \"replay\", \"quit\", \"decline\" or "
                "\"banner_close\" (what the button is to the player), found " +
                    describe(role));
      }
    }
    buttons_.push_back({index, path});
    object.button = std::move(button);
  }

  void parse_component(const json& value, const std::string& path, int index, ObjectData& object) {
    if (!value.is_object()) {
      problem(path, "expected an object with \"type\" and \"values\", found " + describe(value));
      return;
    }
    only_keys(value, path, format::kComponent);
    if (!value.contains("type") || !value["type"].is_string()) {
      problem(key_path(path, "type"),
              "expected the component type's name, found " +
                  (value.contains("type") ? describe(value["type"]) : "nothing"));
      return;
    }
    ComponentData component;
    component.path = path;
    const auto type_name = value["type"].get<std::string>();
    component.type = registry_.find(type_name);
    if (component.type == nullptr) {
      problem(key_path(path, "type"), "unknown component type \"" + type_name +
                                          "\"; expected one of: " + registry_.names());
      return;
    }
    if (value.contains("values")) {
      const std::string vp = key_path(path, "values");
      const json& values = value["values"];
      if (!values.is_object()) {
        problem(vp, "expected an object of authored values, found " + describe(values));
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
      problem(path, "\"" + component.type->name + "\" has no authored field \"" + key +
                        "\"; expected one of: " +
                        (fields.empty() ? std::string("(none)") : join(fields)));
      return;
    }
    const std::string expected =
        std::string("expected ") + std::string(host::to_string(field->type));
    switch (field->type) {
      case host::FieldType::Int:
        if (v.is_number_integer() && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
          component.values.push_back({field, static_cast<std::int32_t>(v.get<std::int64_t>())});
        } else {
          problem(path, expected + " (32-bit), found " + describe(v));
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
          problem(path, expected + ", found " + describe(v));
        }
        return;
      case host::FieldType::Label:
      case host::FieldType::Object:
        if (v.is_string()) {
          refs_.push_back({index, component_index, component.values.size(), path});
          component.values.push_back({field, v.get<std::string>()});
        } else {
          problem(path, expected + ", found " + describe(v));
        }
        return;
    }
  }

  // References by name can point forward in the file, so they are checked once every object is
  // known.
  void resolve(const ScreenData& screen) {
    for (const auto& ref : refs_) {
      const auto& value = screen.objects[static_cast<std::size_t>(ref.object)]
                              .components[ref.component]
                              .values[ref.value];
      const auto& name = std::get<std::string>(value.value);
      const int target = screen.find(name);
      if (target < 0) {
        problem(ref.path, "no object named \"" + name + "\" on this screen; expected " +
                              std::string(host::to_string(value.field->type)));
      } else if (value.field->type == host::FieldType::Label &&
                 !screen.objects[static_cast<std::size_t>(target)].label) {
        problem(ref.path, "object \"" + name + "\" carries no label; expected " +
                              std::string(host::to_string(value.field->type)));
      }
    }
    std::set<int> paired;
    for (const auto& [index, path] : pairs_) {
      const auto& name = screen.objects[static_cast<std::size_t>(index)].label->pair;
      const int target = screen.find(name);
      if (target < 0 || !screen.objects[static_cast<std::size_t>(target)].label) {
        problem(path, "no object named \"" + name + "\" with a label on this screen");
      } else if (target == index ||
                 screen.objects[static_cast<std::size_t>(target)].label->ball != BallKind::None) {
        problem(path, "label \"" + name + "\" is a ball itself; expected a plain label");
      } else if (!paired.insert(target).second) {
        problem(path, "label \"" + name + "\" is already paired with another ball");
      }
    }
    for (const auto& [index, path] : buttons_) {
      const auto& button = *screen.objects[static_cast<std::size_t>(index)].button;
      const int target = screen.find(button.object);
      if (target < 0) {
        problem(path + ".object", "no object named \"" + button.object + "\" on this screen");
        continue;
      }
      const auto& carrier = screen.objects[static_cast<std::size_t>(target)];
      if (std::none_of(carrier.components.begin(), carrier.components.end(),
                       [&](const ComponentData& c) { return c.type == button.type; })) {
        problem(path + ".object", "object \"" + button.object + "\" carries no " +
                                      button.type->name + " component for the button to call");
      }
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
      std::optional<int> found;
      for (const auto& object : screen_.objects) {
        for (const auto& c : object.components) {
          if (c.type->name == type) {
            found = static_cast<int>(object.children.size());
          }
        }
      }
      return found;
    }
    void problem(std::string_view field, std::string message) override {
      if (field.empty()) {
        parser_.problem(path_, std::move(message));
      } else {
        parser_.problem(path_ + ".values." + std::string(field), std::move(message));
      }
    }

   private:
    ScreenParser& parser_;
    const ScreenData& screen_;
    const ComponentData& component_;
    std::string path_;
  };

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

  // Deeper trees than any screen needs are refused rather than recursed into.
  static constexpr int kMaxDepth = 32;

  const std::string& file_;
  const Registry& registry_;
  int depth_ = 0;
  Problems& problems_;
  std::set<std::string> names_;
  std::vector<PendingRef> refs_;
  std::vector<std::pair<int, std::string>> buttons_;
  std::vector<std::pair<int, std::string>> pairs_;
  int pending_object_ = -1;  // the object whose label is being parsed
  static constexpr std::size_t kMaxRollingText = 64;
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

BuildData load_build(const std::string& folder, const Registry& registry) {
  namespace fs = std::filesystem;
  BuildData build;
  const std::string list_file = (fs::path(folder) / "build.json").string();
  const auto text = read_file(list_file);
  if (!text.bytes) {
    build.problems.push_back(
        {list_file, "", text.error + "; expected the build list of the screens"});
    return build;
  }
  json list;
  try {
    list = json::parse(*text.bytes);
  } catch (const json::exception& e) {
    build.problems.push_back({list_file, "", std::string("invalid JSON: ") + e.what()});
    return build;
  }
  find_duplicate_keys(*text.bytes, list_file, build.problems);
  if (!list.is_object() || !list.contains("screens") || !list["screens"].is_array() ||
      list.size() != 1) {
    build.problems.push_back(
        {list_file, "", "expected {\"screens\": [names...]}, the screen names in build order"});
    return build;
  }
  const json& names = list["screens"];
  if (names.empty()) {
    build.problems.push_back(
        {list_file, "screens", "expected at least the home screen at index 0"});
  }
  std::set<std::string> listed;
  std::vector<ScreenData> refused;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string place = "screens[" + std::to_string(i) + "]";
    if (!names[i].is_string() || !is_screen_name(names[i].get<std::string>())) {
      build.problems.push_back(
          {list_file, place,
           "expected a screen name of letters, digits, '_' or '-', found " + describe(names[i])});
      continue;
    }
    const auto name = names[i].get<std::string>();
    if (!listed.insert(name).second) {
      build.problems.push_back({list_file, place, "screen \"" + name + "\" is listed twice"});
      continue;
    }
    const std::string file = (fs::path(folder) / (name + ".json")).string();
    const auto screen_text = read_file(file);
    if (!screen_text.bytes) {
      build.problems.push_back(
          {file, "", screen_text.error + "; the build list names screen \"" + name + "\""});
      continue;
    }
    // A screen that does not validate still has its navigation checked below, so that one
    // check lists every problem.
    ScreenData screen;
    if (ScreenParser(file, registry, build.problems).parse(*screen_text.bytes, name, screen)) {
      build.screens.push_back(std::move(screen));
    } else {
      refused.push_back(std::move(screen));
    }
  }
  std::error_code ec;
  std::vector<std::string> stray;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const auto& p = entry.path();
    // The schema that editors read lives beside the screens and is none of them.
    if (p.extension() == ".json" && p.filename() != "build.json" &&
        p.filename() != format::kSchemaFile && !listed.count(p.stem().string())) {
      stray.push_back(p.string());
    }
  }
  // A build may leave out screens that navigation names; their loads are refused when pressed.
  // A screen that did not validate is looked at too, so that one check lists everything.
  const auto check_opens = [&](const ScreenData& screen) {
    for (const auto& object : screen.objects) {
      for (const auto& component : object.components) {
        for (const auto& target : component.type->opens) {
          if (!listed.count(target)) {
            build.warnings.push_back({screen.file, component.path,
                                      component.type->name + " opens the screen \"" + target +
                                          "\", which the build list " + list_file +
                                          " lacks; that load is refused and the screen stays"});
          }
        }
      }
    }
  };
  for (const auto& screen : build.screens) {
    check_opens(screen);
  }
  for (const auto& screen : refused) {
    check_opens(screen);
  }
  std::sort(stray.begin(), stray.end());
  for (const auto& file : stray) {
    build.problems.push_back(
        {file, "",
         "is not in the build list " + list_file + "; every screen must be listed there"});
  }
  return build;
}

}  // namespace engine
