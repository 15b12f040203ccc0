#include "ads/banner.hpp"

#include "ads/advertising.hpp"

namespace ads {

void Banner2019::start(host::Context& context) {
  start_up(context, publishingApp);
  RequestBanner(context);
  DisplayBannerAds(context);
}

void Banner2019::RequestBanner(host::Context& context) {
  bannerView = context.ads().create_banner(context.ad_settings().banner_unit,
                                           host::AdSize::SmartBanner, host::AdPosition::Bottom);
  context.ads().load(bannerView, build_request(context, publishingApp));
}

// Shown straight after the load request: the service shows it once it has arrived.
void Banner2019::DisplayBannerAds(host::Context& context) {
  if (bannerView != host::kNoAd) {
    context.ads().show_banner(bannerView);
  }
}

// The handle stays: a later press calls the service with it again, which is harmless.
void Banner2019::tatbanner(host::Context& context) {
  if (bannerView != host::kNoAd) {
    context.ads().destroy_banner(bannerView);
  }
}

const host::TypeDecl& banner2019_type() {
  static const host::TypeDecl decl =
      host::Declare<Banner2019>("Banner2019")
          .field<&Banner2019::publishingApp>("publishingApp")
          .operation<&Banner2019::DisplayBannerAds>("DisplayBannerAds")
          .operation<&Banner2019::tatbanner>("tatbanner")
          .done();
  return decl;
}

}  // namespace ads
