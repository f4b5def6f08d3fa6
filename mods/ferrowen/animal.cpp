/*
 * Keeps what sets one animal apart, such as gender, growth, owner and trust, and adds feeding,
 * riding, punches and head movement to a Creature. initialize_api reads the remembered values into
 * the fields; changes of owner, trust, name and growth are memorized when they are made, while the
 * two cooldowns run down in step_timers and are stored by memorize_on_save. Feeding leads to
 * taming and to the breeding state that get_nearby_mate looks for in others. A child starts small
 * and do_growth enlarges it. head_tracking chooses where to look, and move_head eases the head
 * bone there.
 */
#include "mods/ferrowen/animal.h"

#include "engine/objects/dropped_item.h"
#include "engine/physics/rays.h"
#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/player_api/player_api.h"
#include "mods/pollimar/angles.h"

namespace tessalune::ferrowen {
namespace {

// Below this scale an animal wears its child textures, if it has them; on reaching it, it changes
// to the adult ones.
constexpr double child_scale = 0.8;
// Feedings that make up one full round. Only the last of them can tame or make ready to breed.
constexpr int feedings_per_fifth = 5;
/// Once made ready by food it stays ready until its cooldown is down to this.
constexpr double readiness_ends = 30;
// step_timers ends readiness at 30, so an animal is ready for 60 - 30 = 30 seconds and then has to
// wait another 30 before food can make it ready again.
constexpr double cooldown_after_feeding = 60;
constexpr double trust_cooldown_seconds = 60;
constexpr double most_trust = 4;
/// Nodes a second above which it only looks ahead.
constexpr double head_still_speed = 2;
constexpr double head_limit = radians(45);
constexpr double head_rate = 3;
constexpr double eye_height = 1.4;
// Distance in nodes for a direction of length one.
constexpr double collision_reach = 16;

using pollimar::angle_diff;
using pollimar::blend_angles;

/// Tenths, exactly: 0.7 + 0.1 is 0.8.
double in_tenths(double scale) {
    // do_growth compares the result with child_scale by ==, which plain addition of 0.1 would not
    // reliably meet.
    return std::round(scale * 10) / 10;
}

/// The share of a turn that eases `from` toward `to` in one step.
double easing(double from, double to, double dtime, double rate) {
    // At 0.1 seconds and a rate of 3 the share is 0.3, or less once the angle left is under 0.3
    // radians, so the movement slows near its end.
    return std::min(dtime * rate, std::fmod(std::abs(angle_diff(from, to)), 2 * pi));
}

/// Eases toward the aim, and takes it once the rest is too small to see.
double settle(double from, double aim, double weight) {
    // Easing by shares alone would only creep closer. Landing exactly on the aim is what lets
    // move_head recognise that the head is at rest.
    const double eased = blend_angles(from, aim, weight);
    return std::abs(angle_diff(eased, aim)) < radians(0.5) ? aim : eased;
}

// Yaw 0 points along +z, and a quarter turn of pi/2 points along -x.
Vec3 heading(double yaw) {
    return {-std::sin(yaw), 0, std::cos(yaw)};
}

}  // namespace

Animal::Animal(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ferrowen& package,
               const AnimalDef& animal)
    : Creature(framework, def), package(package), animal(animal) {}

bool Animal::on_punch(const Punch& hit) {
    punch(hit);
    return true;
}

bool Animal::death_func() {
    // A second call while the death is under way must not start it from the beginning.
    if (!is_running(die)) {
        initiate_utility(die());
    }
    return true;
}

void Animal::add_child(Animal& /*mate*/) {
    auto* young = objects.add_entity(entity_name(), position()).as<Animal>();
    if (!young) {
        return;
    }
    // Set before initialize_api, which memorizes a scale it finds in the field and then reads it
    // back. At 0.7 the young one is below child_scale and gets a child texture.
    young->growth_scale = 0.7;
    young->initialize_api();
    young->protect_from_despawn();
}

// Activation, cooldowns and growth.

const pollimar::Textures& Animal::adult_textures() const {
    // Both lists are needed. If either gender lacks its own textures, the common ones serve for
    // both.
    if (animal.male_textures.empty() || animal.female_textures.empty()) {
        return def.textures;
    }
    return gender == "male" ? animal.male_textures : animal.female_textures;
}

void Animal::show_texture_from(const pollimar::Textures& list) {
    if (list.empty()) {
        return;
    }
    // texture_no counts from 1. A number that is missing or too high for this list is drawn anew,
    // and a number that fits is kept.
    if (!texture_no || *texture_no > std::ssize(list)) {
        texture_no = random.integer(1, static_cast<int>(list.size()));
    }
    set_texture(*texture_no, list);
}

// Fills the fields from memory, with defaults for an animal that has none, then applies name,
// scale and texture. Whether it was ready to breed is not remembered, but the cooldown is.
void Animal::initialize_api() {
    if (const std::optional<std::string> remembered = recall("gender").text()) {
        gender = *remembered;
    } else {
        gender = random.one_in(2) ? "male" : "female";
        memorize("gender", gender);
        // The texture number may have been drawn before the gender was known, so it is dropped and
        // drawn again from the right list below.
        texture_no.reset();
    }
    food = recall("food").number_or(0);
    gotten = recall("gotten").flag_or(false);
    breeding = false;
    breeding_cooldown = recall("breeding_cooldown").number_or(0);
    trust_cooldown = recall("trust_cooldown").number_or(0);
    owner = recall("owner").text_or("");
    if (const Value& remembered = recall("trust"); remembered.is_map()) {
        trust.clear();
        for (const auto& [name, count] : remembered.entries()) {
            trust[name] = count.number_or(0);
        }
    }
    nametag = recall("nametag").text_or("");
    show_nametag();

    // A scale already in the field, as add_child sets it, wins over the remembered one. With
    // neither, the animal is full grown at 1.
    if (growth_scale) {
        memorize("growth_scale", *growth_scale);
    }
    growth_scale = in_tenths(recall("growth_scale").number_or(1));
    set_scale(*growth_scale);

    const bool is_child = *growth_scale < child_scale && !animal.child_textures.empty();
    show_texture_from(is_child ? animal.child_textures : adult_textures());
}

void Animal::step_timers() {
    for (double* cooldown : {&breeding_cooldown, &trust_cooldown}) {
        // A cooldown can fall slightly below zero on one step and is set to exactly 0 on the next,
        // so readers test for <= 0.
        if (*cooldown > 0) {
            *cooldown -= dtime;
        } else {
            *cooldown = 0;
        }
    }
    if (breeding && breeding_cooldown <= readiness_ends) {
        breeding = false;
    }
}

void Animal::memorize_on_save(Value& perm_data) const {
    // These two change on every step, so they are written only on saving rather than each time.
    perm_data.set("breeding_cooldown", breeding_cooldown);
    perm_data.set("trust_cooldown", trust_cooldown);
}

// Adds a tenth whenever the timer comes round, so a child born at 0.7 is full grown after three
// steps. The scale is tested first, which keeps grown animals from using the timer at all.
void Animal::do_growth(int interval) {
    const double scale = growth_scale.value_or(1);
    if (scale >= 1 || !timer(interval)) {
        return;
    }
    const double grown = in_tenths(scale + 0.1);
    growth_scale = grown;
    set_scale(grown);
    const pollimar::Textures& children = animal.child_textures;
    if (!children.empty()) {
        // Textures are set below 0.8 and at exactly 0.8, where the change to adult looks happens
        // once. Later steps leave them alone.
        if (grown < child_scale) {
            const bool has_it = texture_no && *texture_no <= std::ssize(children);
            set_texture(has_it ? *texture_no : 1, children);
        } else if (grown == child_scale) {
            const pollimar::Textures& adults = adult_textures();
            // With a single child texture the number says nothing about the adult look, so one is
            // drawn. With several, the number is kept and child 2 grows into adult 2.
            if (children.size() == 1 && !adults.empty()) {
                texture_no = random.integer(1, static_cast<int>(adults.size()));
            }
            set_texture(texture_no.value_or(1), adults);
        }
    }
    memorize("growth_scale", grown);
}

// Feeding, trust and names.

std::optional<bool> Animal::feed(Actor& clicker, bool tame, bool breed) {
    // Returns nothing if the animal was not fed, true if it ate, and false if it was ready to
    // breed already, in which case the food is not used up.
    if (is_removed()) {
        return std::nullopt;
    }
    std::optional<ItemStack> food_stack = follow_wielded_item(clicker);
    if (!food_stack) {
        return std::nullopt;
    }
    const HeadData head = animal.head_data.value_or(HeadData{});
    if (const std::string& image = content.item(food_stack->name()).inventory_image; !image.empty()) {
        const Vec3 mouth = position() + heading(yaw()) * head.pivot_h + Vec3{0, head.pivot_v, 0};
        effects.add_particles({
            .amount = 3,
            .time = 0.1,
            .pos = mouth,
            .velocity = {{-1, 3, -1}, {1, 4, 1}},
            .acceleration = Vec3{0, -9.8, 0},
            .size = {2, 4},
            .collides = true,
            .removed_on_collision = true,
            .texture = image,
        });
    }

    // The fifth feeding in a row brings the count to 5, which starts the next round at 0 and opens
    // the rewards below.
    int count = feed_no + 1;
    // Each feeding heals a fifth of full health, capped at the maximum.
    hp = std::min(hp + max_health / 5, max_health);
    if (count >= feedings_per_fifth) {
        count = 0;
        if (tame) {
            owner = clicker.player_name();
            memorize("owner", owner);
            effects.add_particles({
                .amount = 12,
                .time = 0.1,
                .pos = {position() - Vec3{width, width, width}, position() + Vec3{width, width, width}},
                .velocity = {{0, 3, 0}, {0, 4, 0}},
                .size = {4, 6},
                .glow = 16,
                .texture = "pollimar_particle_green.png",
            });
        }
        if (breed && breeding) {
            // The count goes back to 4 rather than 0, so the next feeding is again the last of a
            // round and can take effect as soon as the animal is no longer ready.
            feed_no = feedings_per_fifth - 1;
            return false;
        }
        // Reached when the animal is not ready. While the cooldown from the last time still runs,
        // the feeding counts but brings no readiness.
        if (breed && breeding_cooldown <= 0) {
            breeding = true;
            breeding_cooldown = cooldown_after_feeding;
            package.particle_spawner(position(), "heart.png", "float");
        }
        protect_from_despawn();
    }
    feed_no = count;

    if (!actions.is_creative(clicker.player_name())) {
        food_stack->take();
        clicker.set_wielded_item(std::move(*food_stack));
    }
    return true;
}

// The cooldown starts again even for a player whose trust is already above the limit. A player
// seen for the first time starts at 0.
void Animal::add_trust(const Actor& player, double amount) {
    trust_cooldown = trust_cooldown_seconds;
    double& count = trust[player.player_name()];
    if (count > most_trust) {
        return;
    }
    count += amount;
    // Memory holds the trust as one value, so the whole table is written again for a change to one
    // player.
    Value table = Value::map();
    for (const auto& [name, value] : trust) {
        table.set(name, value);
    }
    memorize("trust", std::move(table));
}

void Animal::show_nametag() {
    // An empty name leaves the object's properties as they are.
    if (!nametag.empty()) {
        ObjectProperties& look = properties.edit();
        look.nametag = nametag;
        look.nametag_color = Color{0xFF, 0xFF, 0xFF};
    }
}

// Returns true only if a name was given. A tag without a name is refused and not used up, and a
// named animal no longer despawns.
bool Animal::set_nametag(Actor& clicker) {
    ItemStack tag = clicker.wielded_item();
    if (!clicker.is_player() || tag.name() != "ferrowen:nametag") {
        return false;
    }
    const std::string name = tag.meta.get_string("name");
    if (name.empty()) {
        return false;
    }
    nametag = name;
    memorize("nametag", nametag);
    memorize("despawn_after", false);
    despawn_after.reset();
    show_nametag();
    if (!actions.is_creative(clicker.player_name())) {
        // The stack held here is a local one, so it has to be handed back to the player after the
        // tag is taken from it.
        tag.take();
        clicker.set_wielded_item(std::move(tag));
    }
    return true;
}

void Animal::protect_from_despawn() {
    // Clears both the memory and the live fields. Changing only one would leave the mark standing
    // either now or after the next load.
    memorize("_despawn", false);
    memorize("despawn_after", false);
    marked_for_despawn = false;
    despawn_after.reset();
}

// Returns the first animal of the same kind, other gender and ready to breed, or an empty
// reference. Whether this animal is ready itself is left to the caller.
ObjectRef Animal::get_nearby_mate() {
    for (const ObjectRef& other : get_nearby_objects({entity_name()})) {
        const auto* mate = other.as<Animal>();
        if (mate && mate != this && mate->gender != gender && mate->breeding) {
            return other;
        }
    }
    return {};
}

// Riders.

void Animal::mount(Player& player, std::optional<MountParams> params) {
    // Works as a switch: a player already on this animal gets off, and so does any call without
    // parameters. Otherwise the player is seated.
    if (!pollimar::is_alive(player.ref())) {
        return;
    }
    // May be null. Each use below is guarded, and without it the player is attached directly.
    player_api::PlayerApi* const players_bodies = package.player_api;
    if (player.parent() == ref() || !params) {
        if (players_bodies) {
            players_bodies->release(player);
        }
        if (player.parent() == ref()) {
            player.detach();
        }
        player.properties.edit().visual_size = {1, 1, 1};
        player.eye_offset.reset();
        if (players_bodies) {
            players_bodies->set_animation(player, "stand", rider_animation_speed);
            players_bodies->player_attached[player.player_name()] = false;
        }
        rider = {};
        return;
    }
    rider = player.ref();
    const BonePose pose = {params->pos, params->rot};
    const EyeOffset eyes = {{0, 25, 0}, {0, 15, 15}};
    if (players_bodies) {
        // However the rider comes down, the animal is free of them.
        const auto free_mount = [mount = ref()](Player&) {
            if (auto* animal = mount.as<Animal>()) {
                animal->rider = {};
            }
        };
        players_bodies->seat(player, {.vehicle = ref(),
                                      .bone = "Torso",
                                      .pose = pose,
                                      .eye_offset = eyes,
                                      .animation = "stand",
                                      .on_release = free_mount});
    } else {
        player.attach_to(*this, "Torso", pose);
        player.eye_offset.set(eyes);
    }
    // Drops whatever the animal was doing, so its own behaviour does not run on under the new
    // rider.
    clear_utility();
    // The player is held by reference and looked up again, because within the 0.3 seconds they may
    // have left the game or got off.
    schedule.after(0.3, [package = &package, seated = player.ref()] {
        if (auto* rider_now = seated.as<Player>(); rider_now && rider_now->parent()) {
            package->set_player_animation(*rider_now, "sit", rider_animation_speed);
        }
    });
}

// Punches.

void Animal::punch(const Punch& hit) {
    // The damage comes first, since the test below depends on the health that is left. An animal
    // already fleeing is not interrupted, so repeated hits do not restart its flight.
    basic_punch_func(hit);
    puncher = hit.puncher.ref();
    // One that is dying goes on dying, however often it is hit.
    if (animal.flee_puncher && hp > 0 && !is_running(flee_from_target)) {
        clear_utility();
    }
}

// The head.

void Animal::head_tracking() {
    // Looks ahead while moving fast, follows a target if there is one, and otherwise now and then
    // picks a nearby player to watch.
    if (!animal.head_data || is_removed()) {
        return;
    }
    const HeadData& head = *animal.head_data;
    const Vec3 pivot = position() + heading(yaw()) * head.pivot_h + Vec3{0, head.pivot_v, 0};
    if (velocity().length() > head_still_speed) {
        // The target is forgotten and not just ignored, so after slowing down the animal has to
        // choose one again.
        head_target = {};
        move_head(yaw(), 0);
        return;
    }
    if (head_target) {
        const Vec3 look_at = head_target->position().offset(0, eye_height, 0);
        const Vec3 dir = direction(pivot, look_at);
        const double target_yaw = dir_to_yaw(dir);
        // Beyond pi / 10, which is 18 degrees, the body turns as well, but only while standing, so
        // walking is not steered by the gaze.
        if (std::abs(angle_diff(yaw(), target_yaw)) > pi / 10 && anim == "stand") {
            turn_to(target_yaw, 1);
        }
        move_head(target_yaw, dir.y);
        return;
    }
    if (timer(6) && random.one_in(4)) {
        const std::vector<ObjectRef> near = get_nearby_players(6);
        // With nobody near, the target stays empty and the head keeps looking ahead.
        head_target = near.empty() ? ObjectRef{} : near[random.integer(0, static_cast<int>(near.size()) - 1)];
    }
    move_head(yaw(), 0);
}

// Moves the head bone one step toward the given yaw and pitch, starting from the pose it has now,
// so it has to be called again and again to arrive.
void Animal::move_head(double target_yaw, double pitch) {
    if (!animal.head_data) {
        return;
    }
    const bool is_neutral = target_yaw == yaw() && pitch == 0;
    // Once the head rests and should stay there, the bone overrides are not touched at all.
    if (is_neutral && head_at_rest_) {
        return;
    }
    const HeadData& head = *animal.head_data;
    const double correction = radians(head.pitch_correction);
    const auto found = bone_overrides->find(head.bone);
    // Overrides hold degrees and the sums here use radians. A bone without an override starts from
    // its corrected rest position.
    const Vec3 current =
        found == bone_overrides->end() ? Vec3{correction, 0, 0} : found->second.rotation * (pi / 180);

    // The head takes half of the angle between body and target. A target 60 degrees aside turns it
    // by 30; one 100 degrees aside would need 50, which is past the limit, so the head faces
    // forward instead.
    double head_yaw = target_yaw == yaw() ? 0 : angle_diff(target_yaw, yaw()) / 2;
    if (std::abs(head_yaw) > head_limit) {
        head_yaw = 0;
    }
    // The yaw is within 45 degrees by now, so the cosine is at least about 0.7 and the division
    // holds.
    double head_pitch = std::sqrt(std::pow(std::sin(head_yaw), 2) + pitch * pitch) / std::cos(head_yaw);
    if (std::abs(head_pitch) > head_limit) {
        head_pitch = 0;
    }
    head_yaw = settle(current.z, head_yaw, easing(current.z, target_yaw, dtime, head_rate));
    head_pitch = settle(current.x, head_pitch + correction,
                        easing(current.x, head_pitch + correction, dtime, head_rate));

    // pitch_correction is the bone's own rest angle, so the pitch may range 45 degrees to either
    // side of it, while the yaw is centred on 0.
    const BonePose pose = {
        head.offset,
        {std::clamp(degrees(head_pitch), head.pitch_correction - 45, head.pitch_correction + 45), 0,
         std::clamp(degrees(head_yaw), -45.0, 45.0)},
    };
    // The overrides are opened for editing only if the pose has really changed.
    if (found == bone_overrides->end() || !(found->second == pose)) {
        bone_overrides.edit()[head.bone] = pose;
    }
    // The comparison is exact. It uses degrees(correction) and not the original number because the
    // pose has gone through the same conversion, so both sides are rounded alike.
    head_at_rest_ = is_neutral && pose == BonePose{head.offset, {degrees(correction), 0, 0}};
}

// Tilts a flying animal along its path and sets any other one level.
void Animal::rotate_to_pitch() {
    const Vec3 turned = rotation();
    if (anim != "fly") {
        if (turned.x != 0) {
            set_rotation({0, turned.y, turned.z});
        }
        return;
    }
    // The vertical part of the direction, from -1 to 1, serves directly as the pitch in radians. A
    // climb at 45 degrees aims for about 0.71, and the clamp at 0.75 keeps steeper paths from
    // tilting it further.
    const double up = velocity().normalized().y;
    const double pitch = blend_angles(turned.x, up, easing(turned.x, up, dtime, 5));
    set_rotation({std::clamp(pitch, -0.75, 0.75), turned.y, turned.z});
}

void Animal::random_sound() {
    if (timer(8) && random.one_in(4)) {
        play_sound("random");
    }
}

// The world around.

std::optional<Pos> Animal::find_collision(Vec3 dir) const {
    // Returns the first node that the ray meets, or nothing if the way is free. The reach grows
    // with the length of dir.
    const Vec3 from = position();
    const PointedThing met = first_node_on_ray(world.map(), from, from + dir * collision_reach);
    return met.is_node() ? std::optional(met.under) : std::nullopt;
}

// Drops the item one time in `chance` on average and tosses it up a little, in a random direction.
void Animal::random_drop_item(const std::string& item, int chance) {
    if (is_removed() || !random.one_in(chance)) {
        return;
    }
    if (const ObjectRef dropped = objects.add_item(position(), item)) {
        dropped->set_velocity({double(random.integer(-2, 2)), 1.5, double(random.integer(-2, 2))});
    }
}

// Returns the first match and not the nearest, with its position at that moment.
std::optional<std::pair<ObjectRef, Vec3>> Animal::get_dropped_food(std::optional<std::string> item) {
    if (is_removed()) {
        return std::nullopt;
    }
    for (const ObjectRef& object : objects.items_in_radius(position(), tracking_range)) {
        const auto* dropped = object.as<DroppedItem>();
        if (!dropped) {
            continue;
        }
        const ItemStack& stack = dropped->item();
        // A given name matches as a part of the item's name, so "wheat" also finds
        // farming:seed_wheat. Without one, whatever the animal would follow counts as food.
        if (item ? stack.name().find(*item) != std::string::npos : follow_item(stack)) {
            return std::pair{object, object->position()};
        }
    }
    return std::nullopt;
}

}  // namespace tessalune::ferrowen
