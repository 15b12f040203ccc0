#include "app/fairness.hpp"

#include <algorithm>
#include <random>

#include "app/builtin_types.hpp"
#include "app/history.hpp"
#include "draw/pool.hpp"
#include "host/frame.hpp"

namespace app {

// This string goes into both the seed and the commitment, so a proof can only be checked by a
// build that reports the same version.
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

// A screen is a game when one of its components has a type with a draw trait; the first such
// component wins. The result points into the screen's data, so the screen must outlive it.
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

// A kept draw's time as the History screen shows it: "2026-12-25 04:30" from the form the
// history writes; any other text, as a file edited by hand may hold, at most 16 characters of
// it, cut between characters and never inside one, so the screen's text stays UTF-8.
std::string shown_time(const std::string& time) {
  const bool ours = time.size() >= 16 && time[10] == 'T' &&
                    std::all_of(time.begin(), time.begin() + 16,
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ours) {
    return time.substr(0, 10) + " " + time.substr(11, 5);
  }
  std::size_t end = 0;
  for (int characters = 0; end < time.size() && characters < 16; ++characters) {
    ++end;
    while (end < time.size() && (static_cast<unsigned char>(time[end]) & 0xc0u) == 0x80u) {
      ++end;
    }
  }
  return time.substr(0, end);
}

// The value a field holds before the creation step: authored, else its initialiser, else 0.
std::int32_t int_value(const engine::ComponentData& data, std::string_view field) {
  for (const auto& v : data.values) {
    if (v.field->name == field) {
      // A stored value of another type is passed over, not converted, and the search goes on to
      // the declared initialiser.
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

std::unique_ptr<engine::RandomSource> seeded(const std::array<std::uint32_t, 8>& words) {
  std::seed_seq seeds(words.begin(), words.end());
  return std::make_unique<engine::TwisterSource>(seeds);
}

fair::Commit commit_of(const Draw& d) {
  return fair::Commit{fair::Format::Ruled, d.game, version(), d.rules, d.derived};
}

}  // namespace

// The trait holds field names, not numbers: the limits are read from this screen's component, so
// two screens of one type can have different ranges. Main numbers start at 1, and so do bonus
// numbers when the trait names no field for their lower limit.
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

fair::Rules rules_of(const Game& game) {
  fair::Rules r;
  r.type = game.data->type->name;
  for (const host::PoolRule& pool : game.trait->pools) {
    r.pools.push_back(fair::PoolRules{std::string(pool.name),
                                      pool.low.empty() ? 1 : int_value(*game.data, pool.low),
                                      int_value(*game.data, pool.high), pool.slots, pool.shown});
  }
  return r;
}

fair::Proof Draw::proof() const {
  fair::Proof p;
  p.format = fair::Format::Ruled;
  p.game = game;
  p.version = std::string(version());
  p.rules = fair::rules_name(rules);
  p.derived = derived;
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
  // The engine keeps callbacks that use this object, so it must stay alive and in place for as
  // long as the engine can call them. A scripted session never gets this far, so no Draw is ever
  // made for it.
  engine.set_player(this);
  engine.set_opening([this](const engine::ScreenData& s) { return opening(s); });
  engine.set_after_frame([this] { after_frame(); });
}

Fairness::Pending Fairness::take_secret() {
  Pending p;
  const std::uint64_t n = openings_++;
  p.how = how_;
  std::optional<fair::Secret> given;
  if (!queued_.empty()) {
    given = queued_.front();
    queued_.erase(queued_.begin());
  } else if (how_ == Secrets::Derived && read_ahead_) {
    given = read_ahead_();
  }
  if (given) {
    // A record's secret: it was fresh when the recorded session took it.
    p.secret = *given;
    p.how = Secrets::Fresh;
  } else if (how_ == Secrets::Derived) {
    p.secret = fair::derived_secret(session_seed_, n);
    p.derived = fair::Derivation{session_seed_, n};
  } else {
    p.secret = fair::fresh_secret();
    if (on_secret_) {
      held_.push_back(Held{p.secret});
    }
  }
  p.shown_at = clock_();
  return p;
}

void Fairness::release(const fair::Secret& secret) {
  for (Held& h : held_) {
    if (!h.released && h.secret == secret) {
      h.released = true;
      break;
    }
  }
  // Told in the order they were taken, which is the order a replay takes them in.
  std::size_t told = 0;
  while (told < held_.size() && held_[told].released) {
    if (on_secret_) {
      on_secret_(held_[told].secret);
    }
    ++told;
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(told));
}

void Fairness::release_secrets() {
  for (Held& h : held_) {
    h.released = true;
  }
  if (!held_.empty()) {
    release(held_.back().secret);
  }
}

fair::Digest Fairness::rules_for(std::string_view game) const {
  if (engine_ != nullptr) {
    const engine::ScreenData* screen = engine_->screen_data(engine_->find_screen(game));
    if (screen != nullptr) {
      if (const auto g = game_of(*screen)) {
        return fair::rules_digest(rules_of(*g));
      }
    }
  }
  return {};
}

fair::Digest Fairness::commitment_of(std::string_view game, const Pending& p) const {
  return fair::commitment(
      p.secret, fair::Commit{fair::Format::Ruled, game, version(), rules_for(game), p.derived});
}

fair::Digest Fairness::commitment_for(std::string_view game) {
  auto it = pending_.find(game);
  if (it == pending_.end()) {
    it = pending_.emplace(std::string(game), take_secret()).first;
  }
  return commitment_of(game, it->second);
}

void Fairness::commit_next(Draw& d) { d.next_commitment = commitment_for(d.game); }

std::optional<std::uint64_t> Fairness::confirm_value(const Pending& pending) {
  if (!confirms_.empty()) {
    const std::uint64_t ms = std::min(confirms_.front(), fair::kMostConfirm);
    confirms_.erase(confirms_.begin());
    return ms;
  }
  if (how_ != Secrets::Fresh) {
    return std::nullopt;  // a record made before draws took a confirming value
  }
  const std::uint64_t now = clock_();
  // A player who waits more than a day gives a day: a proof's input has one bounded spelling.
  const std::uint64_t ms =
      std::min(now >= pending.shown_at ? now - pending.shown_at : 0, fair::kMostConfirm);
  if (on_confirm_) {
    on_confirm_(ms);
  }
  return ms;
}

engine::Result<void> Fairness::set_ticket(const engine::ScreenData& screen,
                                          const fair::Ticket& ticket) {
  const auto game = game_of(screen);
  if (!game) {
    return engine::Problem::of(engine::Code::NotAGame).with("screen", screen.name);
  }
  if (std::string why; !fair::check_ticket(ticket, ticket_shape(*game), why)) {
    return engine::Problem::said({}, {}, std::move(why));
  }
  tickets_[screen.name] = ticket;
  return {};
}

std::optional<fair::Ticket> Fairness::ticket(std::string_view game) const {
  const auto it = tickets_.find(game);
  if (it == tickets_.end()) {
    return std::nullopt;
  }
  return it->second;
}

std::unique_ptr<engine::RandomSource> Fairness::opening(const engine::ScreenData& screen) {
  if (current_) {
    // Revealed, or left before its reveal: the draw's input was given, so its secret tells
    // nothing about a draw still to be played.
    release(current_->secret);
  }
  current_.reset();
  unreported_ = false;
  next_due_ = false;
  const auto game = game_of(screen);
  if (!game) {
    return nullptr;
  }
  last_game_ = &screen;
  last_title_ = game_title(screen);
  Draw d;
  d.game = screen.name;
  d.title = last_title_;
  // A commitment shown for this game is its next draw's, in fresh and seeded sessions alike.
  std::optional<Pending> pending;
  if (const auto it = pending_.find(screen.name); it != pending_.end()) {
    pending = it->second;
    pending_.erase(it);
  }
  const Pending p = pending ? *pending : take_secret();
  d.secret = p.secret;
  d.how = p.how;
  d.derived = p.derived;
  d.rules = fair::rules_digest(rules_of(*game));
  d.commitment = fair::commitment(d.secret, commit_of(d));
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
  auto source = seeded(
      fair::draw_seed(d.secret, fair::input_text(fair::Input{d.ticket, d.confirm}), commit_of(d)));
  current_ = std::move(d);
  return source;
}

void Fairness::after_frame() {
  // Once a result is stored this does nothing until the next opening, so a draw is picked up once
  // however many frames follow.
  if (!current_ || current_->result || engine_ == nullptr || engine_->screen() == nullptr) {
    return;
  }
  const auto* live = engine_->screen();
  for (const auto& c : live->components()) {
    if (c.type->draw == nullptr) {
      continue;
    }
    auto result = c.type->draw->result(*c.component);
    // The first component with a draw trait stands for the screen, as in game_of; with no result
    // yet, the next frame asks again.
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
  // The dereference relies on opening, which sets last_game_ only after game_of has found a game
  // on that screen.
  const auto s = ticket_shape(*game_of(*last_game_));
  return host::TicketRules{s.main, s.bonus, s.main_low, s.main_high, s.bonus_low, s.bonus_high};
}

// More than a getter: the first call for a game may take a secret and start its confirming time.
// Later calls return the same commitment until that game opens.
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
  auto kept = set_ticket(*last_game_, t);
  if (!kept) {
    why = kept.problem().text();
  }
  return kept.ok();
}

host::HistorySummary Fairness::history_summary() {
  host::HistorySummary s;
  if (!history_) {
    s.note = "This session keeps no history";
    return s;
  }
  const auto loaded = History(*history_).load();
  s.draws = static_cast<int>(loaded.entries.size());
  // Game by game, in the order of each game's latest draw; each game's draws latest first.
  std::vector<std::string> names;
  const auto better = [](const fair::Matches& a, const fair::Matches& b) {
    return a.main != b.main ? a.main > b.main : a.bonus > b.bonus;
  };
  std::vector<std::optional<fair::Matches>> bests;
  for (auto it = loaded.entries.rbegin(); it != loaded.entries.rend(); ++it) {
    const auto at = std::find(names.begin(), names.end(), it->game);
    const auto i = static_cast<std::size_t>(at - names.begin());
    if (at == names.end()) {
      names.push_back(it->game);
      s.games.emplace_back();
      bests.emplace_back();
      host::HistoryGame& g = s.games.back();
      g.title = it->shown_game();
      g.low = 0;
      g.high = 0;
      const engine::ScreenData* screen =
          engine_ != nullptr ? engine_->screen_data(engine_->find_screen(it->game)) : nullptr;
      if (screen != nullptr) {
        if (const auto game = game_of(*screen)) {
          const auto shape = ticket_shape(*game);
          g.low = shape.main_low;
          g.high = shape.main_high;
        }
      }
    }
    host::HistoryGame& g = s.games[i];
    std::string ticket;
    if (it->ticket && it->matches) {
      ticket = "Ticket " + fair::show_numbers(it->ticket->main, it->ticket->bonus) + ": " +
               fair::matches_line(*it->ticket, *it->matches);
      if (!bests[i] || better(*it->matches, *bests[i])) {
        bests[i] = it->matches;
        g.best = "Best result: " + fair::matches_line(*it->ticket, *it->matches);
      }
    }
    g.rows.push_back(shown_time(it->time) + "  " + fair::show_numbers(it->main, it->bonus));
    g.tickets.push_back(std::move(ticket));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    host::HistoryGame& g = s.games[i];
    std::vector<std::int32_t> drawn;
    for (const auto& e : loaded.entries) {
      if (e.game == names[i]) {
        for (const std::int32_t n : e.main) {
          if (n >= 0 && n <= 99) {
            drawn.push_back(n);
          }
        }
      }
    }
    // A game the build no longer has: the range its draws span, from 1 (or 0 when drawn).
    if (g.high <= g.low) {
      g.low = std::find(drawn.begin(), drawn.end(), 0) != drawn.end() ? 0 : 1;
      g.high = drawn.empty() ? g.low + 1 : *std::max_element(drawn.begin(), drawn.end()) + 1;
    }
    g.counts.assign(static_cast<std::size_t>(g.high - g.low), 0);
    for (const std::int32_t n : drawn) {
      if (n >= g.low && n < g.high) {
        ++g.counts[static_cast<std::size_t>(n - g.low)];
      }
    }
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
    d.link = fair::check_link(link_base_, d.proof());
    if (on_finished_) {
      on_finished_(d);
    }
    release(d.secret);
    if (on_kept_) {
      on_kept_();
    }
  }
  unreported_ = false;
}

engine::Result<host::DrawResult> replay_draw(const std::vector<engine::ScreenData>& screens,
                                             std::string_view game,
                                             const std::array<std::uint32_t, 8>& seed) {
  const auto at = std::find_if(screens.begin(), screens.end(),
                               [&](const engine::ScreenData& s) { return s.name == game; });
  if (at == screens.end() || !game_of(*at)) {
    return engine::Problem::of(engine::Code::NotAGame).with("screen", std::string(game));
  }
  const Game g = *game_of(*at);
  engine::Engine engine(builtin_types(), screens, seeded(seed));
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
    return engine::Problem::of(engine::Code::DrawUnfinished).with("screen", std::string(game));
  }
  return *result;
}

std::optional<host::DrawResult> computed_draw(const Game& game,
                                              const std::array<std::uint32_t, 8>& seed) {
  const auto& pools = game.trait->pools;
  if (pools.size() > draw::kMostPools) {
    return std::nullopt;
  }
  std::array<draw::PoolPlan, draw::kMostPools> plans{};
  for (std::size_t i = 0; i < pools.size(); ++i) {
    const host::PoolRule& pool = pools[i];
    plans[i] = draw::PoolPlan{pool.low.empty() ? 1 : int_value(*game.data, pool.low),
                              int_value(*game.data, pool.high), pool.slots, pool.shown, pool.bonus};
  }
  std::seed_seq seeds(seed.begin(), seed.end());
  engine::TwisterSource source(seeds);
  return draw::draw_numbers(
      std::span<const draw::PoolPlan>(plans.data(), pools.size()),
      [&](std::int32_t low, std::int32_t high) { return source.draw(low, high); });
}

namespace {

fair::Commit commit_for(const fair::Proof& p, std::string_view game, const Game& g) {
  fair::Commit w{p.format, game, p.version, {}, p.derived};
  if (p.format == fair::Format::Ruled) {
    w.rules = fair::rules_digest(rules_of(g));
  }
  return w;
}

std::string changed_game(const std::vector<engine::ScreenData>& screens, const fair::Proof& p) {
  for (const auto& s : screens) {
    const auto g = game_of(s);
    if (s.name != p.game && g &&
        fair::commitment(p.secret, commit_for(p, s.name, *g)) == p.commitment) {
      return s.name;
    }
  }
  return {};
}

// The numbers as a proof of its format shows them: an older proof, made before a short pool
// drew on, shows a number drawn after the slots as missing.
host::DrawResult as_shown(host::DrawResult r, fair::Format format) {
  if (format == fair::Format::Old) {
    for (std::size_t i = 0; i < r.main.size(); ++i) {
      if ((r.main_drawn_on >> i) & 1u) {
        r.main[i] = host::kMissingNumber;
      }
    }
    for (std::size_t i = 0; i < r.bonus.size(); ++i) {
      if ((r.bonus_drawn_on >> i) & 1u) {
        r.bonus[i] = host::kMissingNumber;
      }
    }
  }
  return r;
}

}  // namespace

Verdict verify(const std::vector<engine::ScreenData>& screens, const fair::Proof& p) {
  Verdict v;
  v.game = p.game;
  v.made_by = p.version;
  v.rules = p.rules;
  v.input = p.input;
  const auto refused = [&](Verdict::Why why) {
    v.why = why;
    return v;
  };
  // The older format is 0.2.0's, whose scheme this program still makes to the bit: its proofs
  // verify here whatever this program's version.
  const bool old_release = p.format == fair::Format::Old && p.version == "0.2.0";
  if (p.version != version() && !old_release) {
    return refused(Verdict::Why::OtherVersion);
  }
  const auto at = std::find_if(screens.begin(), screens.end(),
                               [&](const engine::ScreenData& s) { return s.name == p.game; });
  if (at == screens.end() || !game_of(*at)) {
    v.other = changed_game(screens, p);
    return refused(Verdict::Why::NoSuchGame);
  }
  const Game g = *game_of(*at);
  const fair::Commit w = commit_for(p, p.game, g);
  const bool committed = fair::commitment(p.secret, w) == p.commitment;
  // Another game's commitment is looked for only where this game's does not hold: a secret
  // committed for one game is not also committed for another.
  v.other = committed ? std::string() : changed_game(screens, p);
  if (!v.other.empty()) {
    return refused(Verdict::Why::GameChanged);
  }
  // The rules next: under other rules a ticket may no longer fit, and the input is not to blame.
  if (p.format == fair::Format::Ruled && fair::rules_name(w.rules) != p.rules) {
    v.build_rules = fair::rules_name(w.rules);
    return refused(Verdict::Why::RulesChanged);
  }
  if (!fair::parse_canonical_input(p.input, ticket_shape(g), v.input_problem)) {
    return refused(Verdict::Why::BadInput);
  }
  if (p.derived && fair::derived_secret(p.derived->seed, p.derived->opening) != p.secret) {
    v.seed = p.derived->seed;
    v.opening = p.derived->opening;
    return refused(Verdict::Why::SecretNotSeeded);
  }
  // The numbers from the seed by the draw's own rules: nothing is rolled, shown or played.
  const auto result = computed_draw(g, fair::draw_seed(p.secret, p.input, w));
  if (!result) {
    return refused(Verdict::Why::DidNotFinish);
  }
  v.result = as_shown(*result, p.format);
  v.drawn = fair::numbers_text(v.result.main.span(), v.result.bonus.span());
  v.shown = p.numbers.value_or("");
  if (!committed) {
    // The secret still making the numbers the reveal showed: the commitment is what changed.
    return refused(p.numbers && *p.numbers == v.drawn ? Verdict::Why::CommitmentChanged
                                                      : Verdict::Why::SecretChanged);
  }
  if (p.numbers && *p.numbers != v.drawn) {
    return refused(Verdict::Why::NumbersDiffer);
  }
  v.kind = Verdict::Verified;
  // What the verdict shows, and no more: whoever saw the commitment before giving the input
  // knows these numbers were not chosen for it.
  v.shows = p.format == fair::Format::Old ? Verdict::Shows::Older
            : p.derived                   ? Verdict::Shows::Seeded
                                          : Verdict::Shows::Committed;
  return v;
}

}  // namespace app
