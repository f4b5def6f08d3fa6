// Getting up from furniture: a place to stand beside a bed, bench or table, and the poses of standing and
// lying in a bed.

#include <numbers>

#include "mods/mob_world_interaction/mob_world_interaction.h"

namespace tessalune::mob_world_interaction {
namespace {

/// No further than this many sideways steps from where the search began.
constexpr int most_steps = 7;
constexpr double frames_per_second = 30;
/// How high above the node's centre a walker's feet and a sleeper's body are.
constexpr double standing_height = 0.55;
constexpr double lying_height = 1.1;

struct Frames {
    std::string_view animation;
    FrameRange frames;
};
constexpr Frames animations[] = {{"sit", {81, 148}}, {"sleep", {164, 164}}};
constexpr FrameRange standing_frames = {0, 79};

constexpr Pos sideways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

}  // namespace

StandingPlace MobWorldInteraction::find_place_next_to(Pos pos, int iteration, Pos came_by,
                                                      const BuildingRecord* building) const {
    const NodeRecord feet = get_node(pos, building);
    const NodeRecord head = get_node(pos.above(), building);
    const NodeRecord ground = get_node(pos.below(), building);
    if (!walkable(feet, 1, 2) && !walkable(head, 2, 2) && (walkable(ground, 1, 2) || climbable(ground))) {
        return {pos, iteration};
    }
    if (iteration >= most_steps || feet.name.empty() || !can_get_through.contains(feet.name)) {
        return {};
    }
    StandingPlace best;
    for (const Pos step : sideways) {
        if (step == Pos{-came_by.x, -came_by.y, -came_by.z} && came_by != Pos{}) {
            continue;
        }
        const StandingPlace place = find_place_next_to(pos + step, iteration + 1, step, building);
        if (place.iteration < best.iteration) {
            best = place;
        }
    }
    return best;
}

void MobWorldInteraction::set_animation(Walker& walker, std::string_view animation) const {
    Object* body = walker.object.get();
    if (!body) {
        return;
    }
    FrameRange frames = standing_frames;
    for (const auto& [name, range] : animations) {
        if (name == animation) {
            frames = range;
        }
    }
    body->animation.set({.frames = frames, .speed = frames_per_second});
}

std::optional<Pos> MobWorldInteraction::stand_at(Walker& walker, Pos pos,
                                                 std::optional<double> yaw_degrees) const {
    Object* body = walker.object.get();
    if (!body) {
        return std::nullopt;
    }
    if (yaw_degrees) {
        body->set_yaw(radians(*yaw_degrees));
    }
    body->set_position(Vec3(pos).offset(0, standing_height, 0));
    set_animation(walker, "stand");
    walker.trader_uses.reset();
    walker.trader_does = "stand";
    return pos;
}

std::optional<LyingPlace> MobWorldInteraction::sleep_on_bed(Walker& walker, BedPlace bed) const {
    Object* body = walker.object.get();
    if (!body) {
        return std::nullopt;
    }
    const int facing = bed.p2.value_or(world.node(bed.pos).param2);
    // The sleeper lies half a node towards the bed's foot, head at the pillow.
    Vec3 lying = bed.pos;
    double yaw = 0;
    switch (facing) {
    case 0:
        yaw = 180;
        lying.z -= 0.5;
        break;
    case 1:
        yaw = 90;
        lying.x -= 0.5;
        break;
    case 2:
        yaw = 0;
        lying.z += 0.5;
        break;
    case 3:
        yaw = 270;
        lying.x += 0.5;
        break;
    default: break;
    }
    body->set_yaw(radians(yaw));
    body->set_position(lying.offset(0, lying_height, 0));
    if (mob_basics_) {
        // Nothing in its hands while it sleeps.
        mob_basics_->update_texture(walker, "trader", {});
    }
    set_animation(walker, "sleep");
    walker.trader_uses = Walker::BedUse{bed.pos, facing};
    walker.trader_does = "sleep";
    return LyingPlace{lying, bed.p2};
}

}  // namespace tessalune::mob_world_interaction
