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

// Every setting that does not have its stated form, with the form expected.
std::vector<SettingProblem> check_settings(const host::AdSettings& settings);

}  // namespace ads
