#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "engine/files.hpp"

namespace {

// Standard output and standard error as the commands write them: buffered here and written with
// write(2), so that the first failure and its reason are kept, however long before the end it
// came, and nothing more is written after it.
class Output : public std::streambuf {
 public:
  explicit Output(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  // The reason of the first failed write, or 0.
  [[nodiscard]] int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* at = pbase();
    while (error_ == 0 && at < pptr()) {
      const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      at += n;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
  }
  int fd_;
  int error_ = 0;
  std::array<char, 1 << 14> buffer_{};
};

// What a command wrote must have reached its reader: a full disk or a closed pipe under standard
// output is a failure, one line on standard error and exit code 1, never a silent success. A
// command that failed already keeps its own code.
int finish(int code, const std::string& command, Output& out, Output& err) {
  std::cout.flush();
  std::fflush(stdout);  // anything written the C way, by a library
  if (out.error() != 0) {
    std::cerr << "lotto" << (command.empty() ? "" : " " + command)
              << ": cannot write to standard output: " << engine::system_error(out.error()) << '\n';
  }
  std::cerr.flush();
  // Where even that line cannot go, the exit code still tells.
  return out.error() == 0 && err.error() == 0 ? code : code != 0 ? code : 1;
}

// The commands' std::cout and std::cerr for the length of main, the standard ones put back
// before the library flushes them at exit.
struct Streams {
  Output out{STDOUT_FILENO};
  Output err{STDERR_FILENO};
  std::streambuf* standard_out = std::cout.rdbuf(&out);
  std::streambuf* standard_err = std::cerr.rdbuf(&err);
  Streams() {
    // A message goes out as it is written, and on a terminal so does each debug line of the
    // window.
    std::cerr.setf(std::ios::unitbuf);
    if (::isatty(STDOUT_FILENO) != 0) {
      std::cout.setf(std::ios::unitbuf);
    }
  }
  ~Streams() {
    std::cout.flush();
    std::cout.rdbuf(standard_out);
    std::cerr.rdbuf(standard_err);
  }
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  Streams streams;
  bool left = false;
  const cli::Frontends frontends{cli::built_frontends(), &left};
  const std::vector<std::string> args(argv, argv + argc);
  // The last word on anything the commands did not foresee (memory running out, above all): a
  // line naming the command and exit 1, never an abort with a core dump.
  // The command that messages name: plain `lotto --help` and `--version` are lotto's own.
  const std::string first = args.size() > 1 ? args[1] : "";
  const std::string command = first == "--help" || first == "-h" || first == "--version" ? ""
                              : !first.empty() && first[0] != '-'                        ? first
                                                                                         : "play";
  try {
    const int code = finish(cli::main_entry(args, std::cin, std::cout, std::cerr, frontends),
                            command, streams.out, streams.err);
    if (left) {
      // A window session left its state for the exit to take back; what it wrote is flushed.
      std::_Exit(code);
    }
    return code;
  } catch (const std::exception& e) {
    std::cerr << "lotto" << (command.empty() ? "" : " " + command) << ": failed: " << e.what()
              << '\n';
  } catch (...) {
    std::cerr << "lotto: failed with an unexpected error\n";
  }
  return finish(1, command, streams.out, streams.err);
}
