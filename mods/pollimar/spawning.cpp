// What all ways of spawning share, and the items that spawn a creature.
#include "mods/pollimar/spawning.h"

#include <cctype>
#include <utility>

#include "engine/terrain/terrain.h"
#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {
namespace {

constexpr double time_units_per_day = 24000;
/// How far below the middle of the free node the creature's feet are put.
constexpr double egg_depth = 0.4;
constexpr double item_depth = 0.49;
// The box is grown by this much on every side of the spot, which makes it a little over one node
// wide.
constexpr double antispam_reach = 0.51;

std::string_view kind_of(std::string_view name) {
    // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole name is the kind.
    return name.substr(name.find(':') + 1);
}

std::string spawn_item_name(std::string_view name) {
    return fmt::format("{}:spawn_{}", name.substr(0, name.find(':')), kind_of(name));
}

std::string crystal_image(std::string_view primary, std::string_view secondary) {
    // The parentheses confine each tint to its own layer before the second is laid over the first.
    // The colors are passed without a leading #.
    return fmt::format("(pollimar_spawning_crystal_primary.png^[multiply:#{})"
                       "^(pollimar_spawning_crystal_secondary.png^[multiply:#{})",
                       primary, secondary);
}

}  // namespace

std::string display_name(std::string_view name) {
    std::string words = replace_all(kind_of(name), "_", " ");
    bool starts_word = true;
    for (char& letter : words) {
        // std::toupper and std::isalnum are undefined for most negative values, which a plain char
        // may hold.
        const auto code = static_cast<unsigned char>(letter);
        letter = starts_word ? static_cast<char>(std::toupper(code)) : letter;
        starts_word = !std::isalnum(code);
    }
    return words;
}

bool is_in_time_window(double time_of_day, double min_time, double max_time) {
    const double time = time_of_day * time_units_per_day;
    // Both bounds belong to the window. From 19000 to 5000, a time of 20000 passes by the first
    // half of the last test, 3000 by the second, and 12000 by neither.
    return min_time < max_time ? time >= min_time && time <= max_time : time >= min_time || time <= max_time;
}

// The callbacks registered here hold this, so the object must stay where it is and outlive them.
Spawning::Spawning(const Pollimar& framework) : Services(framework), framework_(framework) {
    register_marker();
    schedule.on_step.add([this](double dtime) { step(dtime); });
    if (settings.flag("pollimar_mapgen_spawning", true)) {
        terrain.on_generated.add([this](const Chunk& chunk) { mark_new_land(chunk); });
    }
    // Collected only once loading is done, so that nodes registered late are included; rules
    // around players without nodes of their own take any of these as ground.
    schedule.on_loaded.add([this] {
        for (const NodeDef* node : content.nodes()) {
            if (node->walkable && node->id != air_id && node->id != ignore_id) {
                walkable_nodes_.push_back(node->name);
            }
        }
    });
}

void Spawning::register_spawn_egg(const std::string& name, std::string_view col1, std::string_view col2,
                                  std::string inventory_image) {
    const auto place = [this, name](ItemStack& stack, Actor&, const PointedThing& pointed) {
        // Looked up at use, not at registration, so an item may be registered before its creature.
        if (!framework_.find_mob(name)) {
            return;
        }
        add_facing(name, pointed.above.center().offset(0, -egg_depth, 0), 1);
        if (!creative_mode_) {
            stack.take();
        }
    };
    // Two colors win over a given image here, while register_spawn_item lets the image win.
    const bool has_colors = !col1.empty() && !col2.empty();
    content.register_item(spawn_item_name(name), {.description = "Spawn " + display_name(name),
                                                  .inventory_image = has_colors ? crystal_image(col1, col2)
                                                                                : std::move(inventory_image),
                                                  .on_place = place});
}

void Spawning::register_spawn_item(const std::string& name, SpawnItem spawn) {
    ItemDef& item = spawn.item;
    if (item.description.empty()) {
        item.description = "Spawn " + display_name(name);
    }
    if (item.inventory_image.empty() && !spawn.col1.empty() && !spawn.col2.empty()) {
        item.inventory_image = crystal_image(spawn.col1, spawn.col2);
    }
    // The flags are copied because spawn ends with this call, while the closure lives on in the
    // registered item.
    item.on_place = [this, name, antispam = spawn.antispam, always_used_up = spawn.consume_in_creative](
                        ItemStack& stack, Actor& placer, const PointedThing& pointed) {
        if (!framework_.find_mob(name) || world.is_protected(pointed.above, placer.player_name())) {
            return;
        }
        const Vec3 pos = pointed.above.center().offset(0, -item_depth, 0);
        if (antispam && count_kind(objects.in_box(Box{pos, pos}.grown(antispam_reach)), name) > 0) {
            return;
        }
        add_facing(name, pos, 0);
        // Creative mode is asked for the player placing the item, whereas eggs follow the setting
        // read at construction.
        if (always_used_up || !actions.is_creative(placer.player_name())) {
            stack.take();
        }
    };
    content.register_item(spawn_item_name(name), std::move(item));
}

// Callbacks under one name add up and run in order of registration.
void Spawning::register_on_spawn(const std::string& name, OnSpawn callback) {
    registered_on_spawns_[name].push_back(std::move(callback));
}

int Spawning::count_kind(const std::vector<ObjectRef>& found, std::string_view name) {
    return static_cast<int>(std::ranges::count(
        found, name, [](const ObjectRef& object) { return std::string_view(object->entity_name()); }));
}

ObjectRef Spawning::add_creature(std::string_view name, Vec3 pos) {
    // A marker holds just a name, which need not be registered when it hatches; the caller then
    // gets an empty reference.
    return objects.is_registered(name) ? objects.add_entity(name, pos) : ObjectRef{};
}

void Spawning::add_facing(std::string_view name, Vec3 pos, int least_yaw) {
    if (auto* creature = add_creature(name, pos).as<Creature>()) {
        creature->last_yaw = random.integer(least_yaw, 6);
        creature->set_yaw(creature->last_yaw);
    }
}

void Spawning::run_on_spawns(const ObjectRef& spawned, Pos pos) {
    auto* creature = spawned.as<Creature>();
    if (!creature) {
        return;
    }
    const auto callbacks = registered_on_spawns_.find(creature->entity_name());
    if (callbacks == registered_on_spawns_.end()) {
        return;
    }
    for (const OnSpawn& callback : callbacks->second) {
        // An earlier callback may have removed the creature. Callbacks must not register another
        // for the same name, as that could move the list being walked.
        if (!creature->is_removed()) {
            callback(*creature, pos);
        }
    }
}

}  // namespace tessalune::pollimar
