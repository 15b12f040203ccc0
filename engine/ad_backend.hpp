#pragma once

#include "host/ads.hpp"

namespace engine {

// What the engine needs of an advertising service beyond the client the components use: host
// time to fetch adverts in, and word that the open screen has closed.
class AdBackend : public host::AdClient {
 public:
  // Seconds of host time have passed.
  virtual void advance(float seconds) = 0;
  // The open screen has closed: its adverts are released.
  virtual void screen_closed() = 0;
  // Whether advance() can change nothing now: no load is waiting for its fill.
  [[nodiscard]] virtual bool quiet() const = 0;

 protected:
  ~AdBackend() = default;
};

}  // namespace engine
