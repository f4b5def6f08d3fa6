#include "mods/gantrell/gantrell.h"

#include <numbers>

#include "engine/objects/dropped_item.h"

namespace tessalune::gantrell {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double default_active_block_range = 3;
/// The longest step that counts toward the chance of a spawn attempt.
constexpr double longest_spawn_step = 0.1;
/// How much a moving player's speed makes a spawn more likely.
constexpr double spawn_speed_factor = 0.75;
/// How far off a moving player's heading a place ahead of it may lie, in radians.
constexpr double ahead_spread = 0.6;
/// Spawn places are looked for this far below the player's height, and this many nodes down and up.
constexpr double spawn_search_drop = 5;
constexpr int spawn_search_steps = 32;
/// Objects within this share of the radius make a spawn less likely.
constexpr double crowd_share = 1.1;
/// No spawn lies nearer to any player than this share of the radius.
constexpr double clearance_share = 0.95;

double floor_remainder(double value, double modulus) {
    return value - std::floor(value / modulus) * modulus;
}

}  // namespace

Gantrell::Gantrell(const Services& services)
    : Package(services),
      active_block_range(settings.number("active_block_range", default_active_block_range)) {}

const KitDef* Gantrell::find_def(std::string_view name) const {
    const auto found = registered.find(name);
    return found == registered.end() ? nullptr : &found->second;
}

Turned turn_to_yaw(KitEntity& self, double target, double rate) {
    const double y = self.yaw() + pi;
    const double t = floor_remainder(target + pi, 2 * pi);
    const double step = std::min(self.dtime * rate, floor_remainder(std::abs(t - y), 2 * pi));
    double sense = std::abs(t - y) > pi ? -1 : 1;
    if (!(t > y)) {
        sense = -sense;
    }
    const double turned = floor_remainder(y + step * sense, 2 * pi);
    Vec3 rotation = self.rotation();
    rotation.y = turned - pi;
    self.set_rotation(rotation);
    return {turned == t, turned - pi};
}

void go_forward_horizontal(KitEntity& self, double speed) {
    const Vec3 forward = yaw_to_dir(self.yaw()) * speed;
    self.set_velocity(forward.with_y(self.velocity().y));
}

bool drive_to_pos(KitEntity& self, Vec3 target, double speed, double turn_rate, double distance) {
    const Vec3 pos = self.position();
    if (isnear2d(pos, target, distance)) {
        return true;
    }
    self.kit.turn2yaw(self, dir_to_yaw(target - pos), turn_rate);
    go_forward_horizontal(self, speed);
    return false;
}

std::optional<SpawnSpot> Gantrell::get_spawn_pos_abr(double dtime, double interval, double radius,
                                                     double chance, double reduction) {
    dtime = std::min(dtime, longest_spawn_step);
    const std::vector<Player*> connected = players.all();
    if (!(random.real() < dtime * static_cast<double>(connected.size()) / interval)) {
        return {};
    }
    const Player& player = *random.pick(connected);
    const Vec3 travel = player.velocity();
    const double speed = travel.length();
    double refusal = (1 - chance) / (spawn_speed_factor * speed + 1);
    const double yaw =
        speed > 1 ? dir_to_yaw(travel) + random.real(-ahead_spread, ahead_spread) : random.real(-pi, pi);

    Vec3 pos = (player.position() + yaw_to_dir(yaw) * radius).offset(0, -spawn_search_drop, 0);
    const std::optional<TerrainHeight> ground = get_terrain_height(world, pos, spawn_search_steps);
    if (!ground) {
        return {};
    }
    for (const ObjectRef& object : objects.in_radius(player.position(), radius * crowd_share)) {
        if (object.as<Entity>() && !object.as<DroppedItem>()) {
            refusal += (1 - refusal) * reduction;
        }
    }
    if (!(refusal < random.real())) {
        return {};
    }
    pos.y = ground->height;
    for (const Player* other : players.all()) {
        if (distance(other->position(), pos) < clearance_share * radius) {
            return {};
        }
    }
    return SpawnSpot{pos, ground->liquid};
}

}  // namespace tessalune::gantrell
