/*
 * Sets up the animal package and keeps the state its parts share: pets by player, biome groups,
 * walkable nodes, the day flag and two stored tables. The constructor reads storage, hooks saving
 * to a timer, shutdown and player departure, then hands itself to the registration functions of
 * the animals, items and guide. Work that needs the complete content, such as sorting biomes into
 * groups, waits for the loaded hook. After that, control returns through callbacks: a day check
 * that reschedules itself, and a punch hook that gives pets a target. The free functions at the
 * end match biomes, turn entity names into titles and average positions.
 */
#include "mods/ferrowen/ferrowen.h"

#include <cctype>

#include "engine/terrain/terrain.h"
#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/gear.h"
#include "mods/ferrowen/guide.h"
#include "mods/ferrowen/items.h"
#include "mods/ferrowen/mobs/mobs.h"
#include "mods/ferrowen/mobs/wild.h"
#include "mods/ferrowen/spawning.h"
#include "mods/player_api/player_api.h"

namespace tessalune::ferrowen {
namespace {

constexpr double day_check_seconds = 10;
constexpr double save_seconds = 120;
constexpr double day_starts = 4500, day_ends = 19500;
constexpr double time_units_per_day = 24000;

/// The mob framework's items, and this package's in their place.
constexpr std::pair<std::string_view, std::string_view> vantrel_items[] = {
    {"mobs:leather", "ferrowen:leather"},  {"mobs:meat_raw", "ferrowen:beef_raw"},
    {"mobs:meat", "ferrowen:beef_cooked"}, {"mobs:lasso", "ferrowen:lasso"},
    {"mobs:net", "ferrowen:net"},          {"mobs:shears", "ferrowen:shears"},
    {"mobs:saddle", "ferrowen:saddle"},    {"mobs:nametag", "ferrowen:nametag"},
};

/// Stands in a world for a creature under a retired name, and gives way to the current one.
class RetiredName : public Entity {
public:
    explicit RetiredName(std::string new_name) : new_name_(std::move(new_name)) {}

    // The position is copied before the old entity is removed, and the saved state is passed on
    // unread, so the successor appears in the same spot with what the old creature had stored.
    void on_activate(const Value& state, double /*seconds_away*/) override {
        const Vec3 pos = position();
        remove();
        habitat().add_entity(new_name_, pos, state);
    }

private:
    std::string new_name_;
};

// Missing, undecodable and non-map contents all come back as an empty map, so callers can look up
// and set entries without checking the kind first.
Value read_table(const Metadata& storage, std::string_view key) {
    const std::optional<Value> table = deserialize(storage.get_string(key));
    return table && table->is_map() ? *table : Value::map();
}

}  // namespace

Ferrowen::Ferrowen(const Services& services)
    : Package(services),
      framework(packages.get<pollimar::Pollimar>()),
      player_api(packages.find<player_api::PlayerApi>()) {
    // Reading comes before any save is hooked up: a save that ran first would overwrite the stored
    // tables with the empty maps these members start with.
    read_storage();
    schedule.every(save_seconds, [this] { save_storage(); });
    schedule.on_shutdown.add([this] { save_storage(); });
    // Indexing alone creates the empty list, so a player has an entry from joining until leaving,
    // even without a pet.
    players.on_join.add([this](Player& player) { pets[player.player_name()]; });
    players.on_leave.add([this](Player& player) {
        pets.erase(player.player_name());
        save_storage();
    });

    // The direct call sets the flag before the registrations below and starts the chain of timers,
    // in which each check schedules the next.
    check_day();

    register_biome_groups();
    // Other packages may register nodes and biomes after this constructor, so both lists are taken
    // from the finished content. The guide's pages copy the groups' biomes in a callback on this
    // same hook and need the groups filled by then.
    schedule.on_loaded.add([this] {
        for (const NodeDef* node : content.nodes()) {
            if (node->walkable && node->id != air_id && node->id != ignore_id) {
                walkable_nodes.push_back(node->name);
            }
        }
        build_biome_groups();
    });

    register_behaviors(*this);
    register_crop_group(*this);
    register_items(*this);
    register_lasso(*this);
    register_capture(*this);
    register_farm_animals(*this);
    register_cat(*this);
    register_horse(*this);
    register_wolf(*this);
    register_wild_animals(*this);
    register_recipes(*this);
    // Turning the setting off skips just the rules; the animals, their items and their guide pages
    // are registered either way.
    if (settings.flag("spawn_mobs", true)) {
        register_spawn_rules(*this);
    }
    register_guide(*this);

    objects.on_entity_punched.add(
        [this](Entity& punched, const Punch& punch) { assist_owners(punched, punch); });
    if (settings.flag("convert_vantrel_items", false)) {
        convert_vantrel_items();
    }
}

// The pointer leads into a std::map, whose elements stay put as others are added. register_animal
// relies on the same when it passes the stored definition on by reference.
const AnimalDef* Ferrowen::find_animal(std::string_view name) const {
    const auto found = animal_defs_.find(name);
    return found == animal_defs_.end() ? nullptr : &found->second;
}

void Ferrowen::read_storage() {
    spawn_points = read_table(storage, "spawn_points");
    libri_font_size = read_table(storage, "libri_font_size");
}

void Ferrowen::save_storage() {
    storage.set_string("spawn_points", serialize(spawn_points));
    storage.set_string("libri_font_size", serialize(libri_font_size));
}

void Ferrowen::check_day() {
    // The clock's fraction of a day becomes units: 0.5 gives 12000, which is day, and 0.85 gives
    // 20400, which is night. Both bounds are exclusive.
    const double time = clock.time_of_day() * time_units_per_day;
    is_day = time > day_starts && time < day_ends;
    schedule.after(day_check_seconds, [this] { check_day(); });
}

void Ferrowen::assist_owners(Entity& punched, const Punch& punch) {
    const auto* mob = dynamic_cast<const Mob*>(&punched);
    // What remains is a player's punch on a living mob of another framework; animals built on
    // pollimar never become a pet's target through here.
    if (!mob || mob->framework() == Mob::Framework::pollimar || punched.is_removed() ||
        !punch.puncher.is_player()) {
        return;
    }
    const auto found = pets.find(punch.puncher.player_name());
    if (found == pets.end()) {
        return;
    }
    for (const ObjectRef& pet : found->second) {
        // A reference that no longer yields an Animal is passed over, not dropped from the list. A
        // later punch replaces the target set by an earlier one.
        if (auto* animal = pet.as<Animal>(); animal && animal->animal.assist_owner) {
            animal->owner_target = punched.ref();
        }
    }
}

void Ferrowen::convert_vantrel_items() {
    for (const auto& [old_name, new_name] : vantrel_items) {
        content.force_alias(old_name, new_name);
    }
}

void Ferrowen::alias_mob(const std::string& old_name, const std::string& new_name) {
    objects.register_entity<RetiredName>(old_name, new_name);
}

void Ferrowen::set_player_animation(Player& player, std::string_view name, double speed) {
    if (player_api) {
        player_api->set_animation(player, name, speed);
    }
}

void Ferrowen::particle_spawner(Vec3 pos, const std::string& texture, std::string_view kind,
                                std::optional<Vec3> min, std::optional<Vec3> max) {
    // The box arguments have no effect on a splash. Any other kind, known or not, falls through to
    // the rising particles below.
    if (kind == "splash") {
        effects.add_particles({
            .amount = 6,
            .time = 0.25,
            .pos = {pos.offset(-7 / 16.0, 0.6, -7 / 16.0), pos.offset(7 / 16.0, 0.6, 7 / 16.0)},
            .velocity = {{-1, 2, -1}, {1, 5, 1}},
            .acceleration = Vec3{0, -9.81, 0},
            .size = {2, 4},
            .collides = true,
            .texture = texture,
        });
        return;
    }
    // Without a given box the particles start up to two units from the position on each axis. At
    // 0.2 to 0.25 upwards for at most one second, they climb no more than a quarter unit.
    effects.add_particles({
        .amount = 16,
        .time = 0.25,
        .pos = {min.value_or(pos.offset(-2, -2, -2)), max.value_or(pos.offset(2, 2, 2))},
        .velocity = {{0, 0.2, 0}, {0, 0.25, 0}},
        .lifetime = {0.75, 1},
        .size = 4,
        .glow = 1,
        .texture = texture,
    });
}

// Biome groups.

void Ferrowen::register_biome_group(const std::string& name, BiomeGroup group) {
    // build_biome_groups appends without looking for duplicates, so a group has to start empty. It
    // runs once, at start-up, and a group registered later keeps an empty list.
    group.biomes.clear();
    registered_biome_groups[name] = std::move(group);
}

void Ferrowen::register_biome_groups() {
    // Groups may overlap. A biome with a grass top, heat 60 and humidity 40 lands in temperate,
    // urban and grassland, and in common too if its lower limit is at least 1.
    register_biome_group("temperate",
                         {.turf_kw = "grass", .min_heat = 45, .max_heat = 70, .max_humidity = 50});
    register_biome_group("urban", {.turf_kw = "grass"});
    register_biome_group("grassland",
                         {.turf_kw = "grass", .min_heat = 45, .max_heat = 90, .max_humidity = 80});
    register_biome_group("boreal", {.turf_kw = "litter", .min_heat = 10, .max_heat = 55, .max_humidity = 80});
    register_biome_group("ocean", {.name_kw = "ocean", .max_height = 0});
    register_biome_group("swamp", {.min_heat = 55,
                                   .max_heat = 90,
                                   .min_humidity = 55,
                                   .max_humidity = 90,
                                   .min_height = -20,
                                   .max_height = 10});
    register_biome_group(
        "tropical",
        {.turf_kw = "litter", .min_heat = 70, .max_heat = 90, .min_humidity = 65, .max_humidity = 90});
    register_biome_group("cave", {.name_kw = "under", .max_height = 5});
    register_biome_group(
        "common", {.min_heat = 25, .max_heat = 75, .min_humidity = 20, .max_humidity = 80, .min_height = 1});
}

void Ferrowen::build_biome_groups() {
    for (const Biome& biome : terrain.biomes()) {
        for (auto& [name, group] : registered_biome_groups) {
            if (fits_biome_group(group, biome)) {
                group.biomes.push_back(biome.name);
            }
        }
    }
}

// Keywords match anywhere in the text, case included, and climate bounds are inclusive. A biome
// without a top node fits no group. The whole height range must lie inside the bounds: for the
// swamp, -5 to 8 fits and -5 to 12 does not.
bool fits_biome_group(const BiomeGroup& group, const Biome& biome) {
    // A biome without height limits reaches to the world's, and so fails every bound but a generous one.
    return biome.name.find(group.name_kw) != std::string::npos && !biome.top.node.empty() &&
           biome.top.node.find(group.turf_kw) != std::string::npos && biome.heat_point >= group.min_heat &&
           biome.heat_point <= group.max_heat && biome.humidity_point >= group.min_humidity &&
           biome.humidity_point <= group.max_humidity &&
           (!group.min_height || biome.y_min >= *group.min_height) &&
           (!group.max_height || biome.y_max <= *group.max_height);
}

// Small operations.

std::string correct_name(std::string_view name) {
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        // Keeps what stands between the first colon and the second, if there is one: "a:b:c" gives
        // "b".
        name = name.substr(colon + 1);
        name = name.substr(0, name.find(':'));
    }
    std::string text(name);
    bool starts_word = true;
    for (char& letter : text) {
        // The character functions are undefined for negative values, which a plain char may hold,
        // hence the cast.
        const auto code = static_cast<unsigned char>(letter);
        if (starts_word && std::islower(code)) {
            letter = static_cast<char>(std::toupper(code));
        }
        // Judged by the character as it was read, so an underscore starts a new word although it
        // is turned into a space just after. Digits count as part of a word.
        starts_word = !std::isalnum(code);
        if (letter == '_') {
            letter = ' ';
        }
    }
    return text;
}

std::optional<Vec3> get_average_pos(const std::vector<Vec3>& positions) {
    // Leaving early also avoids a division by zero below.
    if (positions.empty()) {
        return std::nullopt;
    }
    Vec3 sum;
    for (const Vec3 pos : positions) {
        sum += pos;
    }
    return sum / static_cast<double>(positions.size());
}

}  // namespace tessalune::ferrowen
