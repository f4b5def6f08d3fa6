// Sitting on benches, and sitting or lying on beds and mats. A seated player is held where they sit by the
// player model's seating; another right click stands them up, and so does dying or losing the seat.

#include "mods/cottages/cottages.h"
#include "mods/player_api/player_api.h"

namespace tessalune::cottages {
namespace {

constexpr double animation_speed = 30;
/// Below this, in nodes a second, a player counts as standing still.
constexpr double still = 0.0001;
/// The sit and lay poses already lower the eyes to their own height, so the camera only leans forward a
/// little; lowering it further would put it into the seat, or under the bed where no click reaches the bed.
constexpr EyeOffset sitting_eyes = {{0, 0, 2}, {0, 0, 0}};
constexpr EyeOffset lying_eyes = {{0, 0, 2}, {0, 0, 0}};
/// How far a bench's seat lies from the middle of its node.
constexpr double seat_offset = 0.3;
/// A mattress is this far above the bed's node.
constexpr double mattress_height = 0.4;

/// The neighbour at each of the four upright facings: +z, +x, -z, -x.
constexpr std::array<Pos, 4> facing_steps = {Pos{0, 0, 1}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{-1, 0, 0}};

bool is_mat(const Node& node) {
    return node.is("cottages:sleeping_mat") || node.is("cottages:straw_mat") ||
           node.is("cottages:sleeping_mat_head");
}

/// Where a player rests on a bed or a mat, and whether it is long enough to lie on.
struct Rest {
    Vec3 point;
    bool can_lie = false;
    std::string_view place;
};

Rest find_rest(const World& world, Pos pos, const Node& node) {
    Rest rest{.point = pos};
    int direction = node.param2;
    const bool upright = node.param2 >= 0 && node.param2 < 4;
    const bool is_head = node.is("cottages:bed_head");
    if (is_head || node.is("cottages:bed_foot")) {
        rest.place = "bed";
        // The head's partner lies behind it, the foot's in front of it.
        const Pos partner = upright ? pos + facing_steps[node.param2] * (is_head ? -1 : 1) : pos;
        const Node found = world.node(partner);
        rest.can_lie =
            found.is(is_head ? "cottages:bed_foot" : "cottages:bed_head") && found.param2 == node.param2;
        if (rest.can_lie && !is_head) {
            rest.point = partner;
        }
        rest.point.y += mattress_height;
    } else if (is_mat(node)) {
        rest.place = "mat";
        // The last mat found, in this order, says which way the player lies.
        constexpr std::array<Pos, 4> neighbours = {Pos{0, 0, -1}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{1, 0, 0}};
        for (int number = 0; number < 4; ++number) {
            if (is_mat(world.node(pos + neighbours[number]))) {
                rest.can_lie = true;
                direction = number;
            }
        }
    }
    if (rest.can_lie) {
        // Halfway to the partner: 0 toward -z, 1 toward -x, 2 toward +z, 3 toward +x.
        const Pos toward = facing_steps[(direction + 2) % 4];
        rest.point = rest.point + Vec3(toward) * 0.5;
    }
    return rest;
}

}  // namespace

bool Cottages::allow_sit(const Player& player) const {
    const Vec3 velocity = player.velocity();
    return std::abs(velocity.x) < still && std::abs(velocity.y) < still && std::abs(velocity.z) < still;
}

std::optional<Pos> Cottages::seat_of(std::string_view player_name) const {
    const auto found = seats_.find(player_name);
    return found == seats_.end() ? std::nullopt : std::optional<Pos>(found->second);
}

void Cottages::seat(Player& player, Pos furniture, Vec3 point) {
    player_api_.seat(player, {
                                 .eye_offset = sitting_eyes,
                                 .animation = "sit",
                                 .animation_speed = animation_speed,
                                 .on_release = [this](Player& freed) { seats_.erase(freed.player_name()); },
                             });
    player.set_position(point);
    seats_[player.player_name()] = furniture;
}

void Cottages::stand_up(Player& player, Pos furniture) {
    player_api_.release(player);
    player.eye_offset.set({});
    player_api_.set_animation(player, "stand", animation_speed);
    // The floor of the furniture's own cell lies inside its boxes, where the player could hardly move, so
    // they get up beside it, or onto it; the floor only if both are taken.
    player.set_position(
        player_api_.room_to_stand(player, furniture).value_or(Vec3(furniture).offset(0, -0.5, 0)));
}

void Cottages::lie_down(Player& player) {
    player_api_.set_animation(player, "lay", animation_speed);
    player.eye_offset.set(lying_eyes);
}

void Cottages::release_seated_at(Pos pos) {
    for (const auto& [name, seat] : std::map(seats_)) {
        Player* player = players.find(name);
        if (seat == pos && player) {
            player_api_.release(*player);
        }
    }
}

void Cottages::sit_on_bench(Pos pos, Node node, Actor& clicker) {
    Player* player = clicker.as_player();
    const player_api::Appearance* appearance = player ? player_api_.get_animation(*player) : nullptr;
    if (!appearance || !allow_sit(*player)) {
        return;
    }
    if (appearance->animation == "sit") {
        stand_up(*player, pos);
        return;
    }
    Vec3 point = pos;
    if (node.param2 >= 0 && node.param2 < 4) {
        point = point + Vec3(facing_steps[node.param2]) * seat_offset;
    }
    seat(*player, pos, point);
}

void Cottages::sleep_in_bed(Pos pos, Node node, Actor& clicker) {
    Player* player = clicker.as_player();
    const player_api::Appearance* appearance = player ? player_api_.get_animation(*player) : nullptr;
    if (!appearance || !allow_sit(*player)) {
        return;
    }
    const std::string animation = appearance->animation;
    // Getting up needs no room above; only sitting and lying down do, so nobody is trapped under a ceiling.
    const auto has_headroom = [&] {
        if (world.node(pos.above()).is_air()) {
            return true;
        }
        player->send_chat("This place is too narrow for sleeping. At least for you!");
        return false;
    };
    if (animation == "lay") {
        stand_up(*player, pos);
        player->send_chat("That was enough sleep for now. You stand up again.");
        return;
    }
    const Rest rest = find_rest(world, pos, node);
    if (player_api_.is_attached(player->player_name()) && animation == "sit") {
        if (!rest.can_lie) {
            stand_up(*player, pos);
            player->send_chat("That was enough sitting around for now. You stand up again.");
        } else if (has_headroom()) {
            lie_down(*player);
            player->send_chat("You lie down and take a nap. A right-click will wake you up.");
        }
        return;
    }
    if (!has_headroom()) {
        return;
    }
    seat(*player, pos, rest.point);
    if (rest.can_lie) {
        player->send_chat(
            fmt::format("Aaah! What a comftable {}. A second right-click will let you sleep.", rest.place));
    } else {
        player->send_chat(
            "Comftable, but not good enough for a nap. Right-click again if you want to get back up.");
    }
}

}  // namespace tessalune::cottages
