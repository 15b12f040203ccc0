/*
 * Collects the type descriptors of the feature modules into one registry, which the screen check
 * and the draw replay both take, so both know the same components.
 */
#include "app/builtin_types.hpp"

#include "ads/banner.hpp"
#include "ads/interstitial.hpp"
#include "digitwalk/controller.hpp"
#include "digitwalk/waypoints.hpp"
#include "draw/timed_draw.hpp"
#include "navigation/navigation.hpp"
#include "ticket/history_board.hpp"
#include "ticket/ticket_grid.hpp"

namespace app {

const engine::Registry& builtin_types() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference; the language runs this initialiser once even when several threads arrive together.
  static const engine::Registry registry = [] {
    engine::Registry r;
    r.add(draw::hienso9soVL1_type());
    r.add(draw::hienso9sovietlott_type());
    r.add(digitwalk::waypoints_type());
    r.add(digitwalk::conquay_type());
    r.add(digitwalk::conquay1_type());
    r.add(digitwalk::conquay2_type());
    r.add(navigation::mngmenutonghop_type());
    r.add(navigation::clickplay_type());
    r.add(navigation::quit_type());
    r.add(navigation::mngbutt_type());
    r.add(ads::banner2019_type());
    r.add(ads::googleads2019_type());
    r.add(ticket::ticketgrid_type());
    r.add(ticket::ticketlink_type());
    r.add(ticket::historyboard_type());
    return r;
  }();
  return registry;
}

}  // namespace app
