#include "ads/settings.hpp"

#include <algorithm>

namespace ads {

namespace {

bool digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// prefix, 16-digit publisher number, separator, 10 digits: 38 characters.
bool identifier(std::string_view text, char separator) {
  return text.size() == 38 && text.substr(0, 11) == kIdPrefix && digits(text.substr(11, 16)) &&
         text[27] == separator && digits(text.substr(28, 10));
}

bool lower_hex(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::vector<SettingProblem> check_settings(const host::AdSettings& s) {
  std::vector<SettingProblem> problems;
  const std::string id_form =
      std::string("\"") + std::string(kIdPrefix) + "\", a 16-digit publisher number, ";
  if (!identifier(s.app_id, '~')) {
    problems.push_back({"app_id", "expected 38 characters: " + id_form + "'~' and 10 digits"});
  }
  if (!identifier(s.banner_unit, '/')) {
    problems.push_back({"banner_unit", "expected 38 characters: " + id_form + "'/' and 10 digits"});
  }
  if (!identifier(s.interstitial_unit, '/')) {
    problems.push_back(
        {"interstitial_unit", "expected 38 characters: " + id_form + "'/' and 10 digits"});
  }
  const auto publisher = [](const std::string& id) {
    return id.size() >= 27 ? id.substr(11, 16) : id;
  };
  if (problems.empty() && (publisher(s.banner_unit) != publisher(s.app_id) ||
                           publisher(s.interstitial_unit) != publisher(s.app_id))) {
    problems.push_back(
        {"banner_unit", "expected the same publisher number as app_id in every identifier"});
  }
  if (problems.empty() && s.banner_unit == s.interstitial_unit) {
    problems.push_back({"interstitial_unit", "expected a unit of its own, not the banner's"});
  }
  if (!lower_hex(s.test_device)) {
    problems.push_back({"test_device", "expected 32 lowercase hexadecimal digits"});
  }
  return problems;
}

}  // namespace ads
