#pragma once

#include "host/component.hpp"

namespace ads {

// A full-screen interstitial, requested when its screen opens and shown only on a press once it
// has arrived. The rewarded video is never requested.
class GoogleAds2019 final : public host::Component {
 public:
  void start(host::Context& context) override;
  void LoadIntestellarAds(host::Context& context);
  void DiplayRewardVideo(host::Context& context);
  void tatVideo(host::Context& context);

  host::AdHandle interstitial = host::kNoAd;
  host::AdHandle rewardBasedVideo = host::kNoAd;
  bool publishingApp = false;

 private:
  void RequestInterstitial(host::Context& context);
};

const host::TypeDecl& googleads2019_type();

}  // namespace ads
