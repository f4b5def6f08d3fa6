/*
 * Turns one table of animals into spawn rules of the pollimar framework and gives a newly spawned
 * song bird a home. Registration walks the table, settles each chance from the package's settings,
 * hands the rule to the framework and keeps a pointer to the stored copy. Through those pointers a
 * hook on on_loaded later appends the biomes, so a rule's biome list is complete only after that
 * hook has run. The habitat lookup reads the same table directly and therefore answers even when
 * nothing has been registered.
 */
#include "mods/ferrowen/spawning.h"

#include <variant>

#include "mods/ferrowen/ferrowen.h"

namespace tessalune::ferrowen {
namespace {

// The node may be absent from the content, so settle_bird looks it up before searching for it or
// placing it.
constexpr std::string_view nest = "ferrowen:nest_song_bird";
constexpr int nest_search_reach = 12;

/// The base package's corals, besides anything of the group.
constexpr std::string_view corals[] = {"default:coral_brown",    "default:coral_orange",
                                       "default:coral_skeleton", "default:coral_green",
                                       "default:coral_pink",     "default:coral_cyan"};

// One row of the table. The rows are filled by position, and many neighbouring fields are plain
// ints, so a field added or moved here shifts the numbers in the rows without the compiler
// necessarily objecting.
struct Rule {
    std::string_view name;
    /// A number, or the setting that gives it.
    std::variant<int, std::string_view> chance;
    double interval;
    int min_height, max_height;
    int min_group, max_group;
    // Passed on as spawn_cap, apart from the group size: the bird comes in groups of 6 to 12 with
    // a cap of 12, the owl singly with a cap of 1.
    int cap;
    int min_light;
    NodeFilter nodes, neighbors;
    /// The biome groups whose lists it takes, in order; none for any biome.
    std::vector<std::string_view> groups;
    /// The group whose biomes the guide book shows as the animal's home.
    std::string_view habitat;
    // Stands last with a default so that rows can leave it out; only the rat's row sets it.
    bool spawn_in_nodes = false;
};

// Builds a fresh vector at each call, so callers may change or move from their rows. The chicken's
// row reads: chance from ferrowen_common_chance, interval 30, heights 0 to 1024, groups of 3 to 5,
// cap 5, light from 1, on soil next to air, in the grassland and then the tropical biomes, with
// tropical as its habitat. The strings are literals, so views of them outlive the vector.
std::vector<Rule> rules() {
    return {
        {"ferrowen:chicken",
         "ferrowen_common_chance",
         30,
         0,
         1024,
         3,
         5,
         5,
         1,
         "group:soil",
         "air",
         {"grassland", "tropical"},
         "tropical"},
        {"ferrowen:cow",
         "ferrowen_common_chance",
         30,
         0,
         1024,
         3,
         4,
         5,
         1,
         "group:soil",
         {"air", "group:grass", "group:flora"},
         {"grassland"},
         "grassland"},
        {"ferrowen:fox",
         "ferrowen_predator_chance",
         30,
         0,
         1024,
         1,
         2,
         5,
         1,
         "group:soil",
         "air",
         {"boreal"},
         "boreal"},
        {"ferrowen:horse",
         "ferrowen_common_chance",
         30,
         0,
         1024,
         3,
         4,
         5,
         1,
         "group:soil",
         {"air", "group:grass", "group:flora"},
         {"grassland"},
         "grassland"},
        {"ferrowen:rat", 2000, 60, -1, 1024, 1, 3, 5, 1, "group:crop", "air", {}, "urban", true},
        {"ferrowen:owl",
         "ferrowen_predator_chance",
         60,
         3,
         1024,
         1,
         1,
         1,
         1,
         "group:leaves",
         "air",
         {},
         "temperate"},
        {"ferrowen:pig",
         "ferrowen_common_chance",
         30,
         0,
         1024,
         2,
         3,
         5,
         1,
         "group:soil",
         "air",
         {"temperate", "boreal"},
         "temperate"},
        {"ferrowen:sheep",
         "ferrowen_common_chance",
         30,
         0,
         1024,
         3,
         6,
         5,
         1,
         "group:soil",
         {"air", "group:grass", "group:flora"},
         {"grassland"},
         "grassland"},
        {"ferrowen:turkey",
         "ferrowen_common_chance",
         30,
         0,
         1024,
         3,
         4,
         5,
         1,
         "group:soil",
         "air",
         {"boreal"},
         "boreal"},
        {"ferrowen:wolf",
         "ferrowen_predator_chance",
         30,
         0,
         1024,
         2,
         3,
         5,
         1,
         "group:soil",
         "air",
         {"boreal"},
         "boreal"},
        {"ferrowen:bat",
         "ferrowen_ambient_chance",
         30,
         -31000,
         1,
         3,
         5,
         6,
         0,
         "group:stone",
         "air",
         {},
         "cave"},
        {"ferrowen:bird",
         "ferrowen_ambient_chance",
         60,
         1,
         1024,
         6,
         12,
         12,
         0,
         "group:leaves",
         "group:leaves",
         {},
         "temperate"},
        {"ferrowen:frog",
         "ferrowen_ambient_chance",
         60,
         -1,
         8,
         2,
         4,
         5,
         0,
         "group:soil",
         "group:water",
         {"swamp", "tropical"},
         "swamp"},
        {"ferrowen:tropical_fish",
         "ferrowen_ambient_chance",
         30,
         -128,
         1,
         6,
         12,
         5,
         1,
         "group:water",
         "group:coral",
         {},
         "ocean"},
    };
}

/// Not spawned by any rule, yet at home somewhere.
constexpr std::pair<std::string_view, std::string_view> ruleless_habitats[] = {{"ferrowen:cat", "urban"}};

// A plain number is used as it stands. A setting falls back to 20000, 6000 or 30000 according to
// its key, the last being for any key not named here, such as ferrowen_predator_chance.
int chance_of(const Ferrowen& package, const std::variant<int, std::string_view>& chance) {
    if (const int* fixed = std::get_if<int>(&chance)) {
        return *fixed;
    }
    const std::string_view key = std::get<std::string_view>(chance);
    const double fallback = key == "ferrowen_common_chance"    ? 20000
                            : key == "ferrowen_ambient_chance" ? 6000
                                                               : 30000;
    // The setting is rounded and then raised to at least 1, so a configured 0 or a negative number
    // becomes 1.
    return std::max(1, round_to_int(package.settings.number(key, fallback)));
}

/// The song bird's home: a nest near where it came, or a new one.
void settle_bird(Ferrowen& package, pollimar::Creature& creature, Pos pos) {
    // The hook hands over a general Creature, while home_position belongs to Animal; anything else
    // is left as it is.
    auto* bird = dynamic_cast<Animal*>(&creature);
    if (!bird) {
        return;
    }
    World& world = package.world;
    const bool has_nests = package.content.find_node(nest) != nullptr;
    std::optional<Pos> home;
    if (has_nests) {
        // An existing nest comes first, so birds that spawn near one another can share it instead
        // of each adding their own. Only nests with air above them count.
        const std::vector<Pos> nests =
            world.find_nodes_under_air(Area::around(pos, nest_search_reach), std::string(nest));
        if (!nests.empty()) {
            home = nests.front();
        }
    }
    // Without a nest in reach, the spawn position itself becomes the home if it is free. The
    // leaves are searched only when it is taken, so no block is replaced there.
    if (!home && world.node(pos).id() == air_id) {
        home = pos;
    } else if (!home) {
        // The box is lopsided, 3 nodes down but 7 up. For a bird at height 10 it spans 7 to 17,
        // and a leaf found at 12 gives a home at 13, which is air because the search asks for it.
        const std::vector<Pos> leaves =
            world.find_nodes_under_air({pos.offset(-3, -3, -3), pos.offset(3, 7, 3)}, "group:leaves");
        if (!leaves.empty()) {
            home = leaves.front().above();
        }
    }
    if (!home) {
        return;
    }
    // A home that is already a nest is not set again. Where the content has no nest node, the bird
    // still gets its home position, only without a block to mark it.
    if (has_nests && !world.node(*home).is(nest)) {
        world.set_node(*home, nest);
    }
    // The live field takes the centre of the node, while the animal's memory takes the node
    // position itself.
    bird->home_position = home->center();
    bird->memorize("home_position", *home);
}

}  // namespace

std::string_view habitat_of(std::string_view animal) {
    // Filled on the first call and kept. The keys and values view string literals, so they stay
    // valid after the temporary rules are gone, and so does the view that is returned.
    static const std::map<std::string_view, std::string_view> habitats = [] {
        std::map<std::string_view, std::string_view> found(std::begin(ruleless_habitats),
                                                           std::end(ruleless_habitats));
        for (const Rule& rule : rules()) {
            // emplace leaves an existing key alone, so an entry from ruleless_habitats would win
            // over a rule of the same name.
            found.emplace(rule.name, rule.habitat);
        }
        return found;
    }();
    const auto found = habitats.find(animal);
    return found == habitats.end() ? std::string_view() : found->second;
}

void register_spawn_rules(Ferrowen& package) {
    pollimar::Spawning& spawning = package.framework.spawning;
    // Pairs each stored rule with the groups it still waits for. The hook writes through these
    // pointers after this function has returned, so the framework's rules must keep their
    // addresses.
    std::vector<std::pair<pollimar::AbmSpawnRule*, std::vector<std::string_view>>> lists;
    for (Rule& rule : rules()) {
        NodeFilter neighbors = rule.neighbors;
        // The fish's filter starts with group:coral. The corals are added by name as well, so that
        // those outside the group count too, and names the content does not know are left out.
        if (rule.name == "ferrowen:tropical_fish") {
            for (const std::string_view coral : corals) {
                if (package.content.find_node(coral)) {
                    neighbors.names.emplace_back(coral);
                }
            }
        }
        pollimar::AbmSpawnRule& stored =
            spawning.register_abm_spawn(std::string(rule.name), {
                                                                    .chance = chance_of(package, rule.chance),
                                                                    .interval = rule.interval,
                                                                    .min_height = rule.min_height,
                                                                    .max_height = rule.max_height,
                                                                    .min_light = rule.min_light,
                                                                    .max_light = 15,
                                                                    .min_group = rule.min_group,
                                                                    .max_group = rule.max_group,
                                                                    .nodes = rule.nodes,
                                                                    .neighbors = std::move(neighbors),
                                                                    .spawn_in_nodes = rule.spawn_in_nodes,
                                                                    .spawn_cap = rule.cap,
                                                                });
        package.spawn_rules[std::string(rule.name)] = &stored;
        // A rule without groups, such as the owl's, stays out of the list and keeps its empty
        // biome list.
        if (!rule.groups.empty()) {
            lists.emplace_back(&stored, rule.groups);
        }
    }
    // The biome groups are filled by then: their hook was added first.
    package.schedule.on_loaded.add([&package, lists = std::move(lists)] {
        // Biomes are appended group by group in the order of the row: the chicken gets the
        // grassland list first and the tropical one behind it. A group that is not registered adds
        // nothing.
        for (const auto& [rule, groups] : lists) {
            for (const std::string_view group : groups) {
                const auto found = package.registered_biome_groups.find(group);
                if (found != package.registered_biome_groups.end()) {
                    const std::vector<std::string>& biomes = found->second.biomes;
                    rule->biomes.insert(rule->biomes.end(), biomes.begin(), biomes.end());
                }
            }
        }
    });
    spawning.register_on_spawn(
        "ferrowen:bird", [&package](pollimar::Creature& bird, Pos pos) { settle_bird(package, bird, pos); });
}

}  // namespace tessalune::ferrowen
