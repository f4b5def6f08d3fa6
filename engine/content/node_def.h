// The definition of a node: an item, plus the traits that it has once it stands in the world.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/inventory.h"
#include "engine/content/item_def.h"

namespace tessalune {

class NodeMeta;

/// A node name's number. It stays the same for the life of a world.
using ContentId = std::uint16_t;

/// What is read where nothing is loaded or generated.
constexpr ContentId ignore_id = 0;
constexpr ContentId air_id = 1;

/// The brightest light that a node can give, and the light of the open sky.
constexpr int max_source_light = 14;
constexpr int sunlight = 15;

/// Frames stacked from top to bottom in one image.
struct TileAnimation {
    /// The proportions of one frame.
    int aspect_w = 16, aspect_h = 16;
    /// Seconds for all frames.
    double length = 1;

    bool operator==(const TileAnimation&) const = default;
};

/// The image on a face: `"stone.png"`, or `Tile("water.png").animated({.length = 2}).culled(false)`.
struct Tile {
    Tile() = default;
    Tile(std::string image) : image(std::move(image)) {}
    Tile(const char* image) : image(image) {}

    Tile animated(TileAnimation frames) const;
    Tile culled(bool back_is_hidden) const;
    Tile not_tiled_vertically() const;
    bool operator==(const Tile&) const = default;

    std::string image;
    std::optional<TileAnimation> animation;
    /// If absent, what suits the draw type.
    std::optional<bool> backface_culling;
    /// Whether the image stays put when the node is turned.
    bool world_aligned = false;
    bool tileable_vertical = true;
};

enum class DrawType {
    normal,
    airlike,
    liquid,
    flowing_liquid,
    glasslike,
    glasslike_framed,
    /// A cube whose faces all show, even between two of its kind: leaves.
    allfaces,
    torchlike,
    signlike,
    plantlike,
    /// A cube with a plant, the first special tile, standing on it.
    plantlike_rooted,
    firelike,
    fencelike,
    raillike,
    nodebox,
    mesh,
};

/// What a node's param2 means. See rotation.h for the first four.
enum class Param2 {
    none,
    facedir,
    wallmounted,
    color_facedir,
    color_wallmounted,
    color,
    /// The low three bits are the level, 0 to 7; the next says that the liquid is falling.
    flowing_liquid,
    /// The height of a leveled box in 64ths of a node, or of a rooted plant in 16ths.
    leveled,
    /// The low three bits are a plant's shape: x, +, *, # and # leaning outwards.
    mesh_options,
};

enum class Alpha { opaque, clip, blend };
enum class Waving { none, plant, leaves, liquid };
enum class LiquidType { none, source, flowing };

/// The boxes by which a node is drawn, pointed at or collided with, around its centre. They may reach out
/// of the node.
struct NodeBox {
    enum class Type { regular, fixed, leveled, wallmounted, connected };

    Type type = Type::regular;
    std::vector<Box> fixed;
    /// On the ceiling, on the floor, and on the wall at -x.
    Box wall_top = {-0.5, 7. / 16, -0.5, 0.5, 0.5, 0.5};
    Box wall_bottom = {-0.5, -0.5, -0.5, 0.5, -7. / 16, 0.5};
    Box wall_side = {-0.5, -0.5, -0.5, -7. / 16, 0.5, 0.5};
    /// Added to `fixed` for each side that connects: -z, -x, +z, +x, +y, -y.
    std::vector<Box> connect_front, connect_left, connect_back, connect_right, connect_top, connect_bottom;

    bool operator==(const NodeBox&) const = default;
};

inline NodeBox fixed_box(Box box) {
    return {.type = NodeBox::Type::fixed, .fixed = {box}};
}
inline NodeBox fixed_boxes(std::vector<Box> boxes) {
    return {.type = NodeBox::Type::fixed, .fixed = std::move(boxes)};
}

/// What digging yields: an item string ("" for nothing), or entries that are tried in order.
struct Drop {
    struct Entry {
        std::vector<std::string> items;
        /// Taken one time in so many.
        int rarity = 1;
    };

    Drop(std::string item) : entries{{{std::move(item)}}}, plain_name(true) {}
    Drop(const char* item) : Drop(std::string(item)) {}
    Drop(int max_items, std::vector<Entry> entries) : max_items(max_items), entries(std::move(entries)) {}

    /// The item of a drop that is a single name: one entry of one item, named without a count, always
    /// taken, without a limit. Null for any other.
    const std::string* single_name() const {
        const bool single = max_items == 0 && entries.size() == 1 && entries[0].items.size() == 1 &&
                            entries[0].rarity == 1 && !entries[0].items[0].empty() &&
                            entries[0].items[0].find(' ') == std::string::npos;
        return single ? &entries[0].items[0] : nullptr;
    }

    /// The list ends when so many entries have been taken. 0: no limit.
    int max_items = 0;
    std::vector<Entry> entries;
    /// Given as a name alone rather than as a list of entries, which some diggers tell apart.
    bool plain_name = false;
};

struct NodeSounds {
    /// Without `dig`, the sound is "default_dig_" and the group that the node is dug by.
    std::optional<SoundSpec> footstep, dig, dug, place;
};

struct Liquid {
    LiquidType type = LiquidType::none;
    /// The names of this liquid's two nodes.
    std::string source, flowing;
    /// From 1 (water) to 7. A thicker liquid spreads, and is swum through, more slowly.
    int viscosity = 1;
    /// Whether two sources make a third between them.
    bool renewable = true;
    int range = 8;
};

/// The nodes that hang in a wall-mounted node's place, by the face that holds them.
struct MountedNodes {
    std::string ceiling, wall;

    bool operator==(const MountedNodes&) const = default;
};

/// Designated initialisers must follow the order of the fields: look, light, shape, substance, callbacks.
struct NodeTraits {
    DrawType drawtype = DrawType::normal;
    std::string mesh;
    /// +y, -y, +x, -x, +z, -z; the last one given serves for the rest. For a mesh, one for each material.
    std::vector<Tile> tiles;
    /// A flowing liquid's top and sides, or a rooted plant.
    std::vector<Tile> special_tiles;
    /// If absent: opaque for cubes and liquids, clipped for all else.
    std::optional<Alpha> alpha;
    double visual_scale = 1;
    Waving waving = Waving::none;
    /// Tints the view from inside the node.
    Color post_effect_color = {0, 0, 0, 0};

    /// Whether light spreads into the node.
    bool holds_light = false;
    /// Whether sunlight falls through it undimmed.
    bool sunlight_propagates = false;
    int light_source = 0;

    Param2 paramtype2 = Param2::none;
    /// The param2 that placing gives, whatever way the placer looks.
    std::optional<int> place_param2;
    /// A wall-mounted node that placing sets as another under a ceiling or on a wall. It stands on a floor
    /// as itself.
    std::optional<MountedNodes> mounted_nodes;
    /// The level of a leveled node whose param2 is 0.
    int leveled = 0;
    NodeBox node_box;
    /// If absent, `node_box`.
    std::optional<NodeBox> selection_box, collision_box;
    /// Names and "group:" names that a connected box joins up with.
    std::vector<std::string> connects_to;
    /// The sides at which others may join up with this node. If empty, all.
    std::vector<Pos> connect_sides;

    bool walkable = true;
    bool pointable = true;
    bool diggable = true;
    bool climbable = false;
    /// Whether placing a node here simply replaces this one.
    bool buildable_to = false;
    /// Whether a liquid flows in and destroys it.
    bool floodable = false;
    /// Whether caves cut through it.
    bool is_ground_content = true;
    Liquid liquid;
    /// Health lost every two seconds without breath in here. 0: one can breathe.
    int drowning = 0;
    int damage_per_second = 0;
    /// If absent, the node itself.
    std::optional<Drop> drop;
    /// The node that the client shows in its place, once it is dug, until the server answers. Empty: the
    /// client shows no change, for a node that the server may well refuse to let go.
    std::string node_dig_prediction = "air";
    NodeSounds sounds;

    // These three run whenever the node is set or replaced, but not for a swap or a bulk write.
    std::function<void(Pos pos)> on_construct;
    std::function<void(Pos pos)> on_destruct;
    std::function<void(Pos pos, Node old_node)> after_destruct;
    /// Returning true keeps the item in the placer's stack.
    std::function<bool(Pos pos, Actor& placer, ItemStack& stack, const PointedThing& pointed)>
        after_place_node;
    std::function<bool(Pos pos, Actor& digger)> can_dig;
    /// Replaces `Actions::node_dig`, and tells whether the node was dug.
    std::function<bool(Pos pos, Node node, Actor& digger)> on_dig;
    /// May copy metadata to the drops, when the node is dug or loses its support.
    std::function<void(Pos pos, Node node, const NodeMeta& meta, std::vector<ItemStack>& drops)>
        preserve_metadata;
    std::function<void(Pos pos, Node old_node, const NodeMeta& old_meta, Actor& digger)> after_dig_node;
    std::function<void(Pos pos, Node node, Actor& puncher, const PointedThing& pointed)> on_punch;
    std::function<void(Pos pos, Node node, Actor& clicker, ItemStack& stack, const PointedThing& pointed)>
        on_rightclick;
    /// Returning true starts the timer again with the same timeout.
    std::function<bool(Pos pos, double elapsed)> on_timer;
    /// Returning true keeps the liquid out.
    std::function<bool(Pos pos, Node old_node, Node new_node)> on_flood;
    /// Input from the form in the node's "formspec" metadata.
    std::function<void(Pos pos, const Fields& fields, Player& sender)> on_receive_fields;
    InventoryHooks inventory_hooks;
};

struct NodeDef : ItemDef, NodeTraits {
    // Set by registration.
    ContentId id = ignore_id;
    /// False for a name that the world holds but no package defines. Such nodes are kept as they are.
    bool known = true;

    bool is_liquid() const { return liquid.type != LiquidType::none; }
};

/// A node as the map stores it.
struct Voxel {
    ContentId id = ignore_id;
    /// By day in the low four bits, by night in the high four.
    std::uint8_t light = 0;
    std::uint8_t param2 = 0;

    int day_light() const { return light & 15; }
    int night_light() const { return light >> 4; }
    bool operator==(const Voxel&) const = default;
};

/// A node as game code sees it: its definition and its param2. Cheap to copy, and good as long as the server.
class Node {
public:
    Node(const NodeDef& def, int param2 = 0) : param2(param2), def_(&def) {}

    const NodeDef& def() const { return *def_; }
    const std::string& name() const { return def_->name; }
    ContentId id() const { return def_->id; }
    int group(std::string_view name) const { return def_->groups[name]; }
    bool is(std::string_view name) const { return def_->name == name; }
    bool is_air() const { return def_->id == air_id; }
    bool is_ignore() const { return def_->id == ignore_id; }
    bool operator==(const Node&) const = default;

    int param2;

private:
    const NodeDef* def_;
};

}  // namespace tessalune
