// The boat itself. It moves by the engine's physics: each step it sets its velocity from a signed speed along
// its heading, and a vertical acceleration from what lies under and over it.
#pragma once

#include "engine/objects/entity.h"

namespace tessalune::boats {

class Boats;

/// Forward acceleration of the oars, and the drag that balances it at top speed.
constexpr double rowing_acceleration = 2.0;  // nodes a second squared
constexpr double top_speed = 5;              // nodes a second
/// The drag at speed v is drag_constant + drag_factor * v^2, in nodes a second squared.
constexpr double drag_constant = 0.01;
constexpr double drag_factor = (rowing_acceleration - drag_constant) / (top_speed * top_speed);
constexpr double turn_rate = 0.9;  // radians a second
constexpr double fall_acceleration = 9.8;
/// Under water the boat rises, harder while it still sinks, but never faster than the rise limit.
constexpr double surfacing_acceleration = 20;
constexpr double rising_acceleration = 5;
constexpr double rise_limit = 5;  // nodes a second

class Boat : public Entity {
public:
    static constexpr const char* name = "boats:boat";

    explicit Boat(Boats& boats);

    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;
    bool on_punch(const Punch& punch) override;
    void on_rightclick(Actor& clicker) override;
    Value save() const override;

    /// Along the heading, in nodes a second; below 0 it goes backwards.
    double speed() const { return speed_; }
    const std::string& driver() const { return driver_; }
    bool cruises() const { return cruise_; }

private:
    void on_detach_child(Object& child) override;

    void get_in(Player& player);
    void get_out(Player& player);
    void row(Player& driver, double dtime);
    void set_cruise(bool on, Player& driver);
    void slow_down(double dtime);
    void float_or_fall();
    Vec3 heading_velocity(double vertical) const;
    bool is_water(Vec3 point) const;

    Boats& boats_;
    std::string driver_;
    double speed_ = 0;
    bool removed_ = false;
    bool cruise_ = false;
};

}  // namespace tessalune::boats
