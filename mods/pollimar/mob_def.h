// The definition of a kind of creature. It can be edited until start-up completes and never changes after
// that; what may differ from one creature to the next is copied into the Creature.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/groups.h"
#include "engine/scene/appearance.h"
#include "mods/common/mob.h"
#include "mods/pollimar/utility.h"

namespace tessalune::pollimar {

struct Hitbox {
    /// Half the side of the square base.
    double width = 0.5;
    double height = 1;

    Box box() const { return {{-width, 0, -width}, {width, height, width}}; }
};

/// One look: a texture, or one for each of the mesh's materials.
struct TextureVariant {
    TextureVariant(const char* texture) : textures{texture} {}
    TextureVariant(std::string texture) : textures{std::move(texture)} {}
    TextureVariant(std::initializer_list<std::string> textures) : textures(textures) {}

    std::vector<std::string> textures;
};
using Textures = std::vector<TextureVariant>;

struct SoundEntry {
    std::string name;
    double gain = 1;
    /// How far it is heard, in nodes.
    double distance = 8;
    double fade = 1;
    /// For a class whose own `play_sound` picks among numbered variants.
    int variations = 0;
};

struct DropEntry {
    /// An entry without a name ends the list.
    std::string name;
    int min = 1, max = 2;
    /// Dropped one time in so many.
    int chance = 1;
};

/// Designated initialisers must follow the order of the fields: health, motion, body, look, behaviour.
struct MobDef {
    double max_health = 20;
    /// The percentage of each kind of damage that gets through.
    Groups armor_groups = {{"fleshy", 100}};
    /// Items whose punches are ignored.
    std::vector<std::string> immune_to;
    /// Seconds of air that a new creature has. With 0 it needs none.
    int max_breath = 30;
    /// The shares of damage that are resisted.
    double fire_resistance = 0.5, fall_resistance = 0;
    /// Whether `hurt` and `heal` do nothing.
    bool is_protected = false;
    /// What `punch_target` deals.
    double damage = 2;

    /// Nodes a second.
    double speed = 4;
    double turn_rate = 5;
    double tracking_range = 16;
    /// Seconds of active time; if absent, never.
    std::optional<double> despawn_after;
    double stepheight = 1.1;
    /// The height from which falls hurt. With 0 none does, and the creature does not mind a drop.
    double max_fall = 3;
    double bouyancy_multiplier = 1;
    /// The share of its velocity that it keeps each step when deep in a liquid.
    double hydrodynamics_multiplier = 1;
    int max_boids = 7;
    /// If absent, three times its width.
    std::optional<double> boid_seperation;

    Hitbox hitbox;
    bool physical = true;
    bool collide_with_objects = false;
    /// Whether it pushes apart the creatures and players that overlap it.
    bool fancy_collide = false;
    bool static_save = true;

    std::string mesh;
    Vec3 visual_size = {1, 1, 1};
    Textures textures;
    bool backface_culling = true;
    bool use_texture_alpha = false;
    int glow = 0;
    /// `{"walk", {{71, 89}, 20, 0.3}}`. Of several with one name, one is drawn at each start.
    std::multimap<std::string, Animation, std::less<>> animations;
    bool makes_footstep_sound = false;
    /// The framework plays "hurt" and "hit", and supplies the second if it is missing.
    std::map<std::string, SoundEntry, std::less<>> sounds;

    /// Item names and "group:" names that attract it.
    std::vector<std::string> follow;
    /// What the creatures of other frameworks take it for.
    Mob::Kind kind = Mob::Kind::animal;
    std::vector<DropEntry> drops;
    /// Of two equal scores the later wins.
    std::vector<UtilityEntry> utility_stack;
    /// Seconds between scorings.
    int util_timer = 1;
};

}  // namespace tessalune::pollimar
