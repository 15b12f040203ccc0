#include "frontend/view/controller.hpp"

#include <string>

#include "frontend/view/catalogue.hpp"

namespace view {

Controller::Controller(app::App& app, Frontend& frontend, Controls controls)
    : app_(app), frontend_(frontend), controls_(controls) {}

Stage Controller::stage() const {
  const Output output = frontend_.output();
  Stage stage;
  stage.output_width = output.width;
  stage.output_height = output.height;
  stage.density = output.density;
  stage.text_scale = output.text_scale;
  stage.show = &show_;
  stage.fairness = &app_.fairness();
  stage.qr_code = controls_.qr_code;
  stage.sound_control = controls_.sound_control;
  stage.muted = frontend_.muted();
  stage.quit_control = controls_.quit_control;
  stage.focus = focus();
  return stage;
}

const Layout& Controller::relayout() {
  build_layout(app_.engine(), app_.ads(), layout_, stage());
  return layout_;
}

std::optional<Focus> Controller::focus() const {
  if (!focus_ || focus_load_ != app_.engine().screen_loads()) {
    return std::nullopt;
  }
  return Focus{focus_->kind, focus_object_};
}

bool Controller::just_opened() const {
  // The first screen follows no other screen, so no press can be carried over to it: it takes
  // the first tap as soon as it is drawn.
  const std::uint64_t loads = app_.engine().screen_loads();
  return loads > 1 && show_.load() == loads && show_.since_load() < kSettleAfterLoad;
}

bool Controller::quiet(bool presented) const {
  return !presented && !presses_.holding() && !animating() && !just_opened() &&
         app_.engine().quiet();
}

int Controller::frames_due(double elapsed_seconds) {
  if (asleep_) {
    asleep_ = false;
    return steps_.wake();
  }
  return steps_.advance(elapsed_seconds);
}

std::optional<int> Controller::turn(int engine_frames) {
  engine::Engine& engine = app_.engine();
  for (int i = 0; i < engine_frames; ++i) {
    engine.frame(loop::FixedStep::step());
    if (engine.exit_code()) {
      return engine.exit_code();
    }
    frontend_.on_show(
        follow_frame(engine, app_.ads(), stage(), loop::FixedStep::step(), layout_, balls_, show_));
  }
  // Owed after every turn, by every frontend: a finished draw goes into the history between
  // frames, never inside one, and a session that forgot it would lose the player's draws.
  app_.fairness().report();
  if (recorder_ != nullptr) {
    recorder_->tick(engine.frame_count());
  }
  relayout();
  return std::nullopt;
}

void Controller::pressed() {
  frontend_.on_press();
  // A press during a reveal also shows the rest of it at once.
  frontend_.on_show(show_.skip());
}

void Controller::close_interstitial() {
  if (app_.ads().close_interstitial() && recorder_ != nullptr) {
    recorder_->ads_close(app_.engine().frame_count());
  }
}

void Controller::activate(const Item& item) {
  if (item.kind() == Item::Kind::Close) {
    close_interstitial();
  } else if (item.kind() == Item::Kind::Mute) {
    frontend_.toggle_mute();
  } else if (item.role() == engine::ButtonRole::Language) {
    // The words change, and nothing the engine holds: no press reaches it or a record, so a
    // session replays the same in whatever language it was played.
    const std::string next = next_language();
    use_language(next);
    frontend_.keep_language(current_language());
    relayout();
  } else if (item.object != nullptr) {
    const std::string name = item.object->name();
    if (recorder_ != nullptr) {
      recorder_->press(app_.engine().frame_count(), name);
    }
    app_.engine().press(name);
  }
  pressed();  // after the press: its sound never holds the press up
}

void Controller::pointer(Phase phase, Point canvas, PressTracker::PointerId id) {
  // Hit-tested against the state as it is now, not as last drawn: a press between frames lands
  // on what the next frame would show.
  relayout();
  const engine::LiveScreen* screen = app_.engine().screen();
  if (phase == Phase::Down) {
    // A tap anywhere during a reveal shows the rest of it at once.
    frontend_.on_show(show_.skip());
    focus_.reset();  // a pointer takes over from the keys; the ring shows only for them
    if (!just_opened()) {
      presses_.down(layout_, screen, canvas, id);
    }
  } else if (phase == Phase::Move) {
    presses_.move(layout_, canvas, id);
  } else if (const auto target = presses_.up(layout_, screen, canvas, id)) {
    for (const Item& item : layout_.items) {
      if (pressable(item) && item.kind() == target->kind &&
          (item.object == nullptr ? target->object.empty()
                                  : item.object->name() == target->object)) {
        activate(item);
        return;
      }
    }
  }
}

void Controller::move_focus(KeyAction action) {
  // Round the screen's pressable things in the order they are laid out, from the focused one
  // (or from before the first, or after the last).
  focus_order(layout_, focus_order_);
  if (focus_order_.empty()) {
    return;
  }
  const auto current = focus();
  const std::size_t n = focus_order_.size();
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (current && focus_of(*focus_order_[i]) == *current) {
      at = i;
    }
  }
  const std::size_t next = action == KeyAction::Next ? (at == n ? 0 : (at + 1) % n)
                                                     : (at == n ? n - 1 : (at + n - 1) % n);
  const Focus f = focus_of(*focus_order_[next]);
  focus_object_ = std::string(f.object);
  focus_ = Focus{f.kind, {}};
  focus_load_ = app_.engine().screen_loads();
}

const Item* Controller::key_target(KeyAction action) const {
  if (action == KeyAction::Press) {
    if (const auto current = focus()) {
      for (const Item& item : layout_.items) {
        // A spent draw button has nothing left to do: the key takes the next step instead. Any
        // other spent button is a choice made (a picked number), which a press takes back as a
        // tap does.
        const auto* button = item.as<Item::Button>();
        if (pressable(item) && focus_of(item) == *current &&
            (button == nullptr || button->state != Item::State::Spent ||
             button->role != engine::ButtonRole::Primary)) {
          return &item;
        }
      }
    }
  }
  // The first fresh button of the role: DRAW, then each walk in turn; once every primary button
  // is spent, the replay, which the layout has made the next step.
  const engine::ButtonRole role = action == KeyAction::Back     ? engine::ButtonRole::Home
                                  : action == KeyAction::Replay ? engine::ButtonRole::Replay
                                                                : engine::ButtonRole::Primary;
  for (const bool next_step : {false, true}) {
    for (const Item& item : layout_.items) {
      const auto* button = item.as<Item::Button>();
      if (button == nullptr || item.object == nullptr) {
        continue;
      }
      const bool wanted = next_step ? action == KeyAction::Press && button->primary &&
                                          button->role == engine::ButtonRole::Replay
                                    : button->role == role && button->state == Item::State::Fresh;
      if (wanted) {
        return &item;
      }
    }
  }
  return nullptr;
}

void Controller::key(KeyAction action) {
  if (action == KeyAction::Fullscreen) {
    frontend_.toggle_fullscreen();
    return;
  }
  if (action == KeyAction::Mute) {
    frontend_.toggle_mute();
    pressed();
    return;
  }
  relayout();
  if (action == KeyAction::Back && layout_.interstitial) {
    pressed();
    close_interstitial();
    return;
  }
  if (action == KeyAction::Next || action == KeyAction::Previous) {
    move_focus(action);
    return;
  }
  if (layout_.interstitial || just_opened() || app_.engine().screen() == nullptr) {
    return;
  }
  if (const Item* item = key_target(action)) {
    activate(*item);  // recorded as a click on the button is: a replay presses it too
  }
}

std::string_view target_name(const Item& item) {
  if (item.kind() == Item::Kind::Close) {
    return "Close";
  }
  if (item.kind() == Item::Kind::Mute) {
    return "Sound";
  }
  return item.object != nullptr ? std::string_view(item.object->name()) : std::string_view();
}

}  // namespace view
