// Where a farmer's first seeds come from: grasses, and the savanna's wild cotton.

#include "engine/terrain/terrain.h"
#include "mods/default/sounds.h"
#include "mods/farming/modules.h"

namespace tessalune::farming {
namespace {

constexpr int grass_heights = 5;
constexpr int wheat_seed_rarity = 5;
constexpr int cotton_seed_rarity = 8;

// One dig in so many gives the seed and any other gives the second item, never both. With a rarity
// of 5 that is one seed in five digs on average.
Drop seed_or(const std::string& seed, int rarity, const std::string& otherwise) {
    return Drop(1, {{{seed}, rarity}, {{otherwise}}});
}

// Registers the plant and its place in the terrain together. Digging it always gives a cotton seed
// and never the plant itself.
void register_wild_cotton(const Services& game) {
    const std::string name = "farming:cotton_wild";
    const std::string image = "farming_cotton_wild.png";
    game.content.register_node(
        name,
        {
            .description = game.translate("Wild Cotton"),
            .inventory_image = image,
            .wield_image = image,
            .groups = {{"snappy", 3}, {"attached_node", 1}, {"flammable", 4}},
        },
        {
            .drawtype = DrawType::plantlike,
            .tiles = {image},
            .waving = Waving::plant,
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box({-6. / 16, -0.5, -6. / 16, 6. / 16, 5. / 16, 6. / 16}),
            .walkable = false,
            .buildable_to = true,
            .drop = "farming:seed_cotton",
            .sounds = default_::node_sound_leaves_defaults(),
        });
    // The plant grows only on the savanna's own grass-covered ground and from height 1 upward.
    game.terrain.register_decoration({
        .name = name,
        .place_on = "default:dry_dirt_with_dry_grass",
        .noise = noise_params(-0.1, 0.1, 50, 4242, 3, 0.7),
        .biomes = {"savanna"},
        .y_min = 1,
        .y_max = 31000,
        .nodes = {name},
    });
}

}  // namespace

// Replaces the drops of grasses that the default package has registered, so those nodes must exist
// by now. Grass of every height falls back to default:grass_1, while jungle grass gives itself
// seven times in eight.
void register_wild_seeds(Farming& farming) {
    for (int height = 1; height <= grass_heights; ++height) {
        farming.content.edit_node(fmt::format("default:grass_{}", height)).drop =
            seed_or("farming:seed_wheat", wheat_seed_rarity, "default:grass_1");
    }
    farming.content.edit_node("default:junglegrass").drop =
        seed_or("farming:seed_cotton", cotton_seed_rarity, "default:junglegrass");
    register_wild_cotton(farming);
}

}  // namespace tessalune::farming
