#include "frontend/view/layout_steps.hpp"

#include <algorithm>

namespace view {

namespace {

void sound_control(const Stage& stage, Layout& layout) {
  if (!stage.sound_control) {
    return;
  }
  Item mute;
  mute.payload = Item::Mute{stage.muted};
  mute.box = kMuteBox;
  layout.items.push_back(mute);
}

// The adverts on the portrait canvas: the banner across its bottom, a shown interstitial over
// everything with its close control in the top right corner.
void adverts(const adservice::Service& ads, Layout& layout) {
  if (const auto banner = ads.visible_banner()) {
    Item item;
    item.payload = Item::Banner{banner->test};
    item.box = {0.0f, engine::kCanvasHeight - banner->height, engine::kCanvasWidth, banner->height};
    item.text = advert_text(banner->test);
    item.text_size = banner->height * 0.36f;
    layout.items.push_back(item);
  }
  if (const auto shown = ads.shown_interstitial()) {
    layout.interstitial = true;
    Item item;
    item.payload = Item::Interstitial{shown->test};
    item.box = {0.0f, 0.0f, engine::kCanvasWidth, engine::kCanvasHeight};
    item.text = advert_text(shown->test);
    item.text_size = 88.0f;
    layout.items.push_back(item);
    Item close;
    close.payload = Item::Close{};
    close.box =
        disc_box({engine::kCanvasWidth - 12.0f - kCloseRadius, 12.0f + kCloseRadius}, kCloseRadius);
    close.disc = true;
    close.text = "\xC3\x97";  // U+00D7 MULTIPLICATION SIGN
    close.text_size = 48.0f;
    layout.items.push_back(close);
  }
}

// The banner's close is drawn on the banner, and so after it (an interstitial still covers
// both).
void close_over_banner(Layout& layout) {
  const auto banner = std::find_if(layout.items.begin(), layout.items.end(),
                                   [](const Item& i) { return i.kind() == Item::Kind::Banner; });
  if (banner == layout.items.end()) {
    return;
  }
  auto end = banner + 1;
  for (auto it = layout.items.begin(); it < end - 1;) {
    if (it->role() == engine::ButtonRole::BannerClose) {
      std::rotate(it, it + 1, end);
      --end;
    } else {
      ++it;
    }
  }
}

}  // namespace

void add_overlays(const adservice::Service& ads, const Stage& stage, Layout& layout) {
  sound_control(stage, layout);
  adverts(ads, layout);
  close_over_banner(layout);
}

}  // namespace view
