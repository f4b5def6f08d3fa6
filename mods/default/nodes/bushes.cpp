// Bushes: three of leaves around a stem, and the blueberry bush, whose berries grow back.

#include "mods/default/modules.h"
#include "mods/default/nodes/vegetation.h"

namespace tessalune::default_ {
namespace {

constexpr int sapling_rarity = 5;
constexpr double stem_scale = 1.41;
constexpr GrowingRoom bush_room = {{-1, 0, -1}, {1, 1, 1}, 2};

// The parts of a bush are named after `name`: "default:pine_bush" with "needles" gives
// "default:pine_bush_needles", titled "Pine Bush Needles".
struct Bush {
    const char* name;
    const char* title;
    /// "leaves" or "needles".
    const char* foliage;
    const char* foliage_image;
    int sapling_half_width;
};

constexpr Bush bushes[] = {
    {"default:bush", "Bush", "leaves", "default_leaves_simple.png", 4},
    {"default:acacia_bush", "Acacia Bush", "leaves", "default_acacia_leaves_simple.png", 3},
    {"default:pine_bush", "Pine Bush", "needles", "default_pine_needles.png", 4},
};

// Kept out of the table above because it gets no stem.
constexpr Bush blueberry_bush = {"default:blueberry_bush", "Blueberry Bush", "leaves",
                                 "default_blueberry_bush_leaves.png", 4};

// Starts from a common plant and changes it before registering: the stem is drawn larger, stands
// in the way of a walker and sounds like wood.
void register_stem(Default& base, const Bush& bush) {
    const std::string name = fmt::format("{}_stem", bush.name);
    NodeDef stem =
        plant_node(base.translate(fmt::format("{} Stem", bush.title)), own_image(name),
                   {{"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}}, upright_box(7, 8));
    stem.visual_scale = stem_scale;
    stem.walkable = true;
    stem.sounds = node_sound_wood_defaults();
    base.content.register_node(name, stem);
}

// The sapling's name is made first because the leaves need it as well as the sapling's own
// registration.
void register_leaves_and_sapling(Default& base, const Bush& bush) {
    const std::string leaves = fmt::format("{}_{}", bush.name, bush.foliage);
    const std::string sapling = fmt::format("{}_sapling", bush.name);
    const auto describe = [&](std::string_view part) {
        return base.translate(fmt::format("{} {}", bush.title, capitalize(part)));
    };
    base.content.register_node(leaves, leaves_node(base, leaves, describe(bush.foliage), bush.foliage_image,
                                                   sapling, sapling_rarity));
    base.content.register_node(sapling, sapling_node(base, sapling, describe("sapling"),
                                                     upright_box(bush.sapling_half_width, 2), bush_room));
}

// Berries go round in a circle: digging the ripe leaves hands the place to await_fruit with the
// bare leaves, whose timer hands it to ripen with the ripe ones. The bare leaves must already be
// registered, since they are edited here.
void register_blueberries(Default& base) {
    const std::string bare = "default:blueberry_bush_leaves";
    const std::string ripe = "default:blueberry_bush_leaves_with_berries";

    NodeDef leaves = foliage_node(base.translate("Blueberry Bush Leaves with Berries"),
                                  "default_blueberry_bush_leaves.png^default_blueberry_overlay.png");
    leaves.groups.set("dig_immediate", 3);
    leaves.drop = "default:blueberries";
    // Lets the client show bare leaves at once, where it would otherwise show a gap until the
    // server answers.
    leaves.node_dig_prediction = bare;
    // The name is captured by value because the local string is gone when a player digs; `base` is
    // a reference and has to outlive the callback.
    leaves.after_dig_node = [&base, bare](Pos pos, Node, const NodeMeta&, Actor&) {
        await_fruit(base, pos, bare);
    };
    base.content.register_node(ripe, leaves);

    // Returning false keeps the timer from starting over.
    base.content.edit_node(bare).on_timer = [&base, ripe](Pos pos, double) {
        ripen(base.world, pos, ripe);
        return false;
    };
}

}  // namespace

void register_bush_nodes(Default& base) {
    for (const Bush& bush : bushes) {
        register_stem(base, bush);
        register_leaves_and_sapling(base, bush);
    }
    // Must come before register_blueberries, which gives these leaves their timer.
    register_leaves_and_sapling(base, blueberry_bush);
    register_blueberries(base);
}

}  // namespace tessalune::default_
