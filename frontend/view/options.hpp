#pragma once

// What `lotto play` and `lotto shot` are asked to do. No SDL here: the command line fills these
// in, and it is built and tested without the window frontend's libraries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"

namespace view {

// The fonts the window uses unless --font names one for everything: DejaVu Sans for labels,
// whose rects are laid out for it, and its bold face for buttons, board points and adverts.
inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// How the window draws. Automatic: on the GPU where there is a real one; in software, with
// SDL's framebuffer kept off the GPU too, where the only GL is a software rasteriser or there is
// no display, since drawing through an emulated GL costs several times a plain software frame.
enum class Renderer { Automatic, Software, Gpu };

struct WindowOptions {
  std::string font = kDefaultFont;           // labels
  std::string bold_font = kDefaultBoldFont;  // buttons, board points, adverts
  int width = 0;  // window size in screen coordinates; 0 fits the window to the display
  int height = 0;
  Renderer renderer = Renderer::Automatic;
  bool fullscreen = false;  // open over the whole display (F11 toggles it)
  bool mute = false;        // no sound at all; the M key and the sound control cannot turn it on
  // Show the buttons that end the app: a page cannot close itself, so it shows none.
  bool quit_control = true;
  // The languages the player wants, most wanted first (locale names or language tags, as the
  // command line reads them from the environment): the window speaks the first it has a
  // catalogue for, else English.
  std::vector<std::string> languages;
  // The file the language chosen on the language button is kept in (one line, "vi"), or empty
  // for a session that keeps none; the language kept there (first in `languages` too), and what
  // was wrong with the file, if anything, to say once as the session starts.
  std::string language_file;
  std::string language_kept;
  std::string language_file_problem;
};

// `lotto play`: the app in a window, from the home screen.
struct PlayOptions {
  app::Setup setup;
  WindowOptions window;
  std::optional<std::uint64_t> frames;  // stop after this many presents
  int fps = 0;                          // presents a second at most; 0 for the display's own rate
  std::string record;                   // write the session to this file as a script, or not
  // Given by a process whose last work the session is: at its end the window, the app and the
  // libraries are left as they stand for the process's exit to take back, not taken apart one
  // by one first (most of a millisecond in which the window is already closed), and this is
  // set to say so. Everything written has been written by then.
  bool* left_for_exit = nullptr;
};

// `lotto shot`: one screen, after an optional script, drawn offscreen into a PNG file.
struct ShotOptions {
  app::Setup setup;
  WindowOptions window{kDefaultFont,
                       kDefaultBoldFont,
                       720,
                       1280,
                       Renderer::Software,
                       false,
                       false,
                       true,
                       {},
                       {},
                       {},
                       {}};  // the canvas, drawn in software
  std::string screen;        // a name or a build index
  std::string out;           // the PNG file
  std::string script;        // the commands of `lotto run`, or none
};

}  // namespace view
