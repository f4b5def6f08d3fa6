// How mobs come into the world by themselves, by the rules of their kinds, and how a script places one.
#include <cmath>

#include "engine/core/text.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

/// The longest name tag, in bytes.
constexpr std::size_t longest_nametag = 64;
/// Between these times of day (in 24000ths of a day) it is day, for a rule that cares.
constexpr double dawn = 4500;
constexpr double dusk = 19500;
/// A new mob stands this much lower than the bottom of its box would say, so that it lands at once.
constexpr double spawn_sink = 0.4;

// Halves both corners about the origin, so a box from -0.5 to 1 becomes one from -0.25 to 0.5. The
// mob's position stays the point that the box is measured from.
Box halved(const Box& box) {
    return {box.min / 2, box.max / 2};
}

}  // namespace

// Takes a kind's rule, lets the settings override its chance and its limit on mobs, and registers
// the action that will call try_spawn. With spawning switched off, or for a name not in
// spawning_mobs, nothing is registered.
void Mobs::spawn(const SpawnRule& rule) {
    if (!config.mobs_spawn || !spawning_mobs.contains(rule.name)) {
        return;
    }
    SpawnRule kept = rule;
    double chance = rule.chance;
    int aoc = rule.active_object_count;
    if (const auto setting = settings.text(rule.name)) {
        // The setting under the mob's name reads "chance,limit": "5000,2" gives a chance of 5000
        // and a limit of 2. Empty pieces are dropped before they are counted, so ",2" sets the
        // chance to 2. A piece that is no number keeps the rule's value.
        std::vector<std::string> pieces = split(*setting, ',');
        std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
        if (!pieces.empty()) {
            chance = parse_number(pieces[0]).value_or(chance);
        }
        if (pieces.size() > 1) {
            aoc = round_to_int(parse_number(pieces[1]).value_or(aoc));
        }
        // A chance of 0 in the setting turns this rule off, and returning here keeps the action
        // from being registered.
        if (chance == 0) {
            log.warning("[mobs] {} has spawning disabled", rule.name);
            return;
        }
        log.action("[mobs] Chance setting for {} changed to {} (total: {})", rule.name, number_text(chance),
                   aoc);
    }
    kept.chance = chance;
    kept.active_object_count = aoc;
    // The limit is held per kind, not per rule: try_spawn and add_mob read it from here, so a
    // later rule for the same mob replaces it for the earlier ones too.
    spawning_mobs[rule.name].aoc = aoc;
    // The engine's chance is whole.
    const int whole_chance = std::max(1, round_to_int(chance * config.mob_chance_multiplier));
    // The action gets the multiplied chance: 5000 with a multiplier of 0.5 becomes 2500, and
    // results below 1 are raised to 1, which means every time. The kept rule still holds the
    // chance before multiplying.
    register_spawn_action(kept, whole_chance);
}

void Mobs::spawn_specific(const std::string& name, const Names& nodes, const Names& neighbors, int min_light,
                          int max_light, double interval, double chance, int aoc, int min_height,
                          int max_height, std::optional<bool> day_toggle,
                          std::function<void(MobClass&, Vec3)> on_spawn, bool map_load) {
    spawn({
        .name = name,
        .nodes = nodes,
        .neighbors = neighbors,
        .min_light = min_light,
        .max_light = max_light,
        .interval = interval,
        .chance = chance,
        .active_object_count = aoc,
        .min_height = min_height,
        .max_height = max_height,
        .day_toggle = day_toggle,
        .on_spawn = std::move(on_spawn),
        .on_map_load = map_load,
    });
}

// A short form of spawn_specific with air as neighbour, an interval of 30 seconds and -31000 as
// the lowest height. Here max_light comes before min_light, the reverse of spawn_specific; both
// are int, so the compiler will not catch a swap.
void Mobs::register_spawn(const std::string& name, const Names& nodes, int max_light, int min_light,
                          double chance, int active_object_count, int max_height,
                          std::optional<bool> day_toggle) {
    spawn_specific(name, nodes, {"air"}, min_light, max_light, 30, chance, active_object_count, -31000,
                   max_height, day_toggle, {}, false);
}

void Mobs::register_spawn_action(const SpawnRule& rule, int chance) {
    // The callbacks outlive the caller's rule, so they share one constant copy of it.
    const auto shared = std::make_shared<const SpawnRule>(rule);
    if (rule.on_map_load) {
        world.register_load_conversion({
            .name = rule.name + "_spawning",
            .nodes = rule.nodes,
            .run_at_every_load = false,
            .action =
                [this, shared, chance](Pos pos, Node node) {
                    // A load conversion is given no chance or neighbours to test, so both are
                    // tested here by hand. In the periodic action below the engine does it.
                    if (!random.one_in(chance) ||
                        !world.find_node_near(pos, 1, shared->neighbors, false).has_value()) {
                        return;
                    }
                    // No crowd is passed, so try_spawn skips its limit on objects per block for
                    // mobs placed as the map loads.
                    try_spawn(*shared, pos, node, std::nullopt);
                },
        });
        return;
    }
    world.register_periodic_action({
        .label = rule.name + " spawning",
        .nodes = rule.nodes,
        .neighbors = rule.neighbors,
        .interval = rule.interval,
        .chance = chance,
        .catch_up = false,
        .action = [this, shared](Pos pos,
                                 Node node) { try_spawn(*shared, pos, node, objects.crowd_at(pos).around); },
    });
}

// Puts one mob on top of the given node if all the gates let it through; otherwise it returns
// quietly. The settings are looked up at the time of the call, so changes to the limit apply to
// actions already registered.
void Mobs::try_spawn(const SpawnRule& rule, Pos pos, Node node, std::optional<int> crowd) {
    const MobDef* def = find_mob(rule.name);
    const auto record = spawning_mobs.find(rule.name);
    if (!def || record == spawning_mobs.end() || !objects.is_registered(rule.name)) {
        return;
    }
    // A limit of 0 means none. The test comes early, which spares a full world the searches below.
    if (config.mob_active_limit > 0 && active_mobs >= config.mob_active_limit) {
        return;
    }
    // A script's hook that returns true forbids this spawn.
    if (spawn_abm_check && spawn_abm_check(pos, node, rule.name)) {
        return;
    }
    if (crowd && *crowd >= config.max_objects_per_block) {
        return;
    }
    // A player must be within the counting radius, so mobs do not gather where nobody is. A kind
    // with no limit set is held to one.
    const auto [count, player_near] = count_mobs(pos.center(), rule.name);
    if (!player_near || count >= record->second.aoc.value_or(1)) {
        return;
    }
    // Without a toggle the hour does not matter. Otherwise a time of 0.25 becomes 6000, which is
    // day, and the toggle says which half the rule wants; the two limits themselves count as
    // night.
    if (rule.day_toggle) {
        const double time = clock.time_of_day() * 24000;
        const bool day = time > dawn && time < dusk;
        if (day != *rule.day_toggle) {
            return;
        }
    }
    // The rule's nodes are the ground. Height, light, protection and room are judged in the node
    // above, where the mob will stand.
    const Pos above = pos.offset(0, 1, 0);
    if (above.y < rule.min_height || above.y > rule.max_height) {
        return;
    }
    const std::optional<int> light = world.light(above);
    // Unknown light stops the spawn, while spawner_run treats it as darkness.
    if (!light || *light < rule.min_light || *light > rule.max_light) {
        return;
    }
    const bool monster = def->type == "monster";
    // With mobs_spawn_protected off, protected places are closed to all mobs. With it on and
    // mobs_spawn_monster_protected off, they are closed to monsters alone. The empty name asks
    // whether a nobody would be kept out.
    if ((!config.mobs_spawn_protected || (!config.mobs_spawn_monster_protected && monster)) &&
        world.is_protected(above, "")) {
        return;
    }
    for (const Player* player : players.all()) {
        if (distance(player->position(), above.center()) < config.mob_nospawn_range) {
            return;
        }
    }
    // Dereferenced without a test, so a kind that spawns must have a collisionbox in its
    // definition.
    const Box& box = *def->collisionbox;
    Vec3 at = above.center();
    if (config.mob_area_spawn) {
        const auto room = can_spawn(at, rule.name);
        if (!room) {
            return;
        }
        // can_spawn may have moved the place by half a node on x or z, to centre a wide mob on the
        // nodes that it found free.
        at = *room;
    } else {
        // Without the area check, one column is tested. A box 1.9 high tests two nodes, up 0 and
        // 1; one exactly 2 high tests three.
        const double height = std::max(0.0, box.max.y - box.min.y);
        for (int up = 0; up <= static_cast<int>(std::floor(height)); ++up) {
            if (node_ok(above.offset(0, up, 0)).walkable) {
                return;
            }
        }
    }
    // Raises the mob by the depth of its box below its origin. With a min.y of -1 and a centre at
    // y 10 it is placed at 10.6, and its feet are at 9.6.
    at.y += -box.min.y - spawn_sink;
    const ObjectRef added = objects.add_entity(rule.name, at);
    if (auto* mob = added.as<MobClass>(); mob && rule.on_spawn) {
        rule.on_spawn(*mob, at);
    }
}

// One search answers both questions that the callers ask, so mobs and players are looked for
// within the same radius. References that no longer lead to an object are passed over.
std::pair<int, bool> Mobs::count_mobs(Vec3 pos, std::string_view name) const {
    int count = 0;
    bool player_near = false;
    for (const ObjectRef& ref : objects.in_radius(pos, count_radius())) {
        const Object* object = ref.get();
        if (!object) {
            continue;
        }
        if (object->is_player()) {
            player_near = true;
        } else if (object->entity_name() == name) {
            ++count;
        }
    }
    return {count, player_near};
}

// Tests each node that the mob's box would fill, and returns the place to use, or nothing when one
// is solid or the kind is unknown. Callers must use the returned place, since it can differ from
// the one passed in.
std::optional<Vec3> Mobs::can_spawn(Vec3 pos, std::string_view name) const {
    const MobDef* def = find_mob(name);
    if (!def) {
        return std::nullopt;
    }
    const Box& box = *def->collisionbox;
    const auto width = [](double extent) { return std::max(1, static_cast<int>(std::ceil(extent))); };
    const int wx = width(box.max.x - box.min.x);
    const int wz = width(box.max.z - box.min.z);
    // The base node counts as the first, hence the 1 taken off: a box 1.9 high rounds up to 2 and
    // tests dy 0 and 1.
    const int height = std::max(0, static_cast<int>(std::ceil(box.max.y - box.min.y)) - 1);
    // Odd widths stand centred on the node; even ones reach one node further up the axis than down it.
    const auto low = [](int w) { return w % 2 == 1 ? -(w / 2) : -(w / 2 - 1); };
    // A width of 3 covers -1 to 1, a width of 2 covers 0 to 1, and a width of 4 covers -1 to 2.
    const auto high = [](int w) { return w / 2; };
    const Pos base = pos.rounded();
    for (int dx = low(wx); dx <= high(wx); ++dx) {
        for (int dz = low(wz); dz <= high(wz); ++dz) {
            for (int dy = 0; dy <= height; ++dy) {
                if (node_ok(base.offset(dx, dy, dz)).walkable) {
                    return std::nullopt;
                }
            }
        }
    }
    // The middle of an even span lies half a node up the axis, at 0.5 for both 0 to 1 and -1 to 2,
    // so the mob moves there to fit the nodes tested.
    if (wx % 2 == 0) {
        pos.x += 0.5;
    }
    if (wz % 2 == 0) {
        pos.z += 0.5;
    }
    return pos;
}

// Places a mob for a script and returns nothing when a limit or a missing registration refuses it.
// An empty reference means that the entity was asked for but no living mob came of it.
std::optional<ObjectRef> Mobs::add_mob(Vec3 pos, const MobPlacement& placement) {
    const auto record = spawning_mobs.find(placement.name);
    if (record == spawning_mobs.end() || !objects.is_registered(placement.name)) {
        return std::nullopt;
    }
    if (config.mob_active_limit > 0 && active_mobs >= config.mob_active_limit) {
        return std::nullopt;
    }
    const auto [count, player_near] = count_mobs(pos, placement.name);
    // ignore_count lifts the limit for the kind but not the need for a player nearby.
    if (!player_near || (!placement.ignore_count && count >= record->second.aoc.value_or(1))) {
        return std::nullopt;
    }
    const ObjectRef added = objects.add_entity(placement.name, pos);
    auto* mob = added.as<MobClass>();
    if (!mob || mob->is_removed()) {
        return ObjectRef{};
    }
    if (placement.child) {
        const MobDef& def = mob->def;
        mob->own.child = true;
        mob->own.textures = def.child_texture && !def.child_texture->empty()
                                ? def.child_texture->front()
                                : mob->value(&MobFields::base_texture);
        // Sizes and boxes are halved from the base values, not the current ones, so the result
        // does not depend on earlier changes of size. The z of the size is kept.
        const Vec3 size = mob->value(&MobFields::base_size);
        mob->own.visual_size = Vec3{size.x / 2, size.y / 2, size.z};
        if (const auto& box = mob->own.base_colbox) {
            mob->own.collisionbox = halved(*box);
        }
        if (const auto& box = mob->own.base_selbox) {
            mob->own.selectionbox = halved(*box);
        }
    }
    if (placement.owner) {
        mob->own.tamed = true;
        mob->own.owner = *placement.owner;
        // A tamed monster is kept when its area unloads.
        mob->own.static_save = true;
    }
    if (placement.nametag) {
        // Cut between characters, never inside one.
        mob->own.nametag = std::string(truncate_utf8(*placement.nametag, longest_nametag));
    }
    // Both calls come after the changes to the mob's own fields, so they work from the finished
    // child, owner and name tag.
    mob->apply_record();
    mob->update_tag();
    return added;
}

}  // namespace tessalune::mobs
