#pragma once

// The source tree's screens and advertising settings, which the tests play in place: an app's
// setup names no data of its own.

#include "app/app.hpp"
#include "frontend/script/driver.hpp"

inline app::Setup source_setup() {
  app::Setup setup;
  setup.screens = LOTTO_SCREENS_DIR;
  setup.ads_config = LOTTO_ADS_CONFIG;
  return setup;
}

// The same for the script driver.
inline script::Options source_options() {
  script::Options options;
  options.screens = LOTTO_SCREENS_DIR;
  options.ads_config = LOTTO_ADS_CONFIG;
  return options;
}
