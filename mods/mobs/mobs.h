// The mob framework "Mobs Vantrel": one class shared by every mob (mob_class.h), their registration, and the
// package's own items: name tags, leather, meat, the lasso and net, shears, protection runes, the saddle,
// mob fences and the reset stick.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "mods/mobs/arrows.h"
#include "mods/mobs/mob_class.h"
#include "mods/mobs/outside.h"

namespace tessalune::mobs {

/// The settings, read once at load.
struct MobSettings {
    bool creative_mode = false;
    bool enable_damage = false;
    bool mobs_spawn = true;
    bool only_peaceful_mobs = false;
    bool mobs_disable_blood = false;
    bool mobs_drop_items = true;
    bool mobs_griefing = true;
    bool mobs_spawn_protected = true;
    bool mobs_spawn_monster_protected = true;
    bool remove_far_mobs = true;
    bool mob_area_spawn = false;
    double mob_difficulty = 1;
    int max_objects_per_block = 99;
    double mob_nospawn_range = 12;
    /// 0: no limit, and no counting.
    int mob_active_limit = 0;
    double mob_chance_multiplier = 1;
    bool enable_peaceful_player = false;
    bool mob_smooth_rotate = true;
    /// In map blocks.
    int active_block_range = 4;
};

/// What the spawning rules keep of a mob name.
struct SpawnRecord {
    /// The most mobs of the kind around a spawn position, once a rule has said.
    std::optional<int> aoc;
};

/// Where, when and how often a kind of mob comes into the world by itself (`Mobs::spawn`).
struct SpawnRule {
    std::string name;
    /// The nodes that it appears on, in the node above.
    Names nodes = {"group:soil", "group:stone"};
    /// One of these must touch the node.
    Names neighbors = {"air"};
    int min_light = 0, max_light = 15;
    double interval = 30;
    /// One node in so many is tried at each run.
    double chance = 5000;
    /// The most mobs of the kind within the count radius.
    int active_object_count = 1;
    int min_height = -31000, max_height = 31000;
    /// Absent: at any time; true: only by day; false: only by night.
    std::optional<bool> day_toggle;
    /// After a spawn, with the new mob and where it stands.
    std::function<void(MobClass& mob, Vec3 pos)> on_spawn;
    /// Once on each stored block as it loads, in place of now and then.
    bool on_map_load = false;
};

/// One mob placed by script (`Mobs::add_mob`).
struct MobPlacement {
    std::string name;
    /// A half-size young one.
    bool child = false;
    /// A player's name: the mob is tamed and theirs.
    std::optional<std::string> owner;
    std::optional<std::string> nametag;
    /// Whether to place it however many of its kind are near.
    bool ignore_count = false;
};

class Mobs : public Package {
public:
    static constexpr std::string_view mod = "vantrel";
    static constexpr std::string_view version = "20230208";

    explicit Mobs(const Services& services);

    /// Each mob of the name is made as `T(framework, def, arguments...)`. At load only.
    template <class T = MobClass, class... Args>
    const MobDef& register_mob(const std::string& name, MobDef def, Args... arguments) {
        const MobDef& stored = store_mob(name, std::move(def));
        objects.register_entity<T>(name, std::ref(*this), std::cref(stored), arguments...);
        return stored;
    }
    /// Null for a name that is no mob of this framework.
    const MobDef* find_mob(std::string_view name) const;

    /// Whether the creative switch is on, or the player holds `creative`.
    bool is_creative(std::string_view player_name) const;
    bool is_invisible(const MobClass& mob, std::string_view player_name) const;
    /// Whether the node would hurt the mob.
    bool is_node_dangerous(const MobClass& mob, const NodeDef& node) const;
    /// The node there, or the fallback (`fallback_node` if none is given) where nothing is loaded or the
    /// node is unknown.
    const NodeDef& node_ok(Pos pos, const NodeDef* fallback = nullptr) const;
    /// It leaves the count of active mobs as it goes; `counted` is kept for callers that say so.
    void remove_mob(MobClass& mob, bool counted);
    /// One burst of particles.
    void effect(Vec3 pos, int amount, const std::string& texture, std::optional<double> min_size = {},
                std::optional<double> max_size = {}, std::optional<double> radius = {},
                std::optional<double> gravity = {}, int glow = 0, std::optional<bool> fall = {});
    /// Hurts every object within twice the radius, each through its own punch handling.
    void entity_physics(Vec3 pos, double radius);

    /// Digs the node where nothing protects it and it holds nothing of its own, dropping what it drops.
    bool can_dig_drop(Pos pos);
    /// Registers an arrow entity (arrows.h). At load only.
    void register_arrow(const std::string& name, ArrowDef def);
    /// Blows a hole through the explosives package where mobs may change the land and nothing is
    /// protected; elsewhere only `safe_boom`. `sounds` gives the sound of the blast.
    void boom(const MobSounds& sounds, Vec3 pos, double radius, double damage_radius,
              const std::string& texture = "tnt_smoke.png");
    /// Hurts what stands near and shows smoke; changes no node.
    void safe_boom(const MobSounds& sounds, Vec3 pos, double radius,
                   const std::string& texture = "tnt_smoke.png");
    /// The older form: `boom` with the sound "tnt_explode" and one radius for both.
    void explosion(Vec3 pos, double radius);

    // Riding (riding.cpp), for the packages of rideable mobs.

    /// Seats the player on the mob, through the one seating service.
    void attach(MobClass& mob, Player& player);
    /// Lets the player off, and a moment later sets them on a free spot beside where they were.
    void detach(Player& player);
    /// Takes the player off whatever carries them.
    void force_detach(Player& player);
    /// One step of steering from the rider's keys. Empty animation names change nothing.
    void drive(MobClass& mob, std::string_view moving_anim, std::string_view stand_anim, bool can_fly,
               double dtime);
    /// One step of flight along the rider's look; with `shoots`, sneak and dig fire `arrow`.
    void fly(MobClass& mob, double dtime, double speed, bool shoots, const std::string& arrow,
             std::string_view moving_anim, std::string_view stand_anim);

    /// Whether `where` is the name, or a list that holds it or one of its groups as "group:name".
    bool check_for(std::string_view name, const Names& where) const;

    // Spawning (spawning.cpp).

    /// Registers the rule, as it stands, for a name registered already. At load only.
    void spawn(const SpawnRule& rule);
    /// The same, every value given.
    void spawn_specific(const std::string& name, const Names& nodes, const Names& neighbors, int min_light,
                        int max_light, double interval, double chance, int aoc, int min_height,
                        int max_height, std::optional<bool> day_toggle,
                        std::function<void(MobClass&, Vec3)> on_spawn, bool map_load);
    /// The older form, for older mob packages: the greatest light comes before the least.
    void register_spawn(const std::string& name, const Names& nodes, int max_light, int min_light,
                        double chance, int active_object_count, int max_height,
                        std::optional<bool> day_toggle = {});
    /// Places one mob where asked, without looking at light, height, protection or room. Nothing when a
    /// test refuses it; a dead handle when it did not survive its activation.
    std::optional<ObjectRef> add_mob(Vec3 pos, const MobPlacement& placement);
    /// Whether a mob of the name fits across its whole width: where it would stand, shifted by half a node
    /// on an axis that it is an even number of nodes wide.
    std::optional<Vec3> can_spawn(Vec3 pos, std::string_view name) const;
    /// The mobs of the name within the count radius, and whether a player is there.
    std::pair<int, bool> count_mobs(Vec3 pos, std::string_view name) const;
    /// The distance within which `count_mobs` counts.
    double count_radius() const { return config.active_block_range * 32.0; }
    /// True vetoes a spawn of the name on the node. Others may replace it.
    std::function<bool(Pos pos, Node node, std::string_view name)> spawn_abm_check =
        [](Pos, Node, std::string_view) { return false; };

    // Eggs, capture, taming, protection and names (capture.cpp).

    /// The mob's spawn egg, under the mob's own name, and its captured form, under the name with "_set".
    void register_egg(const std::string& mob, const std::string& description, const std::string& background,
                      int addegg = 0, bool no_creative = false);
    /// The item that carries the mob whole.
    ItemStack captured(const MobClass& mob) const;
    /// Into the clicker's inventory, or at their feet, without any test.
    void force_capture(MobClass& mob, Actor& clicker);
    /// Chances are percentages, absent for a tool that does not capture. `force_take` false: only the
    /// clicker's own tamed mobs.
    struct CaptureResult {
        /// Whether the click was used.
        bool used = false;
        /// What was given.
        ItemStack given;
    };
    CaptureResult capture_mob(MobClass& mob, Actor& clicker, std::optional<int> chance_hand,
                              std::optional<int> chance_net, std::optional<int> chance_lasso,
                              std::optional<bool> force_take = {}, const std::string& replacewith = {});
    /// A protection rune in the clicker's hand; true when the click was used.
    bool protect(MobClass& mob, Actor& clicker);
    /// Food, or a name tag, in the clicker's hand; true when the click was used.
    bool feed_tame(MobClass& mob, Actor& clicker, int feed_count, bool breed, bool tame);
    /// The old name of a mob, for items and for mobs stored in the world, stands for the new.
    void alias_mob(const std::string& old_name, const std::string& new_name);
    /// Removes the untamed mobs around every player, each once, and tells how many.
    int clear_mobs();

    const MobSettings config;
    /// The framework's translator, for the packages of its mobs.
    const Translator& intllib = translate;
    const NodeDef& air;
    /// The class defaults, which every mob reads where it and its definition say nothing. Editable at
    /// load.
    MobFields mob_class = class_defaults();
    /// The node that stands for what is not loaded or not known: the map generator's "mapgen_dirt".
    const std::string fallback_node;
    /// Mob name to what the spawning rules keep of it.
    std::map<std::string, SpawnRecord, std::less<>> spawning_mobs;
    /// Mobs in the world, while `mob_active_limit` is above 0.
    int active_mobs = 0;

    /// Whichever outside package is installed, or null.
    const Invisibility* const invis;
    MobInterface* const cmi;
    PathFinder* const pathfinder;
    ToolRanks* const toolranks;

private:
    MobDef& store_mob(const std::string& name, MobDef def);
    void register_crafts();
    void register_riding();
    void register_reset_stick();
    void register_spawner();
    void register_naming();
    void register_spawn_action(const SpawnRule& rule, int chance);
    /// The tests of one attempt, in their order; `crowd` is the objects around the block, if counted.
    void try_spawn(const SpawnRule& rule, Pos pos, Node node, std::optional<int> crowd);
    void spawner_input(Pos pos, const Fields& fields, Player& sender);
    void spawner_run(Pos pos);
    void receive_name(Player& player, const Fields& fields);
    void reset_mob(Entity& old);
    void receive_texture(Player& player, const Fields& fields);

    std::map<std::string, MobDef, std::less<>> registered_mobs_;
    std::map<std::string, ArrowDef, std::less<>> registered_arrows_;
    /// By player: the mob whose texture the player is changing.
    std::map<std::string, ObjectRef, std::less<>> texture_targets_;
    /// By player: the mob that the player is naming.
    std::map<std::string, ObjectRef, std::less<>> naming_targets_;
};

/// The straight distance; 50 where either is absent.
double get_distance(std::optional<Vec3> a, std::optional<Vec3> b);
/// The yaw whose direction points from the mob towards the target, offset by `offset`, turned over `offset`
/// steps.
double yaw_to_pos(MobClass& mob, Vec3 target, double offset = 0);

}  // namespace tessalune::mobs
