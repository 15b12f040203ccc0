#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for one test and puts it back as it was.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) {
      was_ = was;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    if (was_) {
      ::setenv(name_, was_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};
