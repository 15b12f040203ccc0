#pragma once

// What the page's JavaScript (web/shell.html) reads from and gives to the window beside the
// canvas: the buttons it mirrors as real page buttons for screen readers and switches, what the
// live region announces, a press from one of those buttons, and a short form of a long report.

#include <string>
#include <string_view>

#include "frontend/sdl/window.hpp"

namespace web {

// [{"name": ..., "caption": ..., "box": [x, y, w, h]}, ...] for every pressable item the window
// last laid out, in CSS pixels from the canvas's top left corner, front to back as drawn.
std::string buttons_json(const window::Window& window);

// {"rolling": bool, "advert": bool, "balls": [{"kind": "main"|"bonus", "text": ..., "number": N}]}:
// what a screen reader user is told about as it changes.
std::string view_json(const window::Window& window);

// A press and release at a point in CSS pixels, as a mouse click there.
void press_at(window::Window& window, float x, float y);

// The first `lines` lines of a report and how many more there were, for a message on the page
// that must stay readable on a phone.
std::string short_report(std::string_view report, std::size_t lines = 3);

}  // namespace web
