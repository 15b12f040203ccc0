#pragma once

#include <string_view>

namespace host {

// An on-screen text element. Components only ever replace its whole text; writing the text it
// already shows changes nothing.
class Label {
 public:
  Label() = default;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;

  virtual void set_text(std::string_view text) = 0;
  [[nodiscard]] virtual std::string_view text() const = 0;

 protected:
  ~Label() = default;
};

}  // namespace host
