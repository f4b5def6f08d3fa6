// What a dragon's breath leaves on what it strikes: the flames that ride a burning object and the block of
// ice that holds a frozen one, and the slot by which a node answers the breath.
#pragma once

#include <string>

#include "engine/content/slots.h"
#include "engine/objects/entity.h"

namespace tessalune::ostervane {

class Ostervane;

/// `on_breath`: a dragon's breath ended near the node. The draconic forges fill it.
using OnBreath = Callback<struct OnBreathTag, void(Pos pos, const std::string& dragon_id)>;

/// Where a breath leaves the head, and where it goes.
struct HeadPos {
    Vec3 pos, dir;
};

/// Seconds that an effect lasts.
constexpr double effect_seconds = 10;

/// Flames on a burning object, which flash it once a second and cook the meat that it would drop.
class DragonFire : public Entity {
public:
    explicit DragonFire(Ostervane& package);
    void on_step(double dtime, const MoveResult& move) override;

    ObjectRef child;

private:
    Ostervane& package_;
    double age_ = 0;
    double frame_timer_ = 0.07;
    int frame_ = 1;
};

/// A block of ice that holds a frozen object still, and gives it back its size when it breaks.
class DragonIce : public Entity {
public:
    DragonIce();
    void on_step(double dtime, const MoveResult& move) override;
    void on_deactivate(bool removal) override;

    ObjectRef child;
    /// The frozen object's visual size before it was frozen.
    Vec3 mob_scale = {1, 1, 1};

private:
    /// Gives the child its size back, once.
    void thaw();

    double age_ = 0;
    bool thawed_ = false;
};

}  // namespace tessalune::ostervane
