// The definition of a kind of kit entity. It can be edited until start-up completes; what one entity may
// change for itself is copied into the KitEntity.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/groups.h"
#include "engine/content/tool.h"
#include "engine/scene/appearance.h"
#include "mods/common/mob.h"

namespace tessalune::gantrell {

class KitEntity;

/// The brain, or the physics: called with the entity at every step.
using Brain = std::function<void(KitEntity&)>;

/// A number, or a range from which each use draws anew, low included and high excluded.
struct Draw {
    Draw(double both) : low(both), high(both) {}  // NOLINT(google-explicit-constructor): a number is a draw
    Draw(double low, double high) : low(low), high(high) {}

    double low, high;
};

/// Without gain, fade or pitch, the engine's own apply. The kit sets no hearing distance; a layer may.
struct KitSound {
    KitSound(const char* name) : name(name) {}  // NOLINT(google-explicit-constructor): a name is a sound
    KitSound(std::string name, std::optional<Draw> gain = {}, std::optional<Draw> fade = {},
             std::optional<Draw> pitch = {}, std::optional<Draw> distance = {})
        : name(std::move(name)), gain(gain), fade(fade), pitch(pitch), distance(distance) {}

    /// Whether it is a bare name, which the engine plays as it stands.
    bool is_plain() const { return !gain && !fade && !pitch && !distance; }

    std::string name;
    std::optional<Draw> gain, fade, pitch;
    /// In nodes.
    std::optional<Draw> distance;
};

/// One animation of the table: the frames from `range.first` to `range.last`.
struct AnimationSpec {
    FrameRange range;
    /// Frames a second.
    double speed = 15;
    /// Seconds over which the previous pose fades out.
    double frame_blend = 0;
    bool loop = true;
};

/// Tool capabilities with a reach.
struct Attack {
    ToolCapabilities tool;
    /// Nodes ahead of its position.
    double range = 1;
};

/// Designated initialisers must follow the order of the fields: body, brain, health, motion, look.
struct KitDef {
    /// The object as it enters the world: mesh, textures, collision box, whether it is physical.
    ObjectProperties properties;
    /// What the creatures of other frameworks take it for.
    Mob::Kind kind = Mob::Kind::animal;

    /// Runs every step after sensing and before the queues. Without one, the step is physics alone.
    Brain logic;
    /// The older name of `logic`, which it stands in for when `logic` is empty.
    Brain brainfunc;
    /// Runs first in every step; if empty, the kit's `physics`. One that moves by other means gives
    /// `no_physics`.
    Brain physics;
    /// The radius of the sensor scan; without it `nearby_objects` stays empty.
    std::optional<double> view_range;

    double max_hp = 10;
    /// Given to the object with `immortal` added, so that the engine deducts nothing.
    Groups armor_groups;
    /// Seconds unloaded after which activation removes it: if positive, only one that remembers
    /// nothing; if negative, any.
    std::optional<double> timeout;
    /// Seconds of breath; without it, it never drowns.
    std::optional<double> lung_capacity;

    /// The submerged share of its height at which it floats at rest.
    double buoyancy = 0;
    double water_drag = 1;
    /// How much of its speed it bounces back with from what stops it; 0 for none.
    double springiness = 0;
    /// Nodes a second, for the walking behaviours. A kind that walks sets its own; the default is a slow
    /// walker's, so that one that forgot still moves sensibly.
    double max_speed = 2;
    /// The highest step up or down that the waypoint search takes, in nodes. As with `max_speed`, a kind
    /// that walks sets its own; one node is what a walker of a node's height can climb.
    double jump_height = 1;
    /// What `lq_jumpattack` and `hq_aqua_attack` strike with; without it they strike nothing.
    std::optional<Attack> attack;

    /// Variants, one chosen for each entity; if empty, the properties' textures.
    std::vector<std::string> textures;
    /// Of several under one name, each start draws one.
    std::map<std::string, std::vector<AnimationSpec>, std::less<>> animation;
    /// Of several under one key, each playing draws one.
    std::map<std::string, std::vector<KitSound>, std::less<>> sounds;
};

/// For an entity that the engine moves by its velocity alone.
inline void no_physics(KitEntity& /*self*/) {}

}  // namespace tessalune::gantrell
