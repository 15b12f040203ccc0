#pragma once

// The app in a resizable window: SDL events become presses, the frame loop runs engine frames of
// the fixed duration for the real time between presents, and every present is drawn from what
// the engine and the advertising service say is there.

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "frontend/script/recorder.hpp"
#include "frontend/sdl/painter.hpp"
#include "frontend/sdl/sdl_ptr.hpp"
#include "frontend/sdl/sound.hpp"
#include "frontend/sdl/text.hpp"
#include "frontend/sdl/view_names.hpp"
#include "frontend/view/controller.hpp"

namespace window {

// The video subsystem, held while a window or its events are in use.
class VideoSubsystem {
 public:
  // Starts SDL's video, or says why it cannot (and then holds nothing).
  static engine::Result<std::unique_ptr<VideoSubsystem>> start();
  ~VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;

 private:
  VideoSubsystem() = default;
};

// Cuts a size asked for that is larger than the first display's usable area down to it, saying
// so on `err` (frontend/sdl/window_fit.cpp). Gives whether it did.
bool fit_size(int& width, int& height, std::ostream& err, const std::string& who);

// What the player does reaches the controller (frontend/view/controller.hpp), which decides
// what it means; the window reads SDL's events and clock and draws what the controller lays out.
class Window : private view::Frontend {
 public:
  // Opens the window over an app whose first screen is already open. On failure writes the
  // reason and its fix to err (each line starting with `who`) and returns nothing.
  static std::unique_ptr<Window> open(app::App& app, const WindowOptions& options,
                                      std::ostream& err, const std::string& who);
  // The same, with the app still being made elsewhere (its screens parsed and checked on another
  // thread while SDL opens the window): `ready` is called once the window and its renderer are
  // up, before the window is shown or anything is drawn, and gives the app, or null to close it
  // all again without a word of its own.
  static std::unique_ptr<Window> open(const std::function<app::App*()>& ready,
                                      const WindowOptions& options, std::ostream& err,
                                      const std::string& who);
  ~Window() override;
  // What the session still owes the player before it is left: the sound device's opening
  // waited out and any line about it told. The destructor does it too.
  void finish();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The frame loop on the real clock, until the window is closed (exit code 0) or the app ends
  // (its exit code), or after `presents` turns of the loop when given (exit code 0); a turn with
  // nothing new to show does not present, and waits for input or the next engine frame instead.
  // Once nothing can change (quiet()) the loop sleeps until input, the sounds under way played
  // out and the audio device closed; the turn that wakes runs one engine frame. A run of counted
  // turns (smoke runs, start-up timing) never sleeps longer than a frame.
  // Engine frames are of the fixed duration, as many as the real time between turns holds
  // (loop::FixedStep); `fps` above 0 presents at most that many times a second.
  int run(std::optional<std::uint64_t> presents = std::nullopt, int fps = 0);
  // One turn of the loop: handle the waiting events (presses land between frames), run
  // `engine_frames` engine frames of the fixed duration, then draw and present if the picture
  // differs from the one presented last. Gives the exit code once the app has ended.
  std::optional<int> step(int engine_frames = 1);
  // Writes every press and advert close to the recorder, at its engine frame, until unset.
  void set_recorder(script::Recorder* recorder) { controller_.set_recorder(recorder); }
  // Handles one event as the loop would.
  void handle(const SDL_Event& event);
  // Draws the current state without presenting it, and reads it back.
  Owned<SDL_Surface> capture();

  [[nodiscard]] const Painter& painter() const { return *painter_; }
  // Every text the window shows now, as drawn: what a test holds to a readable size and to its
  // room. Boxes and sizes in window points (a page's CSS pixels). Draws the frame again, whole,
  // without presenting it, so that every item's text is measured.
  struct ShownText {
    std::string name;  // its object's name, or what the page calls a control of its own
    std::string text;
    Box room;           // the item's own box: a label's rect, a button, a ball's disc
    Box drawn;          // what the text covers
    float size = 0.0f;  // the font's size as rendered, smaller than asked where made to fit
  };
  std::vector<ShownText> texts();
  [[nodiscard]] SDL_Window* sdl_window() const { return window_.get(); }
  [[nodiscard]] bool vsync() const { return vsync_; }
  // Whether the last step presented a frame.
  [[nodiscard]] bool presented() const { return presented_; }
  [[nodiscard]] const Layout& layout() const { return controller_.layout(); }
  // Where a box of the last layout's canvas lies in the window, in window points: the inverse of
  // the mapping a press goes through, so a test or a page that taps there hits what it points at.
  [[nodiscard]] Box canvas_to_window(Box canvas) const;
  [[nodiscard]] const Show& show() const { return controller_.show(); }
  // Whether something on screen moves with no label changing (a settle, a glow, a roll under
  // way): a loop that skips unchanged frames must keep drawing while this holds.
  [[nodiscard]] bool animating() const { return controller_.animating(); }
  [[nodiscard]] const Sound& sound() const { return *sound_; }
  Sound& sound() { return *sound_; }
  // Whether nothing can change until input arrives: the engine is quiet, nothing plays in the
  // presentation (a roll, a settle, a highlight, the pause after a screen opens), no press is
  // held, and the last turn found the picture as presented.
  [[nodiscard]] bool quiet() const { return controller_.quiet(presented_); }
  // The player's side of the session: a loop of another's (a page's) asks it how many engine
  // frames are due and tells it when it sleeps.
  Controller& controller() { return controller_; }
  // Called from whichever thread adds an event to SDL's queue, as it is added: a loop that has
  // stopped (a page's paused main loop) starts again from here.
  void on_input(std::function<void()> wake) { on_input_ = std::move(wake); }
  // Where the device can buzz (a phone's page): called with a length in milliseconds for each
  // press and each ball that settles.
  void on_haptic(std::function<void(int)> buzz) { haptic_ = std::move(buzz); }
  // Where the player can ask for larger text (a browser's zoom, a phone's text size): how much
  // larger than its own size, asked for each layout.
  void on_text_scale(std::function<float()> scale) { text_scale_ = std::move(scale); }
  // Where the player's choice of language is kept (a file natively, the browser's storage on a
  // page): called with the language chosen on the language button, now in use.
  void on_language(std::function<void(std::string_view)> keep) { keep_language_ = std::move(keep); }
  // What the loop has done, readable from another thread while run() turns.
  struct LoopCounts {
    std::atomic<std::uint64_t> sleeps{0};         // sleeps begun
    std::atomic<std::uint64_t> engine_frames{0};  // engine frames run by the loop's turns
    std::atomic<int> woken_frames{-1};            // engine frames of the last turn after a sleep
    // The engine's screen load the last sleep began on (Engine::screen_loads()): a loop may wake
    // and sleep again on one screen (a window event wakes it too), so a count of sleeps alone
    // cannot tell another thread which screen the loop is asleep on.
    std::atomic<std::uint64_t> slept_on_load{0};
  };
  [[nodiscard]] const LoopCounts& counts() const { return counts_; }
  // The keyboard's focus, if a key has moved it on the open screen.
  [[nodiscard]] std::optional<Focus> focus() const { return controller_.focus(); }

 private:
  Window(app::App& app, std::unique_ptr<VideoSubsystem> video, std::unique_ptr<Fonts> fonts,
         const WindowOptions& options);
  // Takes the window and renderer opened for it, and starts its painter, sound and input watch.
  void start(Owned<SDL_Window> window, Owned<SDL_Renderer> renderer, const WindowOptions& options);
  // What the controller asks of the window.
  [[nodiscard]] view::Output output() const override;
  [[nodiscard]] bool muted() const override;
  void toggle_mute() override;
  // Every press: a soft click and a short buzz.
  void on_press() override;
  // The sounds (and buzzes) of what the show saw.
  void on_show(const ShowEvents& events) override;
  void keep_language(std::string_view language) override;
  void draw();
  // Writes on the debug log, once, that no audio device opened and the window plays silent.
  void tell_silence();
  // Waits up to `seconds` for input, for as long as nothing was presented.
  void idle(double seconds);
  // Sleeps until input: the sounds under way first play out, then the device closes.
  void sleep();
  // Blocks until an event is queued, or for at most `ms` milliseconds when not negative. Gives
  // whether input may have come.
  bool wait_for_input(int ms);
  static int event_added(void* self, SDL_Event* event);
  // The layout's canvas in the output, and the output pixels per window point each way (more
  // than one on a high-density display).
  struct Placement {
    Viewport viewport;
    float density_x = 1.0f;
    float density_y = 1.0f;
  };
  [[nodiscard]] Placement placement() const;
  // A window point (screen coordinates) on the canvas, through the output's pixel density.
  Point window_to_canvas(float x, float y) const;
  Point touch_to_canvas(float x, float y) const;
  // A mouse or touch event, to the controller at its canvas point; false for any other event.
  bool pointer_event(const SDL_Event& event);
  void buzz(int ms);
  static constexpr int kPressBuzzMs = 8;
  static constexpr int kSettleBuzzMs = 12;
  // A key as SDL names it, to its action.
  void key(SDL_Keycode key, Uint16 mods = 0);
  // Keeps the window and its frame inside the display's usable area (frontend/sdl/window_fit).
  void fit_to_display();
  void toggle_fullscreen() override;

  app::App& app_;
  std::unique_ptr<VideoSubsystem> video_;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Sound> sound_;
  Controller controller_;
  Owned<SDL_Window> window_;
  Owned<SDL_Renderer> renderer_;
  std::unique_ptr<Painter> painter_;
  bool vsync_ = false;
  bool closed_ = false;
  Picture picture_;
  std::vector<Box> dirty_;
  bool presented_ = false;
  bool headless_ = false;  // a video driver with no input of its own (offscreen, dummy)
  Owned<SDL_sem> input_;   // posted as each event is queued, for the headless drivers' waits
  bool watching_ = false;  // the event watch is installed
  std::function<void()> on_input_;
  std::function<void(int)> haptic_;
  std::function<float()> text_scale_;
  std::function<void(std::string_view)> keep_language_;
  LoopCounts counts_;
  bool shown_ = false;          // a frame has been presented
  bool frame_unfitted_ = true;  // the desktop's frame round the window has not been fitted yet
};

}  // namespace window
