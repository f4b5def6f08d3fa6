// The stones and soils, with their rubble, bricks, blocks and tiles; plastered walls; and tuff bricks that
// age where water touches them.

#include "mods/default/sounds.h"
#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

constexpr double ageing_interval = 16;  // seconds
// One chance in 200 at each run: a brick beside water waits 200 times 16 seconds on average, which
// is 3200 seconds or about 53 minutes.
constexpr int ageing_chance = 200;

enum class Sound { stone, sand, dirt, silent_dirt, gravel, leaves };

// Turns the value kept in the stone table into the default package's sounds. All the kinds have a
// case; a new kind without one would end at the last return and get default-constructed sounds.
NodeSounds sounds_of(Sound sound) {
    switch (sound) {
    case Sound::stone: return default_::node_sound_stone_defaults();
    case Sound::sand: return default_::node_sound_sand_defaults();
    case Sound::dirt: return default_::node_sound_dirt_defaults();
    // Differs from dirt in its footstep alone; mud and silt use it.
    case Sound::silent_dirt: return default_::node_sound_dirt_defaults({.footstep = SoundSpec{""}});
    case Sound::gravel: return default_::node_sound_gravel_defaults();
    case Sound::leaves: return default_::node_sound_leaves_defaults();
    }
    return {};
}

/// Mostly the first, now and then the second.
Drop mostly(const std::string& usual, const std::string& rare) {
    // At most one entry drops, and they are tried in order. The rare one is listed first with a
    // chance of one in three, and the usual one takes the other two thirds. The other way round,
    // the usual one would always use up the single drop. Basalt thus mostly gives itself, while
    // tuff mostly gives its rubble.
    return Drop(1, {{{rare}, 3}, {{usual}}});
}

// Top and bottom share the plain image, and the third tile covers the four sides: "shale" uses
// "gloamery_shale.png" twice and then "gloamery_shale_side.png".
std::vector<Tile> layered(std::string_view name) {
    return {fmt::format("gloamery_{}.png", name), fmt::format("gloamery_{}.png", name),
            fmt::format("gloamery_{}_side.png", name)};
}

/// Chalk, with the base showing through where the plaster has come off. The front is all plaster.
std::vector<Tile> plastered(std::string_view base_image) {
    // Lays the masked base over the chalk. The brackets keep the mask to the base image; without
    // them it would cut into the chalk as well. For 'D' and cobble the result is
    // gloamery_chalk.png^(default_cobble.png^[mask:gloamery_plaster_mask_D.png).
    const auto worn = [&](char mask) {
        return fmt::format("gloamery_chalk.png^({}^[mask:gloamery_plaster_mask_{}.png)", base_image, mask);
    };
    // In the order top, bottom, right, left, back, front. The back is the bare base, so the node
    // has a direction, and its rows in the table ask for facedir rotation.
    return {worn('D'), worn('B'), worn('C'), worn('A'), std::string(base_image), "gloamery_chalk.png"};
}

// One row of the stone table. The rows are filled by position, so a row that sets a late field has
// to spell out the ones before it, as the dry leaves do to reach the last.
struct Stone {
    const char* name;
    const char* description;
    /// Whether caves may cut through it.
    bool ground;
    Groups groups;
    // Empty means that the node drops itself.
    std::optional<Drop> drop;
    Sound sound = Sound::stone;
    // Empty means a single image named after the stone, which register_stones fills in.
    std::vector<Tile> tiles = {};
    Param2 rotation = Param2::none;
    // Set by the dry leaves alone.
    bool holds_light = false;
};

// The table behind all the simple nodes, built anew at each call. Group sets that several rows
// share are named first, so a change to one of them reaches all of its users.
std::vector<Stone> stones() {
    const Groups rock = {{"cracky", 3}, {"stone", 1}};
    // Not for rubble alone: the brick and the block of the old red sandstone use it too.
    const Groups rubble = {{"cracky", 3}, {"stone", 2}};
    const Groups dressed = {{"cracky", 2}, {"stone", 1}};
    // Shale takes it as it is; chalk adds a group to a copy of it.
    const Groups soft_rock = {{"crumbly", 2}, {"cracky", 2}};
    // Makes both tuff rubbles fall when nothing holds them up, as gravel does.
    const Groups loose = {{"crumbly", 2}, {"falling_node", 1}};
    const Groups hard = {{"cracky", 3}};
    const Groups cut = {{"cracky", 2}};
    // Shared by the two plastered nodes and the desert iron ore.
    const Groups marked = {{"cracky", 3}, {"not_cuttable", 1}};
    return {
        {"adobe", "Adobe", true, {{"crumbly", 3}}, {}, Sound::sand},
        {"basalt", "Basalt", true, rock, mostly("gloamery:basalt", "gloamery:basalt_rubble")},
        {"basalt_rubble", "Basalt Rubble", false, rubble, {}},
        {"basalt_brick", "Basalt Brick", false, dressed, {}},
        {"basalt_block", "Basalt Block", false, dressed, {}},
        {"chalk", "Chalk", true, soft_rock.with({{"not_cuttable", 1}}), "gloamery:chalk_powder 2"},
        {"cobble_with_plaster", "Cobblestone with Plaster", false, marked, "default:cobble", Sound::stone,
         plastered("default_cobble.png"), Param2::facedir},
        {"chalked_bricks_with_plaster", "Chalked Bricks with Plaster", false, marked, "default:cobble",
         Sound::stone, plastered("gloamery_chalked_bricks.png"), Param2::facedir},
        {"desert_stone_with_iron",
         "Desert Iron Ore",
         true,
         marked,
         "default:iron_lump",
         Sound::stone,
         {"default_desert_stone.png^default_mineral_iron.png"}},
        {"darkdirt", "Dark Dirt", false, {{"crumbly", 2}, {"not_cuttable", 1}}, {}, Sound::dirt},
        {"dry_leaves",
         "Dry Leaves",
         false,
         {{"snappy", 3}, {"flammable", 2}},
         {},
         Sound::leaves,
         {},
         Param2::none,
         true},
        {"gneiss", "Gneiss", true, rock, mostly("gloamery:gneiss", "gloamery:gneiss_rubble")},
        {"gneiss_rubble", "Gneiss Rubble", false, rubble, {}},
        {"gneiss_brick", "Gneiss Brick", false, dressed, {}},
        {"gneiss_block", "Gneiss Block", false, dressed, {}},
        {"marble", "Marble", true, rock, {}},
        {"marble_tile", "Marble Tile", false, cut, {}},
        {"mud",
         "Mud",
         true,
         {{"crumbly", 3}},
         "gloamery:mud_lump 4",
         Sound::silent_dirt,
         {"gloamery_mud_up.png", "gloamery_mud.png"}},
        {"ors", "Old Red Sandstone", true, cut, "gloamery:ors_rubble"},
        {"ors_rubble", "Old Red Sandstone Rubble", true, {{"cracky", 3}, {"crumbly", 2}, {"stone", 2}}, {}},
        {"ors_brick", "Old Red Sandstone Brick", false, rubble, {}},
        {"ors_block", "Old Red Sandstone Block", false, rubble, {}},
        {"serpentine", "Serpentine", true, hard, {}},
        {"shale", "Shale", true, soft_rock, {}, Sound::stone, layered("shale")},
        {"schist", "Schist", true, hard, {}},
        {"silt", "Silt", true, {{"crumbly", 3}}, "gloamery:silt_lump 4", Sound::silent_dirt},
        {"slate", "Slate", true, cut, "gloamery:slate_rubble", Sound::stone, layered("slate")},
        {"slate_rubble", "Slate Rubble", false, cut, {}},
        {"slate_tile", "Slate Tile", false, cut, {}},
        {"slate_block", "Slate Block", false, cut, {}},
        {"slate_brick", "Slate Brick", false, cut, {}},
        {"stone_brick", "Stone Brick", false, hard, {}},
        {"straw_bale",
         "Straw Bale",
         false,
         {{"snappy", 2}, {"flammable", 2}},
         "farming:straw 4",
         Sound::leaves},
        {"tuff", "Tuff", true, rock, mostly("gloamery:tuff_rubble", "gloamery:tuff")},
        {"tuff_bricks", "Tuff Bricks", false, cut, {}},
        {"tuff_rubble", "Tuff Rubble", true, loose, {}, Sound::gravel},
        {"rhyolitic_tuff", "Rhyolitic Tuff", true, rock,
         mostly("gloamery:rhyolitic_tuff_rubble", "gloamery:rhyolitic_tuff")},
        {"rhyolitic_tuff_bricks", "Rhyolitic Tuff Bricks", false, cut, {}},
        {"old_tuff_bricks", "Old Tuff Bricks", false, hard, {}},
        {"rhyolitic_tuff_rubble", "Rhyolitic Tuff Rubble", true, loose, {}, Sound::gravel},
        {"chalked_bricks", "Chalked Brick", false, dressed, {}},
    };
}

void register_stones(Gloamery& gloamery) {
    for (const Stone& stone : stones()) {
        // A copy, because the row is const; the copy is then filled if empty and moved into the
        // node.
        std::vector<Tile> tiles = stone.tiles;
        if (tiles.empty()) {
            // "gneiss" without tiles of its own becomes "gloamery_gneiss.png" on all faces.
            tiles = {fmt::format("gloamery_{}.png", stone.name)};
        }
        gloamery.content.register_node(fmt::format("gloamery:{}", stone.name),
                                       {.description = stone.description, .groups = stone.groups},
                                       {
                                           .tiles = std::move(tiles),
                                           .holds_light = stone.holds_light,
                                           .paramtype2 = stone.rotation,
                                           .is_ground_content = stone.ground,
                                           .drop = stone.drop,
                                           .sounds = sounds_of(stone.sound),
                                       });
    }
}

/// Plastered cobble of older worlds became plastered chalked bricks.
void convert_old_plaster(Gloamery& gloamery) {
    gloamery.world.register_load_conversion({
        .name = "gloamery:convert_cobble_with_plaster",
        .nodes = "gloamery:cobble_with_plaster",
        .action =
            [&world = gloamery.world](Pos pos, Node node) {
                // Both nodes use facedir, so passing param2 on keeps the plastered front turned
                // the way it was.
                world.swap_node(pos, "gloamery:chalked_bricks_with_plaster", node.param2);
            },
    });
}

// The old bricks are not among the nodes it acts on, so ageing happens once and stops. Firing old
// bricks gives tuff again, from which new bricks can be made.
void age_tuff_bricks(Gloamery& gloamery) {
    // Needs a neighbour from the water group, so dry bricks stay as they are. With catch-up off,
    // time spent unloaded is not made up for when the area comes back.
    gloamery.world.register_periodic_action({
        .label = "Tuff bricks ageing",
        .nodes = "gloamery:tuff_bricks",
        .neighbors = "group:water",
        .interval = ageing_interval,
        .chance = ageing_chance,
        .catch_up = false,
        .action = [&world = gloamery.world](Pos pos,
                                            Node) { world.set_node(pos, "gloamery:old_tuff_bricks"); },
    });
}

}  // namespace

// The stones go in first, since the recipe, the conversion and the ageing below all name them.
void register_nodes(Gloamery& gloamery) {
    register_stones(gloamery);
    // Covers the bare name alone; the shapes of old straw are aliased in register_aliases, to
    // another prefix.
    gloamery.content.register_alias("gloamery:straw", "farming:straw");
    const std::string stone = "default:stone", chalk = "gloamery:chalk_powder";
    // Four stones and five powders make four bricks. A chalk node drops two powders, so three
    // nodes are enough, with one powder left over.
    gloamery.recipes.shaped("gloamery:chalked_bricks 4",
                            {{stone, stone, chalk}, {chalk, chalk, chalk}, {stone, chalk, stone}});
    convert_old_plaster(gloamery);
    age_tuff_bricks(gloamery);
}

}  // namespace tessalune::gloamery
