// Clouds that drift, thicken and thin over time: four slow noises over the wall clock and the humidity
// where each player stands give every 8 s their clouds, and dense clouds weaken the sun's shadows. The
// setting "enable_weather" switches it off; the sky package does so, as it sets clouds of its own.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/noise.h"
#include "engine/server/package.h"

namespace tessalune::weather {

/// Seconds: the spread of the noises, and the time between updates.
constexpr double TSCALE = 600;
constexpr double CYCLE = 8;

constexpr NoiseParams np_density = noise_params(0.5, 0.5, TSCALE, 813, 1, 0);
constexpr NoiseParams np_thickness = noise_params(0.5, 0.5, TSCALE, 96, 1, 0);
constexpr NoiseParams np_speedx = noise_params(0, 1, TSCALE, 911923, 1, 0);
constexpr NoiseParams np_speedz = noise_params(0, 1, TSCALE, 5728, 1, 0);

/// What one update gives a player.
struct CloudState {
    double density = 0;
    double thickness = 0;
    Vec2 speed;
    double shadow_intensity = 0;
};

/// From the humidity where the player stands and the four noises' samples.
CloudState cloud_state(double humidity, double density, double thickness, double speed_x, double speed_z);

class Weather : public Package {
public:
    explicit Weather(const Services& services);

    /// Gives every connected player their clouds for the time now.
    void update_clouds();
    bool is_running() const { return running_; }

private:
    struct Noises {
        Noise density, thickness, speed_x, speed_z;
    };

    void cyclic_update();

    bool running_ = false;
    std::int64_t start_time_ = 0;
    int time_offset_ = 0;
    std::unique_ptr<Noises> noises_;
};

}  // namespace tessalune::weather
