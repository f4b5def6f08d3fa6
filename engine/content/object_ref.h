// A weak handle to a player or an entity. It may outlive the object, and is what closures and other
// entities keep. Test it before use:
//
//     if (target) { walk_to(target->position()); }
//     if (auto* boat = parent.as<Boat>()) { ... }
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessalune {

class Object;
class Player;

/// Counts up from 1 and is not used again while the server runs. 0 means no object.
using ObjectId = std::uint32_t;

class ObjectRef {
public:
    /// Shared by an object and its handles. The object clears it when it is removed.
    struct Anchor {
        Object* object;
        ObjectId id;
    };

    ObjectRef() = default;
    explicit ObjectRef(std::shared_ptr<const Anchor> anchor) : anchor_(std::move(anchor)) {}

    /// Null from the moment that the object is removed or unloaded, or the player leaves.
    /// A pointer once got stays good to the end of the step.
    Object* get() const { return anchor_ ? anchor_->object : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    /// Throws Error if the object is gone.
    Object& operator*() const;
    Object* operator->() const { return &**this; }

    /// Null unless the object is there and is a `T`: a Player, an entity class or an interface.
    template <class T>
    T* as() const {
        return dynamic_cast<T*>(get());
    }

    /// Identity outlasts the object.
    ObjectId id() const { return anchor_ ? anchor_->id : 0; }
    bool operator==(const ObjectRef& other) const { return id() == other.id(); }
    auto operator<=>(const ObjectRef& other) const { return id() <=> other.id(); }

private:
    std::shared_ptr<const Anchor> anchor_;
};

}  // namespace tessalune

template <>
struct std::hash<tessalune::ObjectRef> {
    std::size_t operator()(const tessalune::ObjectRef& ref) const noexcept { return ref.id(); }
};
