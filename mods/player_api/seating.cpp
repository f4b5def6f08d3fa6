/*
 * Holds players on a vehicle or on the spot, and gives back what they had before when the hold
 * ends. seat() records in seated_ the state it is about to change, and release() takes that record
 * out and restores from it. player_attached runs alongside as the public flag by name.
 * release_the_stranded() compares the records with where the players are now and sends those who
 * no longer fit through release(). has_room() and room_to_stand() only look at the map and change
 * nothing.
 */
#include "mods/player_api/player_api.h"

#include <algorithm>

#include "engine/physics/collision.h"

namespace tessalune::player_api {

// A missing entry and a false one both mean free, since release() writes false instead of erasing.
bool PlayerApi::is_attached(std::string_view player_name) const {
    const auto found = player_attached.find(player_name);
    return found != player_attached.end() && found->second;
}

bool PlayerApi::has_room(const Player& player, Vec3 feet) const {
    const Map& map = world.map();
    // Neither into the unloaded, nor into fire or lava, which are no obstacle.
    const Box room = player.properties->collision_box.moved(feet);
    const Pos column = feet.rounded();
    // Only the column of nodes at the feet is read here; the whole box is tested at the end. The
    // 0.01 keeps out nodes that the body merely touches: with feet at -0.5 and a height of 1.7 the
    // loop runs from round(-0.49) = 0 to round(1.19) = 1.
    for (int y = round_to_int(room.min.y + 0.01); y <= round_to_int(room.max.y - 0.01); ++y) {
        const Node node = map.node({column.x, y, column.z});
        if (node.is_ignore() || node.def().damage_per_second > 0) {
            return false;
        }
    }
    return !overlaps_nodes(map, room);
}

std::optional<Vec3> PlayerApi::room_to_stand(const Player& player, Pos pos) const {
    const Map& map = world.map();
    const Box body = player.properties->collision_box;
    const auto fits = [&](Vec3 feet) { return has_room(player, feet); };
    const auto has_ground = [&](Vec3 feet) {
        // A slab 0.1 thick, reaching down from the bottom of the slightly shrunken body. Without
        // the shrinking, a wall that touches the body's side could count as ground.
        Box below = body.moved(feet).grown(-0.02);
        below.max.y = below.min.y;
        below.min.y -= 0.1;
        return overlaps_nodes(map, below);
    };

    std::vector<Vec3> beside;
    for (int x = -1; x <= 1; ++x) {
        for (int z = -1; z <= 1; ++z) {
            if (x != 0 || z != 0) {
                beside.push_back(Vec3(pos.offset(x, 0, z)).offset(0, -0.5, 0));
            }
        }
    }
    const Vec3 from = player.position();
    const auto way = [&](Vec3 feet) { return Vec3{feet.x - from.x, 0, feet.z - from.z}.length(); };
    // Stable, so cells equally far away keep the order in which they were listed.
    std::stable_sort(beside.begin(), beside.end(), [&](Vec3 a, Vec3 b) { return way(a) < way(b); });
    for (const bool need_ground : {true, false}) {
        for (const Vec3 feet : beside) {
            if (fits(feet) && (!need_ground || has_ground(feet))) {
                return feet;
            }
        }
    }

    // On the highest of the node's boxes under the body's middle: a bed's mattress, not its corner posts.
    std::vector<Box> boxes;
    append_collision_boxes(boxes, map, pos);
    Box footprint = body.moved(pos);
    footprint.min.y = -world_limit;
    footprint.max.y = world_limit;
    // Starts at the node's bottom face, which is the answer for a node without boxes. The
    // footprint spans the world's whole height, so only the horizontal overlap decides which boxes
    // count.
    double top = pos.y - 0.5;
    for (const Box& box : boxes) {
        if (box.overlaps(footprint)) {
            top = std::max(top, box.max.y);
        }
    }
    const Vec3 on_top = Vec3(pos).offset(0, top - pos.y, 0);
    if (fits(on_top)) {
        return on_top;
    }
    return std::nullopt;
}

void PlayerApi::seat(Player& player, const Seat& seat) {
    // Must come before the snapshot: for a player who is already seated, it would otherwise record
    // the zeroed physics and the scaled body as the state to return to.
    release(player);
    seated_[player.player_name()] = {seat, *player.physics_override, player.properties->visual_size,
                                     player.properties->pointable};
    player_attached[player.player_name()] = true;
    if (seat.visual_size || !seat.pointable) {
        ObjectProperties& body = player.properties.edit();
        body.visual_size = seat.visual_size.value_or(body.visual_size);
        // A seat can take pointability away, but does not give it to a player who lacked it.
        body.pointable = body.pointable && seat.pointable;
    }
    if (seat.vehicle) {
        player.attach_to(*seat.vehicle, seat.bone, seat.pose);
    } else {
        player.physics_override.set({.speed = 0, .jump = 0, .gravity = 0});
    }
    player.eye_offset.set(seat.eye_offset);
    set_animation(player, seat.animation, seat.animation_speed);
}

void PlayerApi::release(Player& player) {
    // Taken out first: detaching tells the vehicle, which may well release its rider in turn.
    const auto entry = seated_.extract(player.player_name());
    if (!entry) {
        return;
    }
    // These names refer into the extracted record, which `entry` owns until the end, so they stay
    // valid even if on_release seats the player anew.
    const auto& [seat, physics_before, visual_size_before, pointable_before, pinned_at] = entry.mapped();
    player_attached[player.player_name()] = false;
    if (seat.visual_size || !seat.pointable) {
        ObjectProperties& body = player.properties.edit();
        body.visual_size = visual_size_before;
        body.pointable = pointable_before;
    }
    player.eye_offset.reset();
    set_animation(player, "stand");
    if (seat.vehicle == ObjectRef{}) {
        player.physics_override.set(physics_before);
    } else if (player.parent() == seat.vehicle) {
        // Only from this seat's vehicle: a player who has since been attached to something else
        // stays there.
        player.detach();
    }
    // Last, so that a callback that seats the player again does not have its work undone by the
    // restoring above.
    if (seat.on_release) {
        seat.on_release(player);
    }
}

void PlayerApi::release_the_stranded() {
    // A player held without a vehicle cannot move by themselves, so one found away from their place has been
    // moved by a command or a package: they are no longer on their seat.
    constexpr double moved_away = 2;  // nodes
    // Runs over the players and not over seated_, because release() removes records and its
    // callback may add some.
    for (Player* player : players.all()) {
        const auto found = seated_.find(player->player_name());
        if (found == seated_.end()) {
            continue;
        }
        Seated& seated = found->second;
        if (seated.seat.vehicle != player->parent()) {
            release(*player);
        } else if (seated.seat.vehicle == ObjectRef{}) {
            // Later positions are measured from this first one, not from the step before, so slow
            // drifting adds up too.
            if (!seated.pinned_at) {
                seated.pinned_at = player->position();
            } else if (distance(*seated.pinned_at, player->position()) > moved_away) {
                release(*player);
            }
        }
    }
}

}  // namespace tessalune::player_api
