// The mobs' arrows: a projectile that flies as it was launched and calls its definition's hooks on what it
// meets. A launcher adds the entity, sets `launched` and `owner_id`, and gives it its velocity; an arrow
// that nobody launched removes itself at its first step.
//
//     mobs.register_arrow("mobs_skeletons:arrow", {
//         .visual = Visual::sprite, .textures = {"mobs_skeletons_arrow.png"}, .velocity = 12,
//         .hit_player = [](Arrow& arrow, Object& player) { ... },
//     });
#pragma once

#include <functional>

#include "engine/objects/entity.h"
#include "engine/server/package.h"

namespace tessalune::mobs {

class Arrow;

struct ArrowDef {
    bool physical = false;
    bool collide_with_objects = false;
    Visual visual = Visual::sprite;
    Vec3 visual_size = {1, 1, 1};
    std::vector<std::string> textures;
    /// Nodes a second at launch; 1 where absent.
    std::optional<double> velocity;
    std::function<void(Arrow& arrow, Object& player)> hit_player;
    /// A mob of this framework.
    std::function<void(Arrow& arrow, Object& mob)> hit_mob;
    /// Any other entity.
    std::function<void(Arrow& arrow, Object& object)> hit_object;
    /// A walkable node that it flies into.
    std::function<void(Arrow& arrow, Pos pos, const std::string& node)> hit_node;
    /// Drops an item of the arrow's own name where it hits a node.
    bool drop = false;
    Box collisionbox = {-0.1, -0.1, -0.1, 0.1, 0.1, 0.1};
    double lifetime = 4.5;
    /// Degrees between the picture and the direction of flight; absent, it does not turn to face it.
    std::optional<double> rotate;
    /// A trail of particles.
    bool tail = false;
    std::string tail_texture;
    double tail_size = 5;
    /// Seconds that each particle of the trail lives.
    double expire = 0.25;
    int glow = 0;
    std::function<void(Arrow& arrow, const Value& state, double seconds_away)> on_activate;
    /// In place of ignoring punches.
    std::function<bool(Arrow& arrow, const Punch& punch)> on_punch;
    /// In place of the whole flight.
    std::function<void(Arrow& arrow, double dtime)> on_step;
};

class Arrow : public Entity, public Services {
public:
    Arrow(const Services& services, const ArrowDef& def);

    const ArrowDef& def;
    /// The launch speed, which the shooter's `arrow_override` may change before it reads it.
    std::optional<double> speed;
    /// Seconds that it has flown.
    double timer = 0;
    /// Whether a launcher has sent it off.
    bool launched = false;
    /// Whoever shot it, whom it never hits.
    ObjectId owner_id = 0;
    /// Where it was at the end of the last step.
    std::optional<Vec3> lastpos;

    /// One step of flight: what it hit since the last one, nearest first.
    void fly(double dtime);

protected:
    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;
    bool on_punch(const Punch& punch) override;

private:
    /// The first walkable node on the way from `from` to `to`, and the share of the way to it.
    std::optional<std::pair<Pos, double>> first_wall(Vec3 from, Vec3 to) const;
    bool hit_objects(Vec3 from, Vec3 to);
};

}  // namespace tessalune::mobs
