/*
 * Turns the set fields of a mob record into entries of a stored map, reads such a map back into a
 * record, and supplies the record of defaults. Both directions walk `visit_fields`, which hands
 * over a field with its saved name; the field's type then selects the `write` or `decode`
 * overload, which recurses through lists and nested records. Entries whose names belong to no
 * field travel beside the record: `decode_fields` collects them in `unknown`, and `write_fields`
 * puts them back from `kept`. Both use one set of field names, built on first use, to tell the two
 * kinds apart.
 */
#include "mods/mobs/mob_fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace tessalune::mobs {
namespace {

// What a saved state may hold, so that a damaged one cannot fill the memory.
constexpr std::size_t max_text = 4096;
// Counts the entries of one list or map, not of a whole state: a list of texture sets may hold 256
// sets with 256 names in each.
constexpr std::size_t max_list = 256;
// Replaces `max_list` for the points of a path alone, which may well be longer than other lists.
constexpr std::size_t max_way = 1024;

// Read in both directions, by `name_of` for saving and by `decode` for loading. A visual without a
// row here is left out of the saved state.
constexpr std::pair<Visual, std::string_view> visual_names[] = {
    {Visual::sprite, "sprite"}, {Visual::upright_sprite, "upright_sprite"},
    {Visual::cube, "cube"},     {Visual::mesh, "mesh"},
    {Visual::item, "item"},     {Visual::node, "node"},
};

// Declared first, so that the templates find every one of them.
void write(ValueWriter& out, const Value& value);
// Argument-dependent lookup does not search this namespace for `double`, `int`, `bool` or
// `std::string`, so a template that calls `write` or `decode` on them sees only the overloads
// declared above it. A new field type needs its pair here too.
void write(ValueWriter& out, const std::string& text);
void write(ValueWriter& out, bool flag);
void write(ValueWriter& out, double number);
void write(ValueWriter& out, int number);
void write(ValueWriter& out, Vec3 vector);
void write(ValueWriter& out, const Box& box);
void write(ValueWriter& out, Visual visual);
void write(ValueWriter& out, const Groups& groups);
void write(ValueWriter& out, const Armor& armor);
void write(ValueWriter& out, const Clip& clip);
void write(ValueWriter& out, const AnimationTable& table);
void write(ValueWriter& out, const MobSounds& sounds);
void write(ValueWriter& out, const MobDrop& drop);
void write(ValueWriter& out, const Immunity& immunity);
void write(ValueWriter& out, const StayNear& stay);
void write(ValueWriter& out, const PathRecord& path);
void write(ValueWriter& out, const CauseOfDeath& cause);
bool decode(const Value& value, Value& into);
bool decode(const Value& value, std::string& into);
bool decode(const Value& value, bool& into);
bool decode(const Value& value, double& into);
bool decode(const Value& value, int& into);
bool decode(const Value& value, Vec3& into);
bool decode(const Value& value, Box& into);
bool decode(const Value& value, Visual& into);
bool decode(const Value& value, Groups& into);
bool decode(const Value& value, Armor& into);
bool decode(const Value& value, Clip& into);
bool decode(const Value& value, AnimationTable& into);
bool decode(const Value& value, MobSounds& into);
bool decode(const Value& value, MobDrop& into);
bool decode(const Value& value, Immunity& into);
bool decode(const Value& value, StayNear& into);
bool decode(const Value& value, PathRecord& into);
bool decode(const Value& value, CauseOfDeath& into);
template <class T>
void write(ValueWriter& out, const std::vector<T>& items);
// The default limit also holds for inner lists, because the template decodes its elements without
// passing a limit on.
template <class T>
bool decode(const Value& value, std::vector<T>& into, std::size_t limit = max_list);

// Encoding. Each type has one `write`, straight into the stored form, and one `decode`; `decode` leaves the
// target alone and returns false when the value does not read as the type. Optional parts of a record are
// left out where they are empty, as a map leaves out nothing.

std::optional<std::string_view> name_of(Visual visual) {
    for (const auto& [kind, name] : visual_names) {
        if (kind == visual) {
            return name;
        }
    }
    return std::nullopt;
}

/// Whether the value has a stored form at all: a field that has none is left out.
template <class T>
bool is_written(const T& value) {
    // Asked before the key goes out, because a key that is already written needs a value after it.
    // Only these two types can be set and still have no stored form.
    if constexpr (std::is_same_v<T, Value>) {
        return !value.is_nothing();
    } else if constexpr (std::is_same_v<T, Visual>) {
        return name_of(value).has_value();
    } else {
        return true;
    }
}

void write(ValueWriter& out, const Value& value) {
    out.write(value);
}
void write(ValueWriter& out, const std::string& text) {
    out.write(text);
}
void write(ValueWriter& out, bool flag) {
    out.write(flag);
}
void write(ValueWriter& out, double number) {
    out.write(number);
}
void write(ValueWriter& out, int number) {
    out.write(number);
}
void write(ValueWriter& out, Vec3 vector) {
    out.write(vector);
}
// Six plain numbers, the min corner before the max corner. `decode` relies on this order: a box
// from (-1, 0, -1) to (1, 2, 1) is stored as -1, 0, -1, 1, 2, 1.
void write(ValueWriter& out, const Box& box) {
    out.begin_list();
    for (const double number : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}) {
        out.write(number);
    }
    out.end_list();
}
void write(ValueWriter& out, Visual visual) {
    // `write_fields` has already dropped visuals without a name through `is_written`, so the empty
    // value serves only a direct call.
    out.write(name_of(visual) ? Value(*name_of(visual)) : Value());
}
template <class T>
void write(ValueWriter& out, const std::vector<T>& items) {
    out.begin_list();
    for (const T& item : items) {
        write(out, item);
    }
    out.end_list();
}
void write(ValueWriter& out, const Groups& groups) {
    out.begin_map();
    for (const auto& [name, rating] : groups) {
        out.entry(name, rating);
    }
    out.end_map();
}
void write(ValueWriter& out, const Armor& armor) {
    // No tag says which alternative was stored: a number stands for itself and groups become a
    // map, and `decode` tells them apart by that form.
    std::visit([&](const auto& either) { write(out, either); }, armor);
}
void write(ValueWriter& out, const Clip& clip) {
    out.begin_map();
    out.entry("start", clip.start);
    out.entry("end", clip.end);
    out.entry("speed", clip.speed);
    // Written only when it differs from what `decode` assumes for a missing entry, which is true.
    // The two must change together.
    if (!clip.loop) {
        out.entry("loop", false);
    }
    out.end_map();
}
void write(ValueWriter& out, const AnimationTable& table) {
    out.begin_map();
    // The clips have a map of their own, so a clip that happens to be called "die_speed" cannot
    // clash with the table's settings.
    out.key("clips");
    out.begin_map();
    for (const auto& [name, clip] : table.clips) {
        out.key(name);
        write(out, clip);
    }
    out.end_map();
    out.entry("speed_normal", table.speed_normal);
    out.entry("die_speed", table.die_speed);
    if (table.die_rotate) {
        out.entry("die_rotate", true);
    }
    out.end_map();
}
void write(ValueWriter& out, const MobSounds& sounds) {
    // The reading side has the same table of keys. A sound added to only one of them would be lost
    // between saving and loading.
    const std::pair<std::string_view, const std::string*> names[] = {
        {"random", &sounds.random},   {"war_cry", &sounds.war_cry},
        {"attack", &sounds.attack},   {"shoot_attack", &sounds.shoot_attack},
        {"damage", &sounds.damage},   {"death", &sounds.death},
        {"jump", &sounds.jump},       {"fuse", &sounds.fuse},
        {"explode", &sounds.explode},
    };
    out.begin_map();
    for (const auto& [key, name] : names) {
        // Nothing is lost by leaving out an empty name, since reading starts from empty strings.
        if (!name->empty()) {
            out.entry(key, *name);
        }
    }
    out.entry("distance", sounds.distance);
    out.end_map();
}
void write(ValueWriter& out, const MobDrop& drop) {
    out.begin_map();
    out.entry("name", drop.name);
    out.entry("chance", drop.chance);
    out.entry("min", drop.min);
    out.entry("max", drop.max);
    out.end_map();
}
void write(ValueWriter& out, const Immunity& immunity) {
    out.begin_list();
    out.write(immunity.item);
    out.write(immunity.damage);
    out.end_list();
}
void write(ValueWriter& out, const StayNear& stay) {
    // Stored by position, not by name: first the list of nodes, then the chance.
    out.begin_list();
    write(out, stay.nodes);
    out.write(stay.chance);
    out.end_list();
}
void write(ValueWriter& out, const PathRecord& path) {
    out.begin_map();
    out.key("way");
    write(out, path.way);
    out.entry("lastpos", path.lastpos);
    out.entry("stuck", path.stuck);
    out.entry("following", path.following);
    out.entry("stuck_timer", path.stuck_timer);
    out.end_map();
}
void write(ValueWriter& out, const CauseOfDeath& cause) {
    out.begin_map();
    out.entry("type", cause.type);
    out.entry("pos", cause.pos);
    if (!cause.node.empty()) {
        out.entry("node", cause.node);
    }
    if (cause.hot) {
        out.entry("hot", true);
    }
    out.end_map();
}

// Takes whatever it is given, even nothing, and checks neither form nor size.
bool decode(const Value& value, Value& into) {
    into = value;
    return true;
}
bool decode(const Value& value, std::string& into) {
    const auto text = value.text();
    if (!text || text->size() > max_text) {
        return false;
    }
    into = *text;
    return true;
}
bool decode(const Value& value, bool& into) {
    const auto flag = value.flag();
    if (flag) {
        into = *flag;
    }
    return flag.has_value();
}
bool decode(const Value& value, double& into) {
    const auto number = value.number();
    // NaN and the infinities are refused here, and the other readers of numbers that go through
    // this overload inherit the check.
    if (!number || !std::isfinite(*number)) {
        return false;
    }
    into = *number;
    return true;
}
bool decode(const Value& value, int& into) {
    double number = 0;
    // The bound keeps the rounded number within a 32-bit int, whose largest value is about
    // 2.147e9; 1e9 itself still passes. NaN would slip through this comparison, as it compares
    // false, but the call before it has refused it.
    if (!decode(value, number) || std::abs(number) > 1e9) {
        return false;
    }
    into = round_to_int(number);
    return true;
}
bool decode(const Value& value, Vec3& into) {
    const auto position = value.position();
    if (!position || !std::isfinite(position->x) || !std::isfinite(position->y) ||
        !std::isfinite(position->z)) {
        return false;
    }
    into = *position;
    return true;
}
bool decode(const Value& value, Box& into) {
    const auto& items = value.items();
    // Gathered aside, so that a bad fifth number does not leave the target with four new ones.
    double numbers[6] = {};
    if (items.size() != 6) {
        return false;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        if (!decode(items[i], numbers[i])) {
            return false;
        }
    }
    into = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
    return true;
}
bool decode(const Value& value, Visual& into) {
    const auto text = value.text();
    for (const auto& [kind, name] : visual_names) {
        // When the value is no text, the empty optional equals no name and the loop runs out.
        if (text == name) {
            into = kind;
            return true;
        }
    }
    return false;
}
template <class T>
bool decode(const Value& value, std::vector<T>& into, std::size_t limit) {
    // The size is checked before any element is decoded or stored. With the default limit 256
    // elements pass and 257 refuse the whole list.
    if (!value.is_list() || value.items().size() > limit) {
        return false;
    }
    std::vector<T> items;
    for (const Value& item : value.items()) {
        T decoded{};
        if (!decode(item, decoded)) {
            // One bad element refuses the list, in place of a shorter one that looks complete.
            return false;
        }
        items.push_back(std::move(decoded));
    }
    into = std::move(items);
    return true;
}
template <class T>
void decode_optional(const Value& value, std::optional<T>& into) {
    // Nothing clears the target, while a value that is there but does not read leaves it as it
    // was. The records below pass a fresh member, so for them both cases end up empty.
    if (value.is_nothing()) {
        into.reset();
        return;
    }
    T decoded{};
    if (decode(value, decoded)) {
        into = std::move(decoded);
    }
}
bool decode(const Value& value, Groups& into) {
    if (!value.is_map() || value.entries().size() > max_list) {
        return false;
    }
    Groups groups;
    for (const auto& [name, rating] : value.entries()) {
        int number = 0;
        if (!decode(rating, number)) {
            // A single unreadable rating refuses the whole map, unlike the clips of an animation,
            // which are dropped one by one.
            return false;
        }
        groups.set(name, number);
    }
    into = std::move(groups);
    return true;
}
bool decode(const Value& value, Armor& into) {
    double number = 0;
    // The number is tried first and a map fails that test, so 100 gives the `double` and a map of
    // ratings gives `Groups`. If neither reads, the armour stays as it was.
    if (decode(value, number)) {
        into = number;
        return true;
    }
    Groups groups;
    if (decode(value, groups)) {
        into = std::move(groups);
        return true;
    }
    return false;
}
bool decode(const Value& value, Clip& into) {
    Clip clip;
    // Both frames are required, or there is no clip; speed and loop have fallbacks.
    if (!decode(value["start"], clip.start) || !decode(value["end"], clip.end)) {
        return false;
    }
    decode_optional(value["speed"], clip.speed);
    clip.loop = value["loop"].flag_or(true);
    into = clip;
    return true;
}
bool decode(const Value& value, AnimationTable& into) {
    if (!value.is_map() || value["clips"].entries().size() > max_list) {
        return false;
    }
    AnimationTable table;
    for (const auto& [name, clip] : value["clips"].entries()) {
        Clip decoded;
        // A clip that does not read is skipped and the others are kept, so the mob loses one
        // animation and not the table.
        if (decode(clip, decoded)) {
            table.clips[name] = decoded;
        }
    }
    decode_optional(value["speed_normal"], table.speed_normal);
    decode_optional(value["die_speed"], table.die_speed);
    table.die_rotate = value["die_rotate"].flag_or(false);
    into = std::move(table);
    return true;
}
bool decode(const Value& value, MobSounds& into) {
    if (!value.is_map()) {
        return false;
    }
    MobSounds sounds;
    const std::pair<std::string_view, std::string*> names[] = {
        {"random", &sounds.random},   {"war_cry", &sounds.war_cry},
        {"attack", &sounds.attack},   {"shoot_attack", &sounds.shoot_attack},
        {"damage", &sounds.damage},   {"death", &sounds.death},
        {"jump", &sounds.jump},       {"fuse", &sounds.fuse},
        {"explode", &sounds.explode},
    };
    for (const auto& [key, name] : names) {
        // The result is ignored on purpose: a missing or unreadable name stays empty, which means
        // silence.
        decode(value[key], *name);
    }
    decode_optional(value["distance"], sounds.distance);
    into = std::move(sounds);
    return true;
}
bool decode(const Value& value, MobDrop& into) {
    MobDrop drop;
    // The chance is required although the struct has a default for it. A drop without one is
    // refused, and with it the list of drops that holds it.
    if (!decode(value["name"], drop.name) || !decode(value["chance"], drop.chance)) {
        return false;
    }
    // A missing minimum must stay empty and not become 0, because exactly 0 marks the drop as
    // rare.
    decode_optional(value["min"], drop.min);
    decode_optional(value["max"], drop.max);
    into = std::move(drop);
    return true;
}
bool decode(const Value& value, Immunity& into) {
    const auto& items = value.items();
    return items.size() == 2 && decode(items[0], into.item) && decode(items[1], into.damage);
}
bool decode(const Value& value, StayNear& into) {
    const auto& items = value.items();
    if (items.empty() || items.size() > 2 || !decode(items[0], into.nodes)) {
        return false;
    }
    // A list with the nodes alone is valid and gets a chance of 10, as does one whose second item
    // is no number.
    into.chance = 10;
    if (items.size() == 2) {
        decode(items[1], into.chance);
    }
    return true;
}
bool decode(const Value& value, PathRecord& into) {
    if (!value.is_map()) {
        return false;
    }
    PathRecord path;
    // The parts are read independently, and one that fails keeps its default. A way of more than
    // 1024 points is therefore dropped whole, while the position and the flags are still read.
    decode(value["way"], path.way, max_way);
    decode(value["lastpos"], path.lastpos);
    decode(value["stuck"], path.stuck);
    decode(value["following"], path.following);
    decode(value["stuck_timer"], path.stuck_timer);
    into = std::move(path);
    return true;
}
bool decode(const Value& value, CauseOfDeath& into) {
    CauseOfDeath cause;
    // Only the type is required; the rest falls back to no position, an empty node and not hot.
    if (!decode(value["type"], cause.type)) {
        return false;
    }
    decode_optional(value["pos"], cause.pos);
    decode(value["node"], cause.node);
    cause.hot = value["hot"].flag_or(false);
    into = std::move(cause);
    return true;
}

bool is_field_name(std::string_view name) {
    // Built on the first call from an empty record, so it follows `visit_fields` without a second
    // list to maintain. It holds the saved names, such as "protected" and "_breed_countdown", not
    // the member names. The views stay valid because they point to string literals.
    static const std::set<std::string_view, std::less<>> names = [] {
        std::set<std::string_view, std::less<>> all;
        const MobFields none;
        visit_fields(none, [&](std::string_view field, const auto&) { all.insert(field); });
        return all;
    }();
    return names.contains(name);
}

}  // namespace

void write_fields(ValueWriter& out, const MobFields& fields, const Value& kept) {
    visit_fields(fields, [&](std::string_view name, const auto& field) {
        // A field that is not set is skipped, not replaced by a default, so the mob goes on
        // reading its definition for it after loading.
        if (field && is_written(*field)) {
            out.key(name);
            write(out, *field);
        }
    });
    for (const auto& [name, value] : kept.entries()) {
        // A kept entry under a field's name is passed over. Otherwise it could repeat a key
        // written above, or bring back a value that the mob has since cleared.
        if (!is_field_name(name)) {
            out.entry(name, value);
        }
    }
}

void decode_fields(const Value& map, MobFields& fields, Value* unknown) {
    visit_fields(fields, [&](std::string_view name, auto& field) {
        const Value& value = map[name];
        // Tested here because `decode_optional` would clear the field on nothing. A map that names
        // only "health" thus changes the health and leaves the other fields alone.
        if (!value.is_nothing()) {
            decode_optional(value, field);
        }
    });
    if (!unknown) {
        return;
    }
    for (const auto& [name, value] : map.entries()) {
        // Goes by the name alone: an entry under a field's name is not passed on, even when its
        // value did not read.
        if (!is_field_name(name)) {
            unknown->set(name, value);
        }
    }
}

// Builds a new record at each call, so a caller may change its copy freely.
MobFields class_defaults() {
    // Fields not named here stay empty, for instance `type`, `hp_min`, `damage` and `fly`; code
    // that reads them must cope with no value at any level. An empty text or list, as for `owner`
    // or `drops`, is by contrast a set value. The initialisers must keep the order of the members
    // in `MobFields`, or this does not compile.
    return {
        .passive = false,
        .owner = "",
        .order = "",
        .armor = 100.0,
        .visual_size = Vec3{1, 1, 1},
        .texture_mods = "",
        .makes_footstep_sound = false,
        .stepheight = 1.1,
        .rotate = 0.0,
        .sounds = MobSounds{},
        .blood_amount = 5,
        .blood_texture = Names{"mobs_blood.png"},
        .walk_velocity = 1.0,
        .run_velocity = 2.0,
        .walk_chance = 50,
        .stand_chance = 30,
        .randomly_turn = true,
        .jump = true,
        .jump_height = 4.0,
        .fly_in = Names{"air"},
        .floats = 1,
        .fall_speed = -10.0,
        .fall_damage = 1,
        .fear_height = 0,
        .view_range = 5.0,
        .lifetimer = 180.0,
        .light_damage = 0.0,
        .light_damage_min = 14,
        .light_damage_max = 15,
        .water_damage = 0.0,
        .lava_damage = 4.0,
        .fire_damage = 4.0,
        .air_damage = 0.0,
        .suffocation = 2.0,
        .immune_to = std::vector<Immunity>{},
        .knock_back = true,
        .reach = 3.0,
        .attack_chance = 5,
        .attack_monsters = false,
        .attack_animals = false,
        .attack_players = true,
        .attack_npcs = true,
        .group_attack = false,
        .shoot_offset = 0.0,
        .dogshoot_count_max = 5.0,
        .dogshoot_count2_max = 5.0,
        .explosion_timer = 3.0,
        .allow_fuse_reset = true,
        .stop_to_explode = true,
        .drops = std::vector<MobDrop>{},
        .replace_offset = 0.0,
        .docile_by_day = false,
        .physical = true,
        .health = 0.0,
        .timer = 0.0,
        .node_timer = 0.0,
        .env_damage_timer = 0.0,
        .pause_timer = 0.0,
        .runaway_timer = 0.0,
        .dogshoot_count = 0.0,
        .tamed = false,
        .child = false,
        .horny = false,
        .hornytimer = 0.0,
        .gotten = false,
        .time_of_day = 0.5,
        .facing_fence = false,
        .jump_count = 0,
        // Where a new mob starts: its own state is saved as "stand" too.
        .state = "stand",
    };
}

}  // namespace tessalune::mobs
