#include "frontend/view/advert_ready.hpp"

#include "ads/interstitial.hpp"

namespace window {

bool has_advert_to_show(const engine::Button& button, const adservice::Service& ads) {
  if (button.type != &ads::googleads2019_type() || button.operation == nullptr ||
      button.operation->name != "LoadIntestellarAds") {
    return true;
  }
  const auto& component = static_cast<const ads::GoogleAds2019&>(*button.component);
  return ads.interstitial_loaded(component.interstitial);
}

}  // namespace window
