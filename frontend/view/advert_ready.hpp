#pragma once

// Whether a button has an advert to show, asked of the advertising client in the way the
// component bound to it asks before it shows one. The component knows nothing of this: its
// operation's declaration names the handle of the advert it shows, and the frontend puts the
// client's own question about that handle.

#include "adservice/service.hpp"
#include "engine/scene.hpp"

namespace view {

// False for a button bound to an operation that shows an interstitial while the client reports
// that interstitial not loaded; true for every other button.
bool has_advert_to_show(const engine::Button& button, const adservice::Service& ads);

// Whether the button is bound to the interstitial's show, loaded or not.
bool shows_advert(const engine::Button& button);

}  // namespace view
