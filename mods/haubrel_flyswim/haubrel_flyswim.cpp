#include "mods/haubrel_flyswim/haubrel_flyswim.h"

namespace tessalune::haubrel_flyswim {
namespace {

constexpr const char* transparent = "haubrel_trans.png";

/// Faster than this downwards is a fall, even for one who may fly: flying down is slower.
constexpr double falling_speed = fly_speed / 2 + 1;  // nodes a second
/// Slower than this up or down, a player on a ladder is only standing on it.
constexpr double climbing_speed = 0.1;  // nodes a second
/// Air under the feet that makes a flier, and water that makes a swimmer.
constexpr int flight_depth = 3;
constexpr int swimming_depth = 2;

/// How far above the soles the tests begin, so that whoever stands on a node stands in the one above it,
/// whichever way a half rounds.
constexpr double sole_clearance = 0.05;

const Box crouching_box = {-0.3, 0, -0.3, 0.3, 1.45, 0.3};
constexpr double crouching_eye_height = 1.3;

using player_api::Appearance;
using player_api::ModelAnimation;

/// The plain model's animations, and after them the poses of this package. The poses are played on the
/// player's own screen too.
player_api::ModelAnimations animations() {
    const auto pose = [](double first, double last) { return ModelAnimation{{first, last}, {}, {}, true}; };
    const auto crouching = [](double first, double last) {
        return ModelAnimation{{first, last}, crouching_eye_height, crouching_box, true};
    };
    player_api::ModelAnimations all = player_api::character_animations();
    all.insert({
        {"fly", pose(225, 245)},
        {"fly_mine", pose(250, 270)},
        {"hover", pose(275, 315)},
        {"fall", pose(320, 340)},
        {"swim", pose(345, 375)},
        {"swim_mine", pose(380, 410)},
        {"crouch", crouching(415, 455)},
        {"crouch_walk", crouching(460, 490)},
        {"climb", pose(495, 515)},
    });
    return all;
}

/// Which way a yaw faces, in steps of a quarter turn.
Pos facing(double yaw) {
    const double angle = std::fmod(std::fmod(degrees(yaw), 360) + 360, 360);
    if (angle <= 45 || angle >= 315) {
        return {0, 0, 1};
    }
    if (angle < 135) {
        return {-1, 0, 0};
    }
    if (angle <= 225) {
        return {0, 0, -1};
    }
    return {1, 0, 0};
}

}  // namespace

HaubrelFlyswim::HaubrelFlyswim(const Services& services)
    : Package(services), player_api(packages.get<player_api::PlayerApi>()), armour_(packages.find<Armour>()) {
    is_haubrel = armour_ != nullptr;
    add_capes = armour_ && armour_->capes_enabled();
    is_skinsdb = packages.find<SkinDatabase>() != nullptr;
    register_models();
    if (armour_) {
        register_cape(*armour_);
    }
    // After player_api has given the player the plain body.
    players.on_join.add([this](Player& player) { dress(player); });
    player_api.globalstep = [this](double) {
        for (Player* player : players.all()) {
            animate(*player);
        }
    };
}

ModelChoice HaubrelFlyswim::get_player_model() const {
    if (is_skinsdb) {
        return {"skinsdb_haubrel_character_5.b3d", {"blank.png", "blank.png", "blank.png", "blank.png"}};
    }
    if (is_haubrel) {
        const std::string skin = (armour_ ? armour_->default_skin() : "character") + ".png";
        return {add_capes ? "haubrel_character_sfc.b3d" : "haubrel_character_sf.b3d",
                {skin, transparent, transparent}};
    }
    return {"character_sf.b3d", {"character.png", transparent}};
}

bool HaubrelFlyswim::get_wasd_state(const Controls& keys) {
    return keys.up || keys.down || keys.left || keys.right;
}

bool HaubrelFlyswim::is_space(Node node, Space space) const {
    // What is unknown, or not loaded, counts as solid.
    if (!node.def().known || node.is_ignore()) {
        return false;
    }
    const DrawType drawtype = node.def().drawtype;
    return space == Space::swim ? drawtype == DrawType::liquid || drawtype == DrawType::flowing_liquid
                                : drawtype == DrawType::airlike;
}

bool HaubrelFlyswim::node_fsable(Vec3 pos, int depth, Space space) const {
    return is_space(world.node(pos.offset(0, -(depth - 1), 0)), space);
}

bool HaubrelFlyswim::node_down_fsable(Vec3 pos, int count, Space space) const {
    for (int depth = 1; depth <= count; ++depth) {
        if (!node_fsable(pos, depth, space)) {
            return false;
        }
    }
    return true;
}

int HaubrelFlyswim::crouch_wa(const Player& player, Vec3 pos) const {
    const Node ahead = world.node(pos.rounded().above() + facing(player.yaw()));
    return ahead.def().known && ahead.group("slab") > 0 ? 1 : 0;
}

void HaubrelFlyswim::register_models() {
    const ModelChoice chosen = get_player_model();
    const std::vector<std::string> skin = {"character.png", transparent, transparent};
    const std::pair<std::string, std::vector<std::string>> models[] = {
        {"character_sf.b3d", {"character.png", transparent}},
        {"haubrel_character_sf.b3d", skin},
        {"haubrel_character_sfc.b3d", skin},
        {"skinsdb_haubrel_character_5.b3d", {"blank.png", "blank.png", "blank.png", "blank.png"}},
    };
    for (const auto& [name, textures] : models) {
        player_api.register_model(name, {
                                            .textures = name == chosen.model ? chosen.textures : textures,
                                            .animations = animations(),
                                        });
    }
}

void HaubrelFlyswim::register_cape(Armour& armour) {
    armour.register_armor(
        "haubrel_flyswim:demo_cape",
        {
            .description = "Someones Cape",
            .inventory_image = "haubrel_flyswim_demo_cape_inv.png",
            .groups = {{"armor_capes", 1}, {"physics_speed", 1}, {"armor_use", 1000}},
            .armor_groups = {{"fleshy", 5}},
            .damage_groups = {{"cracky", 3}, {"snappy", 3}, {"choppy", 2}, {"crumbly", 2}, {"level", 1}},
            .on_equip = [this](Player& player) { privileges.set(player.player_name(), "fly", true); },
            .on_unequip = [this](Player& player) { privileges.set(player.player_name(), "fly", false); },
        });
}

void HaubrelFlyswim::dress(Player& player) {
    const ModelChoice chosen = get_player_model();
    player_api.set_model(player, chosen.model);
    // A skin of the plain model brings too few textures for the armour's layers.
    std::vector<std::string> textures = player_api.get_textures(player);
    if (textures.size() < chosen.textures.size()) {
        textures.insert(textures.end(),
                        chosen.textures.begin() + static_cast<std::ptrdiff_t>(textures.size()),
                        chosen.textures.end());
        player_api.set_textures(player, textures);
    }
}

bool HaubrelFlyswim::has_slab_overhead(const Player& player) const {
    const Vec3 feet = player.position().offset(0, sole_clearance, 0);
    return world.node(feet.rounded().above()).group("slab") > 0 || crouch_wa(player, feet) == 1;
}

std::string HaubrelFlyswim::choose_pose(const Player& player) const {
    const Controls keys = player.controls();
    const bool moving = get_wasd_state(keys);
    const bool working = keys.dig || keys.place;
    const Vec3 feet = player.position().offset(0, sole_clearance, 0);
    const double rising = player.velocity().y;
    if (player.is_dead()) {
        return "lay";
    }
    if (node_down_fsable(feet, swimming_depth, Space::swim)) {
        return !moving ? "hover" : working ? "swim_mine" : "swim";
    }
    const bool on_ladder =
        world.node(feet).def().climbable || world.node(feet.offset(0, 1, 0)).def().climbable;
    if (on_ladder && (keys.up || keys.jump || std::abs(rising) > climbing_speed)) {
        return "climb";
    }
    if (node_down_fsable(feet, flight_depth, Space::fly)) {
        if (rising < -falling_speed || !player.has_privilege("fly")) {
            return "fall";
        }
        return !moving ? "hover" : working ? "fly_mine" : "fly";
    }
    // One who crouches under a slab stays down until there is room to stand.
    const Appearance* appearance = player_api.get_animation(player);
    const bool crouched = appearance && appearance->animation.starts_with("crouch");
    if (keys.sneak || (crouched && has_slab_overhead(player))) {
        return moving ? "crouch_walk" : "crouch";
    }
    if (moving) {
        return working ? "walk_mine" : "walk";
    }
    return working ? "mine" : "stand";
}

void HaubrelFlyswim::animate(Player& player) {
    const Appearance* appearance = player_api.get_animation(player);
    if (!appearance || player_api.is_attached(player.player_name())) {
        return;
    }
    const auto model = player_api.registered_models().find(appearance->model);
    if (model == player_api.registered_models().end()) {
        return;
    }
    const std::string pose = choose_pose(player);
    const double speed = model->second.animation_speed;
    player_api.set_animation(player, pose, pose != "lay" && player.controls().sneak ? speed / 2 : speed);
}

}  // namespace tessalune::haubrel_flyswim
