#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/ads.hpp"
#include "host/context.hpp"
#include "host/draw_result.hpp"
#include "host/label.hpp"
#include "host/object.hpp"

namespace host {

// Base of every component. The host calls the three hooks in the order wake-up (awake), creation
// (start), then one frame step (update) per frame; a component overrides the ones it has.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void awake(Context&) {}
  virtual void start(Context&) {}
  virtual void update(Context&) {}

  // The scene object that carries this component.
  [[nodiscard]] Object& object() const { return *object_; }
  void attach(Object& carrier) { object_ = &carrier; }

 private:
  Object* object_ = nullptr;
};

enum class FieldType { Int, Float, Bool, Label, Object };

std::string_view to_string(FieldType type);

// A field initialiser: none, or a value of the field's own type.
using FieldValue = std::variant<std::monostate, std::int32_t, float, bool>;

struct FieldDecl {
  std::string name;
  FieldType type = FieldType::Int;
  void* (*slot)(Component&, int index) = nullptr;
  int index = 0;
  FieldValue initial;
};

struct OperationDecl {
  std::string name;
  void (*call)(Component&, Context&) = nullptr;
  // An operation that shows an interstitial advert names the handle of the one it shows, so a
  // frontend can ask the advertising client whether it has arrived before offering the button.
  AdHandle (*shows_interstitial)(const Component&) = nullptr;
};

// What a type's screen-data check sees of one authored component and its screen.
class CheckView {
 public:
  CheckView() = default;
  CheckView(const CheckView&) = delete;
  CheckView& operator=(const CheckView&) = delete;

  // The value the field will hold before the creation step: authored, else initialiser, else 0.
  [[nodiscard]] virtual std::int32_t int_value(std::string_view field) const = 0;
  [[nodiscard]] virtual float float_value(std::string_view field) const = 0;
  // Whether the screen data gives the field a value.
  [[nodiscard]] virtual bool is_set(std::string_view field) const = 0;
  // Child count of the last object on the screen that carries a component of this type (the one
  // whose wake-up step runs last), or empty when no object carries one.
  [[nodiscard]] virtual std::optional<int> last_carrier_children(std::string_view type) const = 0;
  // A bound on how far from the origin, on any axis, any object of the screen stands in world
  // space as authored (its position and its parents' added up, whatever their rotations).
  [[nodiscard]] virtual float largest_coordinate() const = 0;
  // Reports a problem with a field (or, with an empty field name, with the component itself).
  virtual void problem(std::string_view field, std::string message) = 0;
  // Reports what is allowed but most likely not meant (the screen still loads).
  virtual void warning(std::string_view field, std::string message) = 0;

 protected:
  ~CheckView() = default;
};

// One declaration per component type: its name, its authored fields with their types and
// initialisers, its public operations and the rules its screen data must satisfy. Screen loading,
// button routing, the script driver and the checker all read this and nothing else.
struct TypeDecl {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  std::vector<FieldDecl> fields;
  std::vector<OperationDecl> operations;
  void (*check)(CheckView&) = nullptr;
  // Screens that the type's operations open by name; each must be in the build list.
  std::vector<std::string> opens;
  // Whether the type has a frame step: the host calls none on the types that do not.
  bool has_frame_step = true;
  // Fields that are never authored but that a frontend may read to show what the component is
  // doing (a draw under way, a walk spent). Reading them changes nothing.
  std::vector<FieldDecl> state;
  // Whether the component's frame step can do nothing now: while it holds, a frame step would
  // change nothing anyone can see or read back (no label, no position, no random call, no load),
  // so a frontend with nothing else to show need not run frames at all. Unset on a type with a
  // frame step: it is never quiet.
  bool (*quiet)(const Component&) = nullptr;
  // For a draw type: how it is played and what it revealed (host/draw_result.hpp).
  const DrawTrait* draw = nullptr;
  // The object carrying a component of this type is a token that moves over the screen (a
  // walker): a frontend draws it as a disc at its world position, a halo round the point it
  // stands on.
  bool carrier_is_token = false;

  [[nodiscard]] const FieldDecl* field(std::string_view field_name) const;
  [[nodiscard]] const FieldDecl* state_field(std::string_view field_name) const;
  [[nodiscard]] const OperationDecl* operation(std::string_view operation_name) const;
};

template <class T>
inline T& field_ref(Component& component, const FieldDecl& decl) {
  return *static_cast<T*>(decl.slot(component, decl.index));
}

namespace detail {
template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};

template <class T>
constexpr FieldType field_type_of() {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    return FieldType::Int;
  } else if constexpr (std::is_same_v<T, float>) {
    return FieldType::Float;
  } else if constexpr (std::is_same_v<T, bool>) {
    return FieldType::Bool;
  } else if constexpr (std::is_same_v<T, Label*>) {
    return FieldType::Label;
  } else {
    static_assert(std::is_same_v<T, Object*>, "unsupported authored field type");
    return FieldType::Object;
  }
}

template <class C, auto Member>
void* member_slot(Component& component, int index) {
  auto& member = static_cast<C&>(component).*Member;
  if constexpr (is_std_array<std::remove_cvref_t<decltype(member)>>::value) {
    return &member[static_cast<std::size_t>(index)];
  } else {
    return &member;
  }
}

template <class C, auto Operation>
void call_operation(Component& component, Context& context) {
  (static_cast<C&>(component).*Operation)(context);
}

template <class C, auto Member>
AdHandle ad_handle(const Component& component) {
  return static_cast<const C&>(component).*Member;
}
}  // namespace detail

// Builds a TypeDecl for component class C:
//   Declare<Foo>("Foo").field<&Foo::max>("max").element<&Foo::text>("text0",
//   0).operation<&Foo::Go>("Go")
template <class C>
class Declare {
 public:
  explicit Declare(std::string name) {
    decl_.name = std::move(name);
    decl_.create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    decl_.has_frame_step = !std::is_same_v<decltype(&C::update), void (Component::*)(Context&)>;
  }

  // A scalar member.
  template <auto Member>
  Declare& field(std::string name, FieldValue initial = {}) {
    using T = std::remove_cvref_t<decltype(std::declval<C&>().*Member)>;
    add(std::move(name), detail::field_type_of<T>(), &detail::member_slot<C, Member>, 0, initial);
    return *this;
  }

  // One element of a std::array member, authored under its own flat name (text0, so5, ...).
  template <auto Member>
  Declare& element(std::string name, int index, FieldValue initial = {}) {
    using A = std::remove_cvref_t<decltype(std::declval<C&>().*Member)>;
    static_assert(detail::is_std_array<A>::value, "indexed fields need a std::array member");
    add(std::move(name), detail::field_type_of<typename A::value_type>(),
        &detail::member_slot<C, Member>, index, initial);
    return *this;
  }

  // A scalar member shown to frontends, never authored.
  template <auto Member>
  Declare& state(std::string name) {
    using T = std::remove_cvref_t<decltype(std::declval<C&>().*Member)>;
    decl_.state.push_back(FieldDecl{
        std::move(name), detail::field_type_of<T>(), &detail::member_slot<C, Member>, 0, {}});
    return *this;
  }

  template <auto Operation>
  Declare& operation(std::string name) {
    decl_.operations.push_back(
        OperationDecl{std::move(name), &detail::call_operation<C, Operation>});
    return *this;
  }

  // An operation given as a plain function of the component and the context.
  Declare& operation(std::string name, void (*call)(Component&, Context&)) {
    decl_.operations.push_back(OperationDecl{std::move(name), call});
    return *this;
  }

  // The operation declared last shows the interstitial whose handle is in Member.
  template <auto Member>
  Declare& shows_interstitial() {
    assert(!decl_.operations.empty() && "shows_interstitial follows the operation it describes");
    decl_.operations.back().shows_interstitial = &detail::ad_handle<C, Member>;
    return *this;
  }

  // Its carrier is the screen's moving token.
  Declare& carrier_is_token() {
    decl_.carrier_is_token = true;
    return *this;
  }

  Declare& opens(std::string screen) {
    decl_.opens.push_back(std::move(screen));
    return *this;
  }

  // The member `bool C::f() const` that says when the frame step can do nothing (TypeDecl::quiet).
  template <auto Test>
  Declare& quiet() {
    decl_.quiet = [](const Component& component) {
      return (static_cast<const C&>(component).*Test)();
    };
    return *this;
  }

  Declare& draw(const DrawTrait& trait) {
    decl_.draw = &trait;
    return *this;
  }

  Declare& check(void (*rule)(CheckView&)) {
    decl_.check = rule;
    return *this;
  }

  TypeDecl done() { return std::move(decl_); }

 private:
  void add(std::string name, FieldType type, void* (*slot)(Component&, int), int index,
           FieldValue initial) {
    decl_.fields.push_back(FieldDecl{std::move(name), type, slot, index, initial});
  }

  TypeDecl decl_;
};

}  // namespace host
