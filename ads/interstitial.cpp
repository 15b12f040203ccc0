/*
 * Carries one interstitial from request to release. start stores the handle that the press and
 * release operations read, so before it runs both see host::kNoAd and do nothing. publishingApp is
 * read while start runs, so it must be set beforehand. The declaration at the end gives the
 * operations and the flag their names for the host.
 */
#include "ads/interstitial.hpp"

#include "ads/advertising.hpp"

namespace ads {

void GoogleAds2019::start(host::Context& context) {
  start_up(context, publishingApp);
  RequestInterstitial(context);
}

void GoogleAds2019::RequestInterstitial(host::Context& context) {
  interstitial = context.ads().create_interstitial(context.ad_settings().interstitial_unit);
  if (!publishingApp) {
    context.debug_log("chua Load");
  }
  context.ads().load(interstitial, build_request(context, publishingApp));
}

// A press before the advert has arrived does nothing and is not remembered; no new request is
// ever made.
void GoogleAds2019::LoadIntestellarAds(host::Context& context) {
  if (interstitial != host::kNoAd && context.ads().is_interstitial_loaded(interstitial)) {
    context.ads().show_interstitial(interstitial);
  }
}

void GoogleAds2019::DiplayRewardVideo(host::Context&) {}

void GoogleAds2019::tatVideo(host::Context& context) {
  if (interstitial != host::kNoAd) {
    // The handle is not reset, so a later press still asks the service; adservice::Service answers
    // false for an erased handle and nothing is shown.
    context.ads().destroy_interstitial(interstitial);
  }
}

const host::TypeDecl& googleads2019_type() {
  static const host::TypeDecl decl =
      host::Declare<GoogleAds2019>("GoogleAds2019")
          .field<&GoogleAds2019::publishingApp>("publishingApp")
          .operation<&GoogleAds2019::LoadIntestellarAds>("LoadIntestellarAds")
          .shows_interstitial<&GoogleAds2019::interstitial>()
          .operation<&GoogleAds2019::DiplayRewardVideo>("DiplayRewardVideo")
          .operation<&GoogleAds2019::tatVideo>("tatVideo")
          .done();
  return decl;
}

}  // namespace ads
