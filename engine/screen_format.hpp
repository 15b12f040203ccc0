#pragma once

// The keys of each kind of JSON object in a screen file, and the JSON Schema of each key's
// value. The loader refuses every key these lists lack, and `lotto schema` is made from the
// same lists (with the component registry for components and button calls), so a key added
// here reaches editors too.

#include <span>
#include <string_view>

namespace engine::format {

struct Key {
  std::string_view name;
  // The JSON Schema of the value, as JSON text. "#/definitions/..." names the kinds below and
  // "#/definitions/component" any component of the registry; "@calls" stands for every
  // Type.Operation a button may call, "@state" for every declared state field.
  std::string_view schema;
  bool required = false;
};

// The file name the shipped screens give in "$schema": beside them in the screens folder.
inline constexpr std::string_view kSchemaFile = "schema.json";

inline constexpr Key kScreen[] = {
    {"$schema",
     R"({"type": "string", "description": "the JSON Schema this file follows, for editors; the app ignores it"})"},
    {"camera", R"({"$ref": "#/definitions/camera"})"},
    {"objects",
     R"({"type": "array", "items": {"$ref": "#/definitions/object"}, "description": "the screen's root objects"})",
     true},
};

inline constexpr Key kCamera[] = {
    {"center",
     R"({"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 2, "description": "[x, y]: the world point at the middle of the canvas"})"},
    {"height",
     R"({"type": "number", "exclusiveMinimum": 0, "description": "world units shown from the bottom to the top of the canvas"})"},
};

inline constexpr Key kObject[] = {
    {"name",
     R"({"type": "string", "minLength": 1, "description": "unique within the screen; components and buttons refer to objects by it"})",
     true},
    {"position",
     R"({"type": "array", "items": {"type": "number"}, "minItems": 2, "maxItems": 3, "description": "[x, y] or [x, y, z], local, in world units"})"},
    {"rotation",
     R"({"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 3, "description": "[x, y, z], local, in degrees"})"},
    {"rect",
     R"({"type": "array", "items": [{"type": "number"}, {"type": "number"}, {"type": "number", "exclusiveMinimum": 0}, {"type": "number", "exclusiveMinimum": 0}], "minItems": 4, "additionalItems": false, "description": "[x, y, width, height] on the 720x1280 portrait canvas, in pixels; width and height positive"})"},
    {"label", R"({"$ref": "#/definitions/label"})"},
    {"button", R"({"$ref": "#/definitions/button"})"},
    {"components", R"({"type": "array", "items": {"$ref": "#/definitions/component"}})"},
    {"children", R"({"type": "array", "items": {"$ref": "#/definitions/object"}})"},
};

inline constexpr Key kLabel[] = {
    {"text", R"({"type": "string"})"},
    {"size",
     R"({"type": "number", "exclusiveMinimum": 0, "description": "text height in canvas pixels"})"},
    {"ball",
     R"({"enum": ["main", "bonus"], "description": "draw the label as a lottery ball of this kind"})"},
    {"pair",
     R"({"type": "string", "minLength": 1, "description": "a plain label whose text the ball shows after its own, drawn only on the ball"})"},
    {"rolling",
     R"({"type": "string", "description": "shown in place of the text while the screen's balls roll"})"},
    {"bar",
     R"({"type": "boolean", "description": "draw the label as a bar of a chart: its text COUNT/MOST fills that share of its rect's height"})"},
    {"done",
     R"({"type": "string", "description": "shown in place of the text once every primary button of the screen is spent"})"},
};

inline constexpr Key kButton[] = {
    {"object",
     R"({"type": "string", "description": "the object whose component the button calls"})", true},
    {"call", R"("@calls")", true},
    {"busy", R"("@state")"},
    {"spent", R"("@state")"},
    {"picked", R"("@state")"},
    {"role",
     R"({"enum": ["primary", "home", "replay", "quit", "decline", "banner_close", "language"], "description": "what the button is to the player: primary, the next step, pressed by Space or Enter; home, by Escape or Backspace; replay, by R, and the next step once every primary button is spent; quit, shown only where an app can end itself; decline, shown only beside an advert ready to show; banner_close, drawn on the banner while it shows; language, the player's language: a press speaks the next language the app ships, and keeps the choice, and the button shows its label's text as that next language has it"})"},
};

inline constexpr Key kComponent[] = {
    {"type", R"({"type": "string", "description": "the component type"})", true},
    {"values", R"({"type": "object", "description": "the authored values, by field name"})"},
};

// The kinds of object, by the name the schema's definitions give them.
struct Kind {
  std::string_view name;
  std::string_view description;
  std::span<const Key> keys;
};

inline constexpr Kind kKinds[] = {
    {"camera", "how world positions map onto the canvas", kCamera},
    {"object", "a scene object: a place in the tree, and what it carries", kObject},
    {"label", "a text on the canvas, which components write", kLabel},
    {"button", "a press on the object's rect calls a public operation", kButton},
};

}  // namespace engine::format
