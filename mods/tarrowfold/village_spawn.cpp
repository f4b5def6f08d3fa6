// New players, and respawning ones without a bed, start at the village nearest the world's origin: the
// siting rule is asked for the blocks around the origin, so the village is found before any land of it is
// made, and its land is made now so that the player stands on it. Its first land is asked for as the server
// starts, in the background, so that the first player to come does not wait in a step for it to be made.

#include <cmath>
#include <limits>

#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

/// The blocks asked, on each side of the origin's.
constexpr int spawn_blocks = 20;
constexpr int block_side = 80;  // nodes
/// The corner of the origin's block.
constexpr int block_offset = -32;
/// The land made below a village's column, and at first above it; higher land is made, a chunk's height at a
/// time, only where the land reaches the top of what is made.
constexpr int column_low = -32;
constexpr int column_high = 127;
constexpr int chunk_height = 80;
/// A player needs so many free nodes over the ground.
constexpr int headroom = 2;

}  // namespace

std::optional<VillageRecord> VillageBrowser::spawn_village() {
    if (settings.has("static_spawnpoint") || !info.has_terrain) {
        return std::nullopt;
    }
    villages_.init_weights();
    const Noise siting_noise(siting_noise_params(), info.seed);
    const SitingContext context = villages_.siting_context();
    std::optional<VillageRecord> nearest;
    int best = std::numeric_limits<int>::max();
    for (int bx = -spawn_blocks; bx <= spawn_blocks; ++bx) {
        for (int bz = -spawn_blocks; bz <= spawn_blocks; ++bz) {
            std::optional<VillageRecord> village = villages_at_point(
                block_offset + block_side * bx, block_offset + block_side * bz, siting_noise, context);
            // A tie goes to the block met first.
            if (village && std::abs(village->vx) + std::abs(village->vz) < best) {
                best = std::abs(village->vx) + std::abs(village->vz);
                nearest = std::move(village);
            }
        }
    }
    return nearest;
}

bool VillageBrowser::prepares_spawn_land() {
    if (!std::exchange(spawn_sought_, true)) {
        if (const std::optional<VillageRecord> village = spawn_village()) {
            spawn_land_ =
                Area{{village->vx, column_low, village->vz}, {village->vx, column_high, village->vz}};
        }
    }
    if (spawn_land_ && world.prepare_area(*spawn_land_)) {
        spawn_land_.reset();
    }
    return spawn_land_.has_value();
}

std::optional<Vec3> VillageBrowser::village_spawn_point() {
    const std::optional<VillageRecord> nearest = spawn_village();
    if (!nearest) {
        return std::nullopt;
    }
    // The village's land, and with it the village, are made now where they are not yet; the player stands
    // on its surface. Villages lie no higher than the chunks that the generator treats.
    const int x = nearest->vx;
    const int z = nearest->vz;
    const int highest = villages_.config.MAX_HEIGHT_TREATED + chunk_height;
    for (int top = column_high; top < highest + chunk_height; top += chunk_height) {
        world.generate_area({{x, column_low, z}, {x, top, z}});
        // The highest node that is not free decides: ground to stand on, or water, leaves or a roof that
        // the player would stand in or on.
        int free_above = 0;
        for (int y = top; y >= column_low; --y) {
            const std::optional<Node> node = world.loaded_node({x, y, z});
            if (node && !node->def().walkable && node->def().liquid.type == LiquidType::none) {
                ++free_above;
                continue;
            }
            if (node && node->def().walkable && free_above >= headroom) {
                return Pos{x, y + 1, z}.center();
            }
            // Land up to the top of what is made reaches higher.
            if (free_above < headroom) {
                break;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool VillageBrowser::spawnplayer(Player& player) {
    const std::optional<Vec3> spawn = village_spawn_point();
    if (!spawn) {
        return false;
    }
    player.set_position(*spawn);
    return true;
}

}  // namespace tessalune::tarrowfold
