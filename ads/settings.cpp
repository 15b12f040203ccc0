/*
 * Checks the advertising settings by form alone and collects the problems instead of stopping at
 * the first. Each identifier is tested on its own; the results then decide which comparisons can
 * run, since publisher numbers are cut only from identifiers that passed. Problems come out in a
 * fixed order: identifier forms, publisher numbers, repeated unit, test device.
 */
#include "ads/settings.hpp"

#include <algorithm>

namespace ads {

namespace {

bool digits(std::string_view text) {
  // std::all_of is true for an empty range, so emptiness is refused separately.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// prefix, 16-digit publisher number, separator, 10 digits: 38 characters.
bool identifier(std::string_view text, char separator) {
  // The size test comes first because the fixed offsets after it rely on it: 11 + 16 + 1 + 10 =
  // 38.
  return text.size() == 38 && text.substr(0, 11) == kIdPrefix && digits(text.substr(11, 16)) &&
         text[27] == separator && digits(text.substr(28, 10));
}

// Call only on text that passed identifier; substr throws when the text is shorter than 11
// characters.
std::string_view publisher(std::string_view id) { return id.substr(11, 16); }

bool lower_hex(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::vector<SettingProblem> check_settings(const host::AdSettings& s, GivenSettings given) {
  std::vector<SettingProblem> problems;
  const std::string form =
      "expected 38 characters: \"" + std::string(kIdPrefix) + "\", a 16-digit publisher number, ";
  // False here means absent or malformed, so the comparisons below skip both cases while the form
  // messages blame only the malformed one.
  const bool app_ok = given.app_id && identifier(s.app_id, '~');
  const bool banner_ok = given.banner_unit && identifier(s.banner_unit, '/');
  const bool inter_ok = given.interstitial_unit && identifier(s.interstitial_unit, '/');
  if (given.app_id && !app_ok) {
    problems.push_back({"app_id", form + "'~' and 10 digits"});
  }
  if (given.banner_unit && !banner_ok) {
    problems.push_back({"banner_unit", form + "'/' and 10 digits"});
  }
  if (given.interstitial_unit && !inter_ok) {
    problems.push_back({"interstitial_unit", form + "'/' and 10 digits"});
  }
  // A unit is blamed for its own publisher number; only when the app's cannot be read are the
  // two units held to each other, and then the interstitial's is the one reported.
  if (app_ok) {
    if (banner_ok && publisher(s.banner_unit) != publisher(s.app_id)) {
      problems.push_back({"banner_unit", "expected the publisher number of app_id"});
    }
    if (inter_ok && publisher(s.interstitial_unit) != publisher(s.app_id)) {
      problems.push_back({"interstitial_unit", "expected the publisher number of app_id"});
    }
  } else if (banner_ok && inter_ok && publisher(s.interstitial_unit) != publisher(s.banner_unit)) {
    problems.push_back({"interstitial_unit", "expected the publisher number of banner_unit"});
  }
  if (banner_ok && inter_ok && s.banner_unit == s.interstitial_unit) {
    problems.push_back({"interstitial_unit", "expected a unit of its own, not the banner's"});
  }
  if (given.test_device && !lower_hex(s.test_device)) {
    problems.push_back({"test_device", "expected 32 lowercase hexadecimal digits"});
  }
  return problems;
}

}  // namespace ads
