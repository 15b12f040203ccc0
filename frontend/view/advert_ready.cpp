/*
 * Finds out whether a button's advert is ready: operation and component are dereferenced only
 * after shows_advert finds both non-null, so other buttons get true.
 */
#include "frontend/view/advert_ready.hpp"

namespace view {

bool shows_advert(const engine::Button& button) {
  return button.operation != nullptr && button.operation->shows_interstitial != nullptr &&
         button.component != nullptr;
}

bool has_advert_to_show(const engine::Button& button, const adservice::Service& ads) {
  if (!shows_advert(button)) {
    return true;
  }
  return ads.interstitial_loaded(button.operation->shows_interstitial(*button.component));
}

}  // namespace view
