#pragma once

// A path in the temporary folder that belongs to this test process: suites of several builds
// (native, sanitizer, web) may run at once on one machine, and must not share their files.

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path scratch_path(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}
