// The animals: farm animals, pets, wild animals and birds on the creature framework.
//
// Every animal is an Animal (animal.h): a creature whose hooks call the shared operations there, and whose
// utility stack is made of the package's utilities (behaviors.h). A kind registers itself like this:
//
//     package.register_animal<Cow>("ferrowen:cow", {.max_health = 20, ...}, {.flee_puncher = true, ...});
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/ferrowen/animal.h"
#include "mods/pollimar/pollimar.h"

namespace tessalune {
struct Biome;
}

namespace tessalune::player_api {
class PlayerApi;
}

namespace tessalune::ferrowen {

/// A set of biomes, chosen by name, ground and climate once all packages have registered theirs.
struct BiomeGroup {
    /// Texts that the biome's name and the name of its top node must contain; "" matches all.
    std::string name_kw, turf_kw;
    double min_heat = 0, max_heat = 100;
    double min_humidity = 0, max_humidity = 100;
    /// Bounds on the biome's lower and upper height limits.
    std::optional<int> min_height, max_height;
    /// Filled in once, when start-up completes.
    std::vector<std::string> biomes;
};

/// The shared entries of utility stacks.
struct GlobalUtils {
    /// Follows a player who holds its food, or who leads it.
    pollimar::UtilityEntry basic_follow;
    /// Flees from whoever punched it last.
    pollimar::UtilityEntry basic_flee;
};

class Ferrowen : public Package {
public:
    explicit Ferrowen(const Services& services);

    /// The kind is made as `T(framework, def, package, animal)`. Both definitions may be edited until
    /// start-up completes.
    template <class T>
    pollimar::MobDef& register_animal(const std::string& name, pollimar::MobDef def, AnimalDef animal) {
        const AnimalDef& stored = animal_defs_[name] = std::move(animal);
        return framework.register_mob<T>(name, std::move(def), std::ref(*this), std::cref(stored));
    }
    const AnimalDef* find_animal(std::string_view name) const;

    /// An entity of the old name that turns, as it wakes, into a creature of the new one with its state.
    void alias_mob(const std::string& old_name, const std::string& new_name);
    /// Registering a name again replaces the group.
    void register_biome_group(const std::string& name, BiomeGroup group);

    /// Writes both stored tables.
    void save_storage();
    /// The animation of a player's own model; nothing without a player model package.
    void set_player_animation(Player& player, std::string_view name, double speed = 30);

    /// "float" rises in the box; "splash" bursts from the position.
    void particle_spawner(Vec3 pos, const std::string& texture, std::string_view kind = "float",
                          std::optional<Vec3> min = {}, std::optional<Vec3> max = {});

    pollimar::Pollimar& framework;
    /// Null without the player model package.
    player_api::PlayerApi* const player_api;

    /// Read from the package's storage and written back to it.
    Value spawn_points = Value::map();
    /// Player name to the font scale of the guide book.
    Value libri_font_size = Value::map();
    /// Each online player's active tamed pets.
    std::map<std::string, std::vector<ObjectRef>, std::less<>> pets;
    /// Between 4500 and 19500 on the day's scale of 24000, within ten seconds.
    bool is_day = true;

    static constexpr std::array<std::string_view, 15> animals = {
        "ferrowen:bat", "ferrowen:bird",  "ferrowen:cat",    "ferrowen:chicken",       "ferrowen:cow",
        "ferrowen:fox", "ferrowen:frog",  "ferrowen:horse",  "ferrowen:owl",           "ferrowen:pig",
        "ferrowen:rat", "ferrowen:sheep", "ferrowen:turkey", "ferrowen:tropical_fish", "ferrowen:wolf",
    };

    /// Every walkable node but air and ignore, once start-up completes.
    std::vector<std::string> walkable_nodes;
    std::map<std::string, BiomeGroup, std::less<>> registered_biome_groups;
    GlobalUtils global_utils;
    /// By animal; empty while spawning is off.
    std::map<std::string, const pollimar::AbmSpawnRule*, std::less<>> spawn_rules;

    /// The lasso's hooks, which its part fills in: at activation, and at every step.
    std::function<void(Animal&)> initialize_lasso, update_lasso_effects;
    /// Player name to the animal that the player leads. Led animals write their entries at every step.
    std::map<std::string, ObjectRef, std::less<>> using_lasso;

private:
    void read_storage();
    void check_day();
    void register_biome_groups();
    void build_biome_groups();
    void assist_owners(Entity& punched, const Punch& punch);
    void convert_vantrel_items();

    std::map<std::string, AnimalDef, std::less<>> animal_defs_;
};

/// "ferrowen:tropical_fish" gives "Tropical Fish", and "bat" "Bat".
std::string correct_name(std::string_view name);
/// Nothing for an empty list.
std::optional<Vec3> get_average_pos(const std::vector<Vec3>& positions);

/// Whether a biome belongs to the group, by its name, top node, climate and heights.
bool fits_biome_group(const BiomeGroup& group, const Biome& biome);

}  // namespace tessalune::ferrowen
