/*
 * Simulates adverts as small state machines kept in one map by handle. A create call adds an
 * advert, load starts its wait, and advance moves host time on and turns due loads into Filled or
 * Failed; a frontend then reads what to draw from the view methods. Calls with an unknown or
 * destroyed handle are recorded and otherwise ignored. Calls and internal events share one record
 * queue, filled only while recording is on.
 */
#include "adservice/service.hpp"

#include <algorithm>
#include <utility>

namespace adservice {

Service::Service(Options options) : options_(options), fills_(options.seed) {}

void Service::record(Record r) {
  if (recording_) {
    // At the limit the oldest record makes room for the newest: the 10001st since the last take
    // leaves 10000 kept and one counted as dropped.
    if (records_.size() == kKeptRecords) {
      records_.pop_front();
      ++records_dropped_;
    }
    records_.push_back(std::move(r));
  }
}

std::vector<Record> Service::take_records(std::uint64_t* dropped) {
  std::vector<Record> records(std::make_move_iterator(records_.begin()),
                              std::make_move_iterator(records_.end()));
  // The deque still holds moved-from records, so it is cleared; the drop count restarts even when
  // the caller did not ask for it.
  records_.clear();
  if (dropped != nullptr) {
    *dropped = records_dropped_;
  }
  records_dropped_ = 0;
  return records;
}

// A handle of the other kind counts as not found, so show_banner on an interstitial changes
// nothing. The pointer holds until that advert is erased.
Service::Ad* Service::find(host::AdHandle handle, Kind kind) {
  const auto it = ads_.find(handle);
  return it == ads_.end() || it->second.kind != kind ? nullptr : &it->second;
}

void Service::initialize(std::string_view app_id) {
  // A real client ignores repeated initialisations; so does this one, beyond recording them.
  record({"initialize", "", host::kNoAd, std::string(app_id), {}, false});
}

host::AdHandle Service::create_banner(std::string_view unit, host::AdSize, host::AdPosition) {
  // Handles only count up and are not reset when a screen closes, so a stale handle does not reach
  // a newer advert.
  const host::AdHandle handle = next_++;
  ads_.emplace(handle, Ad{Kind::Banner, State::Created, 0.0, false, false, order_++});
  record({"create_banner", "", handle, std::string(unit), {}, false});
  return handle;
}

host::AdHandle Service::create_interstitial(std::string_view unit) {
  const host::AdHandle handle = next_++;
  ads_.emplace(handle, Ad{Kind::Interstitial, State::Created, 0.0, false, false, order_++});
  record({"create_interstitial", "", handle, std::string(unit), {}, false});
  return handle;
}

void Service::load(host::AdHandle handle, const host::AdRequest& request) {
  record({"load", "", handle, "", request.test_devices, false});
  const auto it = ads_.find(handle);
  if (it == ads_.end()) {
    return;
  }
  Ad& ad = it->second;
  if (ad.state == State::Shown) {
    return;  // a covering interstitial is not swapped out under the player
  }
  // Any state but Shown starts over: a second load while one is pending restarts the wait, and a
  // filled advert stops being visible or ready until it fills again.
  ad.state = State::Loading;
  loading_ = true;
  ad.loaded_at = now_;
  ad.test = !request.test_devices.empty();
}

void Service::show_banner(host::AdHandle handle) {
  record({"show_banner", "", handle, "", {}, false});
  if (Ad* ad = find(handle, Kind::Banner)) {
    ad->show_asked = true;
  }
}

void Service::destroy_banner(host::AdHandle handle) {
  record({"destroy_banner", "", handle, "", {}, false});
  if (find(handle, Kind::Banner) != nullptr) {
    ads_.erase(handle);
  }
}

bool Service::interstitial_loaded(host::AdHandle handle) const {
  const auto it = ads_.find(handle);
  return it != ads_.end() && it->second.kind == Kind::Interstitial &&
         it->second.state == State::Filled;
}

bool Service::is_interstitial_loaded(host::AdHandle handle) {
  const bool loaded = interstitial_loaded(handle);
  record({"is_loaded", "", handle, "", {}, loaded});
  return loaded;
}

void Service::show_interstitial(host::AdHandle handle) {
  record({"show_interstitial", "", handle, "", {}, false});
  Ad* ad = find(handle, Kind::Interstitial);
  if (ad != nullptr && ad->state == State::Filled) {
    ad->state = State::Shown;
  }
}

void Service::destroy_interstitial(host::AdHandle handle) {
  record({"destroy_interstitial", "", handle, "", {}, false});
  if (find(handle, Kind::Interstitial) != nullptr) {
    ads_.erase(handle);
  }
}

void Service::finish(host::AdHandle handle, Ad& ad, bool filled) {
  ad.state = filled ? State::Filled : State::Failed;
  record({"", filled ? "filled" : "failed", handle, "", {}, false});
}

void Service::advance(float seconds) {
  // Summed in double, so the time a fill waits for is reached on the frame it should be; a float
  // running total drifts, and a one-second fill at 60 frames a second landed a frame late.
  now_ += static_cast<double>(seconds);
  if (!loading_) {
    return;
  }
  loading_ = false;
  const double due = options_.fill_seconds * (1.0 - kFillTimeSlack);
  for (auto& [handle, ad] : ads_) {
    if (ad.state != State::Loading) {
      continue;
    }
    if (now_ - ad.loaded_at >= due) {
      // 24 bits of the twister as a fraction: the same on every standard library.
      const float draw = static_cast<float>(fills_() >> 8) * (1.0f / 16777216.0f);
      // The draw runs from 0 to 16777215/16777216, so a rate of 1 fills every load and a rate of 0
      // none. A draw is spent only on a load that is due.
      const bool filled = draw < options_.fill_rate;
      finish(handle, ad, filled);
    } else {
      loading_ = true;
    }
  }
}

void Service::fill_pending() {
  for (auto& [handle, ad] : ads_) {
    if (ad.state == State::Loading) {
      // No draw is taken here, so forcing a fill leaves the random stream where it was.
      finish(handle, ad, true);
    }
  }
  loading_ = false;
}

void Service::fail_pending() {
  for (auto& [handle, ad] : ads_) {
    if (ad.state == State::Loading) {
      finish(handle, ad, false);
    }
  }
  loading_ = false;
}

bool Service::close_interstitial() {
  for (auto& [handle, ad] : ads_) {
    if (ad.kind == Kind::Interstitial && ad.state == State::Shown) {
      // Closed is not Filled, so showing this advert again needs a new load.
      ad.state = State::Closed;
      record({"", "closed", handle, "", {}, false});
      return true;
    }
  }
  return false;
}

void Service::screen_closed() {
  // Adverts belong to the screen whose components made them; only one screen is open at a time.
  if (!ads_.empty()) {
    record({"", "released", host::kNoAd, std::to_string(ads_.size()) + " adverts", {}, false});
  }
  ads_.clear();
}

std::optional<BannerView> Service::visible_banner() const {
  std::optional<BannerView> view;
  std::uint64_t latest = 0;
  for (const auto& [handle, ad] : ads_) {
    // The newest filled banner wins. The test for an empty view is needed because the first advert
    // ever made has order 0, which is not greater than the starting latest.
    if (ad.kind == Kind::Banner && ad.show_asked && ad.state == State::Filled &&
        (!view || ad.order > latest)) {
      view = BannerView{handle, kBannerHeight, ad.test};
      latest = ad.order;
    }
  }
  return view;
}

std::optional<InterstitialView> Service::shown_interstitial() const {
  for (const auto& [handle, ad] : ads_) {
    if (ad.kind == Kind::Interstitial && ad.state == State::Shown) {
      return InterstitialView{handle, ad.test};
    }
  }
  return std::nullopt;
}

}  // namespace adservice
