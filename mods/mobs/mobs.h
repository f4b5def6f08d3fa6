// The mob framework "Mobs Vantrel": one class shared by every mob (mob_class.h), their registration, and the
// package's own items: name tags, leather, meat, the lasso and net, shears, protection runes, the saddle,
// mob fences and the reset stick.
#pragma once

#include <map>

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
struct SpawnRecord {};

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
    void reset_mob(Entity& old);
    void receive_texture(Player& player, const Fields& fields);

    std::map<std::string, MobDef, std::less<>> registered_mobs_;
    std::map<std::string, ArrowDef, std::less<>> registered_arrows_;
    /// By player: the mob whose texture the player is changing.
    std::map<std::string, ObjectRef, std::less<>> texture_targets_;
};

/// The straight distance; 50 where either is absent.
double get_distance(std::optional<Vec3> a, std::optional<Vec3> b);
/// The yaw whose direction points from the mob towards the target, offset by `offset`, turned over `offset`
/// steps.
double yaw_to_pos(MobClass& mob, Vec3 target, double offset = 0);

}  // namespace tessalune::mobs
