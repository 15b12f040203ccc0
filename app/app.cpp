#include "app/app.hpp"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "ads/settings.hpp"
#include "app/builtin_types.hpp"

namespace app {

std::optional<AdsConfig> load_ads_config(const std::string& file, engine::Problems& problems) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back({file, "", "cannot be read; expected the advertising settings"});
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_ads_config(text.str(), file, problems);
}

std::optional<AdsConfig> parse_ads_config(std::string_view text, const std::string& file,
                                          engine::Problems& problems) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    problems.push_back({file, "", std::string("invalid JSON: ") + e.what()});
    return std::nullopt;
  }
  if (!root.is_object()) {
    problems.push_back(
        {file, "",
         "expected an object with app_id, banner_unit, interstitial_unit and test_device"});
    return std::nullopt;
  }
  const std::size_t before = problems.size();
  AdsConfig config;
  const std::pair<const char*, std::string*> fields[] = {
      {"app_id", &config.settings.app_id},
      {"banner_unit", &config.settings.banner_unit},
      {"interstitial_unit", &config.settings.interstitial_unit},
      {"test_device", &config.settings.test_device},
  };
  for (const auto& item : root.items()) {
    const bool known = item.key() == "service" ||
                       std::any_of(std::begin(fields), std::end(fields),
                                   [&](const auto& f) { return item.key() == f.first; });
    if (!known) {
      problems.push_back(
          {file, item.key(),
           "unknown key; expected app_id, banner_unit, interstitial_unit, test_device or service"});
    }
  }
  for (const auto& [name, target] : fields) {
    if (!root.contains(name) || !root[name].is_string()) {
      problems.push_back({file, name, "missing or not a string"});
    } else {
      *target = root[name].get<std::string>();
    }
  }
  if (problems.size() == before) {
    for (const auto& p : ads::check_settings(config.settings)) {
      problems.push_back({file, p.field, p.message});
    }
  }
  if (root.contains("service")) {
    const auto& service = root["service"];
    if (!service.is_object()) {
      problems.push_back(
          {file, "service", "expected an object with fill_seconds, fill_rate and seed"});
    } else {
      for (const auto& item : service.items()) {
        const std::string place = "service." + item.key();
        const auto& v = item.value();
        if (item.key() == "fill_seconds" && v.is_number() && v.get<double>() >= 0.0 &&
            v.get<double>() <= 3600.0) {
          config.service.fill_seconds = static_cast<float>(v.get<double>());
        } else if (item.key() == "fill_rate" && v.is_number() && v.get<double>() >= 0.0 &&
                   v.get<double>() <= 1.0) {
          config.service.fill_rate = static_cast<float>(v.get<double>());
        } else if (item.key() == "seed" && v.is_number_unsigned() &&
                   v.get<std::uint64_t>() <= 0xffffffffu) {
          config.service.seed = static_cast<std::uint32_t>(v.get<std::uint64_t>());
        } else if (item.key() == "fill_seconds") {
          problems.push_back({file, place, "expected seconds from 0 to 3600"});
        } else if (item.key() == "fill_rate") {
          problems.push_back({file, place, "expected a share from 0 to 1"});
        } else if (item.key() == "seed") {
          problems.push_back({file, place, "expected a whole number from 0 to 4294967295"});
        } else {
          problems.push_back(
              {file, place, "unknown key; expected fill_seconds, fill_rate or seed"});
        }
      }
    }
  }
  if (problems.size() != before) {
    return std::nullopt;
  }
  return config;
}

std::unique_ptr<App> App::create(const Setup& setup, std::ostream& err, const std::string& who) {
  auto build = engine::load_build(setup.screens, builtin_types());
  auto config = load_ads_config(setup.ads_config, build.problems);
  if (!build.problems.empty()) {
    for (const auto& p : build.problems) {
      err << who << ": " << p.str() << '\n';
    }
    return nullptr;
  }
  for (const auto& p : build.warnings) {
    err << who << ": warning: " << p.str() << '\n';
  }
  const std::uint32_t seed = setup.seed ? *setup.seed : engine::TwisterSource::seed_from_device();
  std::unique_ptr<engine::RandomSource> random;
  if (setup.random_values) {
    random = std::make_unique<engine::ScriptedSource>(*setup.random_values);
  } else {
    random = std::make_unique<engine::TwisterSource>(seed);
  }
  auto app = assemble(std::move(build.screens), *config, std::move(random));
  app->seed_ = seed;
  app->engine_->set_error_stream(err);
  return app;
}

std::unique_ptr<App> App::assemble(std::vector<engine::ScreenData> screens, const AdsConfig& config,
                                   std::unique_ptr<engine::RandomSource> random) {
  std::unique_ptr<App> app(new App());
  app->ads_ = std::make_unique<adservice::Service>(config.service);
  app->engine_ =
      std::make_unique<engine::Engine>(builtin_types(), std::move(screens), std::move(random));
  app->engine_->set_ads(*app->ads_, config.settings);
  return app;
}

}  // namespace app
