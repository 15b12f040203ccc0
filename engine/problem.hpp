#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/echo.hpp"

namespace engine {

// One thing wrong with an input file: the file, the place in it (a JSON path such as
// objects[2].components[0].values.max, or "line 3, column 7"), and what is wrong and expected.
struct Problem {
  std::string file;
  std::string place;
  std::string message;
  // How many problems the entry stands for: 1, or for the line that closes a file's list, the
  // problems past the listed ones (FileProblems).
  std::size_t count = 1;

  // Printed as it stands, but never with a byte that could act on a terminal: values are
  // echo()ed where the message is made, and this catches whatever a file name brings in.
  // A place nested deep is shown by its start and its end.
  [[nodiscard]] std::string str() const {
    return printable(place.empty() ? file + ": " + message
                                   : file + ": " + shortened(place) + ": " + message);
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

  void add(std::string place, std::string message) {
    ++found_;
    if (found_ <= kProblemsPerFile) {
      out_.push_back(Problem{file_, std::move(place), std::move(message)});
    }
  }
  // A problem of another file that belongs to this list (a screen that the build list names
  // and that cannot be read): listed and counted as this list's.
  void add_at(std::string file, std::string place, std::string message) {
    ++found_;
    if (found_ <= kProblemsPerFile) {
      out_.push_back(Problem{std::move(file), std::move(place), std::move(message)});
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
      out_.push_back(Problem{file_, "",
                             std::to_string(rest) + " more problem" + (rest == 1 ? "" : "s") +
                                 " past the first " + std::to_string(kProblemsPerFile) +
                                 ", not listed",
                             rest});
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
