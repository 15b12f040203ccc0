/*
 * Starts the advert client and builds load requests for the banner and interstitial components,
 * both steered by the publishing flag the caller passes.
 */
#include "ads/advertising.hpp"

namespace ads {

void start_up(host::Context& context, bool publishing) {
  if (!publishing) {
    return;
  }
  context.ads().initialize(context.ad_settings().app_id);
  context.debug_log("dang publish");
}

host::AdRequest build_request(const host::Context& context, bool publishing) {
  host::AdRequestBuilder builder;
  if (!publishing) {
    builder.add_test_device(context.ad_settings().test_device);
  }
  return builder.build();
}

}  // namespace ads
