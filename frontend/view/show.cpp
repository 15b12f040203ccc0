#include "frontend/view/show.hpp"

#include <algorithm>

namespace view {

bool RateLimiter::allow(double now) {
  // A hair of slack, so that frames summed in floating point still tick on every fifth frame
  // at 60 a second rather than drifting to every sixth.
  if (has_last_ && now - last_ < interval_ - 1e-9) {
    return false;
  }
  has_last_ = true;
  last_ = now;
  return true;
}

bool is_number(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Show::Tracked* Show::find(const engine::SceneObject* object) {
  for (auto& b : balls_) {
    if (b.object == object) {
      return &b;
    }
  }
  return nullptr;
}

const Show::Tracked* Show::find(const engine::SceneObject* object) const {
  return const_cast<Show*>(this)->find(object);
}

void Show::restart(std::uint64_t screen_load) {
  load_ = screen_load;
  loaded_at_ = clock_;
  balls_.clear();
  rolling_ = false;
  busy_ = false;
  closing_at_ = -1.0;
  chord_at_ = -1.0;
  confetti_at_ = -1.0;
  ticks_.reset();
}

void Show::close(ShowEvents& events) {
  events.chord = true;
  confetti_at_ = confetti_balls_ > 0 ? clock_ : -1.0;
}

std::optional<Show::Confetti> Show::confetti() const {
  if (confetti_at_ < 0.0 || clock_ - confetti_at_ >= kConfettiSeconds) {
    return std::nullopt;
  }
  return Confetti{static_cast<float>(clock_ - confetti_at_), confetti_balls_, confetti_seed_};
}

void Show::come_due(double before, ShowEvents& events) {
  // The settles that come due in this frame, each with its chime; the last closes the reveal.
  for (std::size_t i = 0; i < balls_.size(); ++i) {
    const Tracked& t = balls_[i];
    if (t.settle_at > before && t.settle_at <= clock_ && !t.held.empty()) {
      events.chime = std::max(events.chime, static_cast<int>(t.order));
    }
  }
  for (auto& t : balls_) {
    if (!t.held.empty() && t.settle_at <= clock_) {
      t.held.clear();
    }
  }
  if (chord_at_ >= 0.0 && chord_at_ <= clock_) {
    chord_at_ = -1.0;
    close(events);
  }
}

bool Show::follow_texts(const Ball* balls, std::size_t count) {
  // A number replaced by another number is a roll: a walk writes each label once, over its
  // placeholder. Any other change is a write, which counts once the next frame has left it
  // alone; the first frame of a roll also writes over the placeholders and is taken back so.
  ++frame_;
  bool rolled = false;
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) {
    Tracked& t = balls_[i];
    t.object = balls[i].object;
    joined.assign(balls[i].text);
    joined.append(balls[i].pair);
    t.bonus = balls[i].bonus;
    t.x = balls[i].x;
    if (joined == t.text) {
      continue;
    }
    t.before = t.text;
    if (is_number(t.text) && is_number(joined)) {
      rolled = true;
      t.pending = false;
    } else {
      t.pending = true;
      t.pending_frame = frame_;
    }
    t.text = joined;
  }
  return rolled;
}

void Show::confirm_writes(bool rolled, ShowEvents& events) {
  for (auto& t : balls_) {
    if (!t.pending || t.pending_frame == frame_) {
      continue;
    }
    t.pending = false;
    if (!rolled && !rolling_) {
      if (t.bonus && closing_at_ > clock_) {
        // The walk's bonus pair, written with its last digit: it glows and settles as the walk
        // closes, with the chord.
        t.glow_at = closing_at_;
        t.settle_at = closing_at_;
        continue;
      }
      t.glow_at = clock_;
      t.settle_at = clock_;
      events.written = true;
    }
  }
}

void Show::reveal(ShowEvents& events) {
  // Left to right, main numbers first, then the bonus ones; each waits with the number the
  // roll left on it. The first settles now.
  order_.clear();
  for (std::size_t i = 0; i < balls_.size(); ++i) {
    order_.push_back(i);
  }
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    if (balls_[a].bonus != balls_[b].bonus) {
      return !balls_[a].bonus;
    }
    return balls_[a].x < balls_[b].x;
  });
  for (std::size_t k = 0; k < order_.size(); ++k) {
    Tracked& t = balls_[order_[k]];
    t.order = k;
    t.settle_at = clock_ + static_cast<double>(k) * kSettleStagger;
    if (k > 0) {
      t.held = t.before;
    }
  }
  events.reveal = true;
  events.chime = 0;
  if (order_.size() <= 1) {
    close(events);
  } else {
    chord_at_ = clock_ + static_cast<double>(order_.size() - 1) * kSettleStagger;
  }
}

ShowEvents Show::observe(std::uint64_t screen_load, const Ball* balls, std::size_t count,
                         double seconds, bool busy) {
  ShowEvents events;
  if (screen_load != load_) {
    restart(screen_load);
  }
  const double before = clock_;
  clock_ += seconds;
  come_due(before, events);
  const bool walk_ended = busy_ && !busy && !rolling_;
  busy_ = busy;
  if (balls_.size() != count) {
    // The balls of a fresh screen, as they first show: nothing has changed yet.
    balls_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      balls_[i].object = balls[i].object;
      balls_[i].text.assign(balls[i].text);
      balls_[i].text.append(balls[i].pair);
      balls_[i].bonus = balls[i].bonus;
      balls_[i].x = balls[i].x;
    }
    return events;
  }
  if (walk_ended) {
    // The walk's last digit is in: its bonus pair (written with it) glows a moment later, with
    // the chord that closes the walk.
    closing_at_ = clock_ + kCloseDelay;
    chord_at_ = closing_at_;
  }
  const bool rolled = follow_texts(balls, count);
  const bool settled = rolling_ && !rolled;
  confirm_writes(rolled, events);
  if (settled) {
    reveal(events);
  }
  if (rolled && ticks_.allow(clock_)) {
    events.tick = true;
  }
  rolling_ = rolled;
  return events;
}

ShowEvents Show::skip() {
  ShowEvents events;
  if (!revealing()) {
    return events;
  }
  for (auto& t : balls_) {
    if (!t.held.empty()) {
      t.held.clear();
      t.settle_at = clock_;
      if (t.glow_at > clock_) {
        t.glow_at = clock_;
      }
    }
  }
  chord_at_ = -1.0;
  closing_at_ = -1.0;
  close(events);
  return events;
}

bool Show::revealing() const {
  return std::any_of(balls_.begin(), balls_.end(),
                     [](const Tracked& t) { return !t.held.empty(); }) ||
         chord_at_ >= 0.0;
}

const std::string* Show::held(const engine::SceneObject* ball) const {
  const Tracked* t = find(ball);
  return t != nullptr && !t->held.empty() ? &t->held : nullptr;
}

float Show::settle(const engine::SceneObject* ball) const {
  const Tracked* t = find(ball);
  if (t == nullptr || t->settle_at < 0.0) {
    return 0.0f;
  }
  const double p = (clock_ - t->settle_at) / kSettleSeconds;
  if (p < 0.0) {
    return 1.0f;  // waiting for its turn: still up, as the roll left it
  }
  return p >= 1.0 ? 0.0f : static_cast<float>(1.0 - p);
}

float Show::glow(const engine::SceneObject* ball) const {
  const Tracked* t = find(ball);
  if (t == nullptr || t->glow_at < 0.0) {
    return 0.0f;
  }
  const double p = (clock_ - t->glow_at) / kGlowSeconds;
  return p < 0.0 || p >= 1.0 ? 0.0f : static_cast<float>(1.0 - p);
}

bool Show::animating() const {
  if (rolling_ || revealing() || confetti()) {
    return true;
  }
  return std::any_of(balls_.begin(), balls_.end(), [&](const Tracked& t) {
    return (t.settle_at >= 0.0 && clock_ - t.settle_at < kSettleSeconds) ||
           (t.glow_at >= 0.0 && clock_ - t.glow_at < kGlowSeconds);
  });
}

}  // namespace view
