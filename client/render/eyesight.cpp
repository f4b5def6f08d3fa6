#include "client/render/eyesight.h"

#include "client/render/atmosphere.h"

namespace tessalune::client {
namespace {

constexpr int ray_nodes = 48;
/// The rays form a square of so many to each side of the middle one, this far apart at a distance of 1.
constexpr int rays_to_a_side = 2;
constexpr float ray_spacing = 0.4f;
/// Stops: the luminance of sunlit land, and the one at which the exposure leaves colours as they are. Sunlit
/// land is dimmed a little, which leaves room for a view into shade before the sky's colours clip.
constexpr double sunlit_luminance = -2.5, neutral_luminance = -2.75;
constexpr double display_gamma = 2.2;
constexpr double min_exposure = 0.5;
/// Shares of the remaining way that are gone each second.
constexpr double brightening_rate = 8, darkening_rate = 1.5;

double approach(double value, double target, double rate, double seconds) {
    return std::lerp(target, value, std::exp(-std::max(rate, 0.0) * seconds));
}

}  // namespace

Eyesight::Sighting Eyesight::look_along(Vec3 from, Vec3 direction) const {
    Sighting sighting;
    for (int step = 0; step < ray_nodes; ++step) {
        const Voxel voxel = map_.voxel((from + direction * step).rounded());
        const NodeCover cover = looks_.cover(voxel.id);
        if (cover.opaque) {
            sighting.sunlight |= step == 0;
            break;
        }
        if (cover.holds_light) {
            sighting.sunlight |= voxel.day_light() > voxel.night_light();
            sighting.end = voxel;
        }
    }
    return sighting;
}

void Eyesight::adapt(const View& view, const Exposure& exposure, double daylight, double seconds) {
    bool sees_sunlight = false;
    double brightness = 0, weights = 0;
    for (int row = -rays_to_a_side; row <= rays_to_a_side; ++row) {
        for (int column = -rays_to_a_side; column <= rays_to_a_side; ++column) {
            const glm::vec3 ray = glm::normalize(
                view.forward + (view.right * float(column) + view.up * float(row)) * ray_spacing);
            const Sighting sighting = look_along(view.eye, {ray.x, ray.y, ray.z});
            const double weight = std::pow(glm::dot(ray, view.forward),
                                           4 * std::clamp(exposure.center_weight_power, 0.0, 16.0));
            sees_sunlight |= sighting.sunlight;
            brightness += weight * std::max<double>(light_curve(sighting.end.day_light()) * daylight,
                                                    light_curve(sighting.end.night_light()));
            weights += weight;
        }
    }
    outdoors_ =
        approach(outdoors_, sees_sunlight, sees_sunlight ? brightening_rate : darkening_rate, seconds);

    const double seen = sunlit_luminance + display_gamma * std::log2(std::max(brightness / weights, 0.01));
    const double target = std::max(std::min(seen, exposure.luminance_max), exposure.luminance_min);
    luminance_ =
        approach(luminance_, target,
                 target > luminance_ ? exposure.speed_dark_bright : exposure.speed_bright_dark, seconds);
    const double stops = exposure.exposure_correction + neutral_luminance - luminance_;
    exposure_ = std::clamp(std::exp2(stops / display_gamma), min_exposure, brightest_exposure);
}

}  // namespace tessalune::client
