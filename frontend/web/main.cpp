// The app in a browser page: the window frontend over a canvas, driven by the page's animation
// frames instead of a loop of its own, since a browser page must hand control back after every
// frame. The page's JavaScript (web/shell.html) reaches the app through the functions exported
// at the bottom.

#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "app/fairness.hpp"
#include "app/session.hpp"
#include "fair/proof.hpp"
#include "frontend/script/draw_dump.hpp"
#include "frontend/script/dump.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/catalogue.hpp"
#include "frontend/view/words.hpp"
#include "frontend/web/history_store.hpp"
#include "frontend/web/hooks.hpp"

namespace {

// Where the page's data file puts the app's files (see frontend/web/CMakeLists.txt).
constexpr const char* kScreens = "/data/screens";
constexpr const char* kAdsConfig = "/data/config/ads.json";
constexpr const char* kFont = "/data/fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/data/fonts/DejaVuSans-Bold.ttf";
// The memory files' copy of the history the browser's storage keeps (frontend/web/history_store).
constexpr const char* kHistoryCopy = "/history";

struct Session {
  std::unique_ptr<app::App> app;
  std::unique_ptr<window::Window> window;
  double last_ms = 0.0;
  bool first = true;
  // The main loop is paused while nothing can change, and input starts it again: a page left on
  // a quiet screen runs no animation frames at all.
  bool paused = false;
  std::string reply;  // what the last exported call returned, kept alive for the page to read
};

Session* session = nullptr;

// The page's side (web/shell.html): a message in place of the canvas, the first frame shown, and
// the viewport's size in CSS pixels.
EM_JS(void, page_message, (const char* text), { Module.lottoMessage(UTF8ToString(text)); });
EM_JS(void, page_ready, (), { Module.lottoReady(); });
// After each presented frame, so the page's twins of the buttons and its live region follow.
EM_JS(void, page_presented, (), { Module.lottoPresented(); });
EM_JS(int, page_width, (), { return window.innerWidth; });
// A short buzz where the device has one (a phone); elsewhere, or refused, nothing.
EM_JS(void, page_vibrate, (int ms), {
  if (navigator.vibrate) {
    try {
      navigator.vibrate(ms);
    } catch (e) {
    }
  }
});
EM_JS(int, page_height, (), { return window.innerHeight; });
// How much larger the player asked the page's text to be, as a page's own text would grow: the
// browser's zoom (Ctrl+ raises the pixel ratio over what it was as the page opened, and shrinks
// the viewport in CSS pixels with it) times the text size the phone sets on the root element
// against the browsers' 16 px. A page opened already zoomed takes that zoom as its own size.
EM_JS(float, page_text_scale, (), {
  if (!Module.lottoOpeningRatio) {
    Module.lottoOpeningRatio = window.devicePixelRatio || 1;
  }
  const zoom = (window.devicePixelRatio || 1) / Module.lottoOpeningRatio;
  const root = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
  const scale = zoom * root / 16;
  return isFinite(scale) && scale > 0 ? scale : 1;
});

void show_message(const std::string& text) { page_message(text.c_str()); }

// The page's audio is suspended while the loop is paused, and runs again with the next input,
// rather than closed and opened again as the window's is: SDL's browser audio hands its device
// to the handler of the node that feeds the browser, and the browser may still run that handler
// for a buffer or two already asked for after the node is let go. Once a new device is open,
// such a late call would feed the freed one and scribble over the app's memory. A device opened
// once lives as long as the page, so no call can reach a freed one. Started by a tap, a
// suspended context is allowed to resume without one.
EM_JS(void, page_audio_rest, (), {
  var audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state == "running") audio.suspend().catch(function(){});
});
EM_JS(void, page_audio_wake, (), {
  var audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state == "suspended") audio.resume().catch(function(){});
});

// While the loop is paused: once the last sound has played out, the audio rests (the page's
// audio processing stops with it) until the next input.
void rest_sound(void*) {
  Session& s = *session;
  if (!s.paused) {
    return;
  }
  window::Sound& sound = s.window->sound();
  if (sound.sounding()) {
    emscripten_async_call(&rest_sound, nullptr,
                          static_cast<int>(std::ceil(sound.seconds_left() * 1000.0)) + 1);
    return;
  }
  page_audio_rest();
}

void frame() {
  Session& s = *session;
  const double now = emscripten_get_now();
  const double elapsed = s.first ? 0.0 : (now - s.last_ms) / 1000.0;
  s.last_ms = now;
  // After a pause, one engine frame: the time paused holds nothing to catch up.
  const int due = s.window->controller().frames_due(elapsed);
  // The window's own turn of the loop: the waiting touches and clicks, the engine frames the
  // real time since the last animation frame holds, then the picture.
  if (s.window->step(due)) {
    // A quit button ends the app as it would on a phone; a page cannot close itself.
    emscripten_cancel_main_loop();
    show_message(std::string(view::game_ended_message()));
    return;
  }
  if (s.first) {
    s.first = false;
    page_ready();
  } else if (s.window->presented()) {
    page_presented();
  }
  if (s.window->quiet()) {
    s.paused = true;
    s.window->controller().slept();
    emscripten_pause_main_loop();
    rest_sound(nullptr);
  }
}

// Any event SDL queues (a touch, a click, a key, the viewport turning) starts the loop again.
void wake() {
  Session& s = *session;
  if (s.paused) {
    s.paused = false;
    page_audio_wake();
    emscripten_resume_main_loop();
  }
}

// The page's own address without its query or fragment, which the caller frees: a reveal's
// link brings whoever opens it back to this page's check.
EM_JS(char*, page_address, (), {
  const value = location.origin + location.pathname;
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});

app::Setup page_setup(std::optional<std::uint32_t> seed) {
  app::Setup setup;
  setup.screens = kScreens;
  setup.ads_config = kAdsConfig;
  setup.seed = seed;
  // A page opened from a file has no address another device can open: its reveals make no link.
  char* address = page_address();
  setup.link_base =
      address != nullptr && fair::check_link_base(address) ? std::string(address) : "";
  std::free(address);
  return setup;
}

}  // namespace

// The page's `Module.dump()`: the same JSON line as a script's `dump`, with the advertising calls
// since the previous one (the debug log lines are on the console).
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_dump() {
  if (session == nullptr) {
    return "null";
  }
  engine::Engine& engine = session->app->engine();
  // With its draw, as `lotto run`'s dump has it.
  session->reply = script::with_draw(
      script::dump_line(engine, engine.take_log(), session->app->ads().take_records()),
      session->app->fairness());
  return session->reply.c_str();
}

// Where the page shows each pressable thing now, in CSS pixels from the canvas's top left corner,
// with what it says: {"DrawButton": [x, y, w, h, "DRAW"], "Sound": [...], "Close": [...]}. Tests
// tap their centres as a player would; the page's own buttons for assistive technology follow
// them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_targets() {
  if (session == nullptr) {
    return "{}";
  }
  // The layout the window last drew, mapped as the window maps presses: its canvas takes the
  // page's shape. Window points are the page's CSS pixels.
  const window::Window& shown = *session->window;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const view::Item& item : shown.layout().items) {
    if (!view::pressable(item) ||
        (shown.layout().interstitial && item.kind() != view::Item::Kind::Close)) {
      continue;
    }
    const view::Box box = shown.canvas_to_window(item.box);
    std::string caption;
    if (item.kind() == view::Item::Kind::Close) {
      caption = view::close_advert_caption();
    } else if (item.kind() == view::Item::Kind::Mute) {
      // As its twin says it: how the sound is.
      caption = view::sound_state(item.as<view::Item::Mute>()->muted);
    } else {
      caption = item.role() == engine::ButtonRole::BannerClose ? view::close_banner_caption()
                                                               : view::spoken_caption(item.text);
    }
    out[std::string(view::target_name(item))] = {box.x, box.y, box.w, box.h, caption};
  }
  session->reply = out.dump();
  return session->reply.c_str();
}

// Every text the page shows now, as drawn, in CSS pixels from the canvas's top left corner:
// [{"name": ..., "text": ..., "size": font px, "box": [x, y, w, h], "room": [x, y, w, h]}].
// Tests hold each to a readable size and to its room, as they hold targets to a fingertip.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_texts() {
  if (session == nullptr) {
    return "[]";
  }
  nlohmann::json out = nlohmann::json::array();
  for (const window::Window::ShownText& t : session->window->texts()) {
    out.push_back({{"name", t.name},
                   {"text", t.text},
                   {"size", t.size},
                   {"box", {t.drawn.x, t.drawn.y, t.drawn.w, t.drawn.h}},
                   {"room", {t.room.x, t.room.y, t.room.w, t.room.h}}});
  }
  session->reply = out.dump();
  return session->reply.c_str();
}

// The page's twins of the on-screen buttons and its live region (frontend/web/hooks.hpp).
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_buttons() {
  if (session == nullptr) {
    return "[]";
  }
  session->reply = web::buttons_json(*session->window);
  return session->reply.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_view() {
  if (session == nullptr) {
    return "null";
  }
  session->reply = web::view_json(*session->window);
  return session->reply.c_str();
}

// The open screen's name, which the page watches to take a new build between screens.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_screen() {
  if (session == nullptr || session->app->engine().screen() == nullptr) {
    return "";
  }
  session->reply = session->app->engine().screen()->name();
  return session->reply.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void lotto_press_at(double x, double y) {
  if (session != nullptr) {
    web::press_at(*session->window, static_cast<float>(x), static_cast<float>(y));
    wake();  // the press went round SDL's queue: the loop may be paused
  }
}

// Where the page shows the layout's canvas, in CSS pixels: [x, y, w, h]. It takes the page's
// shape, so it covers the viewport but for a rounding.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_canvas() {
  if (session == nullptr) {
    return "null";
  }
  const window::Window& shown = *session->window;
  const view::Box box =
      shown.canvas_to_window({0.0f, 0.0f, shown.layout().width, shown.layout().height});
  session->reply = nlohmann::json::array({box.x, box.y, box.w, box.h}).dump();
  return session->reply.c_str();
}

// The page's `Module.verify(proof)`, and its `?verify=` link: the draw recomputed from its proof
// with this page's screens, as `lotto verify` does, in the same one line.
// With `titled`, as the page's own verdict shows it to a player: in the player's language, the
// game by its title, which the player knows, rather than in English by its screen's name, which
// `lotto verify` and tests compare.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_verify(const char* text, int titled) {
  static std::string reply;
  if (session == nullptr) {
    reply = titled != 0 ? std::string(view::tr("refused: the game has not loaded"))
                        : "refused: the game has not loaded";
    return reply.c_str();
  }
  std::string why;
  const auto proof = fair::parse_proof(text, why);
  if (!proof) {
    reply = view::not_a_proof(why, titled != 0);
    return reply.c_str();
  }
  const std::vector<engine::ScreenData>& screens = session->app->engine().build();
  const app::Verdict v = app::verify(screens, *proof);
  const auto game = std::find_if(screens.begin(), screens.end(), [&](const engine::ScreenData& s) {
    return s.name == proof->game;
  });
  reply = view::verdict_line(
      v, titled != 0 && game != screens.end() ? app::game_title(*game) : proof->game, titled != 0);
  return reply.c_str();
}

// The languages the player wants, most wanted first, comma-separated: the one the page's script
// chose for its own words, so that the page and the game speak one language; then, as that
// chose it, the page's address (?lang=vi), the choice kept in the browser's storage, and the
// browser's own list.
// Each part reads what this browser has: no navigator or storage (node, a locked-down frame)
// leaves it out. Written without => and !==, which the formatter would split.
EM_JS(char*, page_languages, (), {
  var wanted = [];
  try {
    if (window.lottoLanguage) wanted.push(window.lottoLanguage);
  } catch (e) {
  }
  try {
    var asked = new URLSearchParams(location.search).get("lang");
    if (asked) wanted.push(asked);
  } catch (e) {
  }
  try {
    var kept = window.localStorage.getItem("lotto-language");
    if (kept) wanted.push(kept);
  } catch (e) {
  }
  if (typeof navigator == "object") {
    var list = navigator.languages || [navigator.language || ""];
    for (var i = 0; i < list.length; ++i) wanted.push(list[i]);
  }
  var value = wanted.join(",");
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
EM_JS(void, page_set_language, (const char* tag), {
  if (typeof document == "object") document.documentElement.lang = UTF8ToString(tag);
});
// The choice made on the language button: kept in the browser's storage for the next visit (a
// browser that keeps nothing, as a private window may, says so on the console and plays on in
// the language chosen), and the page's own words follow at once.
EM_JS(void, page_keep_language, (const char* tag), {
  var language = UTF8ToString(tag);
  try {
    window.localStorage.setItem("lotto-language", language);
  } catch (e) {
    console.warn("the language chosen could not be kept for the next visit: " + e);
  }
  if (typeof document == "object") document.documentElement.lang = language;
  if (Module.lottoLanguage) Module.lottoLanguage(language);
});
namespace {
void keep_page_language(std::string_view language) {
  page_keep_language(std::string(language).c_str());
}
}  // namespace

// The page's `Module.tr(text)`: its own words (announcements, notices) in the player's language.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_tr(const char* text) {
  static std::string reply;
  reply = std::string(view::tr(text));
  return reply.c_str();
}

// Speaks the first wanted language it has a catalogue for, else English, and says so in the
// page's `lang` attribute, which screen readers and the browser's hyphenation follow.
void choose_page_language() {
  char* list = page_languages();
  std::vector<std::string> wanted;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (comma != 0) {
      wanted.emplace_back(rest.substr(0, comma));
    }
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  std::free(list);
  const std::string_view chosen = view::use_language(view::choose_language(wanted));
  page_set_language(std::string(chosen).c_str());
}

int main(int argc, char** argv) {
  choose_page_language();
  // The page passes "--seed N" when its address asks for one (?seed=N), for tests and replays.
  std::optional<std::uint32_t> seed;
  if (argc == 3 && std::string_view(argv[1]) == "--seed") {
    const std::string_view text(argv[2]);
    std::uint32_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) {
      seed = value;
    }
  }
  std::ostringstream err;
  // As in `lotto play`, the debug log goes out as it is written (to the browser's console), so
  // a long session does not pile it up; dumps then carry no log lines.
  auto started = app::Session::start(page_setup(seed), err, "lotto", &std::cout);
  if (!started) {
    show_message(std::string(view::data_not_loaded_message()) + web::short_report(err.str()));
    return 1;
  }
  std::unique_ptr<app::App> app = std::move(started.app);
  // The host's own errors of the running page go to the console: `err` ends with main, which
  // returns while the page runs on.
  app->engine().set_error_stream(std::cerr);
  // Every finished draw is kept in the browser's storage; its troubles go to the console and
  // never stop the game.
  static const web::PageHistory history(kHistoryCopy);
  std::string kept;
  history.bring_in(kept);
  if (!kept.empty()) {
    std::cerr << "lotto: " << kept << '\n';
  }
  app->fairness().set_history(history.folder());
  app->fairness().on_finished([](const app::Draw& d) {
    std::string message;
    history.save(d, message);
    if (!message.empty()) {
      std::cerr << "lotto: " << message << '\n';
    }
  });
  view::WindowOptions options;
  options.font = kFont;
  options.bold_font = kBoldFont;
  // The window is the page's viewport; the canvas follows it when the phone turns.
  options.width = page_width();
  options.height = page_height();
  // A page cannot close itself: it offers no Quit.
  options.quit_control = false;
  auto window = window::Window::open(*app, options, err, "lotto");
  if (!window) {
    show_message(std::string(view::could_not_start_message()) + web::short_report(err.str()));
    return 1;
  }
  session = new Session;
  session->app = std::move(app);
  session->window = std::move(window);
  session->last_ms = emscripten_get_now();
  session->window->on_input(&wake);
  session->window->on_haptic(&page_vibrate);
  page_text_scale();  // the pixel ratio the page opened at, before the first layout
  session->window->on_text_scale(&page_text_scale);
  session->window->on_language(&keep_page_language);
  // 0: at the display's own rate, from requestAnimationFrame; false: main returns at once.
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
