#include "frontend/view/advert_ready.hpp"

namespace window {

bool has_advert_to_show(const engine::Button& button, const adservice::Service& ads) {
  if (button.operation == nullptr || button.operation->shows_interstitial == nullptr ||
      button.component == nullptr) {
    return true;
  }
  return ads.interstitial_loaded(button.operation->shows_interstitial(*button.component));
}

}  // namespace window
