/*
 * Runs a session over a build list of screens: it turns one screen's data into live objects and
 * components, steps them frame by frame, and routes presses and invokes to their operations. A
 * load asked for by a component passes through request(), which leaves either pending_ or refused_
 * set, not both; the next frame() reports the refusal or makes the switch. open() skips that wait
 * and switches at once. Both paths meet in switch_to(), which tears down the old screen, builds
 * the new one with instantiate(), then wakes and starts its components. Raw pointers link objects,
 * components and buttons, so the order of building and teardown matters.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <iostream>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/echo.hpp"

namespace engine {

// Scans in screen-data order, so when two objects share a name the earlier one is returned; null
// when none has it.
SceneObject* LiveScreen::find(std::string_view object_name) const {
  for (auto* object : objects_) {
    if (object->name() == object_name) {
      return object;
    }
  }
  return nullptr;
}

// Components are stored object by object, so the first match is the one on the earliest object
// carrying that type.
const LiveComponent* LiveScreen::first_of(std::string_view type) const {
  for (const auto& c : components_) {
    if (c.type->name == type) {
      return &c;
    }
  }
  return nullptr;
}

namespace {

// Makes no adverts: every handle is empty and nothing is ever loaded.
class NoAds final : public AdBackend {
 public:
  void initialize(std::string_view) override {}
  host::AdHandle create_banner(std::string_view, host::AdSize, host::AdPosition) override {
    return host::kNoAd;
  }
  host::AdHandle create_interstitial(std::string_view) override { return host::kNoAd; }
  void load(host::AdHandle, const host::AdRequest&) override {}
  void show_banner(host::AdHandle) override {}
  void destroy_banner(host::AdHandle) override {}
  bool is_interstitial_loaded(host::AdHandle) override { return false; }
  void show_interstitial(host::AdHandle) override {}
  void destroy_interstitial(host::AdHandle) override {}
  void advance(float) override {}
  void screen_closed() override {}
  [[nodiscard]] bool quiet() const override { return true; }
};

// Stateless, so engines can share it; it keeps ads_ non-null from construction until set_ads()
// replaces it.
NoAds no_ads;

}  // namespace

// Opens no screen. The registry is held by reference and must outlive the engine, and `random`
// must not be null, since draws and failure checks dereference it untested.
Engine::Engine(const Registry& registry, std::vector<ScreenData> build,
               std::unique_ptr<RandomSource> random)
    : registry_(registry),
      build_(std::move(build)),
      random_(std::move(random)),
      errors_(&std::cerr),
      ads_(&no_ads) {}

Engine::~Engine() {
  // Components go before the objects they point into.
  if (screen_) {
    screen_->components_.clear();
  }
}

int Engine::find_screen(std::string_view name) const {
  for (std::size_t i = 0; i < build_.size(); ++i) {
    if (build_[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Result<int> Engine::resolve(std::string_view name) const {
  const int index = find_screen(name);
  if (index < 0) {
    return Problem::of(Code::NoSuchScreen).with("screen", std::string(name));
  }
  return index;
}

// With three screens, 0 to 2 pass, while -1 and 3 give a problem that carries both the index and
// the count.
Result<int> Engine::resolve(int build_index) const {
  if (build_index < 0 || static_cast<std::size_t>(build_index) >= build_.size()) {
    return Problem::of(Code::NoBuildIndex)
        .with("index", std::to_string(build_index))
        .with("screens", std::to_string(build_.size()));
  }
  return build_index;
}

std::string Engine::staying_on() const {
  return "staying on " + (screen_ ? "\"" + screen_->name() + "\"" : std::string("no screen"));
}

// With three screens and `from` 1 the flags become false, true, true. A second call replaces the
// earlier flags and check.
void Engine::defer_screens(std::size_t from, Check check) {
  unchecked_.assign(build_.size(), false);
  for (std::size_t i = from; i < build_.size(); ++i) {
    unchecked_[i] = true;
  }
  check_ = std::move(check);
}

const ScreenData* Engine::screen_data(int build_index) {
  if (build_index < 0 || static_cast<std::size_t>(build_index) >= build_.size()) {
    return nullptr;
  }
  const auto i = static_cast<std::size_t>(build_index);
  // unchecked_ stays empty until defer_screens() is called, so its size is tested before it is
  // indexed.
  if (i < unchecked_.size() && unchecked_[i]) {
    // After one failed check no other deferred screen is tried, but screens already read are still
    // handed out.
    if (broken_) {
      return nullptr;
    }
    auto checked = check_(i);
    if (!checked) {
      broken_ = true;
      return nullptr;
    }
    // In place: the open screen points into the build, which no check moves.
    build_[i] = std::move(*checked);
    // Cleared only once the data is in place, so a screen that passed is not checked again.
    unchecked_[i] = false;
  }
  return &build_[i];
}

bool Engine::open(std::string_view name) { return open_now(resolve(name)); }

bool Engine::open(int build_index) { return open_now(resolve(build_index)); }

bool Engine::open_now(const Result<int>& index) {
  if (!index) {
    *errors_ << printable("lotto: " + index.problem().text() + "; " + staying_on()) << "\n";
    return false;
  }
  return switch_to(*index);
}

// Queues a load and touches no live object, so a component can call it from its own step without
// being destroyed under its own call.
void Engine::request(Result<int> index) {
  // Read before superseded() clears refused_. If load 1 is pending and two bad names follow, the
  // first refusal records 1 as cancelled and the second inherits it, so the final report still
  // names screen 1.
  const std::optional<int> cancelled = pending_   ? pending_
                                       : refused_ ? refused_->cancelled
                                                  : std::nullopt;
  superseded();
  if (index) {
    pending_ = *index;
    return;
  }
  // The last load asked for wins, a refused one too: it cancels a load asked for before it, and
  // the screen stays as it is. Said when the next frame comes, since a later load may still
  // take its place.
  refused_ = Refused{std::move(index).problem(), cancelled};
  pending_.reset();
}

void Engine::superseded() {
  if (refused_) {
    *errors_ << printable("lotto: " + refused_->why.text()) << "; a later load takes its place\n";
    refused_.reset();
  }
}

void Engine::report_refused() {
  if (!refused_) {
    return;
  }
  *errors_ << printable("lotto: " + refused_->why.text() + "; " + staying_on());
  if (refused_->cancelled) {
    *errors_ << " (the load of \"" << build_[static_cast<std::size_t>(*refused_->cancelled)].name
             << "\" asked for before it is cancelled)";
  }
  *errors_ << "\n";
  refused_.reset();
}

// The old screen is torn down only after the new data is known to be good, so a failed check
// returns false with the open screen intact.
bool Engine::switch_to(int build_index) {
  superseded();
  // Cleared before awake and start run, so a load they ask for survives to the next frame.
  pending_.reset();
  if (screen_data(build_index) == nullptr) {
    return false;
  }
  if (screen_) {
    // Single mode: the open screen and all of its components are gone before the new one exists.
    screen_->stepping_.clear();
    screen_->components_.clear();
    screen_.reset();
    ads_->screen_closed();
  }
  if (opening_) {
    // An empty answer keeps the current source. The swap comes before instantiate(), so the new
    // screen's first draw already uses the new one.
    if (auto own = opening_(build_[static_cast<std::size_t>(build_index)])) {
      random_ = std::move(own);
    }
  }
  screen_ = instantiate(build_index);
  // Counted before any component runs, so an opening cut short by a random failure counts too, and
  // returns true.
  ++loads_;
  // A random source that has failed answers its low bound: nothing after the step that asked
  // runs on it, and the frontend stops at the failure (random_failure()).
  for (auto& c : screen_->components_) {
    c.component->awake(*this);
    if (random_->failure()) {
      return true;
    }
  }
  for (auto& c : screen_->components_) {
    c.component->start(*this);
    if (random_->failure()) {
      return true;
    }
  }
  return true;
}

// Builds in passes: all objects, then components with their fields, then buttons. A field or
// button can therefore name an object that comes later in the data. The index must already have
// passed screen_data().
std::unique_ptr<LiveScreen> Engine::instantiate(int build_index) {
  const ScreenData& data = build_[static_cast<std::size_t>(build_index)];
  auto screen = std::make_unique<LiveScreen>(data, build_index);
  screen->objects_.reserve(data.objects.size());
  for (const auto& od : data.objects) {
    // A parent is looked up among the objects made so far, so its index must be lower than the
    // child's; a negative index makes a root.
    SceneObject* parent =
        od.parent >= 0 ? screen->objects_[static_cast<std::size_t>(od.parent)] : nullptr;
    auto object = std::make_shared<SceneObject>(
        od.name, parent, od.position,
        host::from_euler_degrees(od.rotation.x, od.rotation.y, od.rotation.z));
    if (od.label) {
      object->label.emplace(od.label->text);
    }
    // Taken before the shared pointer is moved away. Roots are owned by the screen and children
    // handed to their parent, while objects_ only observes.
    screen->objects_.push_back(object.get());
    if (parent != nullptr) {
      parent->add_child(std::move(object));
    } else {
      screen->roots_.push_back(std::move(object));
    }
  }
  // References by name are found through one index, so that a screen of many objects opens in
  // time linear in its size; the first object of a name is the one named, as find() finds it.
  std::unordered_map<std::string_view, SceneObject*> by_name;
  by_name.reserve(data.objects.size());
  for (std::size_t i = 0; i < data.objects.size(); ++i) {
    // emplace leaves an existing key alone, which is what makes the first object of a name win.
    // The keys are views into the screen data, not copies.
    by_name.emplace(data.objects[i].name, screen->objects_[i]);
  }
  const auto named = [&](const std::string& name) {
    const auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
  };
  for (std::size_t i = 0; i < data.objects.size(); ++i) {
    for (const auto& cd : data.objects[i].components) {
      LiveComponent live{cd.type->create(), cd.type, screen->objects_[i]};
      live.component->attach(*live.carrier);
      // Declared initial values go in first, so the screen's own values below override them; a
      // monostate means the declaration gives none, and the field is left as create() made it.
      for (const auto& field : cd.type->fields) {
        std::visit(
            [&](const auto& initial) {
              using T = std::decay_t<decltype(initial)>;
              if constexpr (!std::is_same_v<T, std::monostate>) {
                host::field_ref<T>(*live.component, field) = initial;
              }
            },
            field.initial);
      }
      for (const auto& value : cd.values) {
        const host::FieldDecl& field = *value.field;
        switch (field.type) {
          case host::FieldType::Int:
            host::field_ref<std::int32_t>(*live.component, field) =
                std::get<std::int32_t>(value.value);
            break;
          case host::FieldType::Float:
            host::field_ref<float>(*live.component, field) = std::get<float>(value.value);
            break;
          case host::FieldType::Bool:
            host::field_ref<bool>(*live.component, field) = std::get<bool>(value.value);
            break;
          // Label and object values are stored as names and become pointers here. A label field
          // needs its name to match an object that has a label, because the result is dereferenced
          // directly.
          case host::FieldType::Label: {
            SceneObject* target = named(std::get<std::string>(value.value));
            host::field_ref<host::Label*>(*live.component, field) = &*target->label;
            break;
          }
          case host::FieldType::Object:
            host::field_ref<host::Object*>(*live.component, field) =
                named(std::get<std::string>(value.value));
            break;
        }
      }
      if (cd.type->has_frame_step) {
        // Stays valid after the move below, since moving the unique_ptr does not move the
        // component it owns.
        screen->stepping_.push_back(live.component.get());
      }
      screen->components_.push_back(std::move(live));
    }
  }
  // Components are made object by object, so each carrier's are side by side from here.
  std::unordered_map<const SceneObject*, std::size_t> first_component;
  for (std::size_t c = 0; c < screen->components_.size(); ++c) {
    // Keeps the lowest index per carrier: carriers A, A, B give A 0 and B 2.
    first_component.emplace(screen->components_[c].carrier, c);
  }
  for (std::size_t i = 0; i < data.objects.size(); ++i) {
    const auto& bd = data.objects[i].button;
    if (!bd) {
      continue;
    }
    // The carrier's own components, in order: the first of the type is the one called.
    SceneObject* target = named(bd->object);
    const auto carried = first_component.find(target);
    // Starts at the target's first component and stops when the carrier changes; with A, A, B and
    // target A it looks at 0 and 1. A target without components starts at the end, so the loop
    // does not run. Without a match the button stays unset and press() answers NoSuchButton.
    for (std::size_t c = carried == first_component.end() ? screen->components_.size()
                                                          : carried->second;
         c < screen->components_.size() && screen->components_[c].carrier == target; ++c) {
      if (screen->components_[c].type == bd->type) {
        const auto& live = screen->components_[c];
        screen->objects_[i]->button = Button{live.component.get(), bd->type, bd->operation};
        break;
      }
    }
  }
  return screen;
}

// Once the app has ended or the engine is broken, a call returns before counting the frame or
// advancing adverts.
void Engine::frame(float frame_duration) {
  if (exit_code_ || broken_) {
    return;
  }
  report_refused();
  if (pending_) {
    switch_to(*pending_);
  }
  // Set after the switch, so awake and start of a screen opened by this frame still read the
  // previous duration.
  frame_duration_ = frame_duration;
  ++frames_;
  ads_->advance(frame_duration);
  // Without a screen the frame has been counted and the adverts advanced, but the after-frame
  // callback is not called.
  if (!screen_) {
    return;
  }
  // A component's frame step may ask for a load, which waits for the next frame, so the list
  // does not change under the loop.
  for (host::Component* component : screen_->stepping_) {
    component->update(*this);
    if (random_->failure()) {
      return;  // as in switch_to
    }
  }
  if (after_frame_) {
    after_frame_();
  }
}

bool Engine::quiet() const {
  if (exit_code_ || broken_) {
    return true;
  }
  if (pending_ || refused_ || !ads_->quiet()) {
    return false;
  }
  if (!screen_) {
    return true;
  }
  // A type with a frame step but no quiet function counts as busy, so one such component keeps
  // frames running.
  return std::all_of(
      screen_->components_.begin(), screen_->components_.end(), [](const LiveComponent& c) {
        return !c.type->has_frame_step || (c.type->quiet != nullptr && c.type->quiet(*c.component));
      });
}

Engine::Route Engine::press(std::string_view button_object) {
  if (!screen_) {
    return Route::NoScreen;
  }
  SceneObject* object = screen_->find(button_object);
  if (object == nullptr || !object->button) {
    return Route::NoSuchButton;
  }
  // Runs the operation at once, outside any frame; a load it asks for still waits for the next
  // one.
  object->button->operation->call(*object->button->component, *this);
  return Route::Called;
}

Engine::Route Engine::invoke(std::string_view type, std::string_view operation) {
  if (!screen_) {
    return Route::NoScreen;
  }
  // Asked first so that a type unknown to the registry is told apart from a known type absent from
  // this screen.
  if (registry_.find(type) == nullptr) {
    return Route::NoSuchType;
  }
  const LiveComponent* c = screen_->first_of(type);
  if (c == nullptr) {
    return Route::NoSuchComponent;
  }
  const host::OperationDecl* op = c->type->operation(operation);
  if (op == nullptr) {
    return Route::NoSuchOperation;
  }
  op->call(*c->component, *this);
  return Route::Called;
}

// Moves the lines out and resets the dropped count, even when the caller passes no `dropped` to
// receive it.
std::vector<std::string> Engine::take_log(std::uint64_t* dropped) {
  std::vector<std::string> lines(std::make_move_iterator(log_.begin()),
                                 std::make_move_iterator(log_.end()));
  log_.clear();
  if (dropped != nullptr) {
    *dropped = log_dropped_;
  }
  log_dropped_ = 0;
  return lines;
}

std::int32_t Engine::random_range(std::int32_t low, std::int32_t high) {
  return random_->draw(low, high);
}

void Engine::debug_log(std::string_view line) {
  if (log_stream_ != nullptr) {
    *log_stream_ << line << '\n';
  } else {
    // One line is added per call, so testing for equality is enough to hold the limit: after 10002
    // untaken lines, 10000 remain and log_dropped_ is 2.
    if (log_.size() == kKeptLogLines) {
      log_.pop_front();
      ++log_dropped_;
    }
    log_.emplace_back(line);
  }
}

void Engine::load_screen(std::string_view name) { request(resolve(name)); }

void Engine::load_screen(int build_index) { request(resolve(build_index)); }

// Does not interrupt a frame in progress: the remaining components still step, and the next
// frame() call returns at once. A later call overwrites the exit code.
void Engine::quit(int exit_code) {
  report_refused();  // the app ends on the screen it stayed on
  exit_code_ = exit_code;
}

}  // namespace engine
