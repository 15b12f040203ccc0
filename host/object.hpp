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

  [[nodiscard]] virtual Vec3 world_position() const = 0;
  [[nodiscard]] virtual Quat world_rotation() const = 0;
  [[nodiscard]] virtual int child_count() const = 0;
  // The child at index in child order, or empty past the last child.
  [[nodiscard]] virtual std::shared_ptr<Object> child(int index) const = 0;
  // Turns offset by the object's world rotation and adds it to its world position.
  virtual void translate(const Vec3& offset_in_own_axes) = 0;

 protected:
  ~Object() = default;
};

using ObjectRef = std::weak_ptr<Object>;

}  // namespace host
