#include "app/fairness.hpp"

#include <algorithm>
#include <random>

#include "app/builtin_types.hpp"
#include "app/history.hpp"
#include "host/frame.hpp"

namespace app {

std::string_view version() { return LOTTO_VERSION; }

std::string_view to_string(Secrets how) {
  switch (how) {
    case Secrets::Fresh:
      return "fresh";
    case Secrets::Derived:
      return "derived";
    case Secrets::Scripted:
      return "scripted";
  }
  return "fresh";
}

std::optional<Game> game_of(const engine::ScreenData& screen) {
  for (const auto& object : screen.objects) {
    for (const auto& component : object.components) {
      if (component.type->draw != nullptr) {
        return Game{&component, component.type->draw};
      }
    }
  }
  return std::nullopt;
}

std::string game_title(const engine::ScreenData& screen) {
  const int at = screen.find("Title");
  if (at >= 0) {
    const auto& label = screen.objects[static_cast<std::size_t>(at)].label;
    if (label && !label->text.empty()) {
      return label->text;
    }
  }
  return screen.name;
}

namespace {

// The value a field holds before the creation step: authored, else its initialiser, else 0.
std::int32_t int_value(const engine::ComponentData& data, std::string_view field) {
  for (const auto& v : data.values) {
    if (v.field->name == field) {
      if (const auto* i = std::get_if<std::int32_t>(&v.value)) {
        return *i;
      }
    }
  }
  if (const host::FieldDecl* decl = data.type->field(field)) {
    if (const auto* i = std::get_if<std::int32_t>(&decl->initial)) {
      return *i;
    }
  }
  return 0;
}

std::unique_ptr<engine::RandomSource> seeded(const fair::Secret& secret, std::string_view input,
                                             std::string_view game, std::string_view version) {
  const auto words = fair::draw_seed(secret, input, game, version);
  std::seed_seq seeds(words.begin(), words.end());
  return std::make_unique<engine::TwisterSource>(seeds);
}

}  // namespace

fair::TicketShape ticket_shape(const Game& game) {
  const host::DrawTrait& t = *game.trait;
  fair::TicketShape shape;
  shape.main = t.ticket_main;
  shape.bonus = t.ticket_bonus;
  shape.main_low = 1;
  shape.main_high = int_value(*game.data, t.main_high);
  shape.bonus_low = t.bonus_low.empty() ? 1 : int_value(*game.data, t.bonus_low);
  shape.bonus_high = int_value(*game.data, t.bonus_high);
  return shape;
}

fair::Proof Draw::proof() const {
  fair::Proof p;
  p.game = game;
  p.version = std::string(version());
  p.secret = secret;
  p.input = fair::input_text(fair::Input{ticket, confirm});
  p.commitment = commitment;
  if (result) {
    p.numbers = fair::numbers_text(result->main.span(), result->bonus.span());
  }
  return p;
}

void Fairness::attach(engine::Engine& engine) {
  engine_ = &engine;
  if (how_ == Secrets::Scripted) {
    return;  // every draw follows the scripted stream
  }
  engine.set_player(this);
  engine.set_opening([this](const engine::ScreenData& s) { return opening(s); });
  engine.set_after_frame([this] { after_frame(); });
}

void Fairness::queue_secret(const fair::Secret& secret) {
  queued_.push_back(secret);
  // A record of a session with fresh secrets carries the one its last reveal committed to just
  // after that reveal: it stands in for the seed's secret this session looked at there.
  const auto it = looked_due_ ? pending_.find(*looked_due_) : pending_.end();
  looked_due_.reset();
  if (it == pending_.end() || !it->second.looked_at || *it->second.looked_at != openings_) {
    return;
  }
  it->second.secret = take_secret(it->second.how);
  it->second.looked_at.reset();
  if (current_ && current_->game == it->first) {
    current_->next_commitment = fair::commitment(it->second.secret, it->first, version());
  }
}

fair::Secret Fairness::take_secret(Secrets& how) {
  looked_due_.reset();
  const std::uint64_t n = openings_++;
  how = how_;
  if (!queued_.empty()) {
    const fair::Secret s = queued_.front();
    queued_.erase(queued_.begin());
    how = Secrets::Fresh;
    return s;
  }
  if (how_ == Secrets::Derived) {
    return fair::derived_secret(session_seed_, n);
  }
  const fair::Secret s = fair::fresh_secret();
  if (on_secret_) {
    on_secret_(s);
  }
  return s;
}

std::optional<Fairness::Pending> Fairness::take_pending(std::string_view game) {
  const auto it = pending_.find(game);
  if (it == pending_.end()) {
    return std::nullopt;
  }
  Pending p = it->second;
  pending_.erase(it);
  if (p.looked_at) {
    // Another opening has drawn the seed's secret it was looked at for, or a record's secret
    // stands in for it: it is no longer the game's next.
    if (*p.looked_at != openings_ || !queued_.empty()) {
      return std::nullopt;
    }
    ++openings_;
    p.looked_at.reset();
  }
  return p;
}

fair::Digest Fairness::commitment_for(std::string_view game) {
  auto p = take_pending(game);
  if (!p) {
    p = Pending{};
    p->secret = take_secret(p->how);
    p->shown_at = clock_();
  }
  pending_.insert_or_assign(std::string(game), *p);
  return fair::commitment(p->secret, game, version());
}

void Fairness::commit_next(Draw& d) {
  auto it = pending_.find(d.game);
  if (it != pending_.end() && it->second.looked_at &&
      (*it->second.looked_at != openings_ || !queued_.empty())) {
    pending_.erase(it);
    it = pending_.end();
  }
  if (it == pending_.end()) {
    Pending p{};
    if (how_ == Secrets::Derived && queued_.empty()) {
      p.how = Secrets::Derived;
      p.secret = fair::derived_secret(session_seed_, openings_);
      p.looked_at = openings_;
      looked_due_ = d.game;
    } else {
      p.secret = take_secret(p.how);
    }
    p.shown_at = clock_();
    it = pending_.emplace(d.game, p).first;
  }
  d.next_commitment = fair::commitment(it->second.secret, d.game, version());
}

std::optional<std::uint64_t> Fairness::confirm_value(const Pending& pending) {
  if (!confirms_.empty()) {
    const std::uint64_t ms = confirms_.front();
    confirms_.erase(confirms_.begin());
    return ms;
  }
  if (how_ != Secrets::Fresh) {
    return std::nullopt;  // a record made before draws took a confirming value
  }
  const std::uint64_t now = clock_();
  const std::uint64_t ms = now >= pending.shown_at ? now - pending.shown_at : 0;
  if (on_confirm_) {
    on_confirm_(ms);
  }
  return ms;
}

bool Fairness::set_ticket(const engine::ScreenData& screen, const fair::Ticket& ticket,
                          std::string& why) {
  const auto game = game_of(screen);
  if (!game) {
    why = "\"" + screen.name + "\" is not a game";
    return false;
  }
  if (!fair::check_ticket(ticket, ticket_shape(*game), why)) {
    return false;
  }
  tickets_[screen.name] = ticket;
  return true;
}

std::optional<fair::Ticket> Fairness::ticket(std::string_view game) const {
  const auto it = tickets_.find(game);
  if (it == tickets_.end()) {
    return std::nullopt;
  }
  return it->second;
}

std::unique_ptr<engine::RandomSource> Fairness::opening(const engine::ScreenData& screen) {
  current_.reset();
  unreported_ = false;
  next_due_ = false;
  looked_due_.reset();
  if (!game_of(screen)) {
    return nullptr;
  }
  last_game_ = &screen;
  last_title_ = game_title(screen);
  Draw d;
  d.game = screen.name;
  d.title = last_title_;
  const auto pending = take_pending(screen.name);
  if (pending) {
    d.secret = pending->secret;
    d.how = pending->how;
  } else {
    d.secret = take_secret(d.how);
  }
  d.commitment = fair::commitment(d.secret, d.game, version());
  const auto kept = ticket(d.game);
  if (d.how != Secrets::Fresh) {
    d.ticket = kept;  // a seeded draw follows from the session's seed, whoever knew what
  } else if (pending) {
    // The commitment was on the screen before this press: the time the player took to make it
    // is theirs, and the secret was fixed before it.
    d.ticket = kept;
    d.confirm = confirm_value(*pending);
  } else {
    // The secret is taken only now, and the program knew the kept ticket before it: playing
    // the ticket would let a program choose a secret that loses for it. The ticket stays kept
    // and plays from the next commitment shown, at this draw's reveal or on the ticket screen.
    d.ticket_unplayed = kept.has_value();
  }
  auto source =
      seeded(d.secret, fair::input_text(fair::Input{d.ticket, d.confirm}), d.game, version());
  current_ = std::move(d);
  return source;
}

void Fairness::after_frame() {
  if (!current_ || current_->result || engine_ == nullptr || engine_->screen() == nullptr) {
    return;
  }
  const auto* live = engine_->screen();
  for (const auto& c : live->components()) {
    if (c.type->draw == nullptr) {
      continue;
    }
    auto result = c.type->draw->result(*c.component);
    if (!result) {
      return;
    }
    current_->result = std::move(*result);
    if (current_->ticket) {
      current_->matches = fair::match(*current_->ticket, current_->result->main.span(),
                                      current_->result->bonus.span());
    }
    // The next draw is committed to between frames, before the press that can open it.
    next_due_ = true;
    unreported_ = true;
    return;
  }
}

std::string_view Fairness::ticket_game() const {
  return last_game_ != nullptr ? std::string_view(last_game_->name) : std::string_view();
}

std::string_view Fairness::ticket_title() const {
  return last_game_ != nullptr ? std::string_view(last_title_) : std::string_view();
}

std::optional<host::TicketRules> Fairness::ticket_rules() const {
  if (last_game_ == nullptr) {
    return std::nullopt;
  }
  const auto s = ticket_shape(*game_of(*last_game_));
  return host::TicketRules{s.main, s.bonus, s.main_low, s.main_high, s.bonus_low, s.bonus_high};
}

std::string Fairness::next_commitment() {
  return last_game_ != nullptr ? fair::to_hex(commitment_for(last_game_->name)) : std::string();
}

std::optional<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>
Fairness::kept_ticket() const {
  if (last_game_ == nullptr) {
    return std::nullopt;
  }
  const auto t = ticket(last_game_->name);
  if (!t) {
    return std::nullopt;
  }
  return std::pair{t->main, t->bonus};
}

bool Fairness::keep_ticket(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus,
                           std::string& why) {
  if (last_game_ == nullptr) {
    why = "no game has been opened to pick a ticket for";
    return false;
  }
  fair::Ticket t{{main.begin(), main.end()}, {bonus.begin(), bonus.end()}};
  std::sort(t.main.begin(), t.main.end());
  std::sort(t.bonus.begin(), t.bonus.end());
  return set_ticket(*last_game_, t, why);
}

host::HistorySummary Fairness::history_summary(std::size_t lines) {
  host::HistorySummary s;
  if (!history_) {
    s.note = "This session keeps no history (lotto play keeps it unless --no-history)";
    return s;
  }
  const auto loaded = History(*history_).load();
  s.draws = static_cast<int>(loaded.entries.size());
  for (const auto& e : loaded.entries) {
    for (const std::int32_t n : e.main) {
      if (n >= 0 && n <= 99) {
        if (s.counts.size() <= static_cast<std::size_t>(n)) {
          s.counts.resize(static_cast<std::size_t>(n) + 1, 0);
        }
        ++s.counts[static_cast<std::size_t>(n)];
      }
    }
  }
  for (auto it = loaded.entries.rbegin(); it != loaded.entries.rend() && s.latest.size() < lines;
       ++it) {
    const std::string when =
        it->time.size() >= 16 ? it->time.substr(0, 10) + " " + it->time.substr(11, 5) : it->time;
    std::string line =
        when + "  " + it->shown_game() + "  " + fair::show_numbers(it->main, it->bonus);
    if (it->ticket && it->matches) {
      line += "  " + fair::matches_line(*it->ticket, *it->matches);
    }
    s.latest.push_back(line);
  }
  s.note = !loaded.message.empty() ? loaded.message
           : s.draws == 0          ? std::string("No draw kept yet")
                                   : std::to_string(s.draws) + (s.draws == 1 ? " draw" : " draws") +
                                " kept (the latest " + std::to_string(kHistoryCap) + " are kept)";
  return s;
}

void Fairness::report() {
  if (next_due_ && current_ && current_->result) {
    next_due_ = false;
    commit_next(*current_);
  }
  if (unreported_ && current_) {
    Draw& d = *current_;
    d.reported = true;
    if (!link_base_.empty()) {
      d.link = fair::verify_link(link_base_, d.proof());
    }
    if (on_finished_) {
      on_finished_(d);
    }
  }
  unreported_ = false;
}

std::optional<host::DrawResult> replay_draw(const std::vector<engine::ScreenData>& screens,
                                            std::string_view game, const fair::Secret& secret,
                                            std::string_view input, std::string_view version,
                                            std::string& why) {
  const auto at = std::find_if(screens.begin(), screens.end(),
                               [&](const engine::ScreenData& s) { return s.name == game; });
  if (at == screens.end() || !game_of(*at)) {
    why = "game: this build has no game \"" + std::string(game) + "\"";
    return std::nullopt;
  }
  const Game g = *game_of(*at);
  engine::Engine engine(builtin_types(), screens, seeded(secret, input, game, version));
  engine.open(static_cast<int>(at - screens.begin()));
  const auto component = [&]() -> const host::Component* {
    const engine::LiveComponent* c =
        engine.screen() != nullptr ? engine.screen()->first_of(g.data->type->name) : nullptr;
    return c != nullptr ? c->component.get() : nullptr;
  };
  // A walk on a board that passes the checker ends well within ten minutes of frames.
  constexpr int kMostFrames = 60 * 600;
  for (const std::string_view play : g.trait->plays) {
    engine.invoke(g.data->type->name, play);
    int frames = 0;
    do {
      engine.frame(host::kFixedFrame);
    } while (component() != nullptr && g.trait->busy(*component()) && ++frames < kMostFrames);
  }
  const host::Component* c = component();
  auto result = c != nullptr ? g.trait->result(*c) : std::nullopt;
  if (!result) {
    why = "game: the draw of \"" + std::string(game) + "\" did not finish";
  }
  return result;
}

namespace {

std::string changed_game(const std::vector<engine::ScreenData>& screens, const fair::Proof& p) {
  for (const auto& s : screens) {
    if (s.name != p.game && game_of(s) &&
        fair::commitment(p.secret, s.name, p.version) == p.commitment) {
      return s.name;
    }
  }
  return {};
}

}  // namespace

Verdict verify(const std::vector<engine::ScreenData>& screens, const fair::Proof& p) {
  Verdict v;
  if (p.version != version()) {
    v.message = "version: the draw was made by lotto " + p.version + " and this is lotto " +
                std::string(version()) + ", whose draws may differ; verify it with that version";
    return v;
  }
  const auto at = std::find_if(screens.begin(), screens.end(),
                               [&](const engine::ScreenData& s) { return s.name == p.game; });
  const std::string other = changed_game(screens, p);
  if (at == screens.end() || !game_of(*at)) {
    v.message = "game: this build has no game \"" + p.game + "\"" +
                (other.empty() ? "" : "; the commitment is for " + other);
    return v;
  }
  std::string why;
  const auto result = replay_draw(screens, p.game, p.secret, p.input, p.version, why);
  if (!result) {
    v.message = why;
    return v;
  }
  v.result = *result;
  const std::string drawn = fair::numbers_text(result->main.span(), result->bonus.span());
  if (fair::commitment(p.secret, p.game, p.version) != p.commitment) {
    if (!other.empty()) {
      v.message = "game: changed; the commitment is for " + other + ", not " + p.game;
    } else if (p.numbers && *p.numbers == drawn) {
      // The secret still makes the numbers the reveal showed: the commitment is what changed.
      v.message = "commitment: changed; it is not the one this secret was committed with";
    } else {
      v.message =
          "secret: changed; it does not match the commitment shown before the ticket was given";
    }
    return v;
  }
  if (p.numbers && *p.numbers != drawn) {
    v.message = "input: changed, or the numbers; this secret with input \"" + p.input +
                "\" draws " + drawn + ", not " + *p.numbers;
    return v;
  }
  v.kind = Verdict::Verified;
  v.message = p.game + ": " + fair::show_numbers(result->main.span(), result->bonus.span());
  return v;
}

}  // namespace app
