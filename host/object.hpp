#pragma once

#include <memory>

#include "host/math.hpp"

namespace host {

// A scene object as the components see it: where it is in the world, its children, and movement
// in its own axes. The host owns every object; components keep plain pointers to objects of their
// own screen and weak references (ObjectRef) to anything that may outlive its screen.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A plain read of the position the host keeps here: a walking token reads its own and its
  // target's position every frame, and nothing about the read needs to vary between hosts.
  [[nodiscard]] Vec3 world_position() const { return position_; }
  [[nodiscard]] virtual Quat world_rotation() const = 0;
  [[nodiscard]] virtual int child_count() const = 0;
  // The child at index in child order, or empty past the last child.
  [[nodiscard]] virtual std::shared_ptr<Object> child(int index) const = 0;
  // Turns offset by the object's world rotation and adds it to its world position. The offset
  // comes by value, in registers: a steering step makes it just before the call.
  virtual void translate(Vec3 offset_in_own_axes) = 0;

 protected:
  ~Object() = default;

  // The world position, kept up to date by the host's translate (and by whatever else moves
  // the object).
  Vec3 position_;
};

using ObjectRef = std::weak_ptr<Object>;

}  // namespace host
