// The explosion: a pass over the nodes, one over the objects, the drops thrown out, and smoke and debris.
#include <cmath>

#include "mods/fire/fire.h"
#include "mods/tnt/tnt.h"

namespace tessalune::tnt {
namespace {

/// Explosive nodes within so many nodes of the centre on every axis join the explosion.
constexpr int gathering_reach = 2;
/// The ragged rim: a node at distance d of an effective radius R goes when R² / d² reaches a draw of
/// these hundredths.
constexpr int least_rim_draw = 80, most_rim_draw = 125;
constexpr double sound_gain = 2.5;
constexpr double farthest_hearing = 128;
/// Items and pieces fall faster than players do, so that a blast looks heavy.
constexpr Vec3 debris_gravity = {0, -10, 0};
// This caps the length of the whole velocity, not each axis on its own.
constexpr double fastest_push = 250;
constexpr int spot_tries = 5;

// A node that answers a blast through its own callback. It waits here until the buffer is written,
// since a change its callback made to the world any earlier would be overwritten.
struct QueuedBlast {
    Pos pos;
    const OnBlast* on_blast;
};

/// The velocity that pushes what stands at `to` away from `from`.
Vec3 knockback(Random& random, Vec3 from, Vec3 to, Vec3 velocity, double power) {
    // Two equal points give no direction to push in, so the velocity comes back as it was, without
    // even the random scatter.
    if (from == to) {
        return velocity;
    }
    // The push fades with distance but is flat within one node: a power of 60 adds 20 at distance
    // 3, and 60 at distance 0.5.
    const Vec3 push = direction(from, to) * power / std::max(1.0, distance(from, to));
    Vec3 result = velocity + push;
    for (int axis = 0; axis < 3; ++axis) {
        result[axis] += random.real(-0.5, 0.5);
    }
    // Scaling the whole vector keeps its heading, which clamping each axis would bend.
    const double speed = result.length();
    return speed > fastest_push ? result * (fastest_push / speed) : result;
}

}  // namespace

// The radius grows with the cube root of the count, so the volume grows with the count itself, and
// is cut to whole nodes. A radius of 3 gives 3 for one explosive, 3 for two (3.78) and 6 for ten
// (6.46).
int blast_radius(double radius, int explosives) {
    if (explosives <= 0) {
        return 0;
    }
    // A cube root of 64 in double precision falls just short of 4, and the game's radii have always
    // followed that.
    return static_cast<int>(std::floor(radius * std::pow(explosives, 1.0 / 3)));
}

void Tnt::boom(Vec3 center, const ExplosionDef& def) {
    const double radius = def.radius;
    const double damage_radius = def.damage_radius.value_or(2 * radius);
    if (kinds_.empty()) {
        learn_kinds();
    }
    // The owner is copied out before the marker goes in, because setting a node drops the metadata
    // of the one it replaces.
    const Pos cell = center.rounded();
    const NodeMeta* meta = world.find_meta(cell);
    const std::string owner = meta ? meta->get_string("owner") : "";
    // The marker is itself one of the explosive ids, so gather_explosives finds it at the centre
    // and counts it. With explode_center the count is raised by an argument instead.
    if (!def.explode_center && !def.ignore_protection) {
        world.set_node(cell, boom_marker);
    }
    SoundParams hearing = {.pos = center, .gain = sound_gain};
    hearing.max_hear_distance = std::min(20 * radius, farthest_hearing);
    effects.play_sound(def.sound, hearing);

    // The order matters: the nodes give the radius and the first drops, the objects add theirs,
    // and the drops are thrown out last, so that fresh items are not hit by the blast that made
    // them.
    Blast blast = blast_nodes(center, def, owner);
    if (blast.radius > 0) {
        // Damage reach scales with the radius actually reached: a defined radius of 3 with damage
        // radius 6 that grows to 6 hurts out to 12.
        blast_objects(center, blast.radius / std::max(1.0, radius) * damage_radius, blast.drops);
        // Without drops the list is still filled, and show_effects uses it to choose the debris.
        if (!def.disable_drops) {
            eject(center, blast.radius, blast.drops);
        }
        show_effects(center, blast.radius, blast.drops);
    }
    log.action("A TNT explosion occurred at {} with radius {}", center, blast.radius);
}

// Definitions are final once the world runs, so they are read once, and by id from then on.
void Tnt::learn_kinds() {
    kinds_.resize(content.id_count());
    for (std::size_t each = 0; each < kinds_.size(); ++each) {
        const NodeDef& def = content.node(static_cast<ContentId>(each));
        kinds_[each] = {def.known, def.groups.lists("flammable"), def.find<OnBlast>()};
    }
    // These ids are what gather_explosives merges into one blast. TNT registered under another
    // name is not among them and goes off through its own OnBlast.
    for (const std::string_view name : {"tnt:tnt", "tnt:tnt_burning", boom_marker}) {
        // A name that finds nothing, such as plain TNT when it is disabled, is passed over, and so
        // is one that leads to a definition of another name.
        if (const NodeDef* def = content.find_node(name); def && def->name == name) {
            explosive_ids_.push_back(def->id);
        }
    }
}

// Turns the explosives in a cube of 5 × 5 × 5 nodes into air and returns how many count towards
// the radius.
int Tnt::gather_explosives(Pos center, bool counts_center) {
    const Area cube = Area::around(center, gathering_reach);
    VoxelBuffer buffer = world.read_buffer(cube);
    std::vector<Pos> taken;
    for (const Pos pos : cube) {
        Voxel& voxel = buffer[buffer.index(pos)];
        if (std::find(explosive_ids_.begin(), explosive_ids_.end(), voxel.id) != explosive_ids_.end()) {
            voxel.id = air_id;
            voxel.param2 = 0;
            taken.push_back(pos);
        }
    }
    if (!taken.empty()) {
        world.write_buffer(buffer);
    }
    // A burning one that joins in must not go off again later, nor leave its placer's name behind.
    for (const Pos pos : taken) {
        world.stop_timer(pos);
        if (world.find_meta(pos)) {
            world.meta(pos).clear();
        }
    }
    return static_cast<int>(taken.size()) + (counts_center ? 1 : 0);
}

Tnt::Blast Tnt::blast_nodes(Vec3 center, const ExplosionDef& def, const std::string& owner) {
    const Pos origin = center.rounded();
    Blast blast;
    // Gathering writes to the world, so it must come before the buffer below is read. A buffer
    // read earlier would put the explosives back when written.
    const int radius = blast.radius = blast_radius(def.radius, gather_explosives(origin, def.explode_center));
    if (radius == 0) {
        log.action("TNT owned by {} detonated at {} with radius {}", owner, origin, radius);
        return blast;
    }
    const Area area = Area::around(origin, radius);
    VoxelBuffer buffer = world.read_buffer(area);
    // One flag for each voxel, under the buffer's own index. Metadata and timers lie outside the
    // buffer, so the flags tell afterwards whose to remove.
    std::vector<std::uint8_t> replaced(static_cast<std::size_t>(buffer.area().volume()));
    // The rim has its own generator, seeded with the whole second, and takes one draw for each
    // cell before any test. Blasts of equal radius within the same second thus get the same rim.
    Random rim(static_cast<std::uint64_t>(clock.wall_seconds()));
    const NodeDef& flame_def = content.node(fire::basic_flame);
    std::vector<QueuedBlast> blasts;
    std::vector<Pos> flames;

    const int radius_squared = radius * radius;
    for (int z = -radius; z <= radius; ++z) {
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                const int draw = rim.integer(least_rim_draw, most_rim_draw);
                const int distance_squared = x * x + y * y + z * z;
                // This is the rim test without a division, so the centre, at distance 0, passes.
                // For radius 3, a squared distance of 7 goes at any draw, 9 goes for draws up to
                // 100, 11 only for 80 and 81, and 12 stays.
                if (100 * radius_squared < draw * distance_squared) {
                    continue;
                }
                const Pos pos = origin.offset(x, y, z);
                const int index = buffer.index(pos);
                Voxel& voxel = buffer[index];
                if (voxel.id == air_id || voxel.id == ignore_id) {
                    continue;
                }
                if (!def.ignore_protection && world.is_protected(pos, owner)) {
                    continue;
                }
                const NodeKind& node = kinds_[voxel.id];
                ContentId result = air_id;
                // A queued node stays in the buffer unflagged, so it keeps its metadata and timer
                // for its callback to deal with. With ignore_on_blast it is destroyed like other
                // nodes.
                if (node.known && node.on_blast && !def.ignore_on_blast) {
                    blasts.push_back({pos, node.on_blast});
                    continue;
                }
                // What burns leaves a flame and no drops. An unknown node turns to air, also
                // without drops.
                if (node.known && node.flammable) {
                    result = flame_def.id;
                    flames.push_back(pos);
                } else if (node.known) {
                    for (ItemStack& drop : content.node_drops(content.node(voxel), random)) {
                        add_rubble(blast.drops, std::move(drop));
                    }
                }
                voxel.id = result;
                voxel.param2 = 0;
                replaced[index] = 1;
            }
        }
    }
    world.write_buffer(buffer);
    for (const Pos pos : world.find_nodes_with_meta(area)) {
        if (replaced[buffer.index(pos)]) {
            world.meta(pos).clear();
        }
    }
    for (const Pos pos : area) {
        if (replaced[buffer.index(pos)] && world.is_timer_started(pos)) {
            world.stop_timer(pos);
        }
    }

    // What the hole leaves hanging falls or drops. For an odd radius these points fall on halves.
    const int steps = 3 * radius;
    // The points run from -1.5 to 1.5 radii, one node apart: for radius 3, from -4.5 to 4.5 in ten
    // steps.
    const auto along = [&](int step) { return step - 1.5 * radius; };
    for (int y = 0; y <= steps; ++y) {
        for (int z = 0; z <= steps; ++z) {
            for (int x = 0; x <= steps; ++x) {
                const Vec3 offset = {along(x), along(y), along(z)};
                // The hole reaches at most about 1.12 radii, so this takes in a shell around it.
                // With y outermost, lower layers are checked before what rests on them.
                if (offset.length() < 1.4 * radius) {
                    actions.check_single_for_falling((Vec3(origin) + offset).rounded());
                }
            }
        }
    }

    for (const auto& [pos, on_blast] : blasts) {
        // The callback's strength is the squared ratio of radius to distance: 9 / 4 = 2.25 for
        // radius 3 at two nodes, and no more than 9 close up.
        const double distance_squared = std::pow(std::max(1.0, distance(pos, origin)), 2);
        for (ItemStack& belonging : (*on_blast)(pos, radius_squared / distance_squared)) {
            add_belonging(blast.drops, std::move(belonging));
        }
    }
    // The flames came in through the buffer, which runs no construct callbacks, so theirs is
    // called here by hand.
    if (flame_def.on_construct) {
        for (const Pos pos : flames) {
            flame_def.on_construct(pos);
        }
    }
    log.action("TNT owned by {} detonated at {} with radius {}", owner, origin, radius);
    return blast;
}

// An item listed in losses_ is lost once in so many rolls. One that is not listed is kept unless
// the stack is empty.
bool Tnt::is_lost(const ItemStack& stack) {
    const auto loss = losses_.find(stack.name());
    return stack.empty() || (loss != losses_.end() && random.one_in(loss->second));
}

void Tnt::add_belonging(Drops& drops, ItemStack stack) {
    if (!is_lost(stack)) {
        drops.belongings.push_back(std::move(stack));
    }
}

// Rubble is merged by item name, and the loss is rolled for each stack before merging. The sum may
// pass a full stack, which eject cuts down.
void Tnt::add_rubble(Drops& drops, ItemStack stack) {
    if (is_lost(stack)) {
        return;
    }
    const auto [stored, is_new] = drops.rubble.try_emplace(stack.name(), stack);
    if (!is_new) {
        stored->second.set_count(stored->second.count() + stack.count());
    }
}

void Tnt::blast_objects(Vec3 center, double radius, Drops& drops) {
    for (const ObjectRef& ref : objects.in_radius(center, radius)) {
        // The list was made before the loop, and the harm done to one object may have removed
        // another by the time its turn comes.
        Object* object = ref.get();
        if (!object) {
            continue;
        }
        const Vec3 at = object->position();
        const double nearness = std::max(1.0, distance(center, at));
        // Damage is flat within one node and fades beyond it: with radius 6 it is 24 close up, 8
        // at distance 3 and 4 at the edge.
        const double damage = 4 / nearness * radius;
        if (Player* player = ref.as<Player>()) {
            if (at != center) {
                player->add_velocity(direction(center, at) * (2 / nearness * radius));
            }
            player->set_hp(player->hp() - round_to_int(damage));
            continue;
        }
        auto* entity = ref.as<Entity>();
        if (!entity) {
            continue;
        }
        BlastAware::Response response;
        if (auto* aware = ref.as<BlastAware>()) {
            response = aware->on_blast(damage);
        }
        for (ItemStack& belonging : response.drops) {
            add_belonging(drops, std::move(belonging));
        }
        // The entity's own callback may have removed it. Its drops are taken before this check so
        // that they are not lost with it.
        if (!ref) {
            continue;
        }
        if (response.is_pushed) {
            entity->set_velocity(knockback(random, center, at, entity->velocity(), 10 * radius));
        }
        // The punch comes last because it may remove the entity, and the push above still needs
        // it.
        if (response.takes_damage && entity->armor_groups["immortal"] == 0) {
            const ToolCapabilities blow = {.full_punch_interval = 1, .damage_groups = {{"fleshy", damage}}};
            entity->punch(*entity, 1, blow);
        }
    }
}

void Tnt::eject(Vec3 center, int radius, const Drops& drops) {
    for (const auto& [name, stack] : drops.rubble) {
        const int stack_max = content.stack_max(stack);
        // Rubble beyond one full stack is dust.
        for (int left = std::min(stack.count(), stack_max); left > 0;) {
            // A throw carries at most the squared radius: 30 pieces at radius 3 leave as 9, 9, 9
            // and 3.
            const int take = std::max(1, std::min({radius * radius, left, stack_max}));
            throw_stack(center, radius, stack.with_count(take));
            left -= take;
        }
    }
    for (const ItemStack& belonging : drops.belongings) {
        throw_stack(center, radius, belonging);
    }
}

// Looks for a known node that can be passed through, at the centre's height, and falls back to the
// centre when every try fails.
void Tnt::throw_stack(Vec3 center, int radius, const ItemStack& stack) {
    Vec3 spot = center;
    for (int attempt = 0; attempt < spot_tries; ++attempt) {
        const Vec3 candidate = {center.x + random.integer(-radius, radius), center.y,
                                center.z + random.integer(-radius, radius)};
        const Node there = world.node(candidate);
        if (there.def().known && !there.is_ignore() && !there.def().walkable) {
            spot = candidate;
            break;
        }
    }
    const ObjectRef item = objects.add_item(spot, stack);
    if (Object* thrown = item.get()) {
        thrown->set_acceleration(debris_gravity);
        thrown->set_velocity({static_cast<double>(random.integer(-3, 3)),
                              static_cast<double>(random.integer(0, 10)),
                              static_cast<double>(random.integer(-3, 3))});
    }
}

void Tnt::show_effects(Vec3 center, int radius, const Drops& drops) {
    // Dividing by 2.0 keeps the half: radius 3 spreads 1.5 nodes each way.
    const Vec3 spread = Vec3{1, 1, 1} * (radius / 2.0);
    effects.add_particles({
        .pos = center,
        .lifetime = 0.4,
        .size = 10.0 * radius,
        .glow = 15,
        .texture = "tnt_boom.png",
    });
    effects.add_particles({
        .amount = 64,
        .time = 0.5,
        .pos = {center - spread, center + spread},
        .velocity = {{-10, -10, -10}, {10, 10, 10}},
        .lifetime = {1, 2.5},
        .size = {3.0 * radius, 5.0 * radius},
        .texture = "tnt_smoke.png",
    });

    // The debris looks like what there was most of.
    std::string image = "tnt_blast.png";
    std::optional<ContentId> debris;
    int largest = 0;
    const auto consider = [&](const ItemStack& stack) {
        // On a tie the stack seen first wins. An item that is no node still raises the mark but
        // leaves the picture chosen so far.
        if (stack.count() <= largest) {
            return;
        }
        largest = stack.count();
        if (const NodeDef* node = content.find_node(stack.name()); node && node->known) {
            debris = node->id;
            if (!node->tiles.empty() && !node->tiles.front().animation &&
                !node->tiles.front().image.empty()) {
                image = node->tiles.front().image;
            }
        }
    };
    // These are the full sums, before eject caps them at one stack.
    for (const auto& [name, stack] : drops.rubble) {
        consider(stack);
    }
    for (const ItemStack& belonging : drops.belongings) {
        consider(belonging);
    }
    effects.add_particles({
        .amount = 64,
        .time = 0.1,
        .pos = {center - spread, center + spread},
        .velocity = {{-3, 0, -3}, {3, 5, 3}},
        .acceleration = debris_gravity,
        .lifetime = {0.8, 2},
        .size = {0.33 * radius, 1.0 * radius},
        .collides = true,
        .texture = image,
        .node = debris,
    });
}

}  // namespace tessalune::tnt
