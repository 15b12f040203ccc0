#pragma once

// The program's one edge to the file system for what it reads and writes: screens, the build
// list, scripts, random-value lists, settings, fonts and screenshots. A file is read only if it
// is a regular file no larger than its cap, so a directory, a FIFO or a device is named as such
// instead of hanging the program or filling its memory; a file is written to a temporary name
// beside its target and renamed into place only once every byte and the close succeeded, so a
// failed write never leaves a truncated file under the target's name.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/problem.hpp"

namespace engine {

// Size caps, in bytes: far above any file the app ships, far below what would strain memory.
inline constexpr std::size_t kTextFileCap = std::size_t{16} << 20;  // screens, scripts, settings
inline constexpr std::size_t kFontFileCap = std::size_t{64} << 20;

// A system error in the program's own words, lower case, to follow a colon: "no such file or
// folder", "permission denied", "the disk is full", "a read-only file system"...
std::string system_error(int error);

// Why no file could be made at `path`, given the error of the call that tried: a folder that is
// not there (Code::FolderMissing), or is no folder (FolderIsFile), or that takes no file
// (FolderRefuses); else Code::FileUnwritable with the error.
Problem cannot_create(const std::string& path, int error);

// A regular file of at most `cap` bytes opened for reading, without blocking on a FIFO or a
// device: its descriptor (the caller's to close) and size.
struct OpenedFile {
  int fd = -1;
  std::size_t size = 0;
};
// Fails with Code::FileMissing, FileIsFolder, FileNotRegular, FileTooLarge or FileUnreadable,
// the problem's file being `path`.
Result<OpenedFile> open_regular(const std::string& path, std::size_t cap);

// Reads a whole regular file of at most `cap` bytes, failing as open_regular does. Never blocks
// on a FIFO or a device.
Result<std::string> read_file(const std::string& path, std::size_t cap = kTextFileCap);

// Whether `path` stands for this process's standard input: "-", or a path that opens the very
// pipe, FIFO, socket or terminal that standard input is (/dev/stdin, /proc/self/fd/0, the
// terminal's own device). A regular file given as standard input is read as the file it is.
bool names_standard_input(const std::string& path);

// As read_file, except that standard input (as names_standard_input tells it) is read to its
// end whatever kind of file it is, with the same cap while it is read. For what may come on
// standard input: scripts and --random-values lists.
Result<std::string> read_input(const std::string& path, std::size_t cap = kTextFileCap);

// Who may read a file written: anyone the umask lets (a picture), or its owner alone (a
// player's own data).
enum class Readers { Anyone, Owner };

// Writes `bytes` to `path` through a temporary file in the same folder: written, synced to the
// disk, closed, renamed over the target, and the folder synced too, so that after a power cut the
// target holds either all of its old bytes or all of its new ones. A target that is a symbolic
// link is written through: the file it names is replaced and the link stays. A target that
// exists and is not a regular file is refused (Code::FileIsFolder, FileNotRegular); a file that
// cannot be made fails as cannot_create says; a write, sync, close or rename that fails gives
// Code::FileUnwritable with its error, and the temporary file is removed. A failure before the
// rename leaves the old file whole; a failed sync of the folder after it is reported too, since
// the new file may then not survive a power cut.
Result<void> write_file(const std::string& path, std::string_view bytes,
                        Readers readers = Readers::Anyone);

// Syncs a folder, so that a rename in it survives a power cut: 0, or the error of the open or
// the sync. A file system that cannot sync a folder (EINVAL) has nothing more to do. For a
// writer that renames a file of its own into place, as write_file does.
int sync_folder(const std::string& folder);

// The system calls write_file makes to put a file in place, and the open every read of a file
// starts with. Tests swap in calls that fail on demand (a disk that reports EIO at fsync, a
// rename refused, a file its reader may not open even when the tests run as root), to show
// that a failed save leaves the old file whole; the program never changes them.
struct FileSystemCalls {
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*open_for_reading)(const char* path, int flags);
};
FileSystemCalls& file_system_calls();

}  // namespace engine
