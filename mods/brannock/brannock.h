// The mob layer: creatures on the behaviour kit with owners, growth, vitals, death, spawners, spawn eggs,
// captured-creature items, right-click actions, two path searches and ready-made decisions. A creature's
// brain calls what it wants of it (creature.h for the creature, the functions below for the rest).
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/brannock/creature.h"

namespace tessalune::brannock {

constexpr std::string_view protection_gem = "brannock:protection_gem";
constexpr std::string_view nametag_item = "brannock:nametag";
constexpr std::string_view nametag_form = "brannock_nametag";

/// Where creatures of a name may appear near players.
struct SpawnRule {
    std::string name;
    /// What the rest of a group may stand on; the first of it stands on any walkable node.
    std::vector<std::string> nodes = {"group:soil", "group:stone"};
    int min_light = 0, max_light = 15;
    int min_height = -31000, max_height = 31000;
    /// The ring around the player in which the search lies.
    int min_rad = 24, max_rad = 256;
    /// How many more are tried after the first.
    int group = 1;
    /// If not empty, the biomes that it may appear in.
    std::vector<std::string> biomes;
};

struct SpawnRecord {
    SpawnRule def;
    /// Where the last timed spawn of the name put its first creature.
    std::optional<Vec3> last_pos;
    /// What that call of `spawn` added.
    std::vector<ObjectRef> mobs;
};

struct SpawnResult {
    bool added = false;
    /// The last first creature's spot.
    std::optional<Vec3> pos;
    std::vector<ObjectRef> mobs;
};

/// Runs after each timed spawn of its name; what it needs besides it captures.
using OnSpawn = std::function<void(const SpawnRecord& record)>;

/// The behaviours that the punch reactions and the decision helpers queue: the layer's own library's
/// (hq_lq.h) unless a package sets others.
struct LayerBehaviours {
    std::function<void(Creature&self, double priority, const ObjectRef&target)> hunt, aqua_attack, swimfrom;
    std::function<void(Creature&self, double priority, double lift)> takeoff, takeoff_and_fly_continuously;
};

class Brannock : public Package {
public:
    explicit Brannock(const Services& services);

    /// Each creature is made as `T(kit, def, layer, layer_def, conduct, arguments...)`. Registering a name
    /// again replaces what it had.
    template <class T = Creature, class... Args>
    gantrell::KitDef& register_creature(const std::string& name, gantrell::KitDef def, CreatureDef layer_def,
                                        Args... arguments) {
        Kind& stored = creatures_[name];
        stored.def = std::move(layer_def);
        stored.conduct = conduct_of(stored.def);
        return kit.register_entity<T>(name, std::move(def), std::ref(*this), std::cref(stored.def),
                                      std::cref(stored.conduct), arguments...);
    }

    /// A stage-1 child of a registered creature; the handle is dead if none could be made.
    ObjectRef spawn_child(Vec3 pos, const std::string& name);

    // Spawning.

    /// A step listener that tries the rule, with chance 1 in `chance`, each time `interval` seconds pass.
    void register_spawn(SpawnRule rule, double interval, int chance);
    /// One hook a name; a later one replaces it.
    void register_on_spawn(const std::string& name, OnSpawn hook);
    /// One attempt for each connected player; nothing for a name that is no entity.
    std::optional<SpawnResult> spawn(const SpawnRule& rule);
    /// One attempt near the position, placed with `force_spawn`.
    void spawn_at_pos(Vec3 pos, const SpawnRule& rule);
    /// Loads the land, adds the creature, and tries twice more at 4 s if it does not take.
    void force_spawn(Vec3 pos, const std::string& name);
    /// Nothing where no biome is known, as with "v6".
    std::optional<std::string> get_biome_name(Vec3 pos) const;

    // Items.

    /// "brannock_spawn_egg_base.png" and its overlay coloured with the two hexadecimal colours, or the
    /// image if either is empty.
    void register_spawn_egg(const std::string& mob, const std::string& col1, const std::string& col2,
                            std::string inventory_image = {});
    /// The captured-creature item, "<mob>_set"; nothing for a name that is no entity.
    void register_set(const std::string& mob, std::string background, bool mask = false);

    // Riding (mount.cpp).

    /// Seats the player on the creature through the one seating service, unpointable, at the definition's
    /// bone, offset, rotation, eye offsets and scale; whoever ends the ride, the creature is left without a
    /// driver, with an empty high queue and an empty "status". Another package may replace it.
    std::function<void(Creature& self, Player& player)> attach;
    /// Takes the player off whatever carries them, in the next step.
    void force_detach(Player& player);
    /// Takes the player off in the next step and sets them down at their place now, moved by the offset and
    /// 0.2 up, 0.1 s later.
    void detach(Player& player, Vec3 offset);

    gantrell::Gantrell& kit;
    LayerBehaviours behaviours;
    /// Every walkable node but "air" and "ignore"; filled once all packages have loaded.
    std::vector<std::string> walkable_nodes;
    std::map<std::string, SpawnRecord, std::less<>> registered_spawns;
    std::map<std::string, OnSpawn, std::less<>> registered_on_spawns;

    const bool creative_mode;
    const bool block_protected_spawn;
    const double mob_limit;

    const CreatureDef* find_creature(std::string_view name) const;
    /// The walkable nodes as a set, once they are known.
    NodeSet walkable_set() const;

private:
    struct PendingRename {
        ObjectRef creature;
        ItemStack tag;
    };

    void seat_rider(Creature& self, Player& player);
    void register_items();
    void register_force_tame();
    void defend_owners(Entity& punched, const Punch& punch);
    void receive_nametag(Player& player, const Fields& fields);
    void spawn_group(const SpawnRule& rule, Vec3 spot, const std::vector<std::string>& nodes, bool forced,
                     std::vector<ObjectRef>& added);
    int count_near(std::string_view name, Vec3 pos) const;

    friend void nametag(Creature& self, Actor& clicker, bool force_name);

    /// A definition and what the behaviours read of it, which creatures of the kind refer to.
    struct Kind {
        CreatureDef def;
        Conduct conduct;
    };
    std::map<std::string, Kind, std::less<>> creatures_;
    std::map<std::string, PendingRename, std::less<>> renames_;
    mutable std::optional<NodeSet> walkable_set_;
};

// State (api.cpp).

void set_textures(Creature& self);
void activate_nametag(Creature& self);
/// Visual size and collision box: the definition's times the factor.
void set_scale(Creature& self, double scale);
/// One tick of growth; `interval` ticks make a stage.
void growth(Creature& self, int interval = 400);
/// Pushes up to four nearby kit entities and players, and is pushed back.
void collision_detection(Creature& self);
/// "ostervane:fire_dragon" gives "Fire Dragon".
std::string get_name_proper(std::string_view name);
bool find_val(const std::vector<std::string>& list, std::string_view value);
/// Whether it is a kit entity.
bool is_gantrell_mob(const ObjectRef& object);
/// The first sensed entity of that name; a dead handle if none.
ObjectRef is_object_nearby(const Creature& self, std::string_view name);
/// Both tamed, living and owned by the same player; never a player.
bool check_shared_owner(const Creature& self, const ObjectRef& object);
inline bool shared_owner(const Creature& self, const ObjectRef& object) {
    return check_shared_owner(self, object);
}
/// Whether the player wields one of the items that it follows.
bool follow_holding(const Creature& self, const ObjectRef& player);

// Body, sound and fate (vitals.cpp).

/// Nodes down to the floor, at most `range`; with `water`, a liquid is floor too.
int sensor_floor(const Creature& self, int range, bool water = false);
/// How many whole steps of 1 fit from -width to width: the columns that a body of that half-width covers
/// are the first one and as many more.
inline int whole_steps(double width) {
    return width > 0 ? static_cast<int>(std::floor(2 * width)) : 0;
}
/// Whether a body of that half-width and height stands upright over the position.
bool is_moveable(const World& world, Vec3 pos, double width, double height);
/// What `make_sound` plays for the key; nothing if the creature has no such sound.
struct LayerSound {
    SoundSpec spec;
    SoundParams params;
};
std::optional<LayerSound> choose_sound(Creature& self, std::string_view key);
EffectId make_sound(Creature& self, std::string_view key);
/// The "random" sound, by the kit's player, with chance 1 in `chance`.
void random_sound(Creature& self, int chance = 150);
/// Once: a second call drops nothing.
void item_drop(Creature& self);
/// Falls over or plays "death", and is gone within 2 s.
void on_die(Creature& self);
/// Falls, igniters and drowning.
void vitals(Creature& self);
void on_punch_basic(Creature& self, Actor& puncher, const ToolCapabilities& tool, Vec3 dir);
/// It, and with `group` its kin, attack the puncher.
void on_punch_retaliate(Creature& self, const ObjectRef& puncher, bool water, bool group);
/// It, and with `group` its kin, flee the puncher.
void on_punch_runaway(Creature& self, const ObjectRef& puncher, bool water, bool group);
/// A whole punch handler: the damage reaction alone.
void on_punch(Creature& self, const Punch& punch);
/// A moment of red.
void flash_red(Creature& self);

// Right-click actions (capture.cpp). Each takes what a handler is given.

/// False when it seated the clicker.
bool mount(Creature& self, Player& clicker);
/// The rider steers: forward drives toward where they look, back reverses on the ground, jump jumps, and
/// releasing lets it coast to a stop; sneaking dismounts. Finishes once it has no driver.
void hq_mount_logic(Creature& self, double priority);
/// The captured-creature item when caught; else false, or true where nothing was tried (no room, chance
/// 0).
struct Captured {
    std::optional<ItemStack> stack;
    bool handled = false;
};
Captured capture_mob(Creature& self, Actor& clicker, std::string_view capture_tool,
                     std::optional<int> capture_chance, int wear, bool force_take);
void feed_tame(Creature& self, Actor& clicker, int feed_count, bool tame, bool breed);
/// False unless the clicker wields the gem.
bool protect(Creature& self, Actor& clicker, bool force_protect = false);
void nametag(Creature& self, Actor& clicker, bool force_name = false);
/// The burst of green sparks that taming and protecting show.
void green_burst(gantrell::KitEntity& self, Vec3 center,
                 std::string_view texture = "brannock_green_particle.png");

// Paths (path_search.cpp). Both give waypoints in walking order, or nothing.

/// The engine's grid search between positions snapped to standable ground, fitted to a wider body.
std::optional<std::vector<Vec3>> find_path_lite(const Brannock& layer, Vec3 pos, Vec3 tpos, double width);
struct PathSearch {
    double obj_width = 0.5, obj_height = 1;
    int max_open = 100;
    bool climb = false, fly = false, swim = false;
};
/// A* over whole nodes, from the start's node to the goal's, both included.
std::optional<std::vector<Vec3>> find_path(const World& world, Vec3 start, Vec3 goal,
                                           const PathSearch& search);

// Decisions (logic.cpp), each queueing at most one high-level behaviour at the priority.

void logic_runaway_player(Creature& self, double priority);
void logic_runaway_mob(Creature& self, double priority, const std::vector<std::string>& names);
void logic_attack_player(Creature& self, double priority, ObjectRef player = {});
/// True when the target no longer exists.
bool logic_attack_mob(Creature& self, double priority, const ObjectRef& target);
void logic_attack_mobs(Creature& self, double priority, const std::vector<std::string>& names);
void logic_aqua_attack_player(Creature& self, double priority, ObjectRef player = {});
bool logic_aqua_attack_mob(Creature& self, double priority, const ObjectRef& target);
void logic_aqua_attack_mobs(Creature& self, double priority, const std::vector<std::string>& names);
void logic_aerial_takeoff_flee_mobs(Creature& self, double priority, const std::vector<std::string>& names,
                                    double lift = 1);
void logic_aerial_takeoff_flee_player(Creature& self, double priority, double lift = 1);
/// Counts its calls; every `interval` calls, with chance 1 in `chance`, drops the item.
void random_drop(Creature& self, int interval, int chance, const std::string& item);

}  // namespace tessalune::brannock
