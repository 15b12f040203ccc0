#include "cli/window_module.hpp"

#include <dlfcn.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/exit_codes.hpp"
#include "engine/problem.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/sdl/module.hpp"

namespace cli {

namespace {

namespace fs = std::filesystem;

// The module beside the binary (a build tree), else where the install rules put it, relative to
// the binary's folder, so a moved install still finds its own module.
engine::Result<void*> open_module() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path bin = ec ? fs::path() : self.parent_path();
  std::string looked;
  for (const fs::path& file :
       {bin / window::kModuleFile,
        (bin / LOTTO_MODULE_FROM_BIN / window::kModuleFile).lexically_normal()}) {
    if (!fs::is_regular_file(file, ec)) {
      looked += (looked.empty() ? "" : ", ") + file.string();
      continue;
    }
    // Lazily for the libraries under it, as a program linked against them binds them: binding
    // every function of SDL's sixty-odd libraries before the window opens costs start-up
    // time. The module itself is linked to bind at once (-z now), so that a library missing
    // one of its functions is still a message here, not a failure in the middle of a session.
    if (void* module = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
      return module;
    }
    const char* why = dlerror();
    return engine::Problem::said(file.string(), "", why != nullptr ? why : "cannot be loaded");
  }
  return engine::Problem::of(engine::Code::FileMissing).with("looked", looked);
}

template <class Entry>
Entry entry(const char* name, const char* command, std::ostream& err) {
  static void* module = nullptr;  // kept open: nothing of the window outlives the process
  std::string error;
  if (module == nullptr) {
    auto opened = open_module();
    if (opened) {
      module = *opened;
    } else if (opened.problem().code == engine::Code::FileMissing) {
      error = "no " + std::string(window::kModuleFile) + " in " + opened.problem().fact("looked");
    } else {
      error = opened.problem().file + ": " + opened.problem().text();
    }
  }
  void* found = module != nullptr ? dlsym(module, name) : nullptr;
  if (found == nullptr) {
    if (module != nullptr) {
      error = std::string(window::kModuleFile) + " has no " + name;
    }
    err << "lotto " << command << ": cannot load the window frontend (" << error
        << "); reinstall lotto, or use `lotto run` and `lotto demo`, which need no window\n";
    return nullptr;
  }
  return reinterpret_cast<Entry>(found);
}

// The sink the module writes one of the command's streams through: the stream's own write, so
// that its buffering and its flushes (a terminal's, say) hold for the module's lines too.
window::Sink sink(std::ostream& stream) {
  return {&stream, [](void* to, const char* bytes, std::size_t size) {
            static_cast<std::ostream*>(to)->write(bytes, static_cast<std::streamsize>(size));
          }};
}

// A command of the module's, its output going through the command's own streams.
template <class Entry, class Options>
int call(const char* name, const char* command, const Options& options, std::ostream& out,
         std::ostream& err) {
  const auto run = entry<Entry>(name, command, err);
  if (run == nullptr) {
    return cli::kRuntimeError;
  }
  const window::Sink to_out = sink(out);
  const window::Sink to_err = sink(err);
  return run(&options, &to_out, &to_err);
}

}  // namespace

int module_play(const view::PlayOptions& options, std::ostream& out, std::ostream& err) {
  return call<window::PlayEntry>(window::kPlayEntry, "play", options, out, err);
}

int module_shot(const view::ShotOptions& options, std::ostream& out, std::ostream& err) {
  return call<window::ShotEntry>(window::kShotEntry, "shot", options, out, err);
}

}  // namespace cli
