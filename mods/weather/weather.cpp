/*
 * Turns four noises, sampled by the wall clock, and the humidity around each player into that
 * player's clouds and shadow strength. The constructor settles on one of three modes: off, a fixed
 * shadow on joining, or running. When running, a timer that renews itself and each join both lead
 * to `update_clouds`, which passes the samples through `cloud_state`.
 */
#include "mods/weather/weather.h"

#include <cmath>

#include "engine/terrain/terrain.h"

namespace tessalune::weather {
namespace {

constexpr double plain_shadow_intensity = 0.33;
constexpr int largest_time_offset = 300000;

/// The generators whose land has no climate to follow; a world of plain air is such a one.
bool is_without_climate(const Terrain& terrain, const WorldInfo& info) {
    return !info.has_terrain || terrain.mg_name() == "v6" || terrain.mg_name() == "singlenode";
}

}  // namespace

CloudState cloud_state(double humidity, double density, double thickness, double speed_x, double speed_z) {
    // Humidity 50 allows a density of 0.8; 100 would give 1.35 and is held to 1, and -10 would
    // give 0.14 and is lifted to 0.2.
    const double most_dense = 0.8 + ((humidity - 50) / 50) * 0.55;
    const double dense = std::clamp(most_dense, 0.2, 1.0) * density;
    const double thickest = std::clamp(32 * humidity / 100, 8.0, 32.0);
    return {
        .density = dense,
        .thickness = std::max(2.0, std::floor(thickest * thickness)),
        .speed = {speed_x * 4, speed_z * 4},
        .shadow_intensity = 0.7 * (1 - dense),
    };
}

Weather::Weather(const Services& services) : Package(services) {
    if (!settings.flag("enable_weather", true)) {
        return;
    }
    if (is_without_climate(terrain, info)) {
        players.on_join.add(
            [](Player& player) { player.lighting.edit().shadow_intensity = plain_shadow_intensity; });
        return;
    }
    running_ = true;
    start_time_ = clock.wall_seconds();
    time_offset_ = random.integer(0, largest_time_offset);
    // `update_clouds` reads the start time and the offset, so both are set before the first update
    // is scheduled.
    schedule.after(0, [this] { cyclic_update(); });
    players.on_join.add([this](Player&) { update_clouds(); });
}

void Weather::cyclic_update() {
    update_clouds();
    schedule.after(CYCLE, [this] { cyclic_update(); });
}

void Weather::update_clouds() {
    // Starts at minus the offset and grows by one each second, so that each start of the server
    // shows another stretch of the same noises.
    const double time = static_cast<double>(clock.wall_seconds() - start_time_) - time_offset_;
    if (!noises_) {
        const std::uint64_t seed = info.seed;
        noises_ = std::make_unique<Noises>(Noises{Noise(np_density, seed), Noise(np_thickness, seed),
                                                  Noise(np_speedx, seed), Noise(np_speedz, seed)});
    }
    const double density = noises_->density.at(time, 0);
    const double thickness = noises_->thickness.at(time, 0);
    const double speed_x = noises_->speed_x.at(time, 0);
    const double speed_z = noises_->speed_z.at(time, 0);
    for (Player* player : players.all()) {
        // Humidity that is not a finite number counts as 50; a NaN would pass through `std::clamp`
        // and end up in the density.
        const double humidity = terrain.humidity_at(player->position().rounded());
        const CloudState state =
            cloud_state(std::isfinite(humidity) ? humidity : 50, density, thickness, speed_x, speed_z);
        Clouds& clouds = player->clouds.edit();
        clouds.density = state.density;
        clouds.thickness = state.thickness;
        clouds.speed = state.speed;
        player->lighting.edit().shadow_intensity = state.shadow_intensity;
    }
}

}  // namespace tessalune::weather
