#pragma once

// How the program reports what is wrong, one way for each kind of call:
// - a call that can fail returns Result<T>: its value, or one Problem (a code, a file and a
//   place in it, the facts as values);
// - a check that finds many faults fills Problems, through FileProblems, which lists a file's
//   first hundred and counts the rest;
// - a random source that cannot answer marks itself failed (RandomSource::failure) and the
//   frontend looks after each step, so nothing is thrown through a component's frame step;
// - exceptions are for programming errors only;
// - the exit codes are the command line's (cli/exit_codes.hpp).
// Tests compare codes, places and facts; the words are made where a problem is shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/echo.hpp"

namespace engine {

// What is wrong, as a value a caller or a test can compare; the words for it are made only where
// a problem is shown (Problem::text). A code names the kind of fault, the facts of one problem
// (the found value, the bound, the expected form) ride beside it.
enum class Code : std::uint8_t {
  // Words that came whole with the problem (fact "text"): a component type's own rule, a
  // settings check, a fault that no other code names.
  Said,

  // Reading and writing files. The problem's file is the file's path.
  FileMissing,     // no such file
  FileIsFolder,    // a folder where a file was expected
  FileNotRegular,  // a FIFO, a device or a socket
  FileTooLarge,    // fact "cap": the cap in bytes
  FileUnreadable,  // fact "errno"
  FolderMissing,   // fact "folder": the folder a file was to be made in is not there
  FolderIsFile,    // fact "folder": it is there but is no folder
  FolderRefuses,   // fact "folder": it is there and no file can be made in it
  FileUnwritable,  // fact "errno"

  // JSON text.
  InvalidJson,    // fact "reason"
  DuplicateKey,   // fact "key"
  TooDeep,        // fact "depth"
  TooManyValues,  // more JSON values in a file than it may hold: fact "limit"

  // Screen data and settings. "expected" is the form wanted there, "found" what stood there.
  UnknownKey,    // fact "expected": the keys allowed there
  Missing,       // a key that must be there: facts "key" (when the place is its object), "expected"
  WrongType,     // a value of the wrong kind: facts "expected", "found"
  NotAllowed,    // a value of the right kind that is none of those allowed: as WrongType
  TooLong,       // a text past its limit: as WrongType, and "limit", "length" in characters
  OutOfRange,    // facts "expected", "low", "high" (both, or neither), "found"
  UnknownType,   // facts "type", "expected"
  UnknownField,  // facts "type", "field", "expected"
  UnknownOperation,  // facts "type", "operation", "expected"
  NoSuchObject,      // a name that no object has: facts "object", "expected" (or none)
  NoLabel,           // an object named for its label that has none: facts "object", "expected"
  NoComponent,       // a button's object without the component it calls: facts "object", "type"
  DuplicateName,     // fact "object"
  NestedTooDeep,     // objects inside objects past the limit: fact "depth"
  PairWithoutBall,   // a paired label that is no ball
  NoPairLabel,       // fact "object": the pair names no object with a label
  PairIsBall,        // fact "object": the pair is a ball itself
  PairTaken,         // fact "object": the pair is another ball's already
  BallAndBar,        // a label that is both
  TooManyObjects,    // facts "count", "limit"
  TextAreaTooLarge,  // facts "area", "limit" in square canvas pixels
  ComponentRule,     // a component type's rule on its authored values: facts "type", "text"

  // Opening a screen.
  NoSuchScreen,  // fact "screen": a name the build list lacks
  NoBuildIndex,  // facts "index", "screens": an index past the build list's end

  // The build list of the screens.
  NoHomeScreen,     // an empty list
  ScreenNameTaken,  // facts "screen", "by": the file beside the screens that has its name
  ListedTwice,      // fact "screen"
  NotListed,        // a screen file the list leaves out: fact "list"
  FolderUnlisted,   // the screens folder cannot be listed: fact "error"
  OpensUnlisted,    // a warning: facts "type", "screen" (the one it opens), "list"

  // Games and their draws.
  NotAGame,        // fact "screen": a screen that holds no game
  DrawUnfinished,  // fact "screen": a game whose draw did not come to its end

  // What the command line takes from the environment. The place is the variable.
  NoHome,         // neither XDG_DATA_HOME nor HOME names a home, nor has the account one
  DataHomeUnfit,  // facts "folder" (the home, or the folder XDG_DATA_HOME lies in), "found"
                  // ("nothing" or "no folder")
  BadLinkBase,    // facts "value", "fault" (fair::LinkBaseCheck's, as a number), "at": a page
                  // address that cannot start a link

  TooManyProblems,  // the line that closes a file's list; fact "listed"
};

// One fact of a problem: its name (a literal) and its value as text.
struct Fact {
  std::string_view name;
  std::string value;
};

// One thing wrong with an input: the file, the place in it (a JSON path such as
// objects[2].components[0].values.max, or "line 3, column 7"), the code and its facts.
struct Problem {
  Code code = Code::Said;
  std::string file;
  std::string place;
  std::vector<Fact> facts;
  // How many problems the entry stands for: 1, or for the line that closes a file's list, the
  // problems past the listed ones (FileProblems).
  std::size_t count = 1;

  // A problem of that code, its file, place and facts still to be given.
  [[nodiscard]] static Problem of(Code code) { return Problem{code, {}, {}, {}}; }
  // A problem whose words are given whole.
  [[nodiscard]] static Problem said(std::string file, std::string place, std::string text) {
    return Problem{Code::Said, std::move(file), std::move(place), {{"text", std::move(text)}}};
  }

  // The value of the fact of that name, or an empty text.
  [[nodiscard]] const std::string& fact(std::string_view name) const {
    for (const auto& f : facts) {
      if (f.name == name) {
        return f.value;
      }
    }
    static const std::string none;
    return none;
  }
  Problem& with(std::string_view name, std::string value) & {
    facts.push_back({name, std::move(value)});
    return *this;
  }
  Problem&& with(std::string_view name, std::string value) && {
    facts.push_back({name, std::move(value)});
    return std::move(*this);
  }

  // What is wrong, in words, to follow the file and the place: "is a directory", "unknown key;
  // expected one of: ...". A fact "then" is added after a semicolon: what the file was wanted for.
  [[nodiscard]] std::string text() const;

  // The file (as echo_path() shows it), the place and the text, printed as they stand but never
  // with a byte that could act on a terminal: values are echo()ed where the facts are taken, and
  // this catches whatever else comes in. A place nested deep is shown by its start and its end.
  [[nodiscard]] std::string str() const {
    return echo_path(file) + ": " +
           printable(place.empty() ? text() : shortened(place) + ": " + text());
  }

  static constexpr std::size_t kPlaceShown = 160;  // bytes of a place shown, at most
  [[nodiscard]] static std::string shortened(const std::string& place) {
    if (place.size() <= kPlaceShown) {
      return place;
    }
    // Cut between characters, never inside one.
    const auto start = [&](std::size_t at) {
      while (at > 0 && (static_cast<unsigned char>(place[at]) & 0xc0u) == 0x80u) {
        --at;
      }
      return at;
    };
    const std::size_t head = start(kPlaceShown / 3);
    const std::size_t tail = start(place.size() - (kPlaceShown - kPlaceShown / 3));
    return place.substr(0, head) + "\xe2\x80\xa6" + place.substr(tail);
  }
};

using Problems = std::vector<Problem>;

// What a fallible call gives back: its value, or the one problem that stopped it. Checkers that
// find many problems fill Problems instead; exceptions are kept for programming errors.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Problem problem) : state_(std::in_place_index<1>, std::move(problem)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  [[nodiscard]] const Problem& problem() const& { return std::get<1>(state_); }
  [[nodiscard]] Problem&& problem() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Problem> state_;
};

// A fallible call with no value: nothing, or the problem.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Problem problem) : problem_(std::move(problem)) {}  // NOLINT: implicit

  [[nodiscard]] bool ok() const { return !problem_; }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] const Problem& problem() const& { return *problem_; }
  [[nodiscard]] Problem&& problem() && { return std::move(*problem_); }

 private:
  std::optional<Problem> problem_;
};

// The problems in all that `problems` stands for.
[[nodiscard]] inline std::size_t total(const Problems& problems) {
  std::size_t n = 0;
  for (const auto& p : problems) {
    n += p.count;
  }
  return n;
}

// Problems listed per file, at most; a file with more gets one closing line counting the rest.
inline constexpr std::size_t kProblemsPerFile = 100;

// The problems of one file, as they are listed: the first kProblemsPerFile of them, then (at
// close, or when it goes) one line that counts the rest. A file with a million faults costs a
// hundred messages of memory and of terminal, and every one of them is still counted.
class FileProblems {
 public:
  FileProblems(std::string file, Problems& out) : file_(std::move(file)), out_(out) {}
  ~FileProblems() { close(); }
  FileProblems(const FileProblems&) = delete;
  FileProblems& operator=(const FileProblems&) = delete;

  // A problem at `place` in this file (its file is set here).
  void add(std::string place, Problem problem) {
    problem.file = file_;
    problem.place = std::move(place);
    add_problem(std::move(problem));
  }
  // A problem with its words given whole.
  void add(std::string place, std::string text) {
    add(std::move(place), Problem::said({}, {}, std::move(text)));
  }
  // A problem of another file that belongs to this list (a screen that the build list names
  // and that cannot be read): listed and counted as this list's, with its own file and place.
  void add_problem(Problem problem) {
    ++found_;
    if (found_ <= kProblemsPerFile) {
      out_.push_back(std::move(problem));
    }
  }
  // Counts `n` more problems without listing them, for a list that is already full.
  void add_unlisted(std::size_t n) { found_ += n; }
  // Problems found so far, listed or not.
  [[nodiscard]] std::size_t found() const { return found_; }
  [[nodiscard]] const std::string& file() const { return file_; }

  void close() {
    if (found_ > kProblemsPerFile && !closed_) {
      const std::size_t rest = found_ - kProblemsPerFile;
      Problem closing{Code::TooManyProblems, file_, "", {}, rest};
      closing.with("listed", std::to_string(kProblemsPerFile));
      out_.push_back(std::move(closing));
    }
    closed_ = true;
  }

 private:
  std::string file_;
  Problems& out_;
  std::size_t found_ = 0;
  bool closed_ = false;
};

}  // namespace engine
