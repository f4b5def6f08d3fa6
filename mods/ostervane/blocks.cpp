// The blocks of a dragon's world: what its breath leaves scorched or frozen, the dragonstone of the forges,
// a hide block of every colour, and the bone piles of its nest; with stairs when the world asks for them,
// and the older names that old worlds may still hold.
#include <span>

#include "mods/common/callbacks.h"
#include "mods/ostervane/ostervane.h"
#include "mods/stairs/stairs.h"

namespace tessalune::ostervane {
namespace {

constexpr std::string_view grey = "#a9a9a9";

// Names a sound set without holding one: the sets are members of the package, which this constant
// table cannot reach, so sounds_of in register_blocks looks them up later.
enum class Sound { wood, stone, dirt };

/// What sets one block apart from the next. Tiles list the top, then the sides; one serves for all.
struct Block {
    // Views into string literals, which live as long as the program; registration makes its own
    // strings from them.
    std::string_view name, description;
    std::vector<std::string_view> tiles;
    /// Turned by facedir: placed upright, or, for a log, along the face that it is set against.
    enum class Turn { none, upright, along_face } turn;
    // True for the two soils alone in the table below.
    bool ground_content;
    Groups groups;
    Sound sound;
    // Puts the block in the queue for stairs and slabs. The soils and bone piles stay out of it.
    bool stairs;
};

// The planks share these groups with the logs, so they too answer to "tree" wherever that group is
// asked for.
const Groups timber = {{"tree", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}};
// One level above dragonstone. The dragonhide blocks start from these groups as well and add one
// of their own.
const Groups hard_stone = {{"cracky", 1}, {"level", 3}};
const Groups dragonstone = {{"cracky", 1}, {"level", 2}};

// In the order in which their stairs are made.
const Block blocks[] = {
    {"ostervane:log_scorched",
     "Scorched Log",
     {"ostervane_log_scorched_top.png", "ostervane_log_scorched_top.png", "ostervane_log_scorched.png"},
     Block::Turn::along_face,
     false,
     timber,
     Sound::wood,
     true},
    {"ostervane:log_frozen",
     "Frozen Log",
     {"ostervane_log_frozen_top.png", "ostervane_log_frozen_top.png", "ostervane_log_frozen.png"},
     Block::Turn::along_face,
     false,
     timber,
     Sound::wood,
     true},
    {"ostervane:stone_scorched",
     "Scorched Stone",
     {"ostervane_stone_scorched.png"},
     Block::Turn::upright,
     false,
     hard_stone,
     Sound::stone,
     true},
    {"ostervane:stone_frozen",
     "Frozen Stone",
     {"ostervane_stone_frozen.png"},
     Block::Turn::upright,
     false,
     hard_stone,
     Sound::stone,
     true},
    {"ostervane:soil_scorched",
     "Scorched Soil",
     {"ostervane_soil_scorched.png"},
     Block::Turn::none,
     true,
     {{"crumbly", 3}, {"soil", 1}},
     Sound::dirt,
     false},
    {"ostervane:soil_frozen",
     "Frozen Soil",
     {"ostervane_soil_frozen.png"},
     Block::Turn::none,
     true,
     {{"crumbly", 3}, {"soil", 1}},
     Sound::dirt,
     false},
    {"ostervane:wood_planks_scorched",
     "Scorched Wood Planks",
     {"ostervane_wood_planks_scorched.png"},
     Block::Turn::none,
     false,
     timber,
     Sound::wood,
     true},
    {"ostervane:wood_planks_frozen",
     "Frozen Wood Planks",
     {"ostervane_wood_planks_frozen.png"},
     Block::Turn::none,
     false,
     timber,
     Sound::wood,
     true},
    {"ostervane:dragonstone_bricks_fire",
     "Fire Dragonstone Bricks",
     {"ostervane_dragonstone_bricks_fire.png"},
     Block::Turn::upright,
     false,
     dragonstone,
     Sound::stone,
     true},
    {"ostervane:dragonstone_block_fire",
     "Fire Dragonstone Block",
     {"ostervane_dragonstone_block_fire.png"},
     Block::Turn::upright,
     false,
     dragonstone,
     Sound::stone,
     true},
    {"ostervane:dragonstone_bricks_ice",
     "Ice Dragonstone Bricks",
     {"ostervane_dragonstone_bricks_ice.png"},
     Block::Turn::upright,
     false,
     dragonstone,
     Sound::stone,
     true},
    {"ostervane:dragonstone_block_ice",
     "Ice Dragonstone Block",
     {"ostervane_dragonstone_block_ice.png"},
     Block::Turn::upright,
     false,
     dragonstone,
     Sound::stone,
     true},
    {"ostervane:stone_bricks_scorched",
     "Scorched Stone Brick",
     {"ostervane_stone_brick_scorched.png"},
     Block::Turn::upright,
     false,
     hard_stone,
     Sound::stone,
     true},
    {"ostervane:stone_bricks_frozen",
     "Frozen Stone Brick",
     {"ostervane_stone_brick_frozen.png"},
     Block::Turn::upright,
     false,
     hard_stone,
     Sound::stone,
     true},
    {"ostervane:bone_pile_scorched",
     "Scorched Bone Pile",
     {"ostervane_bone_pile_scorched.png"},
     Block::Turn::upright,
     false,
     {{"cracky", 3}, {"level", 1}, {"flammable", 1}},
     Sound::wood,
     false},
    {"ostervane:bone_pile_frozen",
     "Frozen Bone Pile",
     {"ostervane_bone_pile_frozen.png"},
     Block::Turn::upright,
     false,
     {{"cracky", 3}, {"level", 1}, {"slippery", 1}},
     Sound::wood,
     false},
};

/// Old names, and what they are now; an empty name makes the stack vanish.
const std::pair<std::string_view, std::string_view> renamed[] = {
    {"ostervane:growth_essence_ice", ""},
    {"ostervane:growth_essence_fire", ""},
    {"ostervane:blood_ice_dragon", ""},
    {"ostervane:blood_fire_dragon", ""},
    {"ostervane:manuscript", ""},
    {"ostervane:frozen_soil", "ostervane:soil_frozen"},
    {"ostervane:frozen_stone", "ostervane:stone_frozen"},
    {"ostervane:frozen_tree", "ostervane:log_frozen"},
    {"ostervane:frozen_wood", "ostervane:wood_planks_frozen"},
    {"ostervane:frozen_stone_brick", "ostervane:stone_bricks_frozen"},
    {"ostervane:frozen_stone_block", "ostervane:stone_frozen"},
    {"ostervane:draconic_steel_forge_ice", "ostervane:draconic_forge_ice"},
    {"ostervane:scorched_soil", "ostervane:soil_scorched"},
    {"ostervane:scorched_stone", "ostervane:stone_scorched"},
    {"ostervane:scorched_tree", "ostervane:log_scorched"},
    {"ostervane:scorched_wood", "ostervane:wood_planks_scorched"},
    {"ostervane:scorched_stone_brick", "ostervane:stone_bricks_scorched"},
    {"ostervane:scorched_stone_block", "ostervane:stone_scorched"},
    {"ostervane:draconic_steel_forge_fire", "ostervane:draconic_forge_fire"},
};

// Keeps the order of the images, since a tile's place in the list decides which face it covers. A
// list of one stays a list of one; it is not filled up here.
std::vector<Tile> tiles_of(const std::vector<std::string_view>& images) {
    std::vector<Tile> tiles;
    tiles.reserve(images.size());
    for (const std::string_view image : images) {
        tiles.emplace_back(std::string(image));
    }
    return tiles;
}

}  // namespace

// Gives two lines: the first as it was passed in, the second the colour's display name in grey.
// For a hide block the first line is "Fire Dragonhide Block " or "Ice Dragonhide Block ".
std::string colored_description(std::string_view first_line, std::string_view color) {
    return fmt::format("{}\n{}", first_line, colorize(grey, display_name(color)));
}

// The order matters. Nodes are registered first, then the scorched bone pile is edited by name,
// then stairs are made from descriptions read back out of the content. The aliases come last, when
// the blocks of this file that they lead to exist.
void Ostervane::register_blocks() {
    const auto sounds_of = [this](Sound sound) {
        return sound == Sound::wood ? sounds.wood : sound == Sound::stone ? sounds.stone : sounds.dirt;
    };
    // Filled as blocks are registered and read once at the end, so that stairs are made in table
    // order and after their base nodes. If stairs are not wanted, the queue is simply dropped.
    std::vector<stairs::Material> stair_queue;
    // Takes item and traits by value, because it copies parts of them for the queue and then gives
    // the rest away.
    const auto register_block = [&](std::string_view name, ItemDef item, NodeTraits traits, bool stairs) {
        if (stairs) {
            // The stairs are named by what follows the colon: "ostervane:log_scorched" has it at
            // index 9, so the subname is "log_scorched". A name with no colon would be used whole,
            // as npos + 1 wraps round to 0.
            const std::size_t colon = name.find(':');
            // These copies must be made before the node is registered below, since that call moves
            // the groups, tiles and sounds away.
            stair_queue.push_back({
                .subname = std::string(name.substr(colon + 1)),
                .recipeitem = std::string(name),
                .groups = item.groups,
                .images = traits.tiles,
                .sounds = traits.sounds,
            });
        }
        content.register_node(name, std::move(item), std::move(traits));
    };

    // The names are bound by position, in the order of the fields of Block. Swapping two fields of
    // one type there, such as name and description, would still compile and mix them up here.
    for (const auto& [name, description, tiles, turn, ground_content, groups, sound, stairs] : blocks) {
        // Turn decides three settings together. A log gets the rotating placement handler and no
        // fixed param2, so the handler can choose the facing. An upright block keeps facedir but
        // is placed with param2 at 0. A block with no turn gets neither facedir nor a fixed value.
        register_block(
            name,
            {
                .description = std::string(description),
                .groups = groups,
                .on_place = turn == Block::Turn::along_face ? actions.rotating_placement() : ItemHandler{},
            },
            {
                .tiles = tiles_of(tiles),
                .paramtype2 = turn == Block::Turn::none ? Param2::none : Param2::facedir,
                .place_param2 = turn == Block::Turn::upright ? std::optional(0) : std::nullopt,
                .is_ground_content = ground_content,
                .sounds = sounds_of(sound),
            },
            stairs);
    }
    // Pairs the word used in node and group names with the list of that element's colours. The
    // spans look at the lists in place and copy nothing.
    for (const auto& [element, colors] : {std::pair{std::string_view("fire"), std::span(colors_fire)},
                                          std::pair{std::string_view("ice"), std::span(colors_ice)}}) {
        const std::string kind = element == "fire" ? "Fire" : "Ice";
        for (const auto& [color, hex] : colors) {
            // The image names hold the colour but not the element, while the node name holds both.
            // A colour found in both lists would give two nodes that share their images.
            const std::string side = fmt::format("ostervane_dragonhide_block_{}.png", color);
            const std::string top = fmt::format("ostervane_dragonhide_block_{}_top.png", color);
            // The added group, fire_dragonhide_block or ice_dragonhide_block, is the same for all
            // colours of an element, so one group name can stand for the lot. The name is a
            // temporary string, which lasts until this call returns.
            register_block(
                fmt::format("ostervane:dragonhide_block_{}_{}", element, color),
                {
                    .description = colored_description(kind + " Dragonhide Block ", color),
                    .groups = hard_stone.with(Groups{{fmt::format("{}_dragonhide_block", element), 1}}),
                },
                {.tiles = {top, top, side},
                 .paramtype2 = Param2::facedir,
                 .place_param2 = 0,
                 .is_ground_content = false,
                 .sounds = sounds.stone},
                false);
        }
    }

    // Bones char but do not burn away: the flame that warms an egg on its nest lasts, and the nest with it.
    content.edit_node("ostervane:bone_pile_scorched").slots = {OnBurn([](Pos) {})};

    // Needs both the stairs package and the setting, which counts as off when it is not set.
    if (auto* stairs = packages.find<stairs::Stairs>(); stairs && settings.flag("register_stairs", false)) {
        for (const stairs::Material& material : stair_queue) {
            // Read from the registered item, since the queue carries no description. "Scorched
            // Log" leads to "Scorched Log Stairs", "Scorched Log Slab" and the inner and outer
            // stairs.
            const std::string& description = content.item(material.recipeitem).description;
            stairs->register_stair_and_slab(material, description + " Stairs", description + " Slab",
                                            description + " Stairs Inner", description + " Stairs Outer");
        }
    }
    // Several old names may share one target: frozen_stone and frozen_stone_block both become
    // stone_frozen.
    for (const auto& [old_name, new_name] : renamed) {
        content.force_alias(old_name, new_name);
    }
    // The colour is lost here: whatever ice colour the old brick had, it becomes the one frozen
    // stone brick. The fire colours below do the same with the scorched brick.
    for (const auto& [color, hex] : colors_ice) {
        content.force_alias(fmt::format("ostervane:ice_scale_brick_{}", color),
                            "ostervane:stone_bricks_frozen");
    }
    for (const auto& [color, hex] : colors_fire) {
        content.force_alias(fmt::format("ostervane:fire_scale_brick_{}", color),
                            "ostervane:stone_bricks_scorched");
    }
}

}  // namespace tessalune::ostervane
