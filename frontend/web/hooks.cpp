#include "frontend/web/hooks.hpp"

#include <nlohmann/json.hpp>

#include "frontend/view/catalogue.hpp"
#include "frontend/view/words.hpp"

namespace web {

std::string buttons_json(const window::Window& window) {
  nlohmann::json out = nlohmann::json::array();
  for (const view::Item& item : window.layout().items) {
    const bool close = item.kind() == view::Item::Kind::Close;
    const bool mute = item.kind() == view::Item::Kind::Mute;
    if (item.kind() != view::Item::Kind::Button && !close && !mute) {
      continue;
    }
    std::string name(view::target_name(item));
    // In words: a screen reader reads "×" as a letter, not as what it does.
    std::string caption(close  ? view::close_advert_caption()
                        : mute ? view::sound_state(item.as<view::Item::Mute>()->muted)
                        : item.role() == engine::ButtonRole::BannerClose
                            ? view::close_banner_caption()
                            : view::spoken_caption(item.text));
    if (caption.empty()) {
      caption = name;
    }
    const view::Box box = window.canvas_to_window(item.box);
    out.push_back({{"name", std::move(name)},
                   {"caption", std::move(caption)},
                   {"box", {box.x, box.y, box.w, box.h}}});
    // A number of the ticket's slip is pressed while it is on the ticket.
    if (const auto* button = item.as<view::Item::Button>(); button != nullptr && button->toggle) {
      out.back()["pressed"] = button->picked;
    }
    // The language button names the next language in that language's own words: a screen
    // reader reads them as that language is spoken.
    if (item.role() == engine::ButtonRole::Language &&
        view::current_language() != view::kPseudoLanguage) {
      out.back()["lang"] = view::next_language();
    }
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string view_json(const window::Window& window) {
  const view::Layout& layout = window.layout();
  nlohmann::json balls = nlohmann::json::array();
  for (const view::Item& item : layout.items) {
    const auto* ball = item.as<view::Item::Ball>();
    if (ball == nullptr) {
      continue;
    }
    std::string shown(item.text);
    shown.append(ball->pair);
    balls.push_back({{"kind", ball->bonus ? "bonus" : "main"},
                     {"text", std::move(shown)},
                     {"number", ball->number},
                     {"matched", ball->matched}});
  }
  // The screen's title, as the page's heading: a game's name, a menu's, the ticket's line.
  std::string title;
  for (const view::Item& item : layout.items) {
    if (item.object != nullptr && item.kind() == view::Item::Kind::Text &&
        (item.object->name() == "Title" || item.object->name() == "GameName")) {
      title = item.text;
      break;
    }
  }
  // The ticket's numbers beside a revealed draw, the screen's next step, and the slip's picked
  // numbers.
  nlohmann::json mine = nlohmann::json::array();
  nlohmann::json primary = nlohmann::json::array();
  nlohmann::json picked = nlohmann::json::array();
  // And what the player's ticket matched, once the reveal shows it: said once, as it appears.
  std::string result;
  for (const view::Item& item : layout.items) {
    if (const auto* note = item.as<view::Item::Note>();
        note != nullptr && note->slot == "matches") {
      result = item.text;
    }
    if (const auto* m = item.as<view::Item::Mine>()) {
      mine.push_back(
          {{"text", std::string(item.text)}, {"bonus", m->bonus}, {"matched", m->matched}});
    } else if (const auto* b = item.as<view::Item::Button>(); b != nullptr && item.object) {
      if (b->primary) {
        primary.push_back(item.object->name());
      }
      if (b->picked) {
        picked.push_back(item.object->name());
      }
    }
  }
  // The ticket's status line ("Left to pick: ..."), which a screen reader reads as the screen's
  // text; whether the screen is a walk (it has a token), whose digits are news one by one; and
  // whether a reveal still holds balls back, before which the numbers are not yet said.
  std::string status;
  bool walk = false;
  for (const view::Item& item : layout.items) {
    if (item.object != nullptr && item.kind() == view::Item::Kind::Text &&
        item.object->name() == "Status") {
      status = item.text;
    }
    walk = walk || item.kind() == view::Item::Kind::Token;
  }
  nlohmann::json out = {{"rolling", layout.rolling},
                        {"advert", layout.interstitial},
                        {"revealing", window.show().revealing()},
                        {"walk", walk},
                        {"status", std::move(status)},
                        {"title", std::move(title)},
                        {"balls", std::move(balls)},
                        {"mine", std::move(mine)},
                        {"primary", std::move(primary)},
                        {"picked", std::move(picked)},
                        {"result", std::move(result)}};
  // A revealed draw's link, where its line is drawn (CSS pixels from the canvas's top left), for
  // the page's own link over it; and whether the keyboard's focus is on the last pressable thing,
  // so that the next Tab goes on to the link.
  for (const view::Item& item : layout.items) {
    const auto* check = item.as<view::Item::Check>();
    if (check != nullptr && !layout.interstitial) {
      const view::Box box = window.canvas_to_window(item.box);
      std::vector<const view::Item*> order;
      view::focus_order(layout, order);
      const auto focus = window.focus();
      out["check"] = {
          {"href", std::string(check->link)},
          {"text", std::string(item.text)},
          {"box", {box.x, box.y, box.w, box.h}},
          {"after_last", !order.empty() && focus && view::focus_of(*order.back()) == *focus}};
      // And its QR code's box, when the layout found room for one.
      if (check->code.w > 0.0f) {
        const view::Box code = window.canvas_to_window(check->code);
        out["check"]["code"] = {code.x, code.y, code.w, code.h};
      }
    }
  }
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Hands both events straight to the window, bypassing SDL's queue, so a caller must itself wake a
// paused loop. Coordinates lose their fraction: 10.9 becomes 10.
void press_at(window::Window& window, float x, float y) {
  SDL_Event event{};
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = 0;
  event.button.x = static_cast<Sint32>(x);
  event.button.y = static_cast<Sint32>(y);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    event.type = type;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    window.handle(event);
  }
}

std::string short_report(std::string_view report, std::size_t lines) {
  std::string out;
  std::size_t shown = 0;
  std::size_t more = 0;
  constexpr std::size_t kLineChars = 120;
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    std::string_view line = report.substr(0, end);
    // The last line may lack a newline; npos + 1 would wrap to 0 and the loop would never end.
    report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
    if (line.empty()) {
      continue;
    }
    // Empty lines were skipped above, so five non-empty lines with a limit of 3 give three lines
    // and "2 more lines".
    if (shown == lines) {
      ++more;
      continue;
    }
    if (line.size() > kLineChars) {
      // Cut on a character's first byte, so the message stays valid UTF-8.
      std::size_t cut = kLineChars;
      // If a two-byte character fills bytes 119 and 120, the cut steps back from 120 to 119 and
      // drops it whole.
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0u) == 0x80u) {
        --cut;
      }
      out.append(line.substr(0, cut)).append("\xE2\x80\xA6");
    } else {
      out.append(line);
    }
    out.push_back('\n');
    ++shown;
  }
  if (more > 0) {
    out.append("\xE2\x80\xA6 and ")
        .append(std::to_string(more))
        .append(more == 1 ? " more line" : " more lines")
        .push_back('\n');
  }
  return out;
}

}  // namespace web
