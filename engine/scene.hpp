#pragma once

// The live scene of an open screen: objects with world transforms, labels and buttons.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/component.hpp"
#include "host/label.hpp"
#include "host/object.hpp"

namespace engine {

class SceneLabel final : public host::Label {
 public:
  explicit SceneLabel(std::string text) : text_(std::move(text)) {}
  ~SceneLabel() = default;

  void set_text(std::string_view text) override {
    if (text != text_) {
      text_.assign(text);
      ++changes_;
    }
  }
  [[nodiscard]] std::string_view text() const override { return text_; }
  // How many writes changed the text; a write of the text it already shows does not count.
  [[nodiscard]] std::uint64_t changes() const { return changes_; }

 private:
  std::string text_;
  std::uint64_t changes_ = 0;
};

struct Button {
  host::Component* component = nullptr;
  const host::TypeDecl* type = nullptr;
  const host::OperationDecl* operation = nullptr;
};

// World transforms are stored, not derived on every read: positions are read many times per
// frame, and a translation must add its offset to the world position exactly.
class SceneObject final : public host::Object {
 public:
  SceneObject(std::string name, SceneObject* parent, const host::Vec3& local_position,
              const host::Quat& local_rotation);
  ~SceneObject() = default;

  [[nodiscard]] host::Quat world_rotation() const override { return rotation_; }
  [[nodiscard]] int child_count() const override { return static_cast<int>(children_.size()); }
  [[nodiscard]] std::shared_ptr<host::Object> child(int index) const override;
  void translate(host::Vec3 offset_in_own_axes) override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void add_child(std::shared_ptr<SceneObject> child) { children_.push_back(std::move(child)); }

  std::optional<SceneLabel> label;
  std::optional<Button> button;

 private:
  void shift(host::Vec3 delta);

  std::string name_;
  host::Quat rotation_;
  bool turned_ = false;  // rotation_ is not the identity: a translation must turn its offset
  std::vector<std::shared_ptr<SceneObject>> children_;
};

}  // namespace engine
