// Spawn markers: setting them around players and in new land, and turning them into creatures.
#include "engine/terrain/terrain.h"
#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {
namespace {

/// Markers are set between these distances from a player.
constexpr int inner_radius = 32;
constexpr int outer_radius = 128;
/// How far each member of a group lies from the one before, and how far from there it looks for ground.
constexpr int member_spread = 3;
constexpr int member_ground_range = 4;
/// In new land, one column in so many is tried along each axis.
constexpr int column_spacing = 8;

}  // namespace

// A second rule under the same name overwrites the first in place, so a name has one rule at most.
// Entries of a map stay put while others are added, which keeps the returned reference valid.
MobSpawnRule& Spawning::register_mob_spawn(const std::string& name, MobSpawnRule rule) {
    return registered_mob_spawns[name] = std::move(rule);
}

void Spawning::register_marker() {
    content.register_node(spawn_node, {.groups = {{"not_in_creative_inventory", 1}}},
                          {
                              .drawtype = DrawType::airlike,
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .walkable = false,
                              .pointable = false,
                              .buildable_to = true,
                          });
    world.register_periodic_action({
        .label = "Pollimar Spawning",
        .nodes = std::string(spawn_node),
        .interval = settings.number("pollimar_spawn_interval", 10),
        .chance = 1,
        .action = [this](Pos pos, Node) { hatch_marker(pos); },
    });
}

void Spawning::hatch_marker(Pos pos) {
    // Both values are read before the node that carries them is removed. Removal comes ahead of
    // the name check, so a marker without a name disappears too, instead of being matched again at
    // each interval.
    const std::string name = world.meta(pos).get_string("mob");
    const int cluster = world.meta(pos).get_int("cluster");
    world.remove_node(pos);
    if (name.empty()) {
        return;
    }
    ObjectRef last;
    for (int added = 0; added < std::max(cluster, 1); ++added) {
        last = add_creature(name, pos);
    }
    log.action("[Pollimar] Spawned {} {} at {}", cluster > 0 ? std::to_string(cluster) : "a", name, pos);
    run_on_spawns(last, pos);
}

bool Spawning::place_marker(Pos pos, const std::string& name, int cluster) {
    const Node node = world.node(pos);
    // The node must pass both tests before set_node replaces it, and the metadata is written only
    // afterwards, to the marker itself. Another marker counts as buildable, so a new one can take
    // its place.
    if (node.is_ignore() || !node.def().buildable_to || !world.set_node(pos, spawn_node)) {
        return false;
    }
    NodeMeta& meta = world.meta(pos);
    meta.set_string("mob", name);
    // Zero is left unwritten; hatch_marker makes one creature of it.
    if (cluster > 0) {
        meta.set_int("cluster", cluster);
    }
    return true;
}

bool suits_biome(const MobSpawnRule& rule, const Biome* biome) {
    // A rule with neither nodes nor biomes suits no land: any_biome is false and the empty list
    // has no match.
    const bool any_biome = !rule.nodes.empty() && rule.biomes.empty();
    return biome && (any_biome || std::ranges::count(rule.biomes, biome->name) > 0);
}

std::vector<const Spawning::NamedRule*> Spawning::get_spawnable_mobs(Pos pos, bool on_generation) const {
    std::vector<const NamedRule*> candidates;
    const Biome* biome = terrain.biome_at(pos);
    for (const NamedRule& named : registered_mob_spawns) {
        const MobSpawnRule& rule = named.second;
        // Rules for new land serve around players too, as the last test excludes rules only during
        // generation.
        if (suits_biome(rule, biome) && !rule.spawn_in_nodes && (rule.spawn_on_gen || !on_generation)) {
            candidates.push_back(&named);
        }
    }
    return candidates;
}

void Spawning::step(double dtime) {
    if (registered_mob_spawns.empty()) {
        return;
    }
    // The timer starts at 0, so the first step that finds a rule starts a round at once. Resetting
    // to the full interval, rather than adding it, means that a long step causes one round, not
    // several.
    seconds_to_spawn_step_ -= dtime;
    if (seconds_to_spawn_step_ <= 0) {
        seconds_to_spawn_step_ = spawn_step_;
        for (const Player* player : players.all()) {
            spawn_around(player->position());
        }
    }
}

void Spawning::spawn_around(Vec3 player) {
    // The column is drawn from a square whose corners lie about 181 nodes away; the distance test
    // below turns those down.
    const Pos center = player.rounded() + Pos{random.integer(-outer_radius, outer_radius), 0,
                                              random.integer(-outer_radius, outer_radius)};
    const std::vector<const NamedRule*> candidates = get_spawnable_mobs(center, false);
    if (candidates.empty()) {
        return;
    }
    const NamedRule& chosen = *random.pick(candidates);
    const auto& [name, rule] = chosen;
    const MobDef* def = framework_.find_mob(name);
    // The chance applies after the pick: with 4 candidates and a chance of 5, a given rule gets
    // through in about 1 of 20 rounds. Failing here saves the searches for objects and ground.
    if (!def || !random.one_in(rule.chance)) {
        return;
    }

    std::vector<ObjectRef> living = objects.in_radius(player, outer_radius);
    std::erase_if(living, std::not_fn(is_alive));
    // Room also caps the group: with a cap of 5 and 3 alive, room is 2, and a draw of 4 places 2.
    const int room = rule.spawn_cap - count_kind(living, name);
    const std::optional<Pos> ground = room > 0 ? find_spawn_ground(rule, center) : std::nullopt;
    if (!ground || distance(*ground, player) < inner_radius || distance(*ground, player) > outer_radius) {
        return;
    }
    const Pos pos = ground->above();
    if (suits_time_and_light(rule, pos) &&
        framework_.nodes.is_pos_moveable(pos, def->hitbox.width, def->hitbox.height)) {
        place_group(chosen, pos, std::min(random.integer(rule.min_group, rule.max_group), room));
    }
}

std::optional<Pos> Spawning::find_spawn_ground(const MobSpawnRule& rule, Pos center) const {
    // The area is one column wide. Only the first node found is judged: if its height is out of
    // bounds, there is no second choice.
    const std::vector<Pos> found =
        world.find_nodes_under_air({center.below(outer_radius), center.above(outer_radius)},
                                   rule.nodes.empty() ? walkable_nodes_ : rule.nodes);
    if (found.empty() || found.front().y < rule.min_height || found.front().y > rule.max_height) {
        return std::nullopt;
    }
    return found.front();
}

void Spawning::place_group(const NamedRule& named, Pos pos, int size) {
    const auto& [name, rule] = named;
    if (rule.spawn_cluster) {
        place_marker(pos, name, size);
    } else {
        for (int member = 0; member < size; ++member) {
            // Each member starts from the one before, so four can drift up to 12 nodes along an
            // axis.
            pos += {random.integer(-member_spread, member_spread), 0,
                    random.integer(-member_spread, member_spread)};
            pos = framework_.nodes.get_ground_level(pos, member_ground_range);
            place_marker(pos, name, 0);
        }
    }
    if (rule.send_debug) {
        players.send_chat_to_all(fmt::format("{} spawned at {}", name, pos));
    }
}

void Spawning::mark_new_land(const Chunk& chunk) {
    // The count starts at 1, so the first chunk is tried at once. After a marker, or a chunk
    // without a biome, an interval of 5 skips four chunks and tries the fifth. A chunk without
    // candidates or a fitting column leaves the count at 0, so the next is tried too.
    chunks_to_next_try_ = std::max(chunks_to_next_try_ - 1, 0);
    if (chunks_to_next_try_ > 0) {
        return;
    }
    const auto [min, max] = chunk.area;
    const Pos center = snap(lerp(min, max, 0.5));
    if (!terrain.biome_at(center)) {
        chunks_to_next_try_ = mapgen_spawn_interval_;
        return;
    }
    const std::vector<const NamedRule*> candidates = get_spawnable_mobs(center, true);
    if (candidates.empty()) {
        return;
    }
    // A chunk from -32 to 47 is tried at -24, -16 and so on up to 40.
    for (int z = min.z + column_spacing; z <= max.z + 1 - column_spacing; z += column_spacing) {
        for (int x = min.x + column_spacing; x <= max.x + 1 - column_spacing; x += column_spacing) {
            if (mark_column(*random.pick(candidates), {x, min.y, z}, max.y)) {
                chunks_to_next_try_ = mapgen_spawn_interval_;
                return;
            }
        }
    }
}

bool Spawning::mark_column(const NamedRule& named, Pos bottom, int top) {
    const auto& [name, rule] = named;
    const NodeSet ground = content.node_set(rule.nodes);
    // Climbs from the lowest height that both chunk and rule allow, so the lowest fitting spot
    // wins; if the ranges do not overlap, nothing is tried. Chance, cap, time and light play no
    // part here.
    for (int y = std::max(bottom.y, rule.min_height); y <= std::min(top, rule.max_height); ++y) {
        const Pos pos = bottom.with_y(y);
        const bool has_ground = rule.nodes.empty() ? framework_.nodes.is_on_ground(pos)
                                                   : ground.contains(world.node(pos.below()));
        if (has_ground && !framework_.nodes.is_walkable(pos) &&
            place_marker(pos, name, random.integer(rule.min_group, rule.max_group))) {
            return true;
        }
    }
    return false;
}

}  // namespace tessalune::pollimar
