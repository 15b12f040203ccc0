#pragma once

// Our game-engine host: the build list, the open screen with its live objects and components,
// screen switching, the frame loop, button routing, the random source and the debug log.

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ad_backend.hpp"
#include "engine/problem.hpp"
#include "engine/random.hpp"
#include "engine/registry.hpp"
#include "engine/scene.hpp"
#include "engine/screen_data.hpp"
#include "host/component.hpp"
#include "host/context.hpp"

namespace engine {

struct LiveComponent {
  std::unique_ptr<host::Component> component;
  const host::TypeDecl* type = nullptr;
  SceneObject* carrier = nullptr;
};

class LiveScreen {
 public:
  LiveScreen(const ScreenData& data, int index) : data_(&data), index_(index) {}

  [[nodiscard]] const ScreenData& data() const { return *data_; }
  [[nodiscard]] const std::string& name() const { return data_->name; }
  [[nodiscard]] int index() const { return index_; }
  // Every object, in the order of the screen data (parents before children).
  [[nodiscard]] const std::vector<SceneObject*>& objects() const { return objects_; }
  [[nodiscard]] const std::vector<LiveComponent>& components() const { return components_; }
  [[nodiscard]] SceneObject* find(std::string_view object_name) const;
  [[nodiscard]] const LiveComponent* first_of(std::string_view type) const;

 private:
  friend class Engine;
  const ScreenData* data_;
  int index_;
  std::vector<std::shared_ptr<SceneObject>> roots_;
  std::vector<SceneObject*> objects_;
  std::vector<LiveComponent> components_;
  std::vector<host::Component*> stepping_;  // the components with a frame step, in order
};

class Engine final : public host::Context {
 public:
  Engine(const Registry& registry, std::vector<ScreenData> build,
         std::unique_ptr<RandomSource> random);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The advertising service and settings the components reach; without them, a service that
  // makes no adverts stands in.
  void set_ads(AdBackend& service, host::AdSettings settings) {
    ads_ = &service;
    ad_settings_ = std::move(settings);
  }

  // Where the host's own errors go (a load of a screen the build list lacks, and what the app
  // reports while it runs); standard error by default. The stream must outlive the engine, or be
  // replaced before it goes.
  void set_error_stream(std::ostream& errors) { errors_ = &errors; }
  [[nodiscard]] std::ostream& error_stream() const { return *errors_; }

  // Called as a screen opens, before any of its components exists: the host may answer with a
  // random source of the screen's own (a game's draw seeded from its secret and the player's
  // input), which then serves every draw until another screen is given one.
  using Opening = std::function<std::unique_ptr<RandomSource>(const ScreenData&)>;
  void set_opening(Opening opening) { opening_ = std::move(opening); }
  // The player's data the components reach (tickets, commitments); none by default.
  void set_player(host::Player* player) { player_ = player; }
  // Called after every frame, so the host can read what the frame revealed.
  void set_after_frame(std::function<void()> after) { after_frame_ = std::move(after); }

  // Screens of the build from `from` on whose data was only named (load_build's `checked`): each
  // is read and checked by `check` when it is first needed (opened, or its data read), so that a
  // session reads no more than it reaches. A screen that does not check gives nothing (its check
  // says why); the engine is broken() from then on.
  using Check = std::function<std::optional<ScreenData>(std::size_t build_index)>;
  void defer_screens(std::size_t from, Check check);
  // The data of the screen at a build index, read and checked first where it was deferred;
  // nothing where it does not check or the index is not in the build.
  const ScreenData* screen_data(int build_index);
  // A deferred screen that was needed did not check: the session cannot go on truthfully, and
  // frames run nothing from then on (the open screen stays as it was).
  [[nodiscard]] bool broken() const { return broken_; }

  // Opens a screen now, in single mode. A name or index the build list lacks writes an error and
  // leaves the open screen as it is; the result says whether the screen opened. (A component's
  // load_screen waits for the next frame, and the last one asked for wins: one the build list
  // lacks cancels those before it, and the screen stays.)
  bool open(std::string_view name);
  bool open(int build_index);

  // One frame: finish a pending screen load, then every component's frame step.
  void frame(float frame_duration);
  // Whether a frame now would change nothing: no load to finish or refusal to report, no advert
  // waiting for its fill, and every component with a frame step declared quiet (or the app has
  // ended). A frontend may then run no frames until a press or an invoke, whose next frame is
  // the first that can change anything again.
  [[nodiscard]] bool quiet() const;

  enum class Route { Called, NoSuchButton, NoSuchType, NoSuchComponent, NoSuchOperation, NoScreen };
  // Presses the button object of that name on the open screen.
  Route press(std::string_view button_object);
  // Calls a public operation on the first component of the type on the open screen.
  Route invoke(std::string_view type, std::string_view operation);

  [[nodiscard]] const LiveScreen* screen() const { return screen_.get(); }
  [[nodiscard]] const std::vector<ScreenData>& build() const { return build_; }
  [[nodiscard]] int find_screen(std::string_view name) const;
  [[nodiscard]] std::uint64_t frame_count() const { return frames_; }
  // Screens opened so far: a frontend tells a new opening (a replay of the same screen too) from
  // the one it was showing.
  [[nodiscard]] std::uint64_t screen_loads() const { return loads_; }
  [[nodiscard]] std::optional<int> exit_code() const { return exit_code_; }
  // The call the random source could not answer, once there has been one: the session can go
  // no further truthfully, and its frontend stops (the source answers low bounds meanwhile).
  [[nodiscard]] const std::optional<RandomFailure>& random_failure() const {
    return random_->failure();
  }
  // The debug log lines written since the last call: the last kKeptLogLines of them, so a long
  // headless run that never dumps keeps bounded memory. `dropped`, if given, gets how many
  // older lines were let go.
  std::vector<std::string> take_log(std::uint64_t* dropped = nullptr);
  static constexpr std::size_t kKeptLogLines = 10000;
  // A session that never takes its log (the window) writes each line to a stream instead of
  // keeping it.
  void set_log_stream(std::ostream* stream) { log_stream_ = stream; }

  // host::Context
  std::int32_t random_range(std::int32_t low, std::int32_t high) override;
  [[nodiscard]] float frame_duration() const override { return frame_duration_; }
  void debug_log(std::string_view line) override;
  void load_screen(std::string_view name) override;
  void load_screen(int build_index) override;
  void quit(int exit_code) override;
  host::AdClient& ads() override { return *ads_; }
  [[nodiscard]] const host::AdSettings& ad_settings() const override { return ad_settings_; }
  host::Player* player() override { return player_; }
  host::BoardTable& board_table() override { return board_table_; }

 private:
  // The build index of a screen to load, or why there is none (Code::NoSuchScreen, NoBuildIndex).
  [[nodiscard]] Result<int> resolve(std::string_view name) const;
  [[nodiscard]] Result<int> resolve(int build_index) const;
  // Opens the screen at once, or writes why not.
  bool open_now(const Result<int>& index);
  [[nodiscard]] std::string staying_on() const;
  // A load asked for by a component: the build index, or why it is refused.
  void request(Result<int> index);
  // A refused load that a later one replaces is reported as replaced.
  void superseded();
  // A refused load that was the last asked for is reported when the next frame comes.
  void report_refused();
  // Whether the screen opened: a deferred screen that does not check leaves the open one.
  bool switch_to(int build_index);
  std::unique_ptr<LiveScreen> instantiate(int build_index);

  const Registry& registry_;
  std::vector<ScreenData> build_;
  std::vector<bool> unchecked_;  // by build index: deferred, not read yet
  Check check_;
  bool broken_ = false;
  std::unique_ptr<RandomSource> random_;
  Opening opening_;
  std::function<void()> after_frame_;
  host::Player* player_ = nullptr;
  std::ostream* errors_;
  std::unique_ptr<LiveScreen> screen_;
  std::optional<int> pending_;
  struct Refused {
    Problem why;
    std::optional<int> cancelled;  // the load it cancelled, asked for before it
  };
  std::optional<Refused> refused_;
  float frame_duration_ = 0.0f;
  std::uint64_t frames_ = 0;
  std::uint64_t loads_ = 0;
  std::optional<int> exit_code_;
  std::deque<std::string> log_;
  std::uint64_t log_dropped_ = 0;
  std::ostream* log_stream_ = nullptr;
  AdBackend* ads_;
  host::AdSettings ad_settings_;
  host::BoardTable board_table_;  // lives as long as the app: no screen change empties it
};

}  // namespace engine
