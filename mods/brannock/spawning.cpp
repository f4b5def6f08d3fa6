// Creatures come into the world near players by spawn rules, each tried by a step listener of its own, and
// at a given place by `spawn_at_pos` and `force_spawn`.
#include <cmath>

#include "engine/terrain/terrain.h"
#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

/// Creatures of the name this near a player count toward the limit.
constexpr double count_radius = 1024;
/// The search box around the centre: so far on x and z, so far above and below the player.
constexpr int search_half_width = 5, search_half_height = 32;
/// A group member's column is searched so far down and up.
constexpr int group_search = 8;
/// A placed spawn looks for ground this far around the place.
constexpr int placed_search = 5;
// The first attempt counts as one of the three, so they fall at 0, 4 and 8 seconds.
constexpr double forced_retry_seconds = 4;
constexpr int forced_tries = 3;

}  // namespace

// Keeps one record for each name, so a second rule of the same name replaces the record, while the
// listeners of both go on running. The listener holds `this`, so this object has to outlive it.
void Brannock::register_spawn(SpawnRule rule, double interval, int chance) {
    // Copies the rule, which has to come before the capture below moves it away.
    registered_spawns[rule.name] = SpawnRecord{.def = rule};
    schedule.on_step.add(
        [this, rule = std::move(rule), interval, chance, elapsed = 0.0](double dtime) mutable {
            elapsed += dtime;
            if (elapsed > interval) {
                // A chance of 5 wins one draw in five; 1 or less wins each time.
                if (random.integer(1, std::max(chance, 1)) == 1) {
                    spawn(rule);
                }
                // Reset whether or not the draw was won, and to zero, so time beyond the interval
                // is not carried over.
                elapsed = 0;
            }
        });
}

// One hook for each name, a later one replacing it. `spawn` calls it, while `spawn_at_pos` does
// not.
void Brannock::register_on_spawn(const std::string& name, OnSpawn hook) {
    registered_on_spawns[name] = std::move(hook);
}

// Walks the whole object list on each call, and `spawn` calls it once for each player.
int Brannock::count_near(std::string_view name, Vec3 pos) const {
    int count = 0;
    for (const ObjectRef& object : objects.all()) {
        if (object->entity_name() == name && distance(object->position(), pos) <= count_radius) {
            ++count;
        }
    }
    return count;
}

std::optional<std::string> Brannock::get_biome_name(Vec3 pos) const {
    const Biome* biome = terrain.biome_at(pos.rounded());
    return biome ? std::optional(biome->name) : std::nullopt;
}

// Tries once for each player, and a failed condition moves on to the next player. No value means
// that the name is not registered; a result with `added` false means that no place would do. `pos`
// is that of the last success, while `mobs` gathers those of all players.
std::optional<SpawnResult> Brannock::spawn(const SpawnRule& rule) {
    if (!objects.is_registered(rule.name)) {
        return {};
    }
    SpawnResult result;
    VoxelBuffer buffer(Area{});
    for (const Player* player : players.all()) {
        // Taken anew for each player, so creatures just added for an earlier one are counted. It
        // is applied further down, together with the light.
        const bool crowded = count_near(rule.name, player->position()) >= mob_limit;

        const Pos p = player->position().rounded();
        // One axis gets a distance between the two radii, to either side, and the other axis
        // anything up to the larger radius. With 20 and 40 the centre is at least 20 away on the
        // first axis, which makes a square ring around the player.
        const int ring = random.integer(rule.min_rad, rule.max_rad) * (random.integer(1, 2) == 1 ? 1 : -1);
        const int across = random.integer(-rule.max_rad, rule.max_rad);
        const bool along_x = random.integer(1, 2) == 1;
        const Pos centre = along_x ? Pos{p.x + ring, p.y, p.z + across} : Pos{p.x + across, p.y, p.z + ring};

        const Area area = {
            {centre.x - search_half_width, p.y - search_half_height, centre.z - search_half_width},
            {centre.x + search_half_width, p.y + search_half_height, centre.z + search_half_width}};
        world.read_buffer(area, buffer);
        std::optional<Pos> spot;
        // The box is 11 by 65 by 11 nodes. The first match wins, so the spot is the lowest one in
        // the first z slice that has any, which may be a cave floor. The `break` leaves the x loop
        // alone; the tests of `spot` end the other two.
        for (int z = area.min.z; z <= area.max.z && !spot; ++z) {
            for (int y = area.min.y; y <= area.max.y && !spot; ++y) {
                for (int x = area.min.x; x <= area.max.x; ++x) {
                    const Voxel ground = buffer.get({x, y, z});
                    // Ignored nodes are ruled out before their definition is looked up.
                    if (ground.id != ignore_id && content.node(ground.id).walkable &&
                        buffer.get({x, y + 1, z}).id == air_id) {
                        spot = Pos{x, y + 1, z};
                        break;
                    }
                }
            }
        }
        if (!spot) {
            continue;
        }
        if (block_protected_spawn && world.is_protected(*spot, "")) {
            continue;
        }
        // An empty list allows any biome, while a filled one also turns down a place that has
        // none.
        if (!rule.biomes.empty()) {
            const std::optional<std::string> biome = get_biome_name(spot->center());
            if (!biome || !find_val(rule.biomes, *biome)) {
                continue;
            }
        }
        if (spot->y < rule.min_height || spot->y > rule.max_height) {
            continue;
        }
        const std::optional<int> light = world.light(*spot);
        // Both light limits are inclusive, and a place whose light is not known is turned down.
        if (!light || *light < rule.min_light || *light > rule.max_light || crowded) {
            continue;
        }

        const ObjectRef first = objects.add_entity(rule.name, spot->center());
        if (!first) {
            continue;
        }
        result.added = true;
        result.pos = spot->center();
        result.mobs.push_back(first);
        spawn_group(rule, spot->center(), rule.nodes, false, result.mobs);

        // Runs after the group is placed, so the record holds its members too, along with
        // creatures added for earlier players in this call.
        if (const auto hook = registered_on_spawns.find(rule.name); hook != registered_on_spawns.end()) {
            SpawnRecord& record = registered_spawns[rule.name];
            record.last_pos = result.pos;
            record.mobs = result.mobs;
            hook->second(record);
        }
    }
    return result;
}

// Places up to `rule.group` members beyond the first creature. When forced, any walkable ground
// will do and `nodes` is not read; otherwise the ground has to match `nodes`.
void Brannock::spawn_group(const SpawnRule& rule, Vec3 spot, const std::vector<std::string>& nodes,
                           bool forced, std::vector<ObjectRef>& added) {
    const gantrell::KitDef* def = kit.find_def(rule.name);
    const Box box = def ? def->properties.collision_box : objects.make(rule.name)->properties->collision_box;
    const NodeFilter filter = forced ? NodeFilter(walkable_set()) : NodeFilter(nodes);
    for (int member = 0; member < rule.group; ++member) {
        // Offsets are whole multiples of the half width: a group of 3 with 0.5 spreads up to 1.5
        // to each side. Rounding to a node can put several members in one column.
        const Pos column = Vec3{spot.x + random.integer(-rule.group, rule.group) * box.max.x, spot.y,
                                spot.z + random.integer(-rule.group, rule.group) * box.max.x}
                               .rounded();
        const std::vector<Pos> ground = world.find_nodes_under_air(
            {column.offset(0, -group_search, 0), column.offset(0, group_search, 0)}, filter);
        // A member without ground is dropped, not tried elsewhere.
        if (ground.empty()) {
            continue;
        }
        // On the node's top, not inside it.
        const Vec3 pos = ground.front().center().offset(0, 0.5 + std::abs(box.min.y), 0);
        // `force_spawn` returns no handle, as it may succeed seconds later, so forced members are
        // not put in `added`.
        if (forced) {
            force_spawn(pos, rule.name);
        } else if (const ObjectRef member_added = objects.add_entity(rule.name, pos)) {
            added.push_back(member_added);
        }
    }
}

// Tests the limit, protection and biome, but not the height and light limits that `spawn` applies.
void Brannock::spawn_at_pos(Vec3 pos, const SpawnRule& rule) {
    if (!objects.is_registered(rule.name) || count_near(rule.name, pos) >= mob_limit) {
        return;
    }
    const std::vector<Pos> ground =
        world.find_nodes_under_air(Area::around(pos.rounded(), placed_search), walkable_set());
    if (ground.empty()) {
        return;
    }
    const Pos spot = ground.front().above();
    if (block_protected_spawn && world.is_protected(spot, "")) {
        return;
    }
    if (!rule.biomes.empty()) {
        const std::optional<std::string> biome = get_biome_name(spot.center());
        // An entry has to begin with the biome's name, so the entry "forest_cold" lets in the
        // biome "forest". `spawn` looks the name up with `find_val` instead.
        const bool listed = biome && std::ranges::any_of(rule.biomes, [&](const std::string& entry) {
                                return entry.starts_with(*biome);
                            });
        if (!listed) {
            return;
        }
    }
    force_spawn(spot.center(), rule.name);
    // Stays empty, because a forced group adds no handles; the call just needs a list.
    std::vector<ObjectRef> unused;
    spawn_group(rule, spot.center(), {}, true, unused);
}

void Brannock::force_spawn(Vec3 pos, const std::string& name) {
    // The land is brought in now, the creature added at once, and its handle tells whether it took.
    const auto attempt = [this, pos, name](const auto& again, int tries) -> void {
        if (!objects.is_registered(name)) {
            return;
        }
        world.load_area(Area::around(pos.rounded(), 0));
        if (objects.add_entity(name, pos) || tries >= forced_tries) {
            return;
        }
        schedule.after(forced_retry_seconds, [again, tries] { again(again, tries + 1); });
    };
    attempt(attempt, 1);
}

}  // namespace tessalune::brannock
