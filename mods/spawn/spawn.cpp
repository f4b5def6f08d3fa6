/*
 * Finds one starting place for players by walking a square spiral of columns until one has a
 * suitable biome and a level to stand on. The first player who needs the place sets off the
 * search, and its result, even a failure, is kept for later players. New players are sent there,
 * and so are respawning ones unless a bed takes them.
 */
#include "mods/spawn/spawn.h"

#include "engine/terrain/terrain.h"

namespace tessalune::spawn {
namespace {

constexpr int max_points = 128 * 128;
/// The height at which the suitable biomes are told apart.
constexpr int biome_height = 8;
constexpr std::string_view suitable_biomes[] = {"taiga", "coniferous_forest", "deciduous_forest", "grassland",
                                                "savanna"};
/// Directions in turn, from the first.
constexpr Pos directions[] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};

bool is_switched_off(const Settings& settings) {
    const std::string generator = settings.text("mg_name", "v7");
    return generator == "v6" || generator == "singlenode" || settings.has("static_spawnpoint") ||
           settings.flag("engine_spawn", false);
}

/// Keeps the search where the generator still makes whole chunks with their shell.
int search_limit(const Settings& settings) {
    const int chunk_blocks = settings.integer("chunksize", Terrain::chunksize);
    // With 5 blocks to a chunk and a limit of 31000 this is 31000 - 6 * 16 = 30904. A tiny map
    // gives 0, which ends the search after its first column.
    return std::max(settings.integer("mapgen_limit", Terrain::mapgen_limit) - (chunk_blocks + 1) * 16, 0);
}

}  // namespace

void Spiral::advance() {
    if (steps_ == edge_length_) {
        steps_ = 0;
        ++turns_;
        // Edges grow after every second turn: turns 0 and 1 give length 1, turns 2 and 3 length 2,
        // turns 4 and 5 length 3.
        edge_length_ = turns_ / 2 + 1;
    }
    point_ += directions[turns_ % 4] * spacing;
    ++steps_;
}

std::optional<Vec3> search(const SearchGround& ground, int limit) {
    Spiral spiral;
    for (int tested = 0; tested < max_points; ++tested) {
        const Pos column = spiral.point();
        if (ground.is_suitable(column.x, column.z)) {
            // The level is asked for only once the biome fits, and a column without one is passed
            // over.
            if (const std::optional<int> level = ground.spawn_level(column.x, column.z)) {
                return column.with_y(*level);
            }
        }
        spiral.advance();
        if (std::abs(spiral.point().x) > limit || std::abs(spiral.point().z) > limit) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Spawn::Spawn(const Services& services)
    : Package(services), is_bed_respawn_enabled_(settings.flag("enable_bed_respawn", true)) {
    if (is_switched_off(settings)) {
        return;
    }
    // The beds load later.
    schedule.on_loaded.add([this] { bed_points_ = packages.find<RespawnPoints>(); });
    players.on_new.add([this](Player& player) { place(player); });
    players.on_respawn.add([this](Player& player) { return !has_bed_to_go_to(player) && place(player); });
}

bool Spawn::has_bed_to_go_to(const Player& player) const {
    // The pointer is tested before its use, as it stays null until loading is done.
    return is_bed_respawn_enabled_ && bed_points_ && bed_points_->has_respawn_point(player.player_name());
}

bool Spawn::place(Player& player) {
    // The outer optional tells whether the search has run, the inner one whether it found a place.
    // A failed search of up to 16384 columns is therefore not repeated for each player.
    if (!found_) {
        const SearchGround ground{
            .is_suitable =
                [this](int x, int z) {
                    const Biome* biome = terrain.biome_at({x, biome_height, z});
                    return biome &&
                           std::ranges::find(suitable_biomes, biome->name) != std::end(suitable_biomes);
                },
            .spawn_level = [this](int x, int z) { return terrain.spawn_level(x, z); },
        };
        found_ = search(ground, search_limit(settings));
    }
    if (*found_) {
        player.set_position(**found_);
    }
    return found_->has_value();
}

}  // namespace tessalune::spawn
