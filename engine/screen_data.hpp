#pragma once

// Screen data: what a screen file describes, fully validated, before anything of it goes live.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/problem.hpp"
#include "engine/registry.hpp"
#include "host/component.hpp"
#include "host/math.hpp"

namespace engine {

// The portrait reference canvas the UI is laid out on, in canvas pixels.
inline constexpr float kCanvasWidth = 720.0f;
inline constexpr float kCanvasHeight = 1280.0f;

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

// How a frontend draws a label: as text, or as a lottery ball of a kind. Presentation only.
enum class BallKind { None, Main, Bonus };

struct LabelData {
  std::string text;
  float size = 48.0f;  // text height in canvas pixels
  BallKind ball = BallKind::None;
  // A ball that also shows the text of this label after its own (a number written digit by
  // digit on two labels); the paired label is drawn only as part of it.
  std::string pair;
  // Shown in place of the text while the screen's balls roll, or empty.
  std::string rolling;
  // A bar of a chart: the text "COUNT/MOST" fills that share of the rect's height.
  bool bar = false;
  // Shown in place of the text once every primary button of the screen is spent, or empty.
  std::string done;
};

// What a button is to the player: which key presses it besides a click, and where and when it
// shows. Presentation only: a language button's press changes the words the player reads, which
// the frontend makes, and nothing the engine holds.
enum class ButtonRole { None, Primary, Home, Replay, Quit, Decline, BannerClose, Language };

struct ButtonData {
  std::string object;  // the object whose component the button calls
  const host::TypeDecl* type = nullptr;
  const host::OperationDecl* operation = nullptr;
  // Declared state fields of the called type that the button reflects: while `busy` is set (true,
  // or above zero) it shows busy, else while `spent` is set it shows spent. Presentation only.
  const host::FieldDecl* busy = nullptr;
  const host::FieldDecl* spent = nullptr;
  // A declared state field of the called type: while it is set the button shows picked, as a
  // toggle that is on (a ticket's number). Presentation only.
  const host::FieldDecl* picked = nullptr;
  ButtonRole role = ButtonRole::None;
  [[nodiscard]] std::string call() const { return type->name + "." + operation->name; }
};

// An authored value: a number, a flag, or the name of a label or object on the same screen.
using AuthoredValue = std::variant<std::int32_t, float, bool, std::string>;

struct FieldValueData {
  const host::FieldDecl* field = nullptr;
  AuthoredValue value;
};

struct ComponentData {
  const host::TypeDecl* type = nullptr;
  std::vector<FieldValueData> values;
  std::string path;  // where it stands in its file, for messages
};

struct ObjectData {
  std::string name;
  int parent = -1;  // index into ScreenData::objects, -1 for a root
  std::vector<int> children;
  host::Vec3 position;       // local, world units
  host::Vec3 rotation;       // local, Euler degrees
  std::optional<Rect> rect;  // placement on the canvas, for labels and buttons
  std::optional<LabelData> label;
  std::optional<ButtonData> button;
  std::vector<ComponentData> components;
};

struct Camera {
  float center_x = 0.0f;
  float center_y = 0.0f;
  float height = 10.0f;  // world units shown from the bottom to the top of the canvas
};

struct ScreenData {
  std::string name;
  std::string file;
  Camera camera;
  std::vector<ObjectData> objects;  // every object, parents before children, in file order
  [[nodiscard]] int find(std::string_view object_name) const;
};

// Parses and validates one screen file's text. On any problem, appends every problem found and
// returns nothing: a screen is either wholly valid or not loaded at all.
std::optional<ScreenData> parse_screen(std::string_view text, const std::string& file,
                                       std::string name, const Registry& registry,
                                       Problems& problems);

// The build list and every screen it names, read from a folder: build.json lists the screen
// names in build order (index 0 is the home screen) and each screen lives in NAME.json beside it.
struct BuildData {
  std::vector<ScreenData> screens;
  Problems problems;  // errors: the build does not load
  // What loads and runs but a screen author should know: a navigation route to a screen the
  // build list lacks (a smaller build), whose load is refused at run time.
  Problems warnings;
  std::size_t deferred = 0;  // the last screens, named only: see load_build's `checked`
};

// With `checked`, only the first that many screens of the list are read and checked; each of
// the others is named (its name and file, nothing more) in its place, and counted in
// `deferred`: check_screen reads it when it is first needed, so that a start reads no more than
// its first screen. What the list itself holds, and the files beside it, are checked whole.
BuildData load_build(const std::string& folder, const Registry& registry,
                     std::size_t checked = std::numeric_limits<std::size_t>::max());

// A screen of the build that load_build only named, read and checked as the whole build's
// reading would have: the screen where it validated, and what was found.
struct ScreenCheck {
  std::optional<ScreenData> screen;
  Problems problems;
  Problems warnings;
};
ScreenCheck check_screen(const std::vector<ScreenData>& build, std::size_t index,
                         const Registry& registry);

// Whether a text can name a screen (and so a file): letters, digits, '_' and '-' only.
bool is_screen_name(std::string_view name);

}  // namespace engine
