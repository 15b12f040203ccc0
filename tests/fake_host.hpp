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
  [[nodiscard]] std::string_view text() const override { return text_; }
  [[nodiscard]] std::string str() const { return text_; }

  int writes = 0;
  int changes = 0;

 private:
  std::string text_;
};

class Object final : public host::Object {
 public:
  explicit Object(host::Vec3 p = {}, host::Quat r = {}) : position(p), rotation(r) {}
  ~Object() = default;

  [[nodiscard]] host::Vec3 world_position() const override { return position; }
  [[nodiscard]] host::Quat world_rotation() const override { return rotation; }
  [[nodiscard]] int child_count() const override { return static_cast<int>(children.size()); }
  [[nodiscard]] std::shared_ptr<host::Object> child(int index) const override {
    if (index < 0 || index >= child_count()) {
      return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
  }
  void translate(const host::Vec3& offset) override {
    const host::Vec3 d = host::rotate(rotation, offset);
    position = {position.x + d.x, position.y + d.y, position.z + d.z};
    ++moves;
  }

  std::shared_ptr<Object> add_child(host::Vec3 p) {
    children.push_back(std::make_shared<Object>(p));
    return children.back();
  }

  host::Vec3 position;
  host::Quat rotation;
  std::vector<std::shared_ptr<Object>> children;
  int moves = 0;
};

class Context final : public host::Context {
 public:
  Context() = default;
  explicit Context(std::vector<std::int32_t> values) : values(values.begin(), values.end()) {}
  ~Context() = default;

  // Takes the next listed value; once the list is empty, answers the low bound.
  std::int32_t random_range(std::int32_t low, std::int32_t high) override {
    calls.emplace_back(low, high);
    if (values.empty()) {
      return low;
    }
    const std::int32_t v = values.front();
    values.pop_front();
    return v;
  }
  [[nodiscard]] float frame_duration() const override { return dt; }
  void debug_log(std::string_view line) override { log.emplace_back(line); }
  void load_screen(std::string_view name) override { loads.emplace_back(name); }
  void load_screen(int build_index) override { loads.push_back("#" + std::to_string(build_index)); }
  void quit(int exit_code) override { quits.push_back(exit_code); }

  std::deque<std::int32_t> values;
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
  float dt = 1.0f / 60.0f;
  std::vector<std::string> log;
  std::vector<std::string> loads;
  std::vector<int> quits;
};

}  // namespace fake
