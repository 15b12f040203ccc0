/*
 * Stands in for the host by recording what a component asks for and answering from public fields
 * that a test fills in beforehand. A test passes a Context to the component's methods, then reads
 * the recorded draws, log lines, loads, quits and advert calls; loading and quitting are only
 * noted, so nothing opens or ends. Labels and objects are separate and are linked to the component
 * by the test itself.
 */
#pragma once

// A small fake host for driving components directly, without the engine: labels that remember
// their writes, objects with plain world positions, and a context whose random integers come
// from a list.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/component.hpp"

namespace fake {

// Tells writes from changes: setting "07" twice on a label that already reads "07" gives writes 2
// and changes 0.
class Label final : public host::Label {
 public:
  explicit Label(std::string initial = "") : text_(std::move(initial)) {}
  ~Label() = default;
  void set_text(std::string_view text) override {
    ++writes;
    if (text != text_) {
      text_.assign(text);
      ++changes;
    }
  }
  // A view into the label's own string, which a later write may invalidate; str() returns a copy
  // that can be kept.
  [[nodiscard]] std::string_view text() const override { return text_; }
  [[nodiscard]] std::string str() const { return text_; }

  int writes = 0;
  int changes = 0;

 private:
  std::string text_;
};

// Holds world values directly, with no parent: moving an object leaves its children where they
// are.
class Object final : public host::Object {
 public:
  // position_ belongs to the base class, so it can only be assigned in the body, not in the
  // initialiser list.
  explicit Object(host::Vec3 p = {}, host::Quat r = {}) : rotation(r) { position_ = p; }
  ~Object() = default;

  [[nodiscard]] host::Quat world_rotation() const override { return rotation; }
  [[nodiscard]] int child_count() const override { return static_cast<int>(children.size()); }
  [[nodiscard]] std::shared_ptr<host::Object> child(int index) const override {
    // The negative check has to precede the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= child_count()) {
      return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
  }
  void translate(host::Vec3 offset) override {
    // The offset is in the object's own axes. Turned a quarter about z, an offset of (1, 0, 0)
    // adds (0, 1, 0) to the position.
    const host::Vec3 d = host::rotate(rotation, offset);
    position = {position.x + d.x, position.y + d.y, position.z + d.z};
    ++moves;
  }

  // The point is the child's world position, not one relative to this object, and the child starts
  // with the default rotation.
  std::shared_ptr<Object> add_child(host::Vec3 p) {
    children.push_back(std::make_shared<Object>(p));
    return children.back();
  }

  host::Vec3& position = position_;  // where tests put the object and read it back
  host::Quat rotation;
  std::vector<std::shared_ptr<Object>> children;
  int moves = 0;
};

// Writes down every advertising call as one line, e.g. "load 1 [dev]" or "is_loaded 2".
class Ads final : public host::AdClient {
 public:
  ~Ads() = default;
  void initialize(std::string_view app_id) override {
    calls.push_back("initialize " + std::string(app_id));
  }
  host::AdHandle create_banner(std::string_view unit, host::AdSize, host::AdPosition) override {
    calls.push_back("create_banner " + std::string(unit));
    // Banners and interstitials share one counter that starts at 0, so the first ad created is 1,
    // the next is 2 whatever its kind, and 0 is never handed out.
    return ++last;
  }
  host::AdHandle create_interstitial(std::string_view unit) override {
    calls.push_back("create_interstitial " + std::string(unit));
    return ++last;
  }
  void load(host::AdHandle ad, const host::AdRequest& request) override {
    std::string devices;
    for (const auto& d : request.test_devices) {
      // Commas go only between devices: two give "[a,b]" and none gives "[]".
      devices += (devices.empty() ? "" : ",") + d;
    }
    calls.push_back("load " + std::to_string(ad) + " [" + devices + "]");
  }
  void show_banner(host::AdHandle ad) override {
    calls.push_back("show_banner " + std::to_string(ad));
  }
  void destroy_banner(host::AdHandle ad) override {
    calls.push_back("destroy_banner " + std::to_string(ad));
  }
  bool is_interstitial_loaded(host::AdHandle ad) override {
    calls.push_back("is_loaded " + std::to_string(ad));
    // One flag answers for every handle, and load() does not set it; the test decides when an ad
    // counts as loaded.
    return loaded;
  }
  void show_interstitial(host::AdHandle ad) override {
    calls.push_back("show_interstitial " + std::to_string(ad));
  }
  void destroy_interstitial(host::AdHandle ad) override {
    calls.push_back("destroy_interstitial " + std::to_string(ad));
  }

  std::vector<std::string> calls;
  host::AdHandle last = 0;
  bool loaded = false;
};

class Context final : public host::Context {
 public:
  Context() = default;
  // Inside the parentheses values means the parameter; it is copied into a deque so that draws can
  // be taken from the front.
  explicit Context(std::vector<std::int32_t> values) : values(values.begin(), values.end()) {}
  ~Context() = default;

  // Takes the next listed value; once the list is empty, answers the low bound.
  std::int32_t random_range(std::int32_t low, std::int32_t high) override {
    // Recorded before the list is looked at, so draws answered with the low bound are noted too.
    calls.emplace_back(low, high);
    if (values.empty()) {
      return low;
    }
    // Handed out without comparing it with the range, so a test must list values that the
    // component can accept.
    const std::int32_t v = values.front();
    values.pop_front();
    return v;
  }
  [[nodiscard]] float frame_duration() const override { return dt; }
  void debug_log(std::string_view line) override { log.emplace_back(line); }
  void load_screen(std::string_view name) override { loads.emplace_back(name); }
  // The "#" keeps an index apart from a name: build index 1 is noted as "#1".
  void load_screen(int build_index) override { loads.push_back("#" + std::to_string(build_index)); }
  void quit(int exit_code) override { quits.push_back(exit_code); }
  host::AdClient& ads() override { return ad_client; }
  [[nodiscard]] const host::AdSettings& ad_settings() const override { return settings; }
  host::BoardTable& board_table() override { return board; }

  std::deque<std::int32_t> values;
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
  float dt = 1.0f / 60.0f;
  std::vector<std::string> log;
  std::vector<std::string> loads;
  std::vector<int> quits;
  Ads ad_client;
  host::AdSettings settings{"app", "banner", "interstitial", "device"};
  host::BoardTable board;
};

}  // namespace fake
