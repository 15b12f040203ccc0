/*
 * Works out each object's world transform once, at construction, then moves a whole subtree by
 * adding one world offset to every position in it.
 */
#include "engine/scene.hpp"

namespace engine {

namespace {
host::Vec3 add(const host::Vec3& a, const host::Vec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
}  // namespace

// Reads the parent but does not join its children: until add_child is called, moving the parent
// leaves this object behind.
SceneObject::SceneObject(std::string name, SceneObject* parent, const host::Vec3& local_position,
                         const host::Quat& local_rotation)
    : name_(std::move(name)) {
  if (parent == nullptr) {
    position_ = local_position;
    rotation_ = local_rotation;
  } else {
    // A parent at (10, 0, 0) turned 180 degrees about z puts a child at local (1, 0, 0) at (9, 0,
    // 0).
    position_ = add(parent->position_, host::rotate(parent->rotation_, local_position));
    rotation_ =
        parent->rotation_.is_identity() ? local_rotation : parent->rotation_ * local_rotation;
  }
  turned_ = !rotation_.is_identity();
}

std::shared_ptr<host::Object> SceneObject::child(int index) const {
  if (index < 0 || index >= child_count()) {
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

void SceneObject::translate(host::Vec3 offset_in_own_axes) {
  shift(turned_ ? host::rotate(rotation_, offset_in_own_axes) : offset_in_own_axes);
}

void SceneObject::shift(host::Vec3 delta) {
  position_ = add(position_, delta);
  // The delta is already in world axes, so children take it unturned, whatever their own rotation.
  for (const auto& c : children_) {
    c->shift(delta);
  }
}

}  // namespace engine
