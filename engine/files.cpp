#include "engine/files.hpp"

#include "engine/echo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace engine {

namespace {

Problem problem(Code code, const std::string& path) { return Problem{code, path, "", {}}; }

// Why a file could not be read, from the error of the call that tried.
Problem unreadable(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
      return problem(Code::FileMissing, path);
    case EISDIR:
      return problem(Code::FileIsFolder, path);
    default:
      return problem(Code::FileUnreadable, path).with("errno", std::to_string(error));
  }
}

Problem too_large(const std::string& path, std::size_t cap) {
  return problem(Code::FileTooLarge, path).with("cap", std::to_string(cap));
}

Problem unwritable(const std::string& path, int error) {
  return problem(Code::FileUnwritable, path).with("errno", std::to_string(error));
}

// Closes a descriptor on every path out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

}  // namespace

std::string system_error(int error) {
  switch (error) {
    case ENOENT:
      return "no such file or folder";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "it is a folder";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the file system is read-only";
    case EIO:
      return "an input/output error";
    case EPIPE:
      return "the reader has gone";
    case ENAMETOOLONG:
      return "the name is too long";
    case ELOOP:
      return "too many symbolic links";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case ENOMEM:
      return "out of memory";
    case EFBIG:
      return "the file is too large";
    default: {
      std::string text = std::strerror(error);
      if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      }
      return text;
    }
  }
}

Problem cannot_create(const std::string& path, int error) {
  if (error != ENOENT && error != ENOTDIR) {
    return unwritable(path, error);
  }
  const std::filesystem::path target(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  struct stat place {};
  const Code code = ::stat(folder.c_str(), &place) != 0 ? Code::FolderMissing
                    : !S_ISDIR(place.st_mode)           ? Code::FolderIsFile
                                                        : Code::FolderRefuses;
  return problem(code, path).with("folder", folder);
}

Result<OpenedFile> open_regular(const std::string& path, std::size_t cap) {
  // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting for
  // one; the type check below then refuses it.
  Descriptor file{file_system_calls().open_for_reading(
      path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    return unreadable(path, errno);
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) {
    return unreadable(path, errno);
  }
  if (S_ISDIR(info.st_mode)) {
    return problem(Code::FileIsFolder, path);
  }
  if (!S_ISREG(info.st_mode)) {
    return problem(Code::FileNotRegular, path);
  }
  if (static_cast<std::uintmax_t>(info.st_size) > cap) {
    return too_large(path, cap);
  }
  return OpenedFile{std::exchange(file.fd, -1), static_cast<std::size_t>(info.st_size)};
}

namespace {

// Reads `fd` to its end, never past `cap`; `size` is what it is expected to hold.
Result<std::string> read_to_end(const std::string& path, int fd, std::size_t size,
                                std::size_t cap) {
  std::string bytes(size, '\0');
  std::size_t have = 0;
  // The file may change while it is read: read to its end, but never past the cap.
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > cap) {
        return too_large(path, cap);
      }
      bytes.resize(std::min(cap + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return unreadable(path, errno);
    }
    if (n == 0) {
      break;
    }
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  return bytes;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Result<std::string> read_file(const std::string& path, std::size_t cap) {
  auto opened = open_regular(path, cap);
  if (!opened) {
    return std::move(opened).problem();
  }
  Descriptor file{opened->fd};
  return read_to_end(path, file.fd, opened->size, cap);
}

bool names_standard_input(const std::string& path) {
  if (path == "-") {
    return true;
  }
  struct stat input {};
  if (::fstat(STDIN_FILENO, &input) != 0 || S_ISREG(input.st_mode) || S_ISDIR(input.st_mode)) {
    return false;
  }
  struct stat named {};
  // stat, not open: opening a terminal or a FIFO could have effects of its own.
  return ::stat(path.c_str(), &named) == 0 && same_file(named, input);
}

Result<std::string> read_input(const std::string& path, std::size_t cap) {
  if (!names_standard_input(path)) {
    return read_file(path, cap);
  }
  struct stat input {};
  if (::fstat(STDIN_FILENO, &input) != 0) {
    return unreadable(path, errno);
  }
  if (S_ISDIR(input.st_mode)) {
    return problem(Code::FileIsFolder, path);
  }
  // What stands at standard input is read as it comes, a regular file from where it stands.
  return read_to_end(path, STDIN_FILENO, 0, cap);
}

FileSystemCalls& file_system_calls() {
  static FileSystemCalls calls{::fsync, ::rename,
                               [](const char* path, int flags) { return ::open(path, flags); }};
  return calls;
}

namespace {

// The file a write to `path` replaces: `path` itself, or what a symbolic link there names
// (followed to its end), so that a link the player made keeps pointing at the file written.
Result<std::string> write_target(const std::string& path) {
  namespace fs = std::filesystem;
  std::string target = path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return target;
    }
    if (hops == 40) {
      return unwritable(path, ELOOP);
    }
    std::error_code ec;
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) {
      return unwritable(path, ec.value());
    }
    target = link.is_absolute() ? link.string() : (fs::path(target).parent_path() / link).string();
  }
}

}  // namespace

int sync_folder(const std::string& folder) {
#ifdef __EMSCRIPTEN__
  // The page's files live in memory and in the browser's storage: no folder to sync.
  (void)folder;
  return 0;
#else
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) {
    return errno;
  }
  if (file_system_calls().fsync(dir.fd) != 0 && errno != EINVAL) {
    return errno;
  }
  return 0;
#endif
}

Result<void> write_file(const std::string& path_given, std::string_view bytes, Readers readers) {
  namespace fs = std::filesystem;
  const auto failed = [&](int error) { return unwritable(path_given, error); };
  auto resolved = write_target(path_given);
  if (!resolved) {
    return std::move(resolved).problem();
  }
  const std::string& path = *resolved;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      return problem(Code::FileIsFolder, path_given);
    }
    if (!S_ISREG(info.st_mode)) {
      // A device or a FIFO is not replaced by a file, nor written to as if it were one.
      return problem(Code::FileNotRegular, path_given);
    }
  }
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  Descriptor file{::mkstemp(temp.data())};
  if (file.fd < 0) {
    const int error = errno;
    return cannot_create(path_given, error);
  }
  const auto give_up = [&](int error) {
    ::close(file.fd);
    file.fd = -1;
    ::unlink(temp.c_str());
    return failed(error);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return give_up(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file private; a picture is as readable as any file the user makes.
  if (readers == Readers::Anyone) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.fd, 0666 & ~mask);
  }
  if (file_system_calls().fsync(file.fd) != 0) {
    return give_up(errno);
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return failed(error);
  }
  if (file_system_calls().rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return failed(error);
  }
  if (const int error = sync_folder(folder.string()); error != 0) {
    return failed(error);
  }
  return {};
}

}  // namespace engine
