#pragma once

// The window draws what the view lays out: the view's names, as the window's code uses them.

#include "frontend/view/advert_ready.hpp"
#include "frontend/view/controller.hpp"
#include "frontend/view/keys.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/options.hpp"
#include "frontend/view/picture.hpp"
#include "frontend/view/press.hpp"
#include "frontend/view/qr_code.hpp"
#include "frontend/view/show.hpp"

namespace window {

using view::balls_of;
using view::Box;
using view::build_layout;
using view::button_state;
using view::canvas_for;
using view::CanvasSize;
using view::Controller;
using view::Controls;
using view::describe;
using view::Focus;
using view::focus_of;
using view::focus_order;
using view::follow_frame;
using view::has_advert_to_show;
using view::hit;
using view::is_number;
using view::is_token;
using view::Item;
using view::kButtonSpacing;
using view::kCheckLine;
using view::kCloseRadius;
using view::kCodeModules;
using view::kCodeShare;
using view::kDefaultBoldFont;
using view::kDefaultFont;
using view::KeyAction;
using view::KeyBinding;
using view::keys_help;
using view::kKeys;
using view::kLandscapeHeight;
using view::kLandscapeWidth;
using view::kLeastCode;
using view::kMinTarget;
using view::kMinTargetGap;
using view::kMuteBox;
using view::kNoteBox;
using view::kNoteSpacing;
using view::kPointRadiusPerTextSize;
using view::kQuietModules;
using view::kShadowDrop;
using view::kTokenRadius;
using view::Layout;
using view::Picture;
using view::PlayOptions;
using view::Point;
using view::pressable;
using view::PressTarget;
using view::PressTracker;
using view::qr_code;
using view::QrCache;
using view::QrCode;
using view::RateLimiter;
using view::Renderer;
using view::ShotOptions;
using view::Show;
using view::ShowEvents;
using view::shows_advert;
using view::Stage;
using view::target_name;
using view::Viewport;
using view::WindowOptions;
using view::world_to_canvas;

}  // namespace window
