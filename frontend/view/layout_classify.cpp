#include "frontend/view/layout_steps.hpp"

#include <algorithm>

#include "frontend/view/advert_ready.hpp"

namespace view {

namespace {

bool only(std::string_view text, char c) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [c](char x) { return x == c; });
}

// A ball showing `text` and then its pair's: blank, missing, or the number it makes.
void classify_ball(std::string_view text, Item::Ball& ball) {
  const std::string_view pair = ball.pair;
  const bool missing = only(text, '-') && (pair.empty() || only(pair, '-'));
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const bool digits =
      std::any_of(text.begin(), text.end(), digit) || std::any_of(pair.begin(), pair.end(), digit);
  ball.missing = missing;
  ball.blank = !missing && !digits;
  ball.number = -1;
  if (is_number(text) && (pair.empty() || is_number(pair)) && text.size() + pair.size() <= 6) {
    int n = 0;
    for (const char c : text) {
      n = n * 10 + (c - '0');
    }
    for (const char c : pair) {
      n = n * 10 + (c - '0');
    }
    ball.number = n;
  }
}

// Whether a field, read through its declaration, is set: true, or above zero.
bool is_set(host::Component& component, const host::FieldDecl& field) {
  switch (field.type) {
    case host::FieldType::Bool:
      return host::field_ref<bool>(component, field);
    case host::FieldType::Int:
      return host::field_ref<std::int32_t>(component, field) > 0;
    case host::FieldType::Float:
      return host::field_ref<float>(component, field) > 0.0f;
    default:
      return false;
  }
}

// Whether a toggle button is on: the field it shows picked is set on the component it calls.
bool picked(const engine::LiveScreen& screen, const engine::ButtonData& button) {
  if (button.picked == nullptr) {
    return false;
  }
  const engine::SceneObject* carrier = screen.find(button.object);
  for (const auto& c : screen.components()) {
    if (c.carrier == carrier && c.type == button.type) {
      return is_set(*c.component, *button.picked);
    }
  }
  return false;
}

// A bar's text "COUNT/MOST" as the share of its height that it fills; anything else fills none.
float bar_share(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    return 0.0f;
  }
  const auto whole = [](std::string_view digits, long& into) {
    into = 0;
    if (digits.empty() || digits.size() > 9) {
      return false;
    }
    for (const char c : digits) {
      if (c < '0' || c > '9') {
        return false;
      }
      into = into * 10 + (c - '0');
    }
    return true;
  };
  long count = 0;
  long most = 0;
  if (!whole(text.substr(0, slash), count) || !whole(text.substr(slash + 1), most) || most <= 0) {
    return 0.0f;
  }
  return static_cast<float>(std::min(count, most)) / static_cast<float>(most);
}

// A revealed ball whose number the ticket holds: a main ball against the ticket's main numbers,
// a bonus ball against its bonus numbers.
bool matched(const Item::Ball& ball, const std::optional<app::Draw>& draw) {
  if (!draw || !draw->result || !draw->ticket || ball.number < 0) {
    return false;
  }
  const auto& picked = ball.bonus ? draw->ticket->bonus : draw->ticket->main;
  return std::find(picked.begin(), picked.end(), ball.number) != picked.end();
}

// What every object's item is made from: the screen, what the window knows, and what the
// screen as a whole stands at.
struct Classify {
  const engine::LiveScreen& screen;
  const adservice::Service& ads;
  const Stage& stage;
  Layout& layout;
  // Whether the screen's draws are done (every primary button spent), and whether it offers an
  // advert ready to show: a replay then becomes the next step, and "no thanks" shows beside it.
  bool done = false;
  // The one next step among the primary buttons: the first, in the screen's order, not yet
  // spent (DRAW, then each walk in turn); none once all are.
  const engine::SceneObject* next = nullptr;
  bool advert_ready = false;
  bool banner_shows = false;
};

// The screen as a whole: whether its draws are done, whether an advert is ready, whether a draw
// rolls, and which labels are drawn on the balls they are paired with.
void survey(Classify& c) {
  const auto& data = c.screen.data();
  const auto& objects = c.screen.objects();
  c.layout.paired.assign(objects.size(), 0);
  c.banner_shows = c.ads.visible_banner().has_value();
  bool primaries = false;
  bool done = true;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto& od = data.objects[i];
    if (od.button && od.button->role == engine::ButtonRole::Primary) {
      primaries = true;
      const bool spent = button_state(c.screen, *od.button) == Item::State::Spent;
      done = done && spent;
      if (!spent && c.next == nullptr) {
        c.next = objects[i];
      }
    }
    if (objects[i]->button && shows_advert(*objects[i]->button) &&
        has_advert_to_show(*objects[i]->button, c.ads)) {
      c.advert_ready = true;
    }
  }
  c.done = done && primaries;
  for (const auto& od : data.objects) {
    // A draw under way: the button that started it is busy.
    if (od.button && button_state(c.screen, *od.button) == Item::State::Busy) {
      c.layout.rolling = true;
    }
    if (od.label && !od.label->pair.empty()) {
      if (const int i = data.find(od.label->pair); i >= 0) {
        c.layout.paired[static_cast<std::size_t>(i)] = 1;
      }
    }
  }
}

// A placed button's payload; false for one that is not shown, as it cannot do anything now: an
// advert entry with no advert loaded, "no thanks" with no advert offered, a banner's close with
// no banner, a quit where the app cannot end itself, a labelled button with an empty label.
bool button_item(const Classify& c, const engine::SceneObject& object, const engine::ObjectData& od,
                 Item& item) {
  const engine::ButtonRole role = od.button->role;
  const bool ready = has_advert_to_show(*object.button, c.ads);
  if ((!ready && shows_advert(*object.button)) ||
      (role == engine::ButtonRole::Decline && !c.advert_ready) ||
      (role == engine::ButtonRole::BannerClose && !c.banner_shows) ||
      (role == engine::ButtonRole::Quit && !c.stage.quit_control)) {
    return false;
  }
  // A button whose label says nothing offers nothing: a ticket's cell past its game's range.
  if (object.label && object.label->text().empty()) {
    return false;
  }
  Item::Button& button = item.payload.emplace<Item::Button>();
  button.ready = ready;
  button.role = role;
  button.state = button_state(c.screen, *od.button);
  button.draws = od.button->busy != nullptr || od.button->spent != nullptr;
  button.toggle = od.button->picked != nullptr;
  button.picked = picked(c.screen, *od.button);
  button.primary = role == engine::ButtonRole::Primary && &object == c.next &&
                   button.state == Item::State::Fresh;
  if (role == engine::ButtonRole::Language && object.label) {
    item.text = language_caption(object.label->text());
  }
  if (role == engine::ButtonRole::Replay && c.done) {
    button.primary = true;
    if (od.label && !od.label->done.empty()) {
      item.text = shown_text(od.label->done);
    }
  }
  return true;
}

// A label drawn as a ball: with its pair's text after its own and one ball over both places, as
// the show holds it back in a reveal, matched against the player's ticket.
void ball_item(const Classify& c, const engine::SceneObject& object, const engine::ObjectData& od,
               Item& item) {
  const auto& data = c.screen.data();
  Item::Ball& ball = item.payload.emplace<Item::Ball>();
  ball.bonus = od.label->ball == engine::BallKind::Bonus;
  if (!od.label->pair.empty()) {
    if (const engine::SceneObject* pair = c.screen.find(od.label->pair);
        pair != nullptr && pair->label) {
      ball.pair = pair->label->text();
      const int j = data.find(od.label->pair);
      const auto& r = data.objects[static_cast<std::size_t>(j)].rect;
      if (r) {
        // One ball over both labels' places.
        const float x1 = std::max(item.box.x + item.box.w, r->x + r->w);
        const float y1 = std::max(item.box.y + item.box.h, r->y + r->h);
        item.box.x = std::min(item.box.x, r->x);
        item.box.y = std::min(item.box.y, r->y);
        item.box.w = x1 - item.box.x;
        item.box.h = y1 - item.box.y;
      }
    }
  }
  // A ball that waits for its turn in a reveal still shows what it showed before, in the grey
  // of a number not yet known.
  const Stage& stage = c.stage;
  const std::string* held = stage.show != nullptr ? stage.show->held(&object) : nullptr;
  if (held != nullptr) {
    item.text = *held;
    ball.pair = {};
  }
  classify_ball(item.text, ball);
  if (held != nullptr) {
    ball.number = -1;
  }
  if (stage.fairness != nullptr) {
    ball.matched = matched(ball, stage.fairness->current());
  }
  if (stage.show != nullptr) {
    ball.settle = stage.show->settle(&object);
    ball.glow = stage.show->glow(&object);
  }
}

// An object placed in its rect: a button, a ball, a bar or a text; false for one with nothing
// to show.
bool placed_item(const Classify& c, const engine::SceneObject& object, const engine::ObjectData& od,
                 Item& item) {
  item.box = {od.rect->x, od.rect->y, od.rect->w, od.rect->h};
  if (!object.label && !object.button) {
    return false;
  }
  if (object.button) {
    return button_item(c, object, od, item);
  }
  if (od.label && od.label->ball != engine::BallKind::None) {
    ball_item(c, object, od, item);
  } else if (od.label && od.label->bar) {
    item.payload = Item::Bar{bar_share(item.text)};
  } else if (od.label && c.layout.rolling && !od.label->rolling.empty()) {
    item.text = shown_text(od.label->rolling);
  }
  return true;
}

// The item of the screen's object i, or false for one with nothing to see.
bool object_item(const Classify& c, std::size_t i, bool token, Item& item) {
  const auto& data = c.screen.data();
  const engine::SceneObject& object = *c.screen.objects()[i];
  const engine::ObjectData& od = data.objects[i];
  item.object = &object;
  if (object.label) {
    item.text = object.label->text();
    if (!od.label || (od.label->ball == engine::BallKind::None && !od.label->bar)) {
      item.text = shown_text(item.text);
    }
    item.text_size = od.label ? od.label->size : engine::LabelData{}.size;
  }
  const Point at = world_to_canvas(data.camera, object.world_position());
  if (token) {
    item.payload = Item::Token{};
    item.box = disc_box(at, kTokenRadius);
    item.disc = true;
    return true;
  }
  if (c.layout.paired[i] != 0) {
    return false;  // drawn on the ball it is paired with
  }
  if (od.rect) {
    return placed_item(c, object, od, item);
  }
  if (!object.label) {
    return false;  // a carrier of components, nothing to see
  }
  if (object.button) {
    item.payload = Item::Button{};
  } else {
    item.payload = Item::Point{};
  }
  item.box = disc_box(at, item.text_size * kPointRadiusPerTextSize);
  item.disc = true;
  return true;
}

}  // namespace

Item::State button_state(const engine::LiveScreen& screen, const engine::ButtonData& button) {
  if (button.busy == nullptr && button.spent == nullptr) {
    return Item::State::Fresh;
  }
  const engine::SceneObject* carrier = screen.find(button.object);
  for (const auto& c : screen.components()) {
    if (c.carrier != carrier || c.type != button.type) {
      continue;
    }
    if (button.busy != nullptr && is_set(*c.component, *button.busy)) {
      return Item::State::Busy;
    }
    if (button.spent != nullptr && is_set(*c.component, *button.spent)) {
      return Item::State::Spent;
    }
    return Item::State::Fresh;
  }
  return Item::State::Fresh;
}

bool classify_objects(const engine::LiveScreen& screen, const adservice::Service& ads,
                      const Stage& stage, Layout& layout) {
  Classify c{screen, ads, stage, layout};
  survey(c);
  bool balls = false;
  const auto& objects = screen.objects();
  for (std::size_t pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const bool token = is_token(screen, *objects[i]);
      if ((pass == 0) != token) {
        continue;
      }
      Item item;
      if (object_item(c, i, token, item)) {
        balls = balls || item.kind() == Item::Kind::Ball;
        layout.items.push_back(item);
      }
    }
  }
  return balls;
}

}  // namespace view
