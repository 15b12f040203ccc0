#pragma once

// A simulated advertising service that behaves like a real one: adverts arrive after a delay of
// host time, some fail to fill, and none of it is reported to the app. It records every call for
// the script driver and tells a frontend what to draw.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ad_backend.hpp"

namespace adservice {

struct Options {
  double fill_seconds = 1.0;  // host time from a load request to its fill or failure
  float fill_rate = 0.9f;     // share of loads that fill
  std::uint32_t seed = 1;     // of the fill draws, a stream apart from the app's own draws
};

// How far short of a fill's time the host time may fall and still count as there: a ten-millionth
// of the fill time. Host time is a sum of 32-bit frame durations, each within a 2^-24 share
// (6e-8) of the step it stands for, so "sixty steps of 1/60" may sum to a hair under one second;
// the slack covers that, and it stays far under one frame for any fill the settings allow (0.36 ms
// for the longest, 3600 s).
inline constexpr double kFillTimeSlack = 1e-7;

// One call the app made, or one thing that happened inside the service ("event").
struct Record {
  std::string call;   // initialize, create_banner, create_interstitial, load, show_banner,
                      // destroy_banner, is_loaded, show_interstitial, destroy_interstitial
  std::string event;  // filled, failed, closed, released (when call is empty)
  host::AdHandle handle = host::kNoAd;
  std::string text;                       // the app id of initialize, the unit of a create
  std::vector<std::string> test_devices;  // of a load
  bool result = false;                    // of is_loaded
};

struct BannerView {
  host::AdHandle handle = host::kNoAd;
  float height = 0.0f;  // canvas pixels; the banner spans the canvas width at its bottom
  bool test = false;    // the creative says "Test ad"
};

struct InterstitialView {
  host::AdHandle handle = host::kNoAd;
  bool test = false;
};

class Service final : public engine::AdBackend {
 public:
  explicit Service(Options options = {});
  ~Service() = default;

  // host::AdClient
  void initialize(std::string_view app_id) override;
  host::AdHandle create_banner(std::string_view unit, host::AdSize size,
                               host::AdPosition position) override;
  host::AdHandle create_interstitial(std::string_view unit) override;
  void load(host::AdHandle ad, const host::AdRequest& request) override;
  void show_banner(host::AdHandle banner) override;
  void destroy_banner(host::AdHandle banner) override;
  bool is_interstitial_loaded(host::AdHandle interstitial) override;
  void show_interstitial(host::AdHandle interstitial) override;
  void destroy_interstitial(host::AdHandle interstitial) override;

  // engine::AdBackend
  void advance(float seconds) override;
  void screen_closed() override;
  [[nodiscard]] bool quiet() const override { return !loading_; }

  // Finishes every pending load now, with a fill or with a failure.
  void fill_pending();
  void fail_pending();
  // The player closes the shown interstitial; false when none is shown.
  bool close_interstitial();

  // What a frontend draws.
  [[nodiscard]] std::optional<BannerView> visible_banner() const;
  [[nodiscard]] std::optional<InterstitialView> shown_interstitial() const;
  // The client's is-loaded answer, asked by a frontend for how a button looks: the same answer
  // a press would get, but not recorded, since the app made no call.
  [[nodiscard]] bool interstitial_loaded(host::AdHandle interstitial) const;

  // Calls and events are kept only while recording, for the script driver; a window session
  // would otherwise collect them without end.
  void set_recording(bool on) { recording_ = on; }
  // The last kKeptRecords calls and events since the last call, so a long run that never dumps
  // keeps bounded memory; `dropped`, if given, gets how many older ones were let go.
  std::vector<Record> take_records(std::uint64_t* dropped = nullptr);
  static constexpr std::size_t kKeptRecords = 10000;

  [[nodiscard]] std::size_t live_adverts() const { return ads_.size(); }

  static constexpr float kBannerHeight = 100.0f;  // canvas pixels on the portrait canvas

 private:
  enum class Kind { Banner, Interstitial };
  enum class State { Created, Loading, Filled, Failed, Shown, Closed };
  struct Ad {
    Kind kind;
    State state = State::Created;
    double loaded_at = 0.0;   // host time of a pending load's request
    bool show_asked = false;  // banner: shown once filled
    bool test = false;        // the last load carried a test device
    std::uint64_t order = 0;
  };

  Ad* find(host::AdHandle handle, Kind kind);
  void finish(host::AdHandle handle, Ad& ad, bool filled);
  void record(Record r);

  Options options_;
  std::mt19937 fills_;
  double now_ = 0.0;                  // host time: the sum of every frame duration so far
  std::map<host::AdHandle, Ad> ads_;  // by handle, so fills are drawn in a fixed order
  host::AdHandle next_ = 1;
  std::uint64_t order_ = 0;
  // Some advert may be loading: set by every load, cleared by a pass that found none still
  // loading, so that a frame with nothing in flight does not walk the adverts at all.
  bool loading_ = false;
  bool recording_ = false;
  std::deque<Record> records_;
  std::uint64_t records_dropped_ = 0;
};

}  // namespace adservice
