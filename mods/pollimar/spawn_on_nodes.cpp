// Rules that put a group of creatures straight onto suitable nodes, at some distance from a player.
#include "engine/terrain/terrain.h"
#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {
namespace {

constexpr int member_ground_range = 3;

bool suits_biome(const AbmSpawnRule& rule, const Biome* biome) {
    return biome && std::ranges::any_of(rule.biomes, [biome](const std::string& entry) {
               return entry.starts_with(biome->name);
           });
}

}  // namespace

AbmSpawnRule& Spawning::register_abm_spawn(const std::string& name, AbmSpawnRule rule) {
    AbmSpawnRule& stored = abm_rules_.emplace_back(std::move(rule));
    const auto action = [this, name, &stored](Pos pos, Node) { run_abm_rule(name, stored, pos); };
    if (stored.spawn_on_load) {
        world.register_load_conversion({.name = name + "_spawning", .nodes = stored.nodes, .action = action});
    } else {
        world.register_periodic_action({
            .label = name + " spawning",
            .nodes = stored.nodes,
            .neighbors = stored.neighbors,
            .interval = stored.interval,
            .chance = stored.chance,
            .catch_up = false,
            .min_y = stored.min_height,
            .max_y = stored.max_height,
            .action = action,
        });
    }
    return stored;
}

void Spawning::run_abm_rule(const std::string& name, const AbmSpawnRule& rule, Pos matched) {
    const Pos pos = rule.spawn_in_nodes ? matched : matched.above();
    const MobDef* def = framework_.find_mob(name);
    if (!def || !suits_place(rule, matched, pos) || !suits_company(name, rule, pos) ||
        !can_spawn(pos, def->hitbox)) {
        return;
    }
    const int size = random.integer(rule.min_group, rule.max_group);
    const int spread = static_cast<int>(std::ceil(def->hitbox.width));
    for (int member = 0; member < size; ++member) {
        Pos spot = pos;
        if (size > 1) {
            spot += {random.integer(-spread, spread), 0, random.integer(-spread, spread)};
            spot = framework_.nodes.get_ground_level(spot, member_ground_range);
        }
        run_on_spawns(add_creature(name, can_spawn(spot, def->hitbox) ? spot : pos), pos);
    }
    log.action("[Pollimar] [ABM Spawning] Spawned {} {} at {}", size, name, pos);
}

// The nearest player and the time and light are cheaper to learn than the biome and the objects around, and
// none of these tests draws, so their order changes nothing but the cost: in a crowd most matched nodes lie
// too near a player or too far from all of them.
bool Spawning::suits_place(const AbmSpawnRule& rule, Pos matched, Pos pos) {
    if ((!protected_spawn_ || rule.block_protected_spawn) && world.is_protected(pos, "")) {
        return false;
    }
    // For a periodic rule the world has made these three tests.
    if (rule.spawn_on_load && !(random.one_in(rule.chance) && world.find_node_near(pos, 1, rule.neighbors) &&
                                pos.y >= rule.min_height && pos.y <= rule.max_height)) {
        return false;
    }
    return suits_players(pos) && suits_time_and_light(rule, pos) &&
           (rule.biomes.empty() || suits_biome(rule, terrain.biome_at(pos))) &&
           (rule.spawn_on_load || objects.crowd_at(matched).around < mapblock_limit_);
}

bool Spawning::suits_players(Pos pos) const {
    double nearest_player = std::numeric_limits<double>::infinity();
    for (const Player* player : players.all()) {
        nearest_player = std::min(nearest_player, distance(player->position(), pos));
    }
    return nearest_player >= min_abm_dist_ && nearest_player <= counting_radius_;
}

// The objects are counted where they are, without a handle for each.
bool Spawning::suits_company(const std::string& name, const AbmSpawnRule& rule, Pos pos) const {
    const int kin = static_cast<int>(std::ranges::count(objects.near(pos, counting_radius_),
                                                        std::string_view(name), &Object::entity_name));
    return kin <= rule.spawn_cap && kin <= abr_limit_;
}

bool Spawning::can_spawn(Pos pos, Hitbox hitbox) const {
    const Samples sides(hitbox.width);
    const Samples heights(hitbox.height);
    for (const Pos index : Area{{-sides.count, 0, -sides.count}, {sides.count, heights.count, sides.count}}) {
        if (framework_.nodes.is_walkable(
                pos.center().offset(sides[index.x], heights[index.y], sides[index.z]))) {
            return false;
        }
    }
    return true;
}

}  // namespace tessalune::pollimar
