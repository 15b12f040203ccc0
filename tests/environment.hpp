#pragma once

// An environment variable set, or unset, for one scope and put back as it was when the scope
// ends: every test binary also runs as one process, where a variable a test leaves changed
// reaches every test after it.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

class ScopedEnv {
 public:
  // Sets `name` to `value`, or unsets it for std::nullopt.
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* was = std::getenv(name_.c_str())) {
      was_ = was;
    }
    set(value);
  }
  ~ScopedEnv() { set(was_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Changes it again within the scope; the end of the scope still puts back the first value.
  void set(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> was_;
};

// The time zone a test asks for, the process's own again after it. The C library's idea of the
// zone is read again (tzset) as TZ is set and once it is put back.
class InZone {
 public:
  explicit InZone(const char* zone) : tz_("TZ", std::string(zone)) { tzset(); }

 private:
  struct Reread {
    ~Reread() { tzset(); }
  } reread_;  // destroyed last, after TZ is put back
  ScopedEnv tz_;
};
