// The module's entry points. Everything else in the module is hidden (its link keeps the symbols
// of the libraries it is made from, the C++ runtime's among them, to itself), so it shares
// nothing with the binary that loads it but these two functions.

#include "frontend/sdl/module.hpp"

#include <exception>
#include <ostream>
#include <streambuf>

#include "frontend/sdl/commands.hpp"

namespace {

// A stream of this module over one of the binary's sinks. Unbuffered: the binary's own stream
// buffers, and flushes where it was asked to (a terminal's debug lines, say).
class SinkBuffer : public std::streambuf {
 public:
  explicit SinkBuffer(const window::Sink& sink) : sink_(sink) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize size) override {
    if (size > 0) {
      sink_.write(sink_.stream, bytes, static_cast<std::size_t>(size));
    }
    return size;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char byte = traits_type::to_char_type(c);
      sink_.write(sink_.stream, &byte, 1);
    }
    return traits_type::not_eof(c);
  }

 private:
  window::Sink sink_;
};

// A command run with the module's streams; what it did not foresee (memory running out, above
// all) is said here, as the binary's main says it, because no exception may reach the binary.
template <class Options, class Command>
int run(const char* name, const Options* options, const window::Sink* out_sink,
        const window::Sink* err_sink, Command command) {
  SinkBuffer out_buffer(*out_sink);
  SinkBuffer err_buffer(*err_sink);
  std::ostream out(&out_buffer);
  std::ostream err(&err_buffer);
  try {
    return command(*options, out, err);
  } catch (const std::exception& e) {
    err << "lotto " << name << ": failed: " << e.what() << '\n';
  } catch (...) {
    err << "lotto: failed with an unexpected error\n";
  }
  return 1;
}

}  // namespace

extern "C" {

[[gnu::visibility("default")]] int lotto_window_play(const view::PlayOptions* options,
                                                     const window::Sink* out,
                                                     const window::Sink* err) {
  return run("play", options, out, err, &window::play);
}

[[gnu::visibility("default")]] int lotto_window_shot(const view::ShotOptions* options,
                                                     const window::Sink* out,
                                                     const window::Sink* err) {
  return run("shot", options, out, err, &window::shot);
}

}  // extern "C"
