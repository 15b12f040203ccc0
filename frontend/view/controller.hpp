#pragma once

// The player's side of a session, the same for every frontend: what keys and pointers do (the
// focus ring, the roles of the keys, a press landing on what it points at), the guard against a
// double click pressing on the screen it opened, the engine frames of a turn and the reports
// owed after them, and when a loop may sleep. A frontend reads its own events and clock, hands
// them over in the terms below, and draws the layout laid out here; it gives back only what the
// controller cannot do itself (the output's size, sounds, a buzz).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "frontend/loop/fixed_step.hpp"
#include "frontend/script/recorder.hpp"
#include "frontend/view/keys.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/press.hpp"
#include "frontend/view/show.hpp"

namespace view {

// What a frontend lays out on: its output in pixels (0 for the portrait canvas as it is), its
// pixels per unit the player measures in (a CSS pixel, a window point), and how much larger
// than their own size the player asked texts to be.
struct Output {
  int width = 0;
  int height = 0;
  float density = 1.0f;
  float text_scale = 1.0f;
};

// What the controller needs of the frontend it serves. Everything but the output has a silent
// default, so a frontend with no sound (a headless one) gives only that.
class Frontend {
 public:
  virtual ~Frontend() = default;
  [[nodiscard]] virtual Output output() const = 0;
  // The sound control shows the sound off.
  [[nodiscard]] virtual bool muted() const { return false; }
  virtual void toggle_mute() {}
  // Between a window and the whole display, where a frontend has the choice.
  virtual void toggle_fullscreen() {}
  // A press landed (a click, a short buzz).
  virtual void on_press() {}
  // What a frame or a press brought to the show: its sounds.
  virtual void on_show(const ShowEvents& events) { static_cast<void>(events); }
  // The player chose the language now in use on its button: kept for the next session where the
  // frontend keeps such things (a file of the player's, the browser's storage).
  virtual void keep_language(std::string_view language) { static_cast<void>(language); }
};

// What a frontend offers besides the engine's screen.
struct Controls {
  bool sound_control = true;  // the sound control on the canvas
  bool quit_control = true;   // buttons that end the app (a page cannot close itself)
  bool qr_code = true;        // a revealed draw's QR code on the canvas
};

class Controller {
 public:
  Controller(app::App& app, Frontend& frontend, Controls controls = {});

  // A key's action, as the frontend's own key names map to it (keys.hpp).
  void key(KeyAction action);
  enum class Phase { Down, Move, Up };
  // A pointer at a canvas point (the frontend maps its own coordinates through the layout's
  // canvas): a press fires on the way up over what it went down on.
  void pointer(Phase phase, Point canvas, PressTracker::PointerId id);
  // The pointer went away (the window lost focus): a held press is dropped.
  void cancel_press() { presses_.cancel(); }

  // One turn: `engine_frames` engine frames of the fixed duration, each followed by the show,
  // then the reports owed between frames (the draws' history, the recorder's frame count) and a
  // fresh layout. Gives the exit code once the app has ended.
  std::optional<int> turn(int engine_frames);

  // How many engine frames the real time since the last turn holds; after a sleep, one.
  int frames_due(double elapsed_seconds);
  // Whether nothing can change until input arrives, given whether the frontend presented a new
  // picture on the last turn: the engine is quiet, nothing plays in the presentation (a roll, a
  // settle, a highlight, the pause after a screen opens), and no press is held. A frontend may
  // then sleep; it calls slept() as it does, so the turn that wakes runs one engine frame.
  [[nodiscard]] bool quiet(bool presented) const;
  void slept() { asleep_ = true; }
  // Whether the next turn is the first after a sleep.
  [[nodiscard]] bool asleep() const { return asleep_; }
  // Real seconds until the next engine frame is due: how long a loop with nothing new may idle.
  [[nodiscard]] double until_next() const { return steps_.until_next(); }

  // Lays the state as it is now out again, for a pointer to land on what the next frame shows.
  const Layout& relayout();
  [[nodiscard]] const Layout& layout() const { return layout_; }
  [[nodiscard]] const PressTracker& presses() const { return presses_; }
  [[nodiscard]] const Show& show() const { return show_; }
  // Whether something on screen moves with no label changing (a settle, a glow, a roll).
  [[nodiscard]] bool animating() const { return show_.animating() || layout_.rolling; }
  // The keyboard's focus, if a key has moved it on the open screen.
  [[nodiscard]] std::optional<Focus> focus() const;
  // What a layout is built for now.
  [[nodiscard]] Stage stage() const;

  // Writes every press and advert close to the recorder, at its engine frame, until unset.
  void set_recorder(script::Recorder* recorder) { recorder_ = recorder; }
  // Closes a shown interstitial, as its close control does.
  void close_interstitial();

  // A press that begins this soon after a screen opens is taken for the tail of the press that
  // opened it (a double click) and ignored; the first screen, which follows none, has no such
  // pause.
  static constexpr double kSettleAfterLoad = 0.25;

 private:
  // Presses what a press of the item does (a button, the sound control, the close).
  void activate(const Item& item);
  void pressed();
  void move_focus(KeyAction action);
  // The item the keyboard's press or a role's key stands for, if any.
  [[nodiscard]] const Item* key_target(KeyAction action) const;
  [[nodiscard]] bool just_opened() const;

  app::App& app_;
  Frontend& frontend_;
  Controls controls_;
  Show show_;
  std::vector<Show::Ball> balls_;
  Layout layout_;
  PressTracker presses_;
  script::Recorder* recorder_ = nullptr;
  loop::FixedStep steps_;
  bool asleep_ = false;
  // The keyboard's focus on the screen opening it was moved on, shown as a ring.
  std::optional<Focus> focus_;
  std::string focus_object_;
  std::uint64_t focus_load_ = 0;
  std::vector<const Item*> focus_order_;
};

// The name a page or a test knows a pressable item by: its button object's, or "Close" and
// "Sound" for the window's own controls.
std::string_view target_name(const Item& item);

}  // namespace view
