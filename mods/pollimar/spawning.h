// How creatures come into the world: from items, from markers that rules set around players and in new land,
// and from rules that act on nodes near players.
#pragma once

#include <deque>
#include <map>

#include "engine/server/package.h"
#include "mods/pollimar/mob_def.h"
#include "mods/pollimar/node_queries.h"

namespace tessalune {
struct Biome;
struct Chunk;
}  // namespace tessalune

namespace tessalune::pollimar {

class Creature;
class Pollimar;

/// Stands for creatures to come. Its metadata "mob" names them, and "cluster" says how many.
constexpr std::string_view spawn_node = "pollimar:spawn_node";

/// "ferrowen:tropical_fish" gives "Tropical Fish".
std::string display_name(std::string_view name);

/// Times run from 0 to 24000. A window that ends before it starts spans midnight; equal bounds allow all.
bool is_in_time_window(double time_of_day, double min_time, double max_time);

struct SpawnItem {
    /// Without a description it is "Spawn " and the kind.
    ItemDef item;
    /// Six hexadecimal digits each; they make the image if the item has none.
    std::string col1, col2;
    /// Whether it refuses a spot where one of the kind stands.
    bool antispam = false;
    bool consume_in_creative = false;
};

/// A rule that sets markers.
struct MobSpawnRule {
    int chance = 5;
    int min_height = 0, max_height = 128;
    double min_time = 0, max_time = 24000;
    int min_light = 6, max_light = 15;
    int min_group = 1, max_group = 4;
    /// The ground; if empty, any walkable node.
    NodeFilter nodes;
    /// If `nodes` is given and this is empty, any biome.
    std::vector<std::string> biomes;
    /// One marker for the whole group, instead of one for each.
    bool spawn_cluster = false;
    bool spawn_on_gen = false;
    /// Such a rule is never chosen.
    bool spawn_in_nodes = false;
    int spawn_cap = 5;
    bool send_debug = false;
};

/// Whether the rule may place markers in land of this biome: one of its `biomes`, or any if it gives only
/// `nodes`. Nothing suits land without a biome.
bool suits_biome(const MobSpawnRule& rule, const Biome* biome);

/// A rule that acts on nodes.
struct AbmSpawnRule {
    int chance = 3000;
    double interval = 30;
    int min_height = 0, max_height = 128;
    double min_time = 0, max_time = 24000;
    int min_light = 1, max_light = 15;
    int min_group = 1, max_group = 4;
    bool block_protected_spawn = false;
    /// If empty, all.
    std::vector<std::string> biomes;
    NodeFilter nodes = {"group:soil", "group:stone"};
    NodeFilter neighbors = "air";
    /// Once for each old block as it is loaded, instead of periodically.
    bool spawn_on_load = false;
    /// In the node itself, instead of above it.
    bool spawn_in_nodes = false;
    int spawn_cap = 5;
};

class Spawning : Services {
public:
    using OnSpawn = std::function<void(Creature& creature, Pos pos)>;

    explicit Spawning(const Pollimar& framework);
    Spawning(const Spawning&) = delete;

    // For "ferrowen:cow" the item is "ferrowen:spawn_cow".
    void register_spawn_egg(const std::string& name, std::string_view col1, std::string_view col2,
                            std::string inventory_image = {});
    void register_spawn_item(const std::string& name, SpawnItem spawn);

    // These return the stored rule, whose `biomes` may still be filled in once all packages have loaded.
    MobSpawnRule& register_mob_spawn(const std::string& name, MobSpawnRule rule);
    AbmSpawnRule& register_abm_spawn(const std::string& name, AbmSpawnRule rule);

    /// For creatures of that name that come from a marker or from a rule that acts on nodes.
    void register_on_spawn(const std::string& name, OnSpawn callback);

    /// Sets a marker for `cluster` creatures (one if 0), unless the node there cannot be built over.
    bool place_marker(Pos pos, const std::string& name, int cluster);

    std::map<std::string, MobSpawnRule, std::less<>> registered_mob_spawns;

private:
    using NamedRule = std::pair<const std::string, MobSpawnRule>;

    static int count_kind(const std::vector<ObjectRef>& found, std::string_view name);
    ObjectRef add_creature(std::string_view name, Vec3 pos);
    void add_facing(std::string_view name, Vec3 pos, int least_yaw);
    void run_on_spawns(const ObjectRef& spawned, Pos pos);
    template <class Rule>
    bool suits_time_and_light(const Rule& rule, Pos pos) const {
        const int light = world.light(pos).value_or(7);
        return is_in_time_window(clock.time_of_day(), rule.min_time, rule.max_time) &&
               light >= rule.min_light && light <= rule.max_light;
    }

    void register_marker();
    void hatch_marker(Pos pos);
    std::vector<const NamedRule*> get_spawnable_mobs(Pos pos, bool on_generation) const;
    void step(double dtime);
    void spawn_around(Vec3 player);
    std::optional<Pos> find_spawn_ground(const MobSpawnRule& rule, Pos center) const;
    void place_group(const NamedRule& named, Pos pos, int size);
    void mark_new_land(const Chunk& chunk);
    bool mark_column(const NamedRule& named, Pos bottom, int top);

    void run_abm_rule(const std::string& name, const AbmSpawnRule& rule, Pos matched);
    bool suits_place(const AbmSpawnRule& rule, Pos matched, Pos pos);
    /// No player nearer than the least distance, and one within the counting radius.
    bool suits_players(Pos pos) const;
    bool suits_company(const std::string& name, const AbmSpawnRule& rule, Pos pos) const;
    bool can_spawn(Pos pos, Hitbox hitbox) const;

    const Pollimar& framework_;
    std::map<std::string, std::vector<OnSpawn>, std::less<>> registered_on_spawns_;
    std::deque<AbmSpawnRule> abm_rules_;
    std::vector<std::string> walkable_nodes_;

    bool creative_mode_ = settings.flag("creative_mode", false);
    double spawn_step_ = settings.number("pollimar_spawn_step", 15);
    int mapgen_spawn_interval_ = settings.integer("pollimar_mapgen_spawn_interval", 5);
    bool protected_spawn_ = settings.flag("pollimar_protected_spawn", true);
    double mapblock_limit_ = settings.number("pollimar_mapblock_limit", 12);
    double abr_limit_ = settings.number("pollimar_abr_limit", 24);
    double min_abm_dist_ = settings.number("pollimar_min_abm_dist", 32);
    double counting_radius_ = settings.number("active_block_range", 4) * block_size;

    double seconds_to_spawn_step_ = 0;
    int chunks_to_next_try_ = 1;
};

}  // namespace tessalune::pollimar
