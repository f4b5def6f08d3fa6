// The package's entry: its stored tables, what belongs to the whole package, and the order of the parts.
#include "mods/ostervane/ostervane.h"

#include <cctype>

#include "engine/terrain/terrain.h"
#include "mods/default/sounds.h"

namespace tessalune::ostervane {
namespace {

// The regular pause between saves; the constructor also saves when a player leaves, at shutdown,
// on the scheduler's own save event and when `force_storage_save` is set.
constexpr double save_seconds = 120;
/// Heat points below it are cold land.
constexpr double cold_below = 40;
constexpr int default_simple_spawn_rate = 512;
constexpr std::string_view retired_spawn_node = "ostervane:spawn_node";

/// Stands in a world for an entity that is no more, and goes as it wakes.
class Retired : public Entity {
public:
    // Removes itself whatever data it was stored with, so an old world loses these entities bit by
    // bit, as each one is activated.
    void on_activate(const Value&, double) override { remove(); }
};

}  // namespace

Ostervane::Ostervane(const Services& services)
    : Package(services), framework(packages.get<pollimar::Pollimar>()) {
    // Comes before any saving callback is added below: a save made earlier would write the still
    // empty tables over the stored ones.
    read_storage();

    // The completion hooks run in this order: the breath's nodes, the scorch and freeze tables, the
    // punch wrapper, the target lists, the wyvern's biomes, the forge's ingot, the egg's ice node, and the
    // cold and warm biomes last.
    schedule.on_loaded.add([this] { check_global_nodes(); });
    schedule.on_loaded.add([this] { fill_conversions(); });
    objects.on_entity_punched.add(
        [this](Entity& punched, const Punch& punch) { assist_owners(punched, punch); });
    schedule.on_loaded.add([this] { fill_target_lists(); });
    objects.on_cleared.add([this] { forget_cleared(); });

    sounds = {
        .wood = default_::node_sound_wood_defaults(),
        .stone = default_::node_sound_stone_defaults(),
        .dirt = default_::node_sound_dirt_defaults(),
    };
    // The stacks come first: each kind takes a copy of its stack.
    register_behaviors();
    register_kinds();
    register_breath();
    register_riding();
    register_forms();
    register_commands();
    register_blocks();
    // The forge's completion hook, which finds the steel, comes before the eggs'.
    register_forges();
    register_materials();
    register_steel_tools();
    register_binder();
    register_libri();
    register_eggs();
    // Runs at completion, by which time `register_spawn_rules`, called further down, has set the
    // two rule pointers that it fills in.
    schedule.on_loaded.add([this] { sort_biomes(); });
    register_nests();
    register_spawn_rules();
    register_retired();

    schedule.every(save_seconds, [this] { save_storage(); });
    schedule.on_save.add([this] { save_storage(); });
    schedule.on_shutdown.add([this] { save_storage(); });
    players.on_leave.add([this](Player&) { save_storage(); });
    // Requests raised during one step are merged into a single save. The flag is cleared before
    // the save starts, so one raised while saving is kept for the next step.
    schedule.on_step.add([this](double) {
        if (std::exchange(force_storage_save, false)) {
            save_storage();
        }
    });
    log.action("[MOD] Ostervane [2.0] loaded");
}

// Storage.

void Ostervane::read_storage() {
    // Emptied first, because the loops below only add: on a second read, entries gone from storage
    // would otherwise linger.
    unreadable_.clear();
    aux_key_setting.clear();
    attack_blacklist.clear();
    libri_font_size.clear();
    // Hands back a map in every case, so callers need no check: an empty one stands for a key with
    // no text as well as for text that cannot be read.
    const auto read = [this](std::string_view key) {
        const std::string text = storage.get_string(key);
        if (text.empty()) {
            return Value::map();
        }
        // Text that decodes to something other than a map counts as unreadable too.
        if (std::optional<Value> table = deserialize(text); table && table->is_map()) {
            return *table;
        }
        // Kept aside, so that no save can overwrite the only copy; once, however often it is read again.
        std::string aside = fmt::format("{}_unreadable", key);
        // Stops at the first name that is free or already holds this same text. If
        // "dragons_unreadable" holds different text, "dragons_unreadable_2" is tried next, then
        // "_3".
        for (int n = 2; storage.has(aside) && storage.get_string(aside) != text; ++n) {
            aside = fmt::format("{}_unreadable_{}", key, n);
        }
        storage.set_string(aside, text);
        // Tells `save_storage` to leave this key alone for as long as its table in memory is
        // empty.
        unreadable_.insert(std::string(key));
        log.error("[ostervane] The stored table \"{}\" cannot be read; it is kept as \"{}\"", key, aside);
        return Value::map();
    };
    registry.read_dragons(read("dragons"));
    registry.read_bonded(read("bonded_dragons"));
    const Value aux_keys = read("aux_key_setting");
    for (const auto& [name, setting] : aux_keys.entries()) {
        if (const std::optional<std::string> text = setting.text()) {
            aux_key_setting[name] = *text;
        }
    }
    const Value blacklist = read("attack_blacklist");
    for (const auto& [name, listed] : blacklist.entries()) {
        // Names stored with false, or with something that is no flag, are dropped here and so
        // vanish from storage at the next save, which writes only true.
        if (listed.flag_or(false)) {
            attack_blacklist.insert(name);
        }
    }
    const Value font_sizes = read("libri_font_size");
    for (const auto& [name, size] : font_sizes.entries()) {
        if (const std::optional<double> scale = libri_scale(size)) {
            libri_font_size[name] = *scale;
        }
    }
}

void Ostervane::save_storage() {
    // An empty table is not written over a key whose text could not be read. Once the table has
    // entries it replaces that text and the mark is lifted, so a table emptied later is saved as
    // empty like any other.
    const auto write = [this](std::string_view key, const Value& table) {
        if (table.entries().empty() && unreadable_.contains(key)) {
            return;
        }
        unreadable_.erase(std::string(key));
        storage.set_string(key, serialize(table));
    };
    write("dragons", registry.dragons_value());
    write("bonded_dragons", registry.bonded_value());
    Value table = Value::map();
    for (const auto& [name, setting] : aux_key_setting) {
        table.set(name, setting);
    }
    write("aux_key_setting", table);
    table = Value::map();
    for (const std::string& name : attack_blacklist) {
        table.set(name, true);
    }
    write("attack_blacklist", table);
    table = Value::map();
    for (const auto& [name, size] : libri_font_size) {
        table.set(name, size);
    }
    write("libri_font_size", table);
}

// Completion.

void Ostervane::check_global_nodes() {
    // Keeps a role's name if such a node is registered; otherwise takes the first node in
    // `content.nodes()` that qualifies. If none does, the role keeps its unregistered name, so
    // users of it must still be ready for a failed lookup.
    const auto fill = [this](std::string& role, auto qualifies) {
        if (content.find_node(role)) {
            return;
        }
        for (const NodeDef* node : content.nodes()) {
            if (qualifies(*node)) {
                role = node->name;
                return;
            }
        }
    };
    // The name alone is not enough: a solid block with "fire" in its name is ruled out by its
    // drawtype.
    fill(global_nodes.flame, [](const NodeDef& node) {
        const bool named =
            node.name.find("flame") != std::string::npos || node.name.find("fire") != std::string::npos;
        return named && node.drawtype == DrawType::firelike;
    });
    // The colon ties the match to the start of the part after the prefix: "default:ice" fits, a
    // name ending in ":black_ice" does not.
    fill(global_nodes.ice, [](const NodeDef& node) {
        return node.name.find(":ice") != std::string::npos && node.group("slippery") > 0;
    });
}

void Ostervane::sort_biomes() {
    // The bound itself is warm: a heat point of 39 sorts as cold, 40 as warm.
    for (const Biome& biome : terrain.biomes()) {
        (biome.heat_point < cold_below ? cold_biomes : warm_biomes).push_back(biome.name);
    }
    // A rule on ground with no biomes would take any land.
    for (const auto& [kind, rule, biomes] : {std::tuple{ice_dragon, ice_rule_, &cold_biomes},
                                             std::tuple{fire_dragon, fire_rule_, &warm_biomes}}) {
        // Null when simple spawning is switched off, since no rule was registered then.
        if (!rule) {
            continue;
        }
        if (biomes->empty()) {
            framework.spawning.registered_mob_spawns.erase(std::string(kind));
        } else {
            rule->biomes = *biomes;
        }
    }
}

void Ostervane::register_spawn_rules() {
    if (!settings.flag("simple_spawning", true)) {
        return;
    }
    const int chance = settings.integer("simple_spawn_rate", default_simple_spawn_rate);
    for (const std::string_view kind : {ice_dragon, fire_dragon}) {
        // Taken by reference, because the address is kept: `sort_biomes` later writes the biomes
        // into the framework's own rule, and a copy would never reach it.
        pollimar::MobSpawnRule& rule = framework.spawning.register_mob_spawn(
            std::string(kind), {.chance = chance, .min_group = 1, .max_group = 1, .nodes = "air"});
        (kind == ice_dragon ? ice_rule_ : fire_rule_) = &rule;
    }
}

// What old worlds may hold.

void Ostervane::register_retired() {
    for (const std::string_view gone : {"ostervane:dracolily_fire", "ostervane:dracolily_ice"}) {
        content.register_alias(gone, "air");
    }
    for (const std::string_view gone :
         {"ostervane:blood_fire_dragon", "ostervane:blood_ice_dragon", "ostervane:manuscript"}) {
        content.register_alias(gone, "");
    }
    // Only the "dragon_" in the middle of the name goes; the colour at its end is carried over.
    for (const auto& [name, hex] : colors_ice) {
        content.register_alias(fmt::format("ostervane:egg_ice_dragon_{}", name),
                               fmt::format("ostervane:egg_ice_{}", name));
    }
    for (const auto& [name, hex] : colors_fire) {
        content.register_alias(fmt::format("ostervane:egg_fire_dragon_{}", name),
                               fmt::format("ostervane:egg_fire_{}", name));
    }
    objects.register_entity<Retired>("ostervane:ice_eyes");
    objects.register_entity<Retired>("ostervane:fire_eyes");

    // Registered still, so that the action below has a node to match where old worlds hold it.
    content.register_node(retired_spawn_node, {}, {.drawtype = DrawType::airlike});
    world.register_periodic_action({
        .label = "Fix Spawn Nodes",
        .nodes = std::string(retired_spawn_node),
        .interval = 10,
        .chance = 1,
        .action =
            [this](Pos pos, Node) {
                // Read before the node is replaced, so that the name is in hand whatever becomes
                // of the old metadata; it is then stored again under "mob".
                const std::string name = world.meta(pos).get_string("name");
                world.set_node(pos, pollimar::spawn_node);
                if (!name.empty()) {
                    world.meta(pos).set_string("mob", name);
                }
            },
    });
}

// Null for an unknown name. The pointer leads into `kinds_` itself, so it holds only while that
// entry stays.
const DragonKind* Ostervane::find_kind(std::string_view name) const {
    const auto found = kinds_.find(name);
    return found == kinds_.end() ? nullptr : &found->second;
}

// Drops everything up to the first colon, turns underscores into spaces and capitalises each word:
// "ostervane:fire_dragon" gives "Fire Dragon". A name without a colon is used whole.
std::string display_name(std::string_view name) {
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        name = name.substr(colon + 1);
    }
    std::string words(name);
    bool starts_word = true;
    for (char& letter : words) {
        if (letter == '_') {
            letter = ' ';
            starts_word = true;
        } else if (starts_word) {
            // The cast to unsigned char is needed because `std::toupper` is undefined for negative
            // values, which a plain char may hold for bytes outside ASCII.
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            starts_word = false;
        }
    }
    return words;
}

}  // namespace tessalune::ostervane
