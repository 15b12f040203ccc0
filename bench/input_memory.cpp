// Peak memory of reading inputs as large as their caps allow: a screen file of empty objects, a
// build list of numbers, a history of nested lists. Each is read in a process of its own, so
// that each peak is its own; the peak above the process's start is printed beside the file's
// size, the ratio being what the input bounds promise to keep small.
//
//     lotto_input_memory [FOLDER]   (a scratch folder, /tmp by default)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/builtin_types.hpp"
#include "app/history.hpp"
#include "engine/screen_data.hpp"

namespace {

namespace fs = std::filesystem;

long peak_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// `count` copies of `item` joined by commas between `open` and `close`, at most `size` bytes.
std::string list_of(const std::string& open, const std::string& item, const std::string& close,
                    std::size_t size) {
  std::string text = open;
  while (text.size() + item.size() + 1 + close.size() <= size) {
    text += item;
    text += ',';
  }
  text.back() = close.empty() ? text.back() : ' ';
  return text + close;
}

void measure(const char* what, std::size_t size, const std::function<void()>& make,
             const std::function<void()>& read) {
  make();
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const long before = peak_kib();
    read();
    const long extra = peak_kib() - before;
    std::printf("%-34s %6.1f MiB  peak +%7.1f MiB  x%.1f\n", what,
                static_cast<double>(size) / (1 << 20), static_cast<double>(extra) / 1024,
                static_cast<double>(extra) * 1024 / static_cast<double>(size));
    std::fflush(stdout);
    ::_exit(0);
  }
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path scratch = fs::path(argc > 1 ? argv[1] : "/tmp") / "lotto_input_memory";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "lotto");
  for (const std::size_t mib : {1, 4, 16}) {
    const std::size_t size = (mib << 20) - 64;
    measure(("screen of empty objects " + std::to_string(mib) + " MiB").c_str(), size,
            [&] {
              write(scratch / "build.json", R"({"screens": ["Home"]})");
              write(scratch / "Home.json", list_of(R"({"objects": [)", "{}", "]}", size));
            },
            [&] { (void)engine::load_build(scratch.string(), app::builtin_types()); });
  }
  const std::size_t list = (std::size_t{4} << 20) - 64;
  measure(
      "build list of numbers", list,
      [&] { write(scratch / "build.json", list_of(R"({"screens": [)", "1", "]}", list)); },
      [&] { (void)engine::load_build(scratch.string(), app::builtin_types()); });
  const std::size_t history = (std::size_t{16} << 20) - 64;
  measure(
      "history of lists in lists", history,
      [&] {
        write(scratch / "lotto" / "history.json",
              list_of(R"({"draws": [)", "[[[[[[[[]]]]]]]]", "]}", history));
      },
      [&] { (void)app::History((scratch / "lotto").string()).load(); });
  fs::remove_all(scratch);
  return 0;
}
