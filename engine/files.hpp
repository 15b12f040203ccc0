#pragma once

// The program's one edge to the file system for what it reads and writes: screens, the build
// list, scripts, random-value lists, settings, fonts and screenshots. A file is read only if it
// is a regular file no larger than its cap, so a directory, a FIFO or a device is named as such
// instead of hanging the program or filling its memory; a file is written to a temporary name
// beside its target and renamed into place only once every byte and the close succeeded, so a
// failed write never leaves a truncated file under the target's name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Size caps, in bytes: far above any file the app ships, far below what would strain memory.
inline constexpr std::size_t kTextFileCap = std::size_t{16} << 20;  // screens, scripts, settings
inline constexpr std::size_t kFontFileCap = std::size_t{64} << 20;

// A system error in the program's own words, lower case, to follow a colon: "no such file or
// folder", "permission denied", "the disk is full", "a read-only file system"...
std::string system_error(int error);

// Why no file could be made at `path`, given the error of the call that tried: a folder that is
// not there, or is no folder, is named ("the folder \"/no/dir\" does not exist"); else
// system_error(error).
std::string cannot_create(const std::string& path, int error);

struct ReadResult {
  std::optional<std::string> bytes;  // the whole file, or nothing on failure
  // Why it failed, to follow the file's name: "is a directory", "is not a regular file",
  // "cannot be read: permission denied", "cannot be read: no such file",
  // "is larger than 16 MiB".
  std::string error;
};

// A regular file of at most `cap` bytes opened for reading, without blocking on a FIFO or a
// device: its descriptor (the caller's to close) and size, or a descriptor of -1 and why.
struct OpenedFile {
  int fd = -1;
  std::size_t size = 0;
  std::string error;  // as ReadResult's
};
OpenedFile open_regular(const std::string& path, std::size_t cap);

// Reads a whole regular file of at most `cap` bytes. Never blocks on a FIFO or a device.
ReadResult read_file(const std::string& path, std::size_t cap = kTextFileCap);

// Whether `path` stands for this process's standard input: "-", or a path that opens the very
// pipe, FIFO, socket or terminal that standard input is (/dev/stdin, /proc/self/fd/0, the
// terminal's own device). A regular file given as standard input is read as the file it is.
bool names_standard_input(const std::string& path);

// As read_file, except that standard input (as names_standard_input tells it) is read to its
// end whatever kind of file it is, with the same cap while it is read. For what may come on
// standard input: scripts and --random-values lists.
ReadResult read_input(const std::string& path, std::size_t cap = kTextFileCap);

// Writes `bytes` to `path` through a temporary file in the same folder, renamed over the target
// only when everything was written, flushed and closed. A target that exists and is not a
// regular file is refused. On failure returns why (the temporary file is removed), else nothing.
std::optional<std::string> write_file(const std::string& path, std::string_view bytes);

}  // namespace engine
