#pragma once

// The advertising service client as the components see it. Every call returns at once; adverts
// are fetched and shown by the service, and no event or callback ever reaches the app.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// 0 is the empty handle: a component holds it until its creation step has made an advert.
using AdHandle = std::uint32_t;
inline constexpr AdHandle kNoAd = 0;

enum class AdSize { SmartBanner };  // full width; the service picks the height for the device
enum class AdPosition { Bottom };

// An ad request: empty in publishing mode, one test device in test mode.
struct AdRequest {
  std::vector<std::string> test_devices;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& add_test_device(std::string_view device) {
    request_.test_devices.emplace_back(device);
    return *this;
  }
  AdRequest build() { return std::move(request_); }

 private:
  AdRequest request_;
};

// The four build-wide advertising settings.
struct AdSettings {
  std::string app_id;
  std::string banner_unit;
  std::string interstitial_unit;
  std::string test_device;
};

class AdClient {
 public:
  AdClient() = default;
  AdClient(const AdClient&) = delete;
  AdClient& operator=(const AdClient&) = delete;

  // Harmless when repeated.
  virtual void initialize(std::string_view app_id) = 0;
  virtual AdHandle create_banner(std::string_view unit, AdSize size, AdPosition position) = 0;
  virtual AdHandle create_interstitial(std::string_view unit) = 0;
  virtual void load(AdHandle ad, const AdRequest& request) = 0;
  // Accepted before the advert has arrived; it shows once filled.
  virtual void show_banner(AdHandle banner) = 0;
  virtual void destroy_banner(AdHandle banner) = 0;
  // True only between the advert's arrival and its show or destroy.
  virtual bool is_interstitial_loaded(AdHandle interstitial) = 0;
  virtual void show_interstitial(AdHandle interstitial) = 0;
  virtual void destroy_interstitial(AdHandle interstitial) = 0;

 protected:
  ~AdClient() = default;
};

}  // namespace host
