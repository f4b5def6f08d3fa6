// The cart. It moves by the engine's physics, with a velocity and an acceleration along the rail, and looks
// at the rails only when it enters a new node, turns, or has been punched.
#pragma once

#include "engine/objects/entity.h"
#include "mods/carts/carts.h"

namespace tessalune::carts {

/// Uphill a cart slows by this much, and downhill it gains as much, in nodes a second squared.
constexpr double slope_acceleration = 4.0;
constexpr double braking = 3;
constexpr double coasting = 0.4;
/// What a full punch gives, in nodes a second.
constexpr double full_punch_speed = 2;

class Cart : public Entity {
public:
    static constexpr const char* name = "carts:cart";

    explicit Cart(Carts& carts);

    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;
    bool on_punch(const Punch& punch) override;
    void on_rightclick(Actor& clicker) override;
    void on_deactivate(bool removal) override;
    Value save() const override;

    const std::string& driver() const { return driver_; }
    std::optional<int> railtype() const { return railtype_; }
    RailDirection old_dir() const { return old_dir_; }
    const std::vector<ObjectRef>& attached_items() const { return attached_items_; }

private:
    void on_detach_child(Object& child) override;

    /// What a step that works on the cart changes, and what it has to show.
    struct Course {
        Vec3 pos, vel;
        RailDirection dir;
        bool changed = false;
        bool send_velocity = false, send_position = false;
    };

    void follow_rails(double dtime);
    /// Adds what a punch gave. Tells whether the cart moves at all.
    bool take_punch();
    /// Puts right a cart that passed nodes unseen. Tells whether its own deceleration has turned it round,
    /// which stops it.
    bool correct_path(Course& course, double dtime, const std::optional<Controls>& controls) const;
    /// On its last rail node, or where it stands.
    void stop(Course& course, bool turned_round) const;
    /// Sets it on its new way, and gives the acceleration along it.
    double run_on(Course& course, const std::optional<Controls>& controls) const;
    double limit_speed(Course& course, double pull) const;
    void show(const Course& course);
    /// Turns the cart and tips it as the rail goes.
    void face(RailDirection dir);
    void tip(RailDirection dir);
    void pick_up_items(Vec3 pos);
    void refresh_sound(double dtime);
    void stop_sound();
    void be_taken(Player& player);
    void run_rail_handler(double dtime);
    std::optional<Controls> driver_controls() const;

    Carts& carts_;
    std::string driver_;
    bool punched_ = false;
    Vec3 punch_velocity_;
    RailDirection old_dir_ = {1, 0, 0};
    std::optional<Pos> old_pos_;
    /// The last node entered that held a rail of its type.
    std::optional<Pos> last_rail_;
    SwitchKey old_switch_ = 0;
    std::optional<int> railtype_;
    std::vector<ObjectRef> attached_items_;
    std::optional<double> sound_ttl_;
    std::optional<EffectId> sound_handle_;
};

}  // namespace tessalune::carts
