#pragma once

#include "host/component.hpp"

namespace ads {

// A bottom banner, requested and shown when its screen opens.
class Banner2019 final : public host::Component {
 public:
  void start(host::Context& context) override;
  void DisplayBannerAds(host::Context& context);
  void tatbanner(host::Context& context);

  host::AdHandle bannerView = host::kNoAd;
  bool publishingApp = false;

 private:
  void RequestBanner(host::Context& context);
};

const host::TypeDecl& banner2019_type();

}  // namespace ads
