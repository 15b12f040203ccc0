#pragma once

// Whether a button has an advert to show, asked of the advertising client in the way the
// component bound to it asks before it shows one. The component knows nothing of this: the
// frontend reads the handle it holds and puts the client's own question.

#include "adservice/service.hpp"
#include "engine/scene.hpp"

namespace window {

// False for a button bound to the interstitial's show while the client reports its interstitial
// not loaded; true for every other button.
bool has_advert_to_show(const engine::Button& button, const adservice::Service& ads);

}  // namespace window
