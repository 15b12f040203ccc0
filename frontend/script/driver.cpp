#include "frontend/script/driver.hpp"

#include <charconv>
#include <cmath>
#include <deque>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "app/session.hpp"
#include "engine/echo.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "fair/proof.hpp"
#include "frontend/script/draw_dump.hpp"
#include "frontend/script/dump.hpp"
#include "frontend/script/recorder.hpp"
#include "host/float_text.hpp"
#include "host/frame.hpp"

namespace script {

using cli::kBadCommand;
using cli::kBadScreens;
using cli::kOk;
using cli::kRuntimeError;

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) {
    out.push_back(w);
  }
  return out;
}

template <class T>
std::optional<T> parse_number(const std::string& text) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) {
    return std::nullopt;
  }
  return value;
}

std::string list_buttons(const engine::LiveScreen& screen) {
  std::string out;
  for (const auto* object : screen.objects()) {
    if (object->button) {
      out += out.empty() ? "" : ", ";
      out += object->name();
    }
  }
  return out.empty() ? "(none)" : out;
}

class Runner {
 public:
  Runner(app::App& app, const std::string& source, std::ostream& out, std::ostream& err,
         const Limits& limits)
      : app_(app), engine_(app.engine()), source_(source), out_(out), err_(err), limits_(limits) {}

  // Returns an exit code when the script must stop.
  std::optional<int> command(const std::string& raw, std::size_t line_number) {
    line_ = line_number;
    const auto w = words(raw.substr(0, raw.find('#')));
    if (w.empty()) {
      return std::nullopt;
    }
    const std::string& verb = w[0];
    if (engine_.exit_code() && verb != "dump" && verb != "frames") {
      // The app has ended: its last state can still be dumped and frames pass without running
      // anything, but nothing else can reach it, so the script ends here.
      return *engine_.exit_code();
    }
    if (verb == "open") {
      return open(w);
    }
    if (verb == "press") {
      return press(w);
    }
    if (verb == "invoke") {
      return invoke(w);
    }
    if (verb == "frames") {
      return frames(w);
    }
    if (verb == "ads") {
      return ads(w);
    }
    if (verb == "seed") {
      return bad("seed must come before every other command: it starts the session");
    }
    if (verb == "dump") {
      if (w.size() != 1) {
        return bad("dump takes no arguments");
      }
      Dropped dropped;
      const auto log = engine_.take_log(&dropped.log);
      const auto records = app_.ads().take_records(&dropped.ads);
      out_ << with_draw(dump_line(engine_, log, records, dropped), app_.fairness()) << '\n';
      return std::nullopt;
    }
    if (verb == "secret") {
      return secret(w);
    }
    if (verb == "ticket") {
      return ticket(w);
    }
    if (verb == "confirm") {
      return confirm(w);
    }
    return bad(
        "unknown command " + engine::in_quotes(verb) +
        "; expected seed, open, press, invoke, frames, ads, ticket, secret, confirm or dump");
  }

 private:
  std::optional<int> bad(const std::string& message) {
    err_ << "lotto run: " << engine::echo_path(source_)
         << engine::printable(":" + std::to_string(line_) + ": " + message) << '\n';
    return kBadCommand;
  }

  // The next secret the session takes, as a record of a session with fresh secrets holds.
  std::optional<int> secret(const std::vector<std::string>& w) {
    const auto value = w.size() == 2 ? fair::from_hex(w[1]) : std::nullopt;
    if (!value) {
      return bad("expected \"secret HEX\", HEX 64 lower-case hexadecimal digits");
    }
    if (app_.fairness().how() == app::Secrets::Scripted) {
      return bad("with --random-values every draw follows the stream; a secret has no part in it");
    }
    app_.fairness().queue_secret(*value);
    return std::nullopt;
  }

  // The confirming value the next game opened from a shown commitment takes, as a record of a
  // session with fresh secrets holds.
  std::optional<int> confirm(const std::vector<std::string>& w) {
    std::uint64_t ms = 0;
    const auto r = w.size() == 2 ? std::from_chars(w[1].data(), w[1].data() + w[1].size(), ms)
                                 : std::from_chars_result{nullptr, std::errc::invalid_argument};
    if (w.size() != 2 || r.ec != std::errc() || r.ptr != w[1].data() + w[1].size()) {
      return bad("expected \"confirm MS\", MS a whole number of milliseconds");
    }
    if (app_.fairness().how() == app::Secrets::Scripted) {
      return bad(
          "with --random-values every draw follows the stream; a confirming value has no "
          "part in it");
    }
    app_.fairness().queue_confirm(ms);
    return std::nullopt;
  }

  // The ticket a game keeps for its next openings: "ticket GAME 1,5,12+3,7", or "none".
  std::optional<int> ticket(const std::vector<std::string>& w) {
    if (w.size() != 3) {
      return bad(
          "expected \"ticket GAME NUMBERS\", such as \"ticket PlayScreen 1,5,12,20,33,40+3,7\"");
    }
    const int index = engine_.find_screen(w[1]);
    if (index < 0) {
      return bad("no screen named " + engine::in_quotes(w[1]) + " in the build list");
    }
    const engine::ScreenData* screen = engine_.screen_data(index);
    if (screen == nullptr) {
      return std::nullopt;  // it does not check: the run stops after this line
    }
    if (w[2] == "none") {
      app_.fairness().clear_ticket(w[1]);
      return std::nullopt;
    }
    std::string why;
    const auto t = fair::parse_ticket(w[2], why);
    if (!t) {
      return bad("ticket for " + engine::in_quotes(w[1]) + ": " + why);
    }
    if (const auto kept = app_.fairness().set_ticket(*screen, *t); !kept) {
      return bad("ticket for " + engine::in_quotes(w[1]) + ": " + kept.problem().text());
    }
    return std::nullopt;
  }

  std::optional<int> open(const std::vector<std::string>& w) {
    if (w.size() != 2) {
      return bad("expected \"open NAME\" or \"open INDEX\"");
    }
    const app::ScreenChoice choice = app::find_screen(engine_.build(), w[1]);
    if (!choice.index && choice.number) {
      return bad("no screen at build index " + engine::echo(w[1]) + "; expected 0 to " +
                 std::to_string(engine_.build().size() - 1));
    }
    if (!choice.index) {
      return bad("no screen named " + engine::in_quotes(w[1]) +
                 " in the build list; expected one of: " + app::screen_names(engine_.build()));
    }
    engine_.open(*choice.index);
    return std::nullopt;
  }

  std::optional<int> press(const std::vector<std::string>& w) {
    if (w.size() != 2) {
      return bad("expected \"press BUTTON\"");
    }
    switch (engine_.press(w[1])) {
      case engine::Engine::Route::Called:
        return std::nullopt;
      case engine::Engine::Route::NoScreen:
        return bad("no screen is open");
      default:
        return bad("no button named " + engine::in_quotes(w[1]) + " on screen \"" +
                   engine_.screen()->name() +
                   "\"; its buttons: " + list_buttons(*engine_.screen()));
    }
  }

  std::optional<int> invoke(const std::vector<std::string>& w) {
    const auto dot = w.size() == 2 ? w[1].find('.') : std::string::npos;
    if (dot == std::string::npos) {
      return bad("expected \"invoke TYPE.OPERATION\"");
    }
    const std::string type = w[1].substr(0, dot);
    const std::string operation = w[1].substr(dot + 1);
    switch (engine_.invoke(type, operation)) {
      case engine::Engine::Route::Called:
        return std::nullopt;
      case engine::Engine::Route::NoScreen:
        return bad("no screen is open");
      case engine::Engine::Route::NoSuchType:
        return bad("unknown component type " + engine::in_quotes(type) +
                   "; expected one of: " + app::builtin_types().names());
      case engine::Engine::Route::NoSuchComponent:
        return bad("no " + type + " component on screen \"" + engine_.screen()->name() + "\"");
      default:
        return bad(type + " has no public operation " + engine::in_quotes(operation));
    }
  }

  std::optional<int> frames(const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() > 3) {
      return bad("expected \"frames N [DT]\"");
    }
    const auto n = parse_number<long long>(w[1]);
    if (!n || *n < 0 || static_cast<std::uint64_t>(*n) > kMaxFramesPerCommand) {
      return bad("frame count " + engine::in_quotes(w[1]) + " is not a whole number from 0 to " +
                 std::to_string(kMaxFramesPerCommand) + " (the most frames one command runs)");
    }
    // The interactive frontends' fixed frame, so a recorded session replays with plain `frames N`.
    float dt = host::kFixedFrame;
    if (w.size() == 3) {
      const auto parsed = host::parse_float(w[2]);
      if (!parsed || !std::isfinite(*parsed) || *parsed < 0.0f || *parsed > kMaxFrameDuration) {
        return bad("frame duration " + engine::in_quotes(w[2]) +
                   " is not a number of seconds from 0 to " + host::float_text(kMaxFrameDuration));
      }
      dt = *parsed;
    }
    if (static_cast<std::uint64_t>(*n) > limits_.frames - frames_run_) {
      return bad("frames " + engine::echo(w[1]) + " would pass the limit of " +
                 std::to_string(limits_.frames) + " frames in one run");
    }
    frames_run_ += static_cast<std::uint64_t>(*n);
    for (long long i = 0; i < *n && !engine_.exit_code(); ++i) {
      engine_.frame(dt);
      if (engine_.random_failure() || engine_.broken()) {
        break;  // the run stops at the frame that failed: see run_lines
      }
      if (limits_.after_frame) {
        limits_.after_frame(dt);
      }
    }
    return std::nullopt;
  }

  std::optional<int> ads(const std::vector<std::string>& w) {
    if (w.size() != 2 || (w[1] != "fill" && w[1] != "fail" && w[1] != "close")) {
      return bad("expected \"ads fill\", \"ads fail\" or \"ads close\"");
    }
    if (w[1] == "fill") {
      app_.ads().fill_pending();
    } else if (w[1] == "fail") {
      app_.ads().fail_pending();
    } else {
      app_.ads().close_interstitial();
    }
    return std::nullopt;
  }

  app::App& app_;
  engine::Engine& engine_;
  const std::string& source_;
  std::ostream& out_;
  std::ostream& err_;
  Limits limits_;
  std::uint64_t frames_run_ = 0;
  std::size_t line_ = 0;
};

// No command is long: a longer line is refused once it passes this, before it fills memory
// (standard input may be a device that never sends a newline).
constexpr std::size_t kMaxLine = 65536;

// A script's lines, as std::getline reads them, but a line stops one byte past kMaxLine and the
// whole script one byte past the cap of a script file: standard input is read as a file would
// be, and a stream that never ends stops with a message instead of running for ever.
class Lines {
 public:
  // kCut: the last line, without its newline. A script may end so; a record never does (each
  // of its lines is written whole), so in a record it is a line cut short.
  enum Got { kLine, kCut, kEnd, kLongLine, kTooLarge };
  explicit Lines(std::istream& in) : in_(in) {}
  Got next(std::string& line) {
    if (!ahead_.empty()) {
      const Got got = ahead_.front().first;
      line = std::move(ahead_.front().second);
      ahead_.pop_front();
      scanned_ = scanned_ > 0 ? scanned_ - 1 : 0;
      return got;
    }
    return read(line);
  }

  // The next `secret` line not yet run, read ahead if need be: a record writes each secret only
  // once its draw is revealed, after the point where the session took it. The line stays, blank,
  // so that the lines keep their numbers; one that does not read as a secret is left for its
  // turn, which says what is wrong with it.
  std::optional<fair::Secret> secret_ahead() {
    // The lines before scanned_ hold no secret: each line is looked at once, however many
    // secrets the session takes.
    for (std::size_t i = scanned_;; ++i) {
      scanned_ = i;
      if (i == ahead_.size()) {
        if (!ahead_.empty() && ahead_.back().first != kLine) {
          return std::nullopt;
        }
        std::string line;
        const Got got = read(line);
        ahead_.emplace_back(got, std::move(line));
        if (got != kLine) {
          return std::nullopt;
        }
      }
      auto& [got, line] = ahead_[i];
      const auto w = words(line.substr(0, line.find('#')));
      if (w.size() == 2 && w[0] == "secret") {
        if (const auto secret = fair::from_hex(w[1])) {
          line.clear();
          scanned_ = i + 1;
          return secret;
        }
      }
    }
  }

 private:
  Got read(std::string& line) {
    line.clear();
    bool any = false;
    for (int c = in_.get(); c != std::char_traits<char>::eof(); c = in_.get()) {
      if (++read_ > engine::kTextFileCap) {
        return kTooLarge;
      }
      any = true;
      if (c == '\n') {
        return kLine;
      }
      line.push_back(static_cast<char>(c));
      if (line.size() > kMaxLine) {
        return kLongLine;
      }
    }
    return any ? kCut : kEnd;
  }

  std::istream& in_;
  std::uint64_t read_ = 0;
  std::deque<std::pair<Got, std::string>> ahead_;
  std::size_t scanned_ = 0;
};

// Why reading stopped, for a script that did not end as a script should; 0 at its end.
int unreadable(Lines::Got got, std::ostream& err, const std::string& source,
               std::size_t line_number) {
  if (got == Lines::kLongLine) {
    err << "lotto run: " << engine::echo_path(source) << ":" << line_number
        << ": a line of more than " << kMaxLine << " bytes; expected one command a line\n";
    return kBadCommand;
  }
  if (got == Lines::kTooLarge) {
    err << "lotto run: " << engine::echo_path(source) << ": more than "
        << (engine::kTextFileCap >> 20)
        << " MiB of script; expected at most that, as for a script file\n";
    return kBadCommand;
  }
  return kOk;
}

// Runs the script's lines from where the reading stands; `first` is a line already read, if any.
// Whether `line` begins with `start`.
bool begins(const std::string& line, std::string_view start) {
  return line.compare(0, start.size(), start) == 0;
}

// A record (a script whose first line is the recorder's) that lacks its closing line was cut
// short: the session was killed, or its disk filled. It replays as far as it goes, and says so.
void said_unfinished(std::ostream& err, const std::string& source, std::size_t line_number) {
  err << "lotto run: " << engine::echo_path(source)
      << engine::printable(": the recorded session did not finish: the record ends at line " +
                           std::to_string(line_number) + " without its closing line (\"" +
                           std::string(kRecordLastLine) + "N\"); it replays as far as it goes")
      << '\n';
}

// A record killed or starved of disk mid-line: the commands before the cut replay, and the part
// of a line after them is taken for no command (nor for the closing line).
void said_cut(std::ostream& err, const std::string& source, std::size_t line_number) {
  err << "lotto run: " << engine::echo_path(source)
      << engine::printable(":" + std::to_string(line_number) +
                           ": the record's last line is cut short; it is left out")
      << '\n';
}

// A record's closing line, whole: the words and the frame number it ends at.
bool is_closing(const std::string& line) {
  if (!begins(line, kRecordLastLine)) {
    return false;
  }
  const std::string_view frame = std::string_view(line).substr(kRecordLastLine.size());
  return !frame.empty() && frame.find_first_not_of("0123456789") == std::string_view::npos;
}

int run_lines(app::App& app, Lines& script, const std::string& source, std::ostream& out,
              std::ostream& err, const Limits& limits, std::optional<std::string> first,
              std::size_t line_number, bool record = false) {
  app.ads().set_recording(true);
  engine::Engine& engine = app.engine();
  Runner runner(app, source, out, err, limits);
  // A replay's session takes the secrets its record carries, in their order, wherever the
  // record wrote them down.
  app.fairness().read_secrets_from([&script] { return script.secret_ahead(); });
  struct Forget {
    app::App& app;
    ~Forget() { app.fairness().read_secrets_from(nullptr); }
  } forget{app};
  bool closed = false;  // the last line read so far is a record's closing line
  // After each command: a random stream that could not answer ends the run at that line, before
  // anything the command revealed is reported (the draws it made rest on low bounds).
  const auto after = [&](std::optional<int> code) -> std::optional<int> {
    if (const auto& failure = engine.random_failure()) {
      err << "lotto run: " << engine::echo_path(source)
          << engine::printable(":" + std::to_string(line_number) + ": " + describe(*failure))
          << '\n';
      return kRuntimeError;
    }
    // A screen the line reached did not check (its problems are written above it): bad screen
    // data, as at the start, found only where the session first needed that screen.
    if (engine.broken()) {
      err << "lotto run: " << engine::echo_path(source)
          << engine::printable(":" + std::to_string(line_number) +
                               ": stopped: a screen this line reaches does not check")
          << '\n';
      return kBadScreens;
    }
    app.fairness().report();
    return code;
  };
  if (first) {
    closed = is_closing(*first);
    if (const auto code = after(runner.command(*first, line_number))) {
      return *code;
    }
  }
  std::string line;
  for (Lines::Got got; (got = script.next(line)) != Lines::kEnd;) {
    ++line_number;
    if (got != Lines::kLine && got != Lines::kCut) {
      return unreadable(got, err, source, line_number);
    }
    if (got == Lines::kCut && record) {
      said_cut(err, source, line_number--);
      closed = false;
      break;
    }
    if (is_closing(line)) {
      closed = true;
    } else if (line.find_first_not_of(" \t\r") != std::string::npos) {
      closed = false;
    }
    if (const auto code = after(runner.command(line, line_number))) {
      return *code;
    }
  }
  if (record && !closed) {
    said_unfinished(err, source, line_number);
  }
  return engine.exit_code().value_or(kOk);
}

}  // namespace

int run(const Options& options, std::istream& script, const std::string& source, std::ostream& out,
        std::ostream& err) {
  app::Setup setup;
  setup.screens = options.screens;
  setup.ads_config = options.ads_config;
  setup.seed = options.seed;
  setup.random_values = options.random_values;
  setup.history = options.history;
  setup.link_base = options.link_base;
  // A run reads and checks the home screen at its start, and every other screen when a line
  // first reaches it: a short script does not pay for the whole build (`lotto check` reads it).
  setup.home_first = true;
  // A script may begin with `seed N`, as a recorded session does: it starts the app from that
  // seed, so it is read before the app exists.
  std::optional<std::string> first;
  std::size_t line_number = 0;
  bool record = false;
  Lines lines(script);
  std::string line;
  for (Lines::Got got; (got = lines.next(line)) != Lines::kEnd;) {
    ++line_number;
    if (got != Lines::kLine && got != Lines::kCut) {
      return unreadable(got, err, source, line_number);
    }
    if (got == Lines::kCut && record) {
      said_cut(err, source, line_number--);
      break;
    }
    record = record || (line_number == 1 && line == kRecordFirstLine);
    const auto w = words(line.substr(0, line.find('#')));
    if (w.empty()) {
      continue;
    }
    if (w[0] != "seed") {
      first = line;
      break;
    }
    const auto fail = [&](const std::string& message) {
      err << "lotto run: " << engine::echo_path(source)
          << engine::printable(":" + std::to_string(line_number) + ": " + message) << '\n';
      return kBadCommand;
    };
    const auto seed = w.size() == 2 ? parse_number<std::uint32_t>(w[1]) : std::nullopt;
    if (!seed) {
      return fail("expected \"seed N\", N a whole number from 0 to 4294967295");
    }
    if (options.random_values) {
      return fail("the script names its seed; --random-values cannot stand in for it");
    }
    if (options.seed && *options.seed != *seed) {
      return fail("the script starts from seed " + engine::echo(w[1]) + ", but --seed gives " +
                  std::to_string(*options.seed));
    }
    setup.seed = *seed;
    break;
  }
  const auto session = app::Session::start(setup, err, "lotto run");
  if (!session) {
    return refused(session, err, "lotto run");
  }
  const int code =
      run_lines(*session.app, lines, source, out, err, {}, std::move(first), line_number, record);
  // The draw the player was told of is not kept: the run did not do all it was asked.
  return code == kOk && session.app->history_failed() ? kRuntimeError : code;
}

int exit_code(app::Session::Failure failure) {
  return failure == app::Session::Failure::Screens ? kBadScreens : kRuntimeError;
}

int refused(const app::Session& session, std::ostream& err, const std::string& who) {
  if (session.random_failure) {
    err << who << ": opening the home screen: " << describe(*session.random_failure) << '\n';
  }
  return exit_code(session.failure);
}

std::string describe(const engine::RandomFailure& failure) {
  const std::string call = "random call " + std::to_string(failure.call) + " (range [" +
                           std::to_string(failure.low) + ", " + std::to_string(failure.high) + "))";
  switch (failure.kind) {
    case engine::RandomFailure::Kind::RanOut:
      return call + ": the --random-values stream ran out after " + std::to_string(failure.values) +
             " values";
    case engine::RandomFailure::Kind::Outside:
      return call + ": value " + std::to_string(failure.call) + " of --random-values is " +
             std::to_string(failure.value) + ", outside the range";
  }
  return call;
}

int run_on(app::App& app, std::istream& script, const std::string& source, std::ostream& out,
           std::ostream& err, const Limits& limits) {
  Lines lines(script);
  return run_lines(app, lines, source, out, err, limits, std::nullopt, 0);
}

}  // namespace script
