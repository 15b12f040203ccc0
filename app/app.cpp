#include "app/app.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "ads/settings.hpp"
#include "app/builtin_types.hpp"
#include "app/history.hpp"
#include "app/kept_draw.hpp"
#include "engine/duplicate_keys.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"

namespace app {

std::optional<AdsConfig> load_ads_config(const std::string& file, engine::Problems& problems) {
  const auto text = engine::read_file(file);
  if (!text) {
    problems.push_back(
        engine::Problem(text.problem()).with("then", "expected the advertising settings"));
    return std::nullopt;
  }
  return parse_ads_config(*text, file, problems);
}

std::optional<AdsConfig> parse_ads_config(std::string_view text, const std::string& file,
                                          engine::Problems& out) {
  // At most the first hundred problems are listed, and the rest counted.
  engine::FileProblems problems(file, out);
  const auto parsed = engine::read_json(text, problems);
  if (!parsed) {
    return std::nullopt;
  }
  const nlohmann::json& root = *parsed;
  if (!root.is_object()) {
    problems.add("", engine::Problem::of(engine::Code::WrongType)
                         .with("expected",
                               "an object with app_id, banner_unit, interstitial_unit and "
                               "test_device"));
    return std::nullopt;
  }
  AdsConfig config;
  ads::GivenSettings given;
  const std::tuple<const char*, std::string*, bool*> fields[] = {
      {"app_id", &config.settings.app_id, &given.app_id},
      {"banner_unit", &config.settings.banner_unit, &given.banner_unit},
      {"interstitial_unit", &config.settings.interstitial_unit, &given.interstitial_unit},
      {"test_device", &config.settings.test_device, &given.test_device},
  };
  // Every problem is listed, so an unknown or missing key hides none of the others.
  for (const auto& item : root.items()) {
    const bool known = item.key() == "service" ||
                       std::any_of(std::begin(fields), std::end(fields),
                                   [&](const auto& f) { return item.key() == std::get<0>(f); });
    if (!known) {
      problems.add(
          engine::key_path("", item.key()),
          engine::Problem::of(engine::Code::UnknownKey)
              .with("expected", "app_id, banner_unit, interstitial_unit, test_device or service"));
    }
  }
  for (const auto& [name, target, is_given] : fields) {
    *is_given = false;
    if (!root.contains(name)) {
      problems.add(name, engine::Problem::of(engine::Code::Missing).with("expected", "a text"));
    } else if (!root[name].is_string()) {
      problems.add(name, "expected a text, not " + std::string(root[name].type_name()));
    } else {
      *target = root[name].get<std::string>();
      *is_given = true;
    }
  }
  for (const auto& p : ads::check_settings(config.settings, given)) {
    problems.add(p.field, p.message);
  }
  if (root.contains("service")) {
    const auto& service = root["service"];
    if (!service.is_object()) {
      problems.add(
          "service",
          engine::Problem::of(engine::Code::WrongType)
              .with("expected", "an object with fill_seconds, fill_rate and, optionally, seed"));
    } else {
      for (const auto& item : service.items()) {
        const std::string place = engine::key_path("service", item.key());
        const auto& v = item.value();
        if (item.key() == "fill_seconds" && v.is_number() && v.get<double>() >= 0.0 &&
            v.get<double>() <= 3600.0) {
          config.service.fill_seconds = v.get<double>();
        } else if (item.key() == "fill_rate" && v.is_number() && v.get<double>() >= 0.0 &&
                   v.get<double>() <= 1.0) {
          config.service.fill_rate = static_cast<float>(v.get<double>());
        } else if (item.key() == "seed" && v.is_number_unsigned() &&
                   v.get<std::uint64_t>() <= 0xffffffffu) {
          config.fill_seed = static_cast<std::uint32_t>(v.get<std::uint64_t>());
        } else if (item.key() == "fill_seconds") {
          problems.add(place, "expected seconds from 0 to 3600");
        } else if (item.key() == "fill_rate") {
          problems.add(place, "expected a share from 0 to 1");
        } else if (item.key() == "seed") {
          problems.add(place, "expected a whole number from 0 to 4294967295");
        } else {
          problems.add(place, engine::Problem::of(engine::Code::UnknownKey)
                                  .with("expected", "fill_seconds, fill_rate or seed"));
        }
      }
    }
  }
  if (problems.found() != 0) {
    return std::nullopt;
  }
  return config;
}

engine::Problem link_base_problem(std::string place, std::string_view base,
                                  const fair::LinkBaseCheck& check) {
  engine::Problem bad = engine::Problem::of(engine::Code::BadLinkBase);
  bad.place = std::move(place);
  return std::move(bad)
      .with("value", std::string(base))
      .with("fault", std::to_string(static_cast<int>(check.fault)))
      .with("at", std::to_string(check.at));
}

std::unique_ptr<App> App::create(const Setup& setup, std::ostream& err, const std::string& who) {
  auto build = setup.home_first ? engine::load_build(setup.screens, builtin_types(), 1)
                                : engine::load_build(setup.screens, builtin_types());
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
  std::optional<std::string> link_base = setup.link_base;
  // An empty address makes no link (a page opened from a file has none to give).
  if (link_base && !link_base->empty()) {
    if (const auto check = fair::check_link_base(*link_base); !check) {
      err << who << ": " << link_base_problem("the check page", *link_base, check).text() << '\n';
      return nullptr;
    }
  }
  // A scripted stream replaces the draws only; the fills still follow the session's seed.
  const std::uint32_t seed = setup.seed ? *setup.seed : engine::TwisterSource::seed_from_device();
  std::unique_ptr<engine::RandomSource> random;
  if (setup.random_values) {
    random = std::make_unique<engine::ScriptedSource>(*setup.random_values);
  }
  // Without a seed of its own a session's secrets come fresh from the system; a seeded session
  // derives them, so that it replays exactly.
  const Secrets how = setup.seed ? Secrets::Derived : Secrets::Fresh;
  const std::size_t deferred_from = build.screens.size() - build.deferred;
  auto app = assemble(std::move(build.screens), *config, seed, std::move(random), how);
  if (build.deferred != 0) {
    engine::Engine* e = app->engine_.get();
    e->defer_screens(deferred_from, [e, who](std::size_t index) {
      auto check = engine::check_screen(e->build(), index, builtin_types());
      std::ostream& err = e->error_stream();
      for (const auto& p : check.problems) {
        err << who << ": " << p.str() << '\n';
      }
      for (const auto& p : check.warnings) {
        err << who << ": warning: " << p.str() << '\n';
      }
      return std::move(check.screen);
    });
  }
  // `err` is the caller's for the loading only: what the running app reports later goes to the
  // engine's error stream (standard error until the session sets another), so a stream that
  // ends with the call that made the app is never written after it is gone.
  app->fairness_->set_history(setup.history);
  app->fairness_->set_link_base(std::move(link_base));
  if (setup.history) {
    // The history's own troubles are the player's to know, but never stop the game.
    // The engine belongs to the app, as this callback does, so it outlives every call of it.
    app->fairness_->on_finished([folder = *setup.history, e = app->engine_.get(), who,
                                 failed = app->history_failed_](const Draw& d) {
      std::string message;
      if (!History(folder).append(entry_of(d, utc_now()), message)) {
        *failed = true;
      }
      if (!message.empty()) {
        e->error_stream() << who << ": " << message << '\n';
      }
    });
  }
  return app;
}

std::vector<FileCount> count_by_file(const engine::Problems& errors,
                                     const engine::Problems& warnings) {
  // In the order the files first come up, found through an index so that a build of many
  // files is counted in one pass.
  std::vector<FileCount> counts;
  // The keys are views of the file names inside errors and warnings, which stay put during the
  // count; views into counts could dangle when it grows.
  std::unordered_map<std::string_view, std::size_t> index;
  const auto of = [&](const std::string& file) -> FileCount& {
    // A new file is indexed at counts.size(), the place its entry is about to take. The reference
    // returned is used at once, because the next new file may move the vector. Errors for a, b and
    // a, each with count 1, give a 2 and b 1.
    const auto [it, fresh] = index.emplace(file, counts.size());
    return fresh ? counts.emplace_back(FileCount{file, 0, 0}) : counts[it->second];
  };
  for (const auto& p : errors) {
    of(p.file).errors += p.count;
  }
  for (const auto& p : warnings) {
    of(p.file).warnings += p.count;
  }
  return counts;
}

std::uint32_t fill_seed_of(std::uint32_t session_seed) {
  std::seed_seq sequence{session_seed, std::uint32_t{0x66696c6c}};
  std::uint32_t word = 0;
  sequence.generate(&word, &word + 1);
  return word;
}

std::unique_ptr<App> App::assemble(std::vector<engine::ScreenData> screens, const AdsConfig& config,
                                   std::uint32_t seed, std::unique_ptr<engine::RandomSource> random,
                                   Secrets how) {
  std::unique_ptr<App> app(new App());
  app->seed_ = seed;
  // This must come before the default source is filled in below: once random is set, every session
  // would count as scripted.
  app->fairness_ = std::make_unique<Fairness>(random ? Secrets::Scripted : how, seed);
  if (!random) {
    random = std::make_unique<engine::TwisterSource>(seed);
  }
  adservice::Options service = config.service;
  // A fill seed from the settings wins over the derived one, so fills can stay fixed while the
  // session seed varies.
  service.seed = config.fill_seed ? *config.fill_seed : fill_seed_of(seed);
  app->ads_ = std::make_unique<adservice::Service>(service);
  app->engine_ =
      std::make_unique<engine::Engine>(builtin_types(), std::move(screens), std::move(random));
  // The engine is handed a reference to the service; App declares ads_ before engine_, so the
  // service is destroyed after the engine.
  app->engine_->set_ads(*app->ads_, config.settings);
  app->fairness_->attach(*app->engine_);
  return app;
}

}  // namespace app
