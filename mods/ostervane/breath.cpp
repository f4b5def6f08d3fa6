// The breath: a stream of fire or frost from the head that scorches or freezes the land along it, burns or
// encases what it strikes, turns full stacks of dropped stone into dragonstone and feeds a forge where it
// ends.
#include <cmath>

#include "engine/objects/dropped_item.h"
#include "engine/physics/rays.h"
#include "mods/ostervane/ostervane.h"
#include "mods/pollimar/angles.h"

namespace tessalune::ostervane {
namespace {

using pollimar::angle_diff;

// In nodes for a dragon of scale 1; get_head_pos multiplies both by the scale.
constexpr double head_height = 4.5, head_reach = 7;
/// Radians to either side of the body that the head can aim.
constexpr double most_aim = 1;
// The head swings through about a third of the angle to the target, while the breath itself aims
// at the target within most_aim.
constexpr double head_turn_share = 0.33;
constexpr double sound_seconds = 2, sound_reach = 64;
// Counted in calls of breathe, not in seconds, so the pulse rate follows how often breathe is
// called.
constexpr int calls_per_pulse = 4;
constexpr double reach = 32;
constexpr double stamina_per_second = 4;
// Applies to clearing the attack_disabled flag. The gap between 0 and 25 keeps the flag from
// flickering while stamina hovers near empty.
constexpr double stamina_to_resume = 25;
constexpr int strike_one_in = 5, sample_one_in = 5;
constexpr double strike_share = 0.33;
// A stack of 250 gives 2 blocks and leaves 52 stones.
constexpr int stack_for_a_block = 99;
// In seconds, as do_cooldown takes one off every second.
constexpr int burn_cooldown = 15, freeze_cooldown = 40;
constexpr double fire_scale = 32, ice_scale = 30;
constexpr double forge_reach = 4;
constexpr double least_walkable_height = 0.26;
constexpr double frame_seconds = 0.07;
constexpr int last_frame = 6;
constexpr double ice_opacity = 170;
/// Flame and ice can only rise from a scanned node to the one above; a flame node takes a moment to name.
constexpr double flame_name_delay = 0.1;

// Ends in a colon so that the frame number can be added straight after it.
constexpr std::string_view fire_texture = "ostervane_fire_animated.png^[verticalframe:8:";
constexpr std::string_view dragonstone_prefix = "ostervane:dragonstone_";

// What differs between fire and ice as plain data: particle sizes before growth is applied, the
// forge that the breath feeds, and the block that dropped stone turns into.
struct BreathKind {
    double least_size, most_size;
    std::string_view forge;
    std::string_view block;
};
constexpr BreathKind fire_kind{8, 12, "ostervane:draconic_forge_fire", "ostervane:dragonstone_block_fire"};
constexpr BreathKind ice_kind{6, 8, "ostervane:draconic_forge_ice", "ostervane:dragonstone_block_ice"};

/// A node walkable to a creature: one that is not registered is; a low slab is not.
bool is_walkable(const NodeDef& def) {
    return def.walkable && pollimar::get_node_height_from_def(def) >= least_walkable_height;
}

bool is_liquid_source(const NodeDef& def) {
    // Goes by how the node is drawn, so any liquid source counts, not water alone.
    return def.drawtype == DrawType::liquid;
}

/// A player, or a creature of any framework with health left.
bool is_target(const ObjectRef& object) {
    // A player counts whatever their health; the check for health left is for creatures.
    if (object.as<Player>()) {
        return true;
    }
    const auto* entity = object.as<Entity>();
    return object.as<Mob>() && entity && entity->health() > 0;
}

}  // namespace

// The effects.

DragonFire::DragonFire(Ostervane& package) : package_(package) {
    // Not saved with the world, so no flame comes back on load without the creature it burned on.
    properties.set({
        .hp_max = 40,
        .physical = false,
        .collision_box = {{-0.1, -0.1, -0.1}, {0.1, 0.1, 0.1}},
        .pointable = false,
        .visual = Visual::mesh,
        .mesh = "ostervane_dragon_fire.obj",
        .textures = {fmt::format("{}1", fire_texture)},
        .use_texture_alpha = true,
        .backface_culling = false,
        .glow = 12,
        .static_save = false,
    });
    armor_groups = {{"immortal", 1}, {"fleshy", 0}};
}

// The flame lives on the object in child and ends with it, in a liquid source, or when
// effect_seconds are over. An empty child ends it on its first step, so burn_object must set child
// as soon as the flame is made.
void DragonFire::on_step(double dtime, const MoveResult& /*move*/) {
    Object* burning = child.get();
    if (!burning || burning->is_removed()) {
        remove();
        return;
    }
    if (is_liquid_source(package_.world.node(burning->position()).def())) {
        remove();
        return;
    }
    age_ += dtime;
    frame_timer_ -= dtime;
    if (frame_timer_ < 0) {
        frame_timer_ = frame_seconds;
        // Runs from 1 to 6 and round again: 5 gives 6, and 6 gives 6 % 6 + 1 = 1. Frame 0 is never
        // asked for.
        frame_ = frame_ % last_frame + 1;
        properties.edit().textures = {fmt::format("{}{}", fire_texture, frame_)};
    }
    // True in the first tenth of each second of age: at 3.05 but not at 3.4. More than one step
    // may fall in that span.
    if (age_ - std::floor(age_) < 0.1) {
        auto* entity = dynamic_cast<Entity*>(burning);
        if (entity && entity->health() > 0) {
            // A punch that takes nothing: the creature flashes as if hurt.
            burning->punch(*this, 0, {});
        }
        // Once the creature is dead, its meat drops are cooked in place, before they fall. This
        // can run again while the body lasts; a drop that has no further cooking result keeps its
        // name.
        if (auto* creature = child.as<pollimar::Creature>(); creature && creature->hp <= 0) {
            for (pollimar::DropEntry& drop : creature->drops) {
                if (package_.content.item(drop.name).group("food_meat") <= 0) {
                    continue;
                }
                // Just the name of the result is taken over, so the rest of the drop entry stays
                // as it was.
                const CraftResult cooked = package_.recipes.cook(ItemStack(drop.name));
                if (!cooked.output.empty()) {
                    drop.name = cooked.output.name();
                }
            }
        }
    }
    if (age_ > effect_seconds) {
        remove();
    }
}

// Here the ice is the parent and the creature hangs on it, the reverse of the flame. That is why
// the ice is physical and has gravity of its own: it carries its captive down to the ground.
DragonIce::DragonIce() {
    properties.set({
        .hp_max = 40,
        .physical = true,
        .collide_with_objects = false,
        .collision_box = {{-0.1, -0.1, -0.1}, {0.1, 0.1, 0.1}},
        .pointable = false,
        .visual = Visual::mesh,
        .mesh = "ostervane_dragon_ice.obj",
        .textures = {fmt::format("ostervane_dragon_ice.png^[opacity:{}", ice_opacity)},
        .use_texture_alpha = true,
        .static_save = false,
    });
    armor_groups = {{"immortal", 1}, {"fleshy", 0}};
    set_acceleration({0, -9.8, 0});
}

void DragonIce::on_step(double dtime, const MoveResult& /*move*/) {
    // At age 0 a missing child is allowed, since the ice exists for a moment before freeze_object
    // hands it one. After that, ice without a living child has nothing to hold and goes.
    if (age_ > 0 && (!child || child->is_removed())) {
        remove();
        return;
    }
    age_ += dtime;
    if (age_ > effect_seconds) {
        // Lets go before removing itself, while the captive is still attached and can be given
        // back its size.
        thaw();
        remove();
    }
}

void DragonIce::on_deactivate(bool /*removal*/) {
    // Unloaded with its block, it is not saved: what it held is let go at its own size.
    thaw();
}

// Reached from on_step and from on_deactivate, possibly both for one block of ice, so it must work
// once and do nothing the second time.
void DragonIce::thaw() {
    // Sets the flag and tests its old value in one go.
    if (std::exchange(thawed_, true)) {
        return;
    }
    if (Object* frozen = child.get(); frozen && !frozen->is_removed()) {
        frozen->properties.edit().visual_size = mob_scale;
        // The size is given back in any case, but a captive that has meanwhile been attached to
        // something else is not pulled off it.
        if (frozen->parent() == ref()) {
            frozen->detach();
        }
    }
}

void Ostervane::burn_object(const ObjectRef& object) {
    Object* target = object.get();
    // The cooldown is shared by fire and ice, so an object lately frozen cannot be set alight, nor
    // a burning one frozen, until its entry runs out.
    if (!target || target->is_removed() || effect_cooldown.contains(object)) {
        return;
    }
    const Box box = target->properties->collision_box;
    // An attached object is drawn at its parent's scale, so the target's own visual size is
    // divided out. With a half width of 0.5, a visual size of 1 gives 16 and a visual size of 10
    // gives 1.6, and both look alike.
    const double scale = box.max.x * fire_scale / target->properties->visual_size.x;
    // A seated player has no size, and flames of no finite size would reach the players who watch.
    if (!std::isfinite(scale)) {
        return;
    }
    const ObjectRef added = objects.add_entity("ostervane:dragon_fire", target->position());
    auto* fire = added.as<DragonFire>();
    if (!fire) {
        return;
    }
    // Raised by the depth of the collision box below the object's origin.
    fire->attach_to(*target, "", {.position = {0, std::abs(box.min.y), 0}});
    fire->child = object;
    fire->properties.edit().visual_size = {scale, scale, scale};
    // Set last, so a flame that could not be made leaves no cooldown behind.
    effect_cooldown[object] = burn_cooldown;
}

void Ostervane::freeze_object(const ObjectRef& object) {
    Object* target = object.get();
    // Anything already attached is passed over, riders and captives of other ice included, because
    // freezing would tear it from its parent.
    if (!target || target->is_removed() || target->parent() || effect_cooldown.contains(object)) {
        return;
    }
    const Box box = target->properties->collision_box;
    const Vec3 size = target->properties->visual_size;
    // The ice grows with the target's width, and the target then shrinks by the same factor
    // because it is drawn at the ice's scale. A half width of 0.5 gives 15; a target of size 1 is
    // kept at 1/15 and so looks as big as before. A box of no width makes the division infinite or
    // undefined, and the target is left alone.
    const double scale = box.max.x * ice_scale;
    const Vec3 kept = size / scale;
    if (!std::isfinite(kept.x) || !std::isfinite(kept.y) || !std::isfinite(kept.z)) {
        return;
    }
    const ObjectRef added = objects.add_entity("ostervane:dragon_ice", target->position());
    auto* ice = added.as<DragonIce>();
    if (!ice) {
        return;
    }
    target->attach_to(*ice, "", {.position = {0, std::abs(box.min.y), 0}});
    // The size from before the shrinking below; thaw gives this back.
    ice->mob_scale = size;
    ice->child = object;
    ice->properties.edit().visual_size = {scale, scale, scale};
    // The captive turns with the ice once attached, so the ice takes on its facing.
    const Player* player = target->as_player();
    ice->set_yaw(player ? player->yaw() : target->yaw());
    target->properties.edit().visual_size = kept;
    effect_cooldown[object] = freeze_cooldown;
}

// The breath.

std::optional<HeadPos> Ostervane::get_head_pos(const Draconic& self, Vec3 target) const {
    if (self.is_removed()) {
        return std::nullopt;
    }
    const double s = self.scale();
    const Vec3 from = self.position().offset(0, head_height * s, 0);
    // Aimed from a point above the body's centre, not from the mouth, whose place is not known
    // until the turn has been worked out.
    Vec3 dir = direction(from, target);
    const double yaw = self.yaw();
    const double turn = angle_diff(yaw, dir_to_yaw(dir));
    // Beyond the limit the level part of the aim is held at the edge while the height is kept. A
    // target 1.5 radians to one side is breathed at 1 radian to that side.
    if (turn > most_aim || turn < -most_aim) {
        const Vec3 side = yaw_to_dir(yaw + (turn > 0 ? most_aim : -most_aim));
        dir = {side.x, dir.y, side.z};
    }
    const double head_yaw = yaw + head_turn_share * turn;
    // The head draws in as it turns. At scale 1 it is 7 nodes out when facing ahead, and 6 nodes
    // out, swung by 0.33, when the target is 1 radian aside. The turn used here is the full one,
    // not the one held to most_aim.
    return HeadPos{from + yaw_to_dir(head_yaw) * ((head_reach - std::abs(turn)) * s), dir};
}

void Ostervane::fire_breath(Draconic& self, Vec3 target) {
    // Any other kind of Draconic is passed over, since the breath needs the stamina and timers of
    // a Dragon.
    if (auto* dragon = dynamic_cast<Dragon*>(&self)) {
        breathe(*dragon, target, true);
    }
}

void Ostervane::ice_breath(Draconic& self, Vec3 target) {
    if (auto* dragon = dynamic_cast<Dragon*>(&self)) {
        breathe(*dragon, target, false);
    }
}

bool Ostervane::breath_pulses_next(const Dragon& self) {
    // Looks one call ahead, hence the minus one. After a pulse the delay is 4; three calls bring
    // it to 1, and the fourth pulses.
    return self.attack_stamina > 0 && self.breath_delay - 1 <= 0;
}

// Meant to be called again and again while the dragon breathes. Each call counts down the sound,
// then either sends a pulse or shortens the delay to the next, and then takes its share of
// stamina.
void Ostervane::breathe(Dragon& self, Vec3 target, bool fire) {
    if (self.is_removed()) {
        return;
    }
    // With no stamina left the call ends here, so neither the sound timer nor the pulse delay
    // moves on. The flag is memorized along with the field so that the two agree.
    if (self.attack_stamina <= 0) {
        self.attack_disabled = true;
        self.memorize("attack_disabled", true);
        return;
    }
    if (self.attack_stamina > stamina_to_resume && self.attack_disabled) {
        self.attack_disabled = false;
        self.memorize("attack_disabled", false);
    }
    self.breath_timer -= self.dtime;
    if (self.breath_timer <= 0) {
        self.breath_timer = sound_seconds;
        effects.play_sound({"ostervane_fire_breath", 1.0},
                           {.object = self.id(), .max_hear_distance = sound_reach});
    }
    const std::optional<HeadPos> head = get_head_pos(self, target);
    if (!head) {
        return;
    }
    if (breath_pulses_next(self)) {
        Vec3 dir = head->dir;
        // The height is aimed afresh from the mouth, because get_head_pos took it from above the
        // body. The level part stays as limited there.
        dir.y = direction(head->pos, target).y;
        breath_pulse(self, head->pos.offset(0, self.rotation().x, 0), dir, fire);
        self.breath_delay = calls_per_pulse;
    } else {
        --self.breath_delay;
    }
    // A dragon without an owner never tires here. An owned one spends 4 a second, so 25 stamina
    // lasts a little over 6 seconds.
    if (!self.owner.empty()) {
        self.attack_stamina -= self.dtime * stamina_per_second;
    }
    self.memorize("attack_stamina", self.attack_stamina);
}

// Sends out the particles, then walks points along the line of breath, changing the land and
// striking at each until something stops it, and feeds a forge at the end.
void Ostervane::breath_pulse(Dragon& self, Vec3 head, Vec3 dir, bool fire) {
    const BreathKind& kind = fire ? fire_kind : ice_kind;
    const double s = self.growth_scale;
    Particles stream{
        .amount = 3,
        .time = 0.25,
        .pos = head + self.velocity() * 0.25,
        .velocity = {dir * 32, dir * 48},
        .acceleration = {{-4, -4, -4}, {4, 4, 4}},
        .size = {kind.least_size * s, kind.most_size * s},
        .collides = true,
        .removed_on_collision = true,
        .glow = 16,
    };
    if (fire) {
        stream.texture_pool = {{.image = "ostervane_fire_particle.png", .alpha = {0.75, 0.25}}};
    } else {
        for (int n = 1; n <= 3; ++n) {
            stream.texture_pool.push_back(
                {.image = fmt::format("ostervane_ice_particle_{}.png", n), .alpha = {1, 0}});
        }
    }
    effects.add_particles(stream);

    // The spread is both the radius of the blast and, rounded down, the gap between points. At
    // growth 1 fire gets 3 and ice 2; at 1.5 fire gets 4.5 with points 4 apart, and ice 3.
    const double spread = fire ? std::clamp(3 * s, 1.0, 5.0) : std::floor(std::clamp(2.5 * s, 1.0, 4.0));
    // Never below 1, thanks to the clamps, so the division for the number of points holds.
    const double step = std::floor(spread);
    // A liquid source stops fire but lets frost pass, so frost can freeze a stretch of water along
    // its way.
    const auto stops = [fire](const NodeDef& there) {
        return is_walkable(there) || (fire && is_liquid_source(there));
    };
    Vec3 end = head + dir * reach;
    Vec3 last = head;
    // With a step of 3 this is 10 + 1 = 11 points, at 1, 4 and so on up to 31 nodes from the head,
    // inside the reach of 32.
    const int points = static_cast<int>((reach - 1) / step) + 1;
    for (int n = 0; n < points; ++n) {
        Vec3 point = head + dir * (1 + n * step);
        // The points lie a few nodes apart, so the line between them is searched too: a wall or a chimney
        // thinner than their spacing stops the breath on its face rather than letting it through.
        std::optional<Vec3> wall;
        // The callback returns true to go on, so nodes that do not stop the breath, such as low
        // slabs, are passed until the first that does.
        cast_ray(world.map(), last, point, fire, [&](const PointedThing& met) {
            if (stops(world.node(met.under).def())) {
                wall = met.point;
            }
            return !wall;
        });
        last = point;
        // The blast is centred on the face of the wall, not on the point behind it.
        point = wall.value_or(point);
        if (fire) {
            scorch_nodes(point, spread);
        } else {
            freeze_nodes(point, spread);
        }
        // Drawn anew at each point: a full pulse of 11 points strikes about twice. The radius is 2
        // wider than that of the change to the land.
        if (random.one_in(strike_one_in)) {
            damage_objects(self, point, spread + 2, fire);
        }
        if (wall || stops(world.node(point).def())) {
            end = point;
            break;
        }
    }
    // Done once a pulse, whether the breath was stopped or ran its full reach.
    do_forge(end, kind.forge, self.dragon_id);
}

void Ostervane::damage_objects(Dragon& self, Vec3 center, double radius, bool fire) {
    const ObjectRef breather = self.ref();
    for (const ObjectRef& object : objects.in_radius(center, radius)) {
        // The dragon and those on its back lie within the radius of the first points, so they are
        // left out by name.
        if (!object || object == breather || object == self.rider || object == self.passenger) {
            continue;
        }
        if (is_target(object)) {
            // Rounded up, so a dragon with any damage strikes for at least 1: damage 10 gives 3.3
            // and so 4.
            const double strength = std::ceil(self.damage * strike_share);
            object->punch(self, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", strength}}});
            if (fire) {
                burn_object(object);
            } else {
                freeze_object(object);
            }
        }
        auto* dropped = object.as<DroppedItem>();
        if (!dropped || dropped->is_removed()) {
            continue;
        }
        // The stack belongs to the dropped item, so name, counts and place are all read before the
        // item is removed. The name must be a copy, as the rest is dropped under it afterwards.
        const ItemStack& stack = dropped->item();
        const std::string name = stack.name();
        // Dragonstone is stone already: a stack of it stays as it is.
        if (stack.count() < stack_for_a_block || name.find("stone") == std::string::npos ||
            name.starts_with(dragonstone_prefix) || content.item(name).group("cracky") <= 0) {
            continue;
        }
        const int blocks = stack.count() / stack_for_a_block;
        const int rest = stack.count() - stack_for_a_block * blocks;
        const Vec3 pos = dropped->position();
        dropped->remove();
        objects.add_item(pos, ItemStack(std::string((fire ? fire_kind : ice_kind).block), blocks));
        if (rest > 0) {
            objects.add_item(pos, ItemStack(name, rest));
        }
    }
}

namespace {

/// Visits the nodes that a breath's blast touches: one sloped layer around the centre, each row along z a
/// node higher than the one before, one position in `sample_one_in` of it. A protected position ends the
/// visit; air, unloaded land and nodes whose name has `done` in it (already scorched or frozen) are passed
/// over.
void for_each_touched_node(World& world, Random& random, Vec3 center, double radius, std::string_view done,
                           const std::function<void(Pos, const NodeDef&)>& touch) {
    // For a radius of 3 this gives 7 rows of 7. Row 1 lies 1 below the centre and 3 back along z,
    // row 7 lies 5 above and 3 forward; about 10 of the 49 positions are drawn.
    const double h = radius;
    const double v = std::ceil(radius * 0.5);
    const int side = static_cast<int>(std::floor(2 * h)) + 1;
    for (int row = 1; row <= side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Drawn before anything is looked up, so a protected position that is not drawn does
            // not end the visit.
            if (!random.one_in(sample_one_in)) {
                continue;
            }
            const Pos pos = Vec3{center.x - h + column, center.y - v + row, center.z - h + row - 1}.rounded();
            // Leaves both loops, not just the row. What was touched before stays changed.
            if (world.is_protected(pos, "")) {
                return;
            }
            const NodeDef& def = world.node(pos).def();
            if (def.id == air_id || def.id == ignore_id || def.name.find(done) != std::string::npos) {
                continue;
            }
            touch(pos, def);
        }
    }
}

}  // namespace

void Ostervane::scorch_nodes(Vec3 center, double radius) {
    // Empty until the delayed lookup in register_breath has run, or if no such node is found; the
    // land is then scorched without flames.
    const NodeDef* flame = flame_node_;
    for_each_touched_node(world, random, center, radius, "scorched", [&](Pos pos, const NodeDef& def) {
        if (const auto into = scorched_conversions.find(def.name); into != scorched_conversions.end()) {
            world.set_node(pos, into->second);
        }
        // The def is the node as it was found, not what it has just become. Walkable leaves that
        // turned to air still get a flame above them, and so does a walkable node that has no
        // conversion.
        if (!flame || !is_walkable(def)) {
            return;
        }
        // The flame goes above, which may lie where the scanned node does not.
        const Pos above = pos.above();
        const NodeDef& over = world.node(above).def();
        // Whatever is not walkable gives way to the flame, plants as well as air. Protection is
        // asked for again because the first check was for the node below.
        if (over.id != ignore_id && !is_walkable(over) && !world.is_protected(above, "")) {
            world.set_node(above, Node(*flame));
        }
    });
}

void Ostervane::freeze_nodes(Vec3 center, double radius) {
    for_each_touched_node(world, random, center, radius, "frozen", [&](Pos pos, const NodeDef& def) {
        const auto into = frozen_conversions.find(def.name);
        if (into == frozen_conversions.end()) {
            return;
        }
        // Water freezes at its surface only: a source with anything but air above it stays liquid.
        if (into->second == global_nodes.ice && !world.node(pos.above()).is_air()) {
            return;
        }
        world.set_node(pos, into->second);
    });
}

void Ostervane::do_forge(Vec3 pos, std::string_view forge, const std::string& dragon_id) {
    // A forge that is unknown or has no handler ends this before the search through the area.
    const NodeDef* def = content.find_node(forge);
    if (!def) {
        return;
    }
    const OnBreath* on_breath = def->slots.find<OnBreath>();
    if (!on_breath || !*on_breath) {
        return;
    }
    const Pos center = pos.rounded();
    // Four nodes each way makes a cube of 9 by 9 by 9 around the end of the breath.
    const int r = static_cast<int>(forge_reach);
    const std::vector<Pos> found = world.find_nodes_in_area(
        Area::between(center.offset(-r, -r, -r), center.offset(r, r, r)), std::string(forge));
    // One forge is fed per pulse, the first that the search returns, even if more stand near.
    if (!found.empty()) {
        (*on_breath)(found.front(), dragon_id);
    }
}

void Ostervane::do_cooldown() {
    // Erasing hands back the next entry, so the loop steps forward by itself in the other branch
    // alone. An entry of 15 falls to 1 in 14 calls and is erased by the 15th.
    for (auto entry = effect_cooldown.begin(); entry != effect_cooldown.end();) {
        if (entry->second > 1) {
            --entry->second;
            ++entry;
        } else {
            entry = effect_cooldown.erase(entry);
        }
    }
}

// Load.

void Ostervane::register_breath() {
    objects.register_entity<DragonFire>("ostervane:dragon_fire", std::ref(*this));
    objects.register_entity<DragonIce>("ostervane:dragon_ice");
    // These handlers hold a pointer to the package, so it must outlive the kinds that carry them.
    kinds_[std::string(fire_dragon)].breath_attack = [this](Draconic& self, Vec3 target) {
        fire_breath(self, target);
    };
    kinds_[std::string(ice_dragon)].breath_attack = [this](Draconic& self, Vec3 target) {
        ice_breath(self, target);
    };
    schedule.every(1, [this] { do_cooldown(); });
    schedule.after(flame_name_delay, [this] { flame_node_ = content.find_node(global_nodes.flame); });
}

// Works from the nodes registered when it is called; one that is registered later has no entry and
// is not changed by the breath.
void Ostervane::fill_conversions() {
    for (const NodeDef* node : content.nodes()) {
        if (node->id == air_id || node->id == ignore_id) {
            continue;
        }
        const auto has = [node](std::string_view group) { return node->group(group) > 0; };
        const std::string& name = node->name;
        if (is_walkable(*node)) {
            // The first group that fits wins, so the order of the tests is a rule: a node in both
            // "stone" and "tree" turns to stone.
            if (has("stone")) {
                scorched_conversions[name] = "ostervane:stone_scorched";
                frozen_conversions[name] = "ostervane:stone_frozen";
            } else if (has("soil")) {
                scorched_conversions[name] = "ostervane:soil_scorched";
                frozen_conversions[name] = "ostervane:soil_frozen";
            } else if (has("tree")) {
                scorched_conversions[name] = "ostervane:log_scorched";
                frozen_conversions[name] = "ostervane:log_frozen";
            } else if (has("flora") || has("leaves") || has("snowy")) {
                // Fire clears these away, while frost has no entry for them and leaves them
                // standing. Plants that are not walkable do not get this far.
                scorched_conversions[name] = "air";
            }
        } else if (is_liquid_source(*node) && has("water")) {
            // Liquid sources outside the water group are left out. Frost treats this value apart:
            // freeze_nodes compares with it to ask for air above.
            frozen_conversions[name] = global_nodes.ice;
        }
    }
}

}  // namespace tessalune::ostervane
