#include "frontend/view/show.hpp"

#include <algorithm>

namespace window {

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

ShowEvents Show::observe(std::uint64_t screen_load, const Ball* balls, std::size_t count,
                         double seconds) {
  ShowEvents events;
  if (screen_load != load_) {
    load_ = screen_load;
    loaded_at_ = clock_;
    balls_.clear();
    rolling_ = false;
    ticks_.reset();
  }
  clock_ += seconds;
  if (balls_.size() != count) {
    // The balls of a fresh screen, as they first show: nothing has changed yet.
    balls_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      balls_[i].object = balls[i].object;
      balls_[i].text.assign(balls[i].text);
      balls_[i].text.append(balls[i].text2);
    }
    return events;
  }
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
    joined.append(balls[i].text2);
    if (joined == t.text) {
      continue;
    }
    if (is_number(t.text) && is_number(joined)) {
      rolled = true;
      t.pending = false;
    } else {
      t.pending = true;
      t.pending_frame = frame_;
    }
    t.text = joined;
  }
  const bool settled = rolling_ && !rolled;
  for (auto& t : balls_) {
    if (!t.pending || t.pending_frame == frame_) {
      continue;
    }
    t.pending = false;
    if (!rolled && !rolling_) {
      t.glow_at = clock_;
      t.settle_at = clock_;
      events.written = true;
    }
  }
  if (settled) {
    double at = clock_;
    for (auto& t : balls_) {
      t.settle_at = at;
      at += kSettleStagger;
    }
    events.reveal = true;
  }
  if (rolled && ticks_.allow(clock_)) {
    events.tick = true;
  }
  rolling_ = rolled;
  return events;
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
  if (rolling_) {
    return true;
  }
  return std::any_of(balls_.begin(), balls_.end(), [&](const Tracked& t) {
    return (t.settle_at >= 0.0 && clock_ - t.settle_at < kSettleSeconds) ||
           (t.glow_at >= 0.0 && clock_ - t.glow_at < kGlowSeconds);
  });
}

}  // namespace window
