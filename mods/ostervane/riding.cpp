// Riding: an owner on their dragon's back and a friend behind, or anybody on a wyvern. The rider's body is
// hidden and a visual of them sits on the creature; their eye follows the view they choose, and a dragon's
// riders see its four bars. Seating goes through the one seating service, whose release undoes it all,
// however the seat ends.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/rays.h"
#include "engine/scene/appearance.h"
#include "mods/ostervane/behaviors.h"
#include "mods/player_api/player_api.h"

namespace tessalune::ostervane {
namespace {

using pollimar::Utility;

// Each creature's steering is registered under its own key in register_riding, because dragon and
// wyvern are flown quite differently.
constexpr Utility<> mount{"ostervane:mount"};
constexpr Utility<> wyvern_mount{"ostervane:wyvern_mount"};

constexpr std::string_view visual_name = "ostervane:mounted_player_visual";
// The player's own attachment and the visual's both hang from this bone, so the hidden body and
// the shown one move together. seat_lift holds this bone's rest place and has to change with it.
constexpr std::string_view seat_bone = "Torso.2";
constexpr std::string_view request_form = "ostervane:passenger_request";
constexpr std::string_view settings_form = "ostervane:dragon_mount_settings";
constexpr std::string_view settings_command = "dragon_mount_settings";
/// In a player's metadata while they sit on a creature: a player who comes back with it set was carried
/// when the world stopped.
constexpr std::string_view seated_mark = "ostervane:seated";
// Both creatures walk at walk_speed, while the two flying speeds serve the dragon alone: the
// wyvern's flight has its own figures in its behavior.
constexpr double walk_speed = 12, fly_speed = 24, climb_speed = 12;
// The flight stamina that counts as a full bar: 450 left shows as 50 percent.
constexpr double dragon_stamina = 900;
/// How far down a returning rider is looked for ground.
constexpr int most_drop = 256;

// The key names both the HUD element and its pictures; the height is the element's vertical place
// on the screen.
struct Bar {
    std::string_view key;
    double height;
};
// The order has to match stat_percentages, since values, HUD ids and bars are paired by index
// alone.
constexpr std::array<Bar, 4> bars = {{{"health", 0.7}, {"hunger", 0.8}, {"stamina", 0.9}, {"breath", 1}}};

// Writes up to fourteen significant digits without trailing zeros, so 50.0 becomes "50" inside a
// texture string.
std::string number(double value) {
    return fmt::format("{:.14g}", value);
}

/// The four percentages of a dragon's stats, in the order of the bars.
std::array<double, 4> stat_percentages(const Dragon& dragon) {
    // The maxima of health and hunger grow with the dragon and are rounded up, which also keeps a
    // small positive maximum from falling below 1. With a maximum of 100 at scale 0.255 the
    // divisor is 26, so 13 hp gives 50. The attack stamina is passed on as it is, already counted
    // as a percentage.
    const double s = dragon.growth_scale;
    return {dragon.hp / std::ceil(dragon.max_health * s) * 100,
            dragon.hunger / std::ceil(dragon.kind.max_hunger * s) * 100,
            dragon.flight_stamina / dragon_stamina * 100, dragon.attack_stamina};
}

bool is_online(const Player& player) {
    return !player.is_removed();
}

// Edits the flags only on a real change, so callers may repeat the same wish freely.
void show_wielded(Player& player, bool shown) {
    if (player.hud->flags.wielditem != shown) {
        player.hud.edit().flags.wielditem = shown;
    }
}

/// Steps a share of the way to the goal.
double toward(double from, double to, double share) {
    // A share of 0 stays put and 1 arrives. From 45 to 65 at 0.2, the first call gives 49 and the
    // next 52.2, so the motion slows as it nears the goal.
    return from + (to - from) * share;
}

/// A mount on the ground at its rider's keys: it stands, walks the way the rider looks, and takes off at a
/// jump. Gives the animation that it plays.
std::string ride_on_ground(Draconic& mount, const Controls& keys, double look_yaw, bool& landed) {
    // Flying sets gravity to zero, so it has to be given back as soon as the mount is ridden on
    // the ground again.
    mount.set_gravity(pollimar::default_gravity);
    std::string animation = "stand";
    if (keys.up) {
        mount.set_forward_velocity(walk_speed);
        mount.turn_to(look_yaw, 4);
        animation = "walk";
    }
    if (keys.jump) {
        // This is the behavior's own state, passed by reference: the next steered step takes the
        // flying branch. The animation given back for this step is still the ground one.
        landed = false;
        action_takeoff(mount);
    }
    return animation;
}

/// A mount in the air lands where it touches the ground while its rider holds the down key.
void land_if_asked(Draconic& mount, const Controls& keys, bool& landed) {
    // Touching the ground is not enough by itself, so a rider can skim it without landing. Once
    // landed is set, the next steered step goes to ride_on_ground.
    if (mount.touching_ground && keys.down) {
        landed = true;
        action_land(mount);
    }
}

}  // namespace

// The result is in the units of an eye offset. Every eye place in these functions is measured from
// the seat and has this added, so a dragon at scale 0.5 adds {0, 19.6875, 3.125}, while the
// wyvern's lift is fixed.
Vec3 seat_lift(const Draconic& mount) {
    // The seat bone's rest place: 31.5 and 5 of the dragon's pixels, 16.5 and 1 of the wyvern's, at 1.25
    // tenths of a node a pixel; the dragon's grow with it.
    return mount.entity_name() == jungle_wyvern ? Vec3{0, 20.625, 1.25}
                                                : Vec3{0, 39.375, 6.25} * mount.scale();
}

// Takes an offset measured from the seat and adds the seat's lift. The offset is written only when
// it differs, as this may be called at every step, and the third-person offset is put to zero with
// it.
void set_eye(Player& rider, const Draconic& mount, Vec3 offset) {
    const EyeOffset eye{.first_person = offset + seat_lift(mount), .third_person = {}};
    if (*rider.eye_offset != eye) {
        rider.eye_offset.set(eye);
    }
}

// Undoes the sum in set_eye to give the offset from the seat. The wyvern's camera reads its
// present place back this way and so needs no copy of its own.
Vec3 eye_of(const Player& rider, const Draconic& mount) {
    return rider.eye_offset->first_person - seat_lift(mount);
}

// The eye offset is in mesh units and relative to the way the rider faces, so it is brought to
// nodes and turned by the yaw before it is added. The pitch does not move it.
Vec3 rider_camera(const Player& rider) {
    return rider.eye_position() +
           rotate_by_yaw(rider.eye_offset->first_person / mesh_units_per_node, rider.yaw());
}

// Lays the lower part of the full picture over the empty one. Hunger at 50 gives
// "ostervane_forms_hunger_bg.png^[lowpart:50:ostervane_forms_hunger_fg.png".
std::string stat_texture(std::string_view stat, double percentage) {
    return fmt::format("ostervane_forms_{}_bg.png^[lowpart:{}:ostervane_forms_{}_fg.png", stat,
                       number(percentage), stat);
}

// The visual.

MountedPlayerVisual::MountedPlayerVisual(Ostervane& package) : package_(package) {
    // The visual is for show only: it has no body to collide with and can't be pointed at. It is
    // not saved with the world either, since it means nothing once the seat is gone.
    properties.set({
        .physical = false,
        .collide_with_objects = false,
        .step_height = 0,
        .collision_box = {{0, 0, 0}, {0, 0, 0}},
        .pointable = false,
        .visual = Visual::mesh,
        .mesh = "character.b3d",
        .static_save = false,
    });
}

void MountedPlayerVisual::on_activate(const Value& state, double /*seconds_away*/) {
    // The name comes from the state that set_fake_player hands to add_entity. Without a player of
    // that name there is nobody to portray, and the visual removes itself.
    const std::optional<std::string> name = state["player"].text();
    const Player* player = name ? package_.players.find(*name) : nullptr;
    if (!player) {
        remove();
        return;
    }
    ObjectProperties& look = properties.edit();
    look.textures = player->properties->textures;
    // The visual wears the player's name because set_fake_player blanks the tag on the hidden
    // body.
    look.nametag = *name;
    armor_groups = {{"immortal", 1}};
    set_yaw(player->yaw());
}

void MountedPlayerVisual::on_step(double /*dtime*/, const MoveResult& /*move*/) {
    // Its place comes from the bone it hangs on, so any speed it has picked up is cancelled.
    if (velocity() != Vec3{}) {
        set_velocity({});
    }
}

// Seating.

void Ostervane::set_fake_player(Draconic& mount, Player& player, bool passenger,
                                const ObjectProperties& body) {
    // The body passed in must be the look from before the seating, because by now the seating
    // service has already changed the player's own properties.
    const std::string& name = player.player_name();
    const ObjectRef added =
        objects.add_entity(visual_name, player.position(), Value::map({{"player", name}}));
    // The record is written before the visual is checked, so unset_fake_player can put the
    // player's box and nametag back even when no visual came of it.
    mounted_player_data[name] = {
        .collision = body.collision_box,
        .textures = body.textures,
        .visual_size = body.visual_size,
        .mesh = body.mesh,
        .nametag = body.nametag,
        .nametag_color = body.nametag_color,
        .nametag_background = body.nametag_background,
        .dragon = mount.ref(),
        .fake_player = added,
        .passenger = passenger,
    };
    {
        ObjectProperties& hidden = player.properties.edit();
        // The tag is blanked and the box shrunk to a point, so that neither a second name nor an
        // unseen body stays on the creature.
        hidden.nametag = " ";
        hidden.nametag_background.reset();
        hidden.collision_box = {{0, 0, 0}, {0, 0, 0}};
    }
    auto* visual = added.as<MountedPlayerVisual>();
    if (!visual) {
        return;
    }
    // Rider and passenger share the bone and the rotation. Only the place along the bone's y axis
    // differs, 0.75 against -0.3, which sets the two 1.05 apart.
    visual->attach_to(
        mount, std::string(seat_bone),
        {.position = passenger ? Vec3{0, -0.3, 0.2} : Vec3{0, 0.75, 0.2}, .rotation = {90, 0, 180}});
    visual->animation.set({.frames = {81, 160}, .speed = 30, .blend = 0, .loop = true});
    // What hangs on the creature is drawn at the creature's scale, so the visual's size is divided
    // by it. On a carrier of size 10 a visual of size 1 is set to 0.1 and looks its normal size.
    const Vec3 carrier = mount.get_visual_size();
    ObjectProperties& look = visual->properties.edit();
    look.visual_size = {look.visual_size.x / carrier.x, look.visual_size.y / carrier.y,
                        look.visual_size.z / carrier.z};
    // A player without a mesh of their own keeps the default one that the visual was built with.
    look.mesh = body.mesh.empty() ? look.mesh : body.mesh;
    look.pointable = false;
}

// The reverse of set_fake_player, run from the seat's release. Without a record it does nothing,
// so a release that comes before the seating was finished, or a second one, is harmless.
void Ostervane::unset_fake_player(Player& player) {
    const auto found = mounted_player_data.find(player.player_name());
    if (found == mounted_player_data.end()) {
        return;
    }
    // The record is taken out of the map before anything is undone, so a call that comes back here
    // for the same player finds nothing left to do.
    const MountedPlayer record = std::move(found->second);
    mounted_player_data.erase(found);
    {
        ObjectProperties& body = player.properties.edit();
        body.collision_box = record.collision;
        body.nametag = record.nametag;
        body.nametag_color = record.nametag_color;
        body.nametag_background = record.nametag_background;
    }
    player.eye_offset.set({});
    // Only a seat on a dragon was given bars; for a wyvern's rider this is empty.
    if (record.huds) {
        for (const HudId id : *record.huds) {
            player.hud_remove(id);
        }
    }
    show_wielded(player, true);
    // The visual is held by reference and may have gone before the seat ended.
    if (Object* visual = record.fake_player.get()) {
        if (auto* entity = dynamic_cast<Entity*>(visual)) {
            entity->remove();
        }
    }
}

// Seats a player in a fixed order: copy their look, attach them through the service, check that it
// held, then make the visual, the record, the mark and the bars. Everything after the check relies
// on the attachment being real.
void Ostervane::seat(Draconic& mount, Player& player, bool passenger) {
    const std::string& name = player.player_name();
    auto& seats = packages.get<player_api::PlayerApi>();
    // One seat at a time: a seated player is not seated again, nor taken from the seat they have.
    if (!is_online(player) || mount.is_removed() || mounted_player_data.contains(name) ||
        seats.is_attached(name)) {
        return;
    }
    const double s = mount.scale();
    const ObjectRef carrier = mount.ref();
    // As they were before the seat changed them.
    const ObjectProperties body = *player.properties;
    seats.seat(player, {
                           .vehicle = carrier,
                           .bone = std::string(seat_bone),
                           .pose = {},
                           .eye_offset = {.first_person = Vec3{0, 50 * s, -160 * s} + seat_lift(mount),
                                          .third_person = {}},
                           .animation = "sit",
                           .visual_size = Vec3{0, 0, 0},
                           .pointable = false,
                           .on_release =
                               [this, carrier, passenger](Player& released) {
                                   // The release may come long after this call, so the closure
                                   // holds a reference to the carrier and looks it up afresh
                                   // instead of keeping the mount itself.
                                   unset_fake_player(released);
                                   // An unanswered request was put to this player as rider, and
                                   // lapses when they get down.
                                   requesting_passenger.erase(released.player_name());
                                   auto* ridden = carrier.as<Draconic>();
                                   if (!ridden || ridden->is_removed()) {
                                       // Set down by its going, not carried off by it.
                                       released.meta.erase(seated_mark);
                                       return;
                                   }
                                   // Not left inside the body where the seat was.
                                   if (const auto feet = room_beside(*ridden, released, passenger)) {
                                       released.set_position(*feet);
                                   }
                                   if (ridden->rider == released.ref()) {
                                       // The rider is cleared before the passenger is released,
                                       // because that release runs this same callback for the
                                       // passenger. It then finds them in the passenger's place
                                       // and ends there, without coming round to the rider again.
                                       ridden->rider = {};
                                       // Whoever rode behind gets down too.
                                       if (Player* behind = ridden->passenger.as<Player>()) {
                                           packages.get<player_api::PlayerApi>().release(*behind);
                                           behind->meta.erase(seated_mark);
                                       }
                                       ridden->passenger = {};
                                   } else if (ridden->passenger == released.ref()) {
                                       ridden->passenger = {};
                                   }
                               },
                       });
    // If the service did not attach the player to this creature, the seat is given back before any
    // visual, mark or bar exists.
    if (player.parent() != carrier) {
        seats.release(player);
        return;
    }
    // The rider starts out facing the creature's way, so it does not swing round to an old look on
    // the first steered step. The pitch is kept.
    player.set_look(mount.yaw(), player.look_pitch());
    set_fake_player(mount, player, passenger, body);
    (passenger ? mount.passenger : mount.rider) = player.ref();
    // Set only once the seat is certain. Each orderly way down erases it, and what is left of it
    // is read when the player joins.
    player.meta.set_string(seated_mark, "1");
    MountedPlayer& record = mounted_player_data[name];
    // Every seat looks on from behind the creature at first, where a hand held up before the eyes has no
    // place: a wyvern's rider sees it again in the first-person view.
    show_wielded(player, false);
    // Null for a wyvern, which has no bars.
    const auto* dragon = dynamic_cast<const Dragon*>(&mount);
    if (dragon && !record.huds) {
        const std::array<double, 4> values = stat_percentages(*dragon);
        std::array<HudId, 4> ids{};
        for (std::size_t bar = 0; bar < bars.size(); ++bar) {
            ids[bar] = player.hud_add({
                .type = HudElement::Type::image,
                .name = fmt::format("ostervane_{}", bars[bar].key),
                .position = {0, bars[bar].height},
                .offset = {0, -5},
                .alignment = {1, -1},
                .scale = {3, 3},
                .text = stat_texture(bars[bar].key, values[bar]),
            });
        }
        // The values just drawn are kept so that renew_bars can tell which bars have changed
        // since.
        record.huds = ids;
        record.shown_stats = values;
    }
}

void Ostervane::attach_player(Draconic& mount, Player& player) {
    seat(mount, player, false);
}

// Only a dragon has a back seat; on any other mount the call does nothing.
void Ostervane::attach_passenger(Draconic& mount, Player& player) {
    if (dynamic_cast<Dragon*>(&mount)) {
        seat(mount, player, true);
    }
}

// The mount is not needed here, since the release callback from seat knows which creature it was
// and clears its places. Letting a rider go therefore lets their passenger go too.
void Ostervane::detach_player(Draconic& /*mount*/, Player& player) {
    if (!is_online(player)) {
        return;
    }
    packages.get<player_api::PlayerApi>().release(player);
    player.meta.erase(seated_mark);
}

// Tries eight ways round the creature at five heights each, and gives the first place where the
// player fits. With no such place it gives nothing, and the release leaves the player where they
// are.
std::optional<Vec3> Ostervane::room_beside(const Draconic& mount, const Player& player,
                                           bool right_first) const {
    const auto& seats = packages.get<player_api::PlayerApi>();
    const Box body = mount.properties->collision_box;
    const Box own = player.properties->collision_box;
    // The widest reach of each box along x or z is used, so one distance serves all eight ways.
    // Half widths of 1.5 and 0.3 with the gap give 2.1 nodes from the creature's middle.
    const double half = std::max({-body.min.x, body.max.x, -body.min.z, body.max.z});
    const double own_half = std::max({-own.min.x, own.max.x, -own.min.z, own.max.z});
    constexpr double gap = 0.3;
    const double reach = half + own_half + gap;
    const Vec3 ahead = yaw_to_dir(mount.yaw());
    const Vec3 left = {-ahead.z, 0, ahead.x};
    // The passenger tries the right side first and the rider the left, so two who get down
    // together are not sent to the same spot while both sides are free.
    const Vec3 side = right_first ? left * -1.0 : left;
    const std::array<Vec3, 8> ways = {side,
                                      side * -1.0,
                                      ahead * -1.0,
                                      (side - ahead).normalized(),
                                      ahead,
                                      (side + ahead).normalized(),
                                      (ahead * -1.0 - side).normalized(),
                                      (ahead - side).normalized()};
    // Heights are counted from the bottom of the creature's box, not from its position, which need
    // not be at its feet.
    const Vec3 feet_level = mount.position().offset(0, body.min.y, 0);
    // If the player would no longer fit a tenth of a node lower, something solid is just beneath
    // them.
    const auto on_ground = [&](Vec3 feet) { return !seats.has_room(player, feet.offset(0, -0.1, 0)); };
    // The first round takes only places with ground beneath. The second drops that wish, so that
    // someone leaving a creature in mid-air is still moved clear of its body.
    for (const bool needs_ground : {true, false}) {
        for (const Vec3 way : ways) {
            const Vec3 spot = feet_level + way * reach;
            // The level of the creature's feet comes first, then one node up or down, then two, so
            // the smallest step that fits is taken.
            for (const double rise : {0.0, 1.0, -1.0, 2.0, -2.0}) {
                const Vec3 feet = spot.offset(0, rise, 0);
                if (seats.has_room(player, feet) && (!needs_ground || on_ground(feet))) {
                    return feet;
                }
            }
        }
    }
    return std::nullopt;
}

void Ostervane::send_passenger_request(Draconic& mount, Player& player) {
    // The question goes to the rider, so without one there is nobody to ask and nothing is stored.
    Player* rider = mount.rider.as<Player>();
    if (!rider || rider->is_removed() || !is_online(player)) {
        return;
    }
    Form form({8, 2.5}, 4);
    form.label({0.5, 0.7}, fmt::format("{} would like to ride as a passenger", player.player_name()));
    form.exit_button({0.5, 1.3, 3.25, 0.8}, "btn_accept_pssngr", "Accept");
    form.exit_button({4.25, 1.3, 3.25, 0.8}, "btn_decline_pssngr", "Decline");
    rider->show_form(std::string(request_form), form);
    // Kept under the rider's name, so a rider has one open request and a newer one replaces it.
    // Both sides are held as references, because either may be gone by the time of the answer.
    requesting_passenger[rider->player_name()] = {player.ref(), mount.ref()};
}

// Steering.

namespace {

// What one view asks for: whether the rider's visual is seen, where the eye sits from the seat,
// and whether the held item is drawn.
struct DragonView {
    bool visual_shown;
    Vec3 eye;
    bool wielded_shown;
};

// View 1 looks from the seat itself, so the visual is hidden and the hand shown; 2 looks from
// behind and to one side, and any other from straight behind. The places grow with the dragon: at
// scale 0.5, view 2 is {22.5, 40, -55}.
DragonView dragon_view(int view, double s) {
    switch (view) {
    case 1: return {false, {0, 45 * s, 20 * s}, true};
    case 2: return {true, {45 * s, 80 * s, -110 * s}, false};
    default: return {true, {0, 80 * s, -160 * s}, false};
    }
}

}  // namespace

// Finds the point under the rider's crosshair. The line starts at the moved camera and not at the
// rider's head, otherwise the breath would miss what the rider sees in the middle of the screen.
Vec3 Ostervane::rider_aim(const Draconic& mount, const Player& rider) const {
    constexpr double reach = 64;
    const Vec3 from = rider_camera(rider);
    // The nodes first, as far as the first of them, so that the line is traced only so far.
    const PointedThing node = first_node_on_ray(world.map(), from, from + rider.look_dir() * reach, true);
    const Vec3 to = node.is_node() ? node.point : from + rider.look_dir() * reach;
    // Climbs from the object through its parents. The mount itself and whatever hangs on it, such
    // as riders and their visuals, count as carried, so the line passes through them.
    const auto carried = [&](const ObjectRef& object) {
        for (const Object* on = object.get(); on; on = on->parent().get()) {
            if (on == &mount) {
                return true;
            }
        }
        return false;
    };
    for (const PointedThing& hit : objects.raycast(from, to, {.objects = true, .liquids = true})) {
        if (!hit.is_object() || !carried(hit.object)) {
            return hit.point;
        }
    }
    // Nothing was in the way, so the aim is the node found first, or the end of the 64-node reach.
    return to;
}

// Redraws only the bars whose value has moved since it was last shown, as this runs at every step
// of a ride.
void Ostervane::renew_bars(const Dragon& dragon, Player& rider) {
    const auto found = mounted_player_data.find(rider.player_name());
    if (found == mounted_player_data.end() || !found->second.huds) {
        return;
    }
    MountedPlayer& record = found->second;
    const std::array<double, 4> values = stat_percentages(dragon);
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        if (values[bar] == record.shown_stats[bar]) {
            continue;
        }
        record.shown_stats[bar] = values[bar];
        const HudId id = (*record.huds)[bar];
        const std::string texture = stat_texture(bars[bar].key, values[bar]);
        const auto element = rider.hud->elements.find(id);
        // The element may have been taken away meanwhile, and a change too small for the written
        // number gives the same texture; in both cases nothing is edited.
        if (element != rider.hud->elements.end() && element->second.text != texture) {
            rider.hud.edit().elements[id].text = texture;
        }
    }
}

void Ostervane::show_visual(const Draconic& mount, Player& player, bool shown) {
    const auto found = mounted_player_data.find(player.player_name());
    if (found == mounted_player_data.end()) {
        return;
    }
    Object* visual = found->second.fake_player.get();
    if (!visual) {
        return;
    }
    const Vec3 carrier = mount.get_visual_size();
    // Hiding shrinks the visual to nothing and leaves it attached, so it can be shown again at
    // once. Showing it sets the inverse of the creature's size, which cancels the creature's scale
    // as in set_fake_player.
    const Vec3 size = shown ? Vec3{1 / carrier.x, 1 / carrier.y, 1 / carrier.z} : Vec3{};
    if (visual->properties->visual_size != size) {
        visual->properties.edit().visual_size = size;
    }
}

// Both steering behaviors ask this afresh at each step and end when it gives null. The record is
// checked as well, so a player whose seat has been undone no longer steers.
Player* Ostervane::seated_rider(const Draconic& mount) const {
    Player* rider = mount.rider.as<Player>();
    return rider && !rider->is_removed() && mounted_player_data.contains(rider->player_name()) ? rider
                                                                                               : nullptr;
}

void Ostervane::register_riding() {
    objects.register_entity<MountedPlayerVisual>(std::string(visual_name), std::ref(*this));
    // The hooks and the behaviors below capture this package, so it has to outlive them.
    hooks.attach_player = [this](Draconic& mount, Player& player) { attach_player(mount, player); };
    hooks.detach_player = [this](Draconic& mount, Player& player) { detach_player(mount, player); };
    hooks.send_passenger_request = [this](Draconic& mount, Player& player) {
        send_passenger_request(mount, player);
    };

    // The outer function runs once when the ride begins, and the one it returns runs at each step
    // until it gives true. The state lives inside that inner function, so each ride starts afresh.
    framework.register_utility<Dragon>(mount, [this](Dragon& self) -> pollimar::Behavior {
        struct State {
            bool landed;
            int view = 3;
            // Set while the aux key is held, so that one press makes one change however many steps
            // it lasts.
            bool latch = false;
            double eye_height = 45;
            /// What the rider's crosshair met when the breath last pulsed.
            Vec3 aim;
        };
        // Decides whether the ride begins in the walking or the flying branch: a floor reading
        // under 4 counts as standing on the ground.
        const bool landed = self.sensor_floor(5) < 4;
        self.halt();
        return [this, &self, state = State{landed}]() mutable {
            Player* rider = seated_rider(self);
            if (!rider) {
                return true;
            }
            const double s = self.growth_scale;
            const Vec3 look = rider->look_dir();
            const double look_yaw = rider->yaw();
            const Controls keys = rider->controls();
            renew_bars(self, *rider);
            // Should something else give the player's body its size back during the ride, it is
            // hidden again here; otherwise it would show beside the visual.
            if (rider->properties->visual_size.x != 0) {
                rider->properties.edit().visual_size = {0, 0, 0};
            }
            // While an action such as taking off or landing runs, the keys do not steer. The head
            // and the ways of getting down, further on, still work.
            if (!self.get_action()) {
                if (keys.aux1 && !state.latch) {
                    state.latch = true;
                    const auto setting = aux_key_setting.find(rider->player_name());
                    // A player without a stored choice gets the change of view.
                    if (setting == aux_key_setting.end() || setting->second == "pov") {
                        // The views go round from 3 to 1 to 2 and back to 3; a ride starts at 3,
                        // behind the dragon.
                        state.view = state.view == 3 ? 1 : state.view == 1 ? 2 : 3;
                        const DragonView view = dragon_view(state.view, s);
                        show_visual(self, *rider, view.visual_shown);
                        set_eye(*rider, self, view.eye);
                        show_wielded(*rider, view.wielded_shown);
                    } else {
                        // Flipped on the dragon and memorized there, so this choice belongs to the
                        // dragon and not to the rider.
                        self.pitch_fly = !self.pitch_fly;
                        self.memorize("pitch_fly", self.pitch_fly);
                    }
                } else if (!keys.aux1) {
                    state.latch = false;
                }
                std::string animation;
                if (state.landed) {
                    animation = ride_on_ground(self, keys, look_yaw, state.landed);
                } else {
                    self.set_gravity(0);
                    animation = "hover";
                    if (keys.up) {
                        animation = "fly";
                        if (self.pitch_fly) {
                            // With pitch flight the look sets the climb: looking up 30 degrees
                            // makes look.y 0.5, and the dragon rises at 6.
                            self.set_vertical_velocity(climb_speed * look.y);
                        }
                        self.set_forward_velocity(fly_speed);
                    } else {
                        self.set_forward_velocity(0);
                        self.set_vertical_velocity(0);
                    }
                    self.tilt_to(look_yaw, 2);
                    if (!self.pitch_fly) {
                        // Comes after the branch above because it has the last word on height when
                        // pitch flight is off. Jump wins if both keys are held.
                        self.set_vertical_velocity(keys.jump ? climb_speed : keys.down ? -climb_speed : 0);
                    }
                    land_if_asked(self, keys, state.landed);
                }
                if (keys.dig && self.kind.breath_attack) {
                    // Only a pulse aims, so the crosshair's line is traced only for the calls that send one.
                    if (breath_pulses_next(self)) {
                        state.aim = rider_aim(self, *rider);
                    }
                    // Called at each step while the key is held, with the aim kept from the last
                    // pulse in the steps between.
                    self.kind.breath_attack(self, state.aim);
                    animation += "_fire";
                }
                self.animate(animation);
                if (state.view == 1) {
                    // The fire suffix may already have been added, so both names count as flying.
                    const bool climbing = (animation == "fly" || animation == "fly_fire") && keys.jump;
                    // While climbing, the eye rises from 45 toward 65, by a fifth of what is left
                    // at each step, and sinks back the same way.
                    state.eye_height = toward(state.eye_height, climbing ? 65 : 45, 0.2);
                    set_eye(*rider, self, {0, state.eye_height * s, 20 * s});
                }
            }
            self.move_head(look_yaw, look.y);
            // A rider who is not the owner is set down as well, so a dragon that changes hands in
            // flight drops its old rider. The passenger is let go by the same release, hence the
            // return before the passenger's own key is looked at.
            if (keys.sneak || rider->player_name() != self.owner) {
                detach_player(self, *rider);
                return true;
            }
            if (Player* behind = self.passenger.as<Player>(); behind && behind->controls().sneak) {
                detach_player(self, *behind);
            }
            return false;
        };
    });

    framework.register_utility<Wyvern>(wyvern_mount, [this](Wyvern& self) -> pollimar::Behavior {
        struct State {
            bool landed;
            // The wyvern has two views, 2 from behind and 1 from the seat.
            int view = 2;
            bool latch = false;
            double momentum = 0;
        };
        const bool landed = self.sensor_floor(5) < 4;
        self.halt();
        return [this, &self, state = State{landed}]() mutable {
            Player* rider = seated_rider(self);
            if (!rider) {
                return true;
            }
            const Vec3 look = rider->look_dir();
            const double look_yaw = rider->yaw();
            const Controls keys = rider->controls();
            if (rider->properties->visual_size.x != 0) {
                rider->properties.edit().visual_size = {0, 0, 0};
            }
            // Unlike the dragon's, this key works during an action too. It sets no eye place,
            // since the camera below drifts to the new view by itself.
            if (keys.aux1 && !state.latch) {
                state.latch = true;
                state.view = state.view == 2 ? 1 : 2;
                show_visual(self, *rider, state.view == 2);
                show_wielded(*rider, state.view == 1);
            } else if (!keys.aux1) {
                state.latch = false;
            }
            if (!self.get_action()) {
                std::string animation;
                if (state.landed) {
                    animation = ride_on_ground(self, keys, look_yaw, state.landed);
                    if (keys.dig) {
                        action_punch(self);
                    }
                } else {
                    self.set_gravity(0);
                    animation = "hover";
                    if (keys.up) {
                        animation = "fly";
                        self.set_weighted_velocity(32, look);
                        // A dive gathers speed when the rider looks more than about 19 degrees
                        // down with dig held. Straight down it gains 20 a second, reaching 28 in
                        // 1.4 seconds.
                        if (look.y < -0.33 && keys.dig) {
                            if (state.momentum < 28) {
                                state.momentum += self.dtime * 20 * std::abs(look.y);
                            }
                        } else {
                            // Flying on without diving loses 15 a second, so a full 28 is gone in
                            // just under two seconds.
                            state.momentum = std::max(state.momentum - self.dtime * 15, 0.0);
                        }
                    } else {
                        self.set_forward_velocity(0);
                        self.set_vertical_velocity(0);
                    }
                    self.tilt_to(look_yaw, 4);
                    land_if_asked(self, keys, state.landed);
                }
                // Replaces the flying speed set above. While dig is held, what momentum is left
                // carries on after the rider levels out, and 28 of it gives a speed of 60.
                if (keys.dig && animation == "fly" && state.momentum > 0) {
                    self.set_weighted_velocity(32 + state.momentum, look);
                    animation = "dive";
                }
                self.animate(animation);
            }
            // The camera drifts toward where the flight puts it.
            const bool diving = self.anim == "dive";
            const bool flying = self.anim == "fly";
            const double m = state.momentum;
            Vec3 goal;
            // The share follows the step's length, so the camera moves at about the same pace
            // whatever the step: 0.05 seconds gives a fifth of the way, or a tenth in the view
            // from behind.
            double share = self.dtime * 4;
            if (state.view == 2) {
                share = self.dtime * 2;
                // The camera swings over the creature as it looks down. Diving straight down with
                // a momentum of 28 puts it 128 up and 72 behind; level flight without a dive puts
                // it 120 behind at the seat's height.
                goal = diving ? Vec3{0, 40 - (60 + m) * look.y, -160 + (60 + m) * std::abs(look.y)}
                              : Vec3{0, -60 * look.y, -120 + 60 * std::abs(look.y)};
            } else if (flying) {
                goal = {0, 25 + 15 * look.y, 10 - 20 * look.y};
            } else if (diving) {
                goal = {0, 25 + 0.5 * m * look.y, 10 - 0.5 * m * look.y};
            } else {
                goal = {0, 25, 10};
            }
            const Vec3 eye = eye_of(*rider, self);
            // Within a tenth of a unit the camera counts as arrived; without this it would creep
            // on, and the offset would be written at every step.
            if (std::abs(eye.y - goal.y) > 0.1 || std::abs(eye.z - goal.z) > 0.1) {
                set_eye(
                    *rider, self,
                    {toward(eye.x, 0, share), toward(eye.y, goal.y, share), toward(eye.z, goal.z, share)});
            }
            if (keys.sneak || rider->player_name() != self.owner) {
                detach_player(self, *rider);
                return true;
            }
            return false;
        };
    });

    commands.register_command(std::string(settings_command),
                              {.description = "Choose what the sprint key does on a dragon",
                               .privileges = {"interact"},
                               .run = [](Actor& caller, const std::string&) -> std::string {
                                   Player* player = caller.as_player();
                                   if (!player) {
                                       return "Only a player can ride";
                                   }
                                   Form form({6, 2.5}, 4);
                                   form.button({0.5, 0.5, 5, 0.7}, "btn_view_point", "Change View Point");
                                   form.button({0.5, 1.4, 5, 0.7}, "btn_pitch_toggle", "Toggle Pitch Flight");
                                   player->show_form(std::string(settings_form), form);
                                   return {};
                               }});

    players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
        const std::string& name = player.player_name();
        if (form == settings_form) {
            // Any stored word other than "pov" makes the key switch pitch flight on a dragon.
            // Closing the form without a choice changes nothing but still counts as handled.
            if (fields.has("btn_view_point")) {
                aux_key_setting[name] = "pov";
                player.send_chat("Sprint key now changes point of view");
            } else if (fields.has("btn_pitch_toggle")) {
                aux_key_setting[name] = "vert_method";
                player.send_chat("Sprint key now changes vertical movement method");
            }
            return true;
        }
        if (form != request_form) {
            return false;
        }
        const auto found = requesting_passenger.find(name);
        if (found == requesting_passenger.end()) {
            return true;
        }
        // Copied and erased before the answer is read, so a request is answered once, and
        // declining or just closing the form uses it up too.
        const PassengerRequest request = found->second;
        requesting_passenger.erase(found);
        if (!fields.has("btn_accept_pssngr")) {
            return true;
        }
        auto* dragon = request.dragon.as<Dragon>();
        Player* requester = request.requester.as<Player>();
        // The answer holds only while it is still true: the rider on that dragon, its back seat free and the
        // one who asked sitting nowhere.
        if (!dragon || dragon->is_removed() || !requester || requester->is_removed() ||
            dragon->rider != player.ref() || dragon->passenger ||
            packages.get<player_api::PlayerApi>().is_attached(requester->player_name())) {
            return true;
        }
        attach_passenger(*dragon, *requester);
        return true;
    });

    players.on_join.add([this](Player& player) {
        // Keeps a choice already made if the player has been here before.
        aux_key_setting.try_emplace(player.player_name(), "pov");
        if (player.meta.get_string(seated_mark).empty()) {
            return;
        }
        // Erased before the search, so that none of its early ends leaves the mark behind.
        player.meta.erase(seated_mark);
        // Carried when the world stopped: set down on the ground below, before they can fall.
        const Pos from = player.position().rounded();
        for (int down = 0; down <= most_drop; ++down) {
            const Pos pos = from.below(down);
            if (!world.is_loaded(pos)) {
                // Loads this node and the sixteen below it at once, so the search does not load
                // again for each step down.
                world.load_area(Area::between(pos.below(16), pos));
            }
            if (!world.is_loaded(pos)) {
                // If the area can't be had even now, the player is left where they are.
                return;
            }
            if (framework.nodes.is_walkable(pos)) {
                // Nodes are centred on whole coordinates, so the top of a node at height 10 is
                // 10.5. The place across the ground is kept as it was.
                player.set_position(player.position().with_y(pos.y + 0.5));
                return;
            }
        }
    });
    // Requests are filed under the rider, so this drops the one put to a rider who leaves. A
    // requester who has gone is noticed when the rider accepts.
    players.on_leave.add([this](Player& player) { requesting_passenger.erase(player.player_name()); });
    // The seat lets the dead go; they come back where they respawn, carried by nothing.
    players.on_die.add([](Player& player, const HpReason&) { player.meta.erase(seated_mark); });
}

}  // namespace tessalune::ostervane
