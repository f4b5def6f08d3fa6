// The definition of an item: anything that can lie in an inventory.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/content/actor.h"
#include "engine/content/groups.h"
#include "engine/content/item_stack.h"
#include "engine/content/slots.h"
#include "engine/content/tool.h"
#include "engine/core/color.h"

namespace tessalune {

class Node;

struct SoundSpec {
    /// Empty for silence.
    std::string name;
    double gain = 1;
    double pitch = 1;

    bool operator==(const SoundSpec&) const = default;
};

/// `none` is the hand's, and that of names without a definition.
enum class ItemType { none, node, craft, tool };

/// Gets a copy of the wielded stack. If it changes the copy, that becomes the wielded stack.
using ItemHandler = std::function<void(ItemStack& stack, Actor& user, const PointedThing& pointed)>;

/// Designated initialisers must follow the order of the fields: name, look, kind, handling, callbacks.
struct ItemDef {
    std::string description;
    /// An image is a file name with optional modifiers. A node without one is drawn as itself.
    std::string inventory_image, inventory_overlay;
    std::string wield_image, wield_overlay;
    Vec3 wield_scale = {1, 1, 1};
    /// An image whose pixels are the colours that a node's param2 picks from.
    std::string palette;
    std::optional<Color> color;
    Groups groups;

    /// Always 1 for a tool.
    int stack_max = 99;
    /// The reach in nodes; if absent, the hand's.
    std::optional<double> range;
    bool liquids_pointable = false;
    /// If absent, the hand's.
    std::optional<ToolCapabilities> tool_capabilities;
    SoundSpec break_sound;
    /// Played where a weapon strikes a creature; empty for the creature's own.
    SoundSpec use_sound;
    /// The node that the client shows until the server answers; "" for none. If absent, a node shows itself.
    std::optional<std::string> node_placement_prediction;

    /// A right click on a node. Replaces `Actions::item_place`.
    ItemHandler on_place;
    /// A right click on nothing or on an object; the object's own handler runs as well.
    ItemHandler on_secondary_use;
    /// A left click. Replaces punching and digging.
    ItemHandler on_use;
    /// After a dig. Replaces the wear.
    std::function<void(ItemStack& stack, Actor& user, Node dug, const DigParams& dig)> after_use;
    Slots slots;

    // Set by registration.
    std::string name;
    ItemType type = ItemType::none;

    int group(std::string_view group_name) const { return groups[group_name]; }
    template <class T>
    const T* find() const {
        return slots.find<T>();
    }
};

}  // namespace tessalune
