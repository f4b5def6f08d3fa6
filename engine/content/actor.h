// Whoever acts on the world: a player, an entity, a villager posing as a player, or nobody.
// Callbacks get an Actor and may ask it anything; the answers of this base class are those of nobody.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/item_stack.h"
#include "engine/content/object_ref.h"
#include "engine/core/geometry.h"

namespace tessalune {

class Inventory;

/// The keys that a player holds.
struct Controls {
    bool up = false, down = false, left = false, right = false;
    bool jump = false, sneak = false, aux1 = false;
    bool dig = false, place = false, zoom = false;

    bool operator==(const Controls&) const = default;
};

class Actor {
public:
    virtual ~Actor() = default;

    /// For actions that no one does: `def.on_rightclick(pos, node, Actor::nobody(), ...)`.
    static Actor& nobody();
    bool is_nobody() const { return this == &nobody(); }

    /// True for a player and for what poses as one.
    virtual bool is_player() const { return false; }
    /// What kind of thing poses as a player here ("*" if it does not say); empty if nothing does.
    virtual std::string fake_player_kind() const { return {}; }
    /// Empty unless `is_player()`.
    virtual const std::string& player_name() const;
    /// The connected player that this is, if it is one.
    virtual Player* as_player() { return nullptr; }
    /// The object that this is, if it is one.
    virtual ObjectRef ref() const { return {}; }

    virtual Vec3 position() const { return {}; }
    /// A unit vector.
    virtual Vec3 look_dir() const { return {0, 0, 1}; }
    virtual Controls controls() const { return {}; }
    virtual bool has_privilege(std::string_view) const { return false; }

    /// Null for an actor that has none.
    virtual Inventory* find_inventory() { return nullptr; }
    virtual ItemStack wielded_item() const { return {}; }
    virtual void set_wielded_item(ItemStack) {}  // NOLINT(performance-unnecessary-value-param): a sink
    virtual void send_chat(std::string_view) {}
};

/// What an actor aims at.
struct PointedThing {
    enum class Type { nothing, node, object };

    Type type = Type::nothing;
    /// The node, and the cell in front of the face that is aimed at.
    Pos under, above;
    /// The exact spot on the node or the object.
    Vec3 point;
    ObjectRef object;

    /// Aims at the middle of the face between the two.
    static PointedThing at_node(Pos under, Pos above) {
        return {Type::node, under, above, lerp(under, above, 0.5)};
    }

    bool is_node() const { return type == Type::node; }
    bool is_object() const { return type == Type::object; }
};

/// What a player sent from a form. The texts are valid UTF-8; beyond that, trust nothing in them.
struct Fields {
    std::map<std::string, std::string, std::less<>> values;

    bool has(std::string_view name) const { return values.contains(name); }
    std::optional<std::string> find(std::string_view name) const;
    /// Empty if the field was not sent.
    std::string get(std::string_view name) const { return find(name).value_or(""); }
    /// Whether the form closed with this.
    bool quit() const { return has("quit"); }
    /// Whether the player pressed Enter in that text field.
    bool entered(std::string_view name) const { return get("key_enter_field") == name; }
};

}  // namespace tessalune
