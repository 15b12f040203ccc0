#pragma once

// The forms of the four advertising settings.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ads.hpp"

namespace ads {

// The service's fixed 11-character prefix of app and unit identifiers.
inline constexpr std::string_view kIdPrefix = "sim-ad-pub-";

struct SettingProblem {
  std::string field;
  std::string message;
};

// Which settings a settings file gave; one it lacks is reported as missing by its reader, and
// is not blamed again here for having no form.
struct GivenSettings {
  bool app_id = true;
  bool banner_unit = true;
  bool interstitial_unit = true;
  bool test_device = true;
};

// Every given setting that does not have its stated form, each blamed on its own field with the
// form expected; then, among well-formed identifiers, a unit whose publisher number is not the
// app's and an interstitial unit that repeats the banner's.
std::vector<SettingProblem> check_settings(const host::AdSettings& settings,
                                           GivenSettings given = {});

}  // namespace ads
