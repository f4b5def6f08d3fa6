// How villagers come into the world: the spawner chooses a villager's job and workplace for its building,
// adds it, gives it its life and hands it the building's places. The spawn egg "NPC Spawner" does the same
// by hand for the room around the spot where it is placed, and the workplace marker tells a scan which kind
// of building a workplace belongs to.
//
//     AreaInfo area = spawner.scan_area_for_spawn(low, high, "ann", egg_pos);
//     const OccupationChoice job = spawner.determine_npc_occupation("custom", area.node_data.workplace_type,
//     {}); spawner.spawn_npc("tarrowfold_npc:npc", egg_pos, area, {.occupation_name = job.name});
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "mods/keldrin/building_scan.h"
#include "mods/keldrin/villager.h"

namespace tessalune {
class Player;
struct Fields;
}  // namespace tessalune
namespace tessalune::village_records {
struct PlotEntry;
}  // namespace tessalune::village_records
namespace tessalune::tarrowfold {
class Tarrowfold;
}  // namespace tessalune::tarrowfold

namespace tessalune::keldrin {

class Keldrin;

/// The values of a spawned villager's record.
namespace spawn_data {
namespace status {
constexpr int dead = 0;
constexpr int alive = 1;
}  // namespace status
namespace age {
constexpr std::string_view adult = "adult";
constexpr std::string_view child = "child";
}  // namespace age
}  // namespace spawn_data

/// One villager that a spawner brought into a building, in spawn order.
struct SpawnedNpc {
    /// `spawn_data::status::alive` when written; nothing writes `dead`.
    int status = spawn_data::status::alive;
    /// The entity's registered name, not the villager's own.
    std::string name;
    std::string id;
    std::string gender;
    std::string age;
    std::string occupation;
    std::optional<Vec3> workplace;
    /// The world's day count when it came.
    int born_day = 0;
};

/// The extent of a scanned box: on each axis the larger corner less the smaller one.
struct PlotInfo {
    int xsize = 0, ysize = 0, zsize = 0;
    Pos start_pos, end_pos;
};

/// The building or box that a villager is spawned for.
struct AreaInfo {
    /// "custom" for a box that the egg scanned.
    std::string building_type;
    std::optional<PlotInfo> plot_info;
    std::optional<Entrance> entrance;
    std::optional<NodeData> node_data;
    std::vector<SpawnedNpc> npcs;
    NpcStats npc_stats;
    /// A building's planned and spawned villagers; without them (a spawn by hand) no count limits.
    std::optional<int> npc_count, spawned_npc_count;
};

/// A job, and the workplace of the list that it goes with, by its position in the list.
struct OccupationChoice {
    std::string name;
    std::optional<std::size_t> workplace;

    bool operator==(const OccupationChoice&) const = default;
};

enum class SpawnOutcome {
    spawned,
    /// The building has all its villagers.
    full,
    /// No villager came into being.
    failed,
};

class Spawner {
public:
    static constexpr std::string_view plot_marker_name = "tarrowfold:plotmarker";
    /// The label of the periodic action that turns village plot markers into spawners.
    static constexpr std::string_view replace_label =
        "Replace tarrowfold:plotmarker with Keldrin auto spawners";
    /// Whose markers lie this far around a plot marker have their workplaces offered to its villagers.
    static constexpr int nearby_plotmarker_radius = 40;
    /// The restore commands' largest box: a larger one would stall the server's search.
    static constexpr int max_restore_radius = 100;
    static constexpr int max_restore_height = 20;
    /// The reach of "restore_plotmarkers" up and down.
    static constexpr int restore_plotmarkers_height = 5;

    /// The egg's search box, from its form; what it does not read as a number is the default.
    static constexpr int default_radius = 20;
    static constexpr int default_height = 2;
    /// A larger box would take the server too long to search.
    static constexpr int max_radius = 40;
    static constexpr int max_height = 10;
    /// The longest building type that a workplace marker keeps.
    static constexpr std::size_t max_building_type_length = 64;

    explicit Spawner(Keldrin& keldrin) : keldrin_(keldrin) {}

    /// The buildings whose plot markers become spawners, in the order that the egg's form offers them.
    const std::vector<std::string> tarrowfold_supported_building_types = {"house", "farm_full", "farm_tiny",
                                                                          "hut", "lumberjack"};
    bool replace_activated = true;
    /// The longest wait in whole seconds between a plot marker's villagers.
    int spawn_delay = 10;

    /// The usable nodes of the box between the corners, in any order, and its way in. The way out is sought
    /// toward the first village plot marker under air in the box, else `spawn_pos`, else `start_pos`.
    AreaInfo scan_area_for_spawn(Pos start_pos, Pos end_pos, std::string_view player_name,
                                 std::optional<Pos> spawn_pos = {}) const;

    /// The job of the next villager of a building of the type, with these workplaces (neighbours' among
    /// them) and these villagers.
    OccupationChoice determine_npc_occupation(std::string_view building_type,
                                              const std::vector<WorkplaceEntry>& workplaces,
                                              const std::vector<SpawnedNpc>& npcs) const;

    /// Adds a villager one node above `pos`, gives it its life and its places, and counts it in `area`.
    /// `spawned`, if given, receives it.
    SpawnOutcome spawn_npc(std::string_view entity_name, Pos pos, AreaInfo& area, const NpcInfo& info,
                           ObjectRef* spawned = nullptr) const;

    /// Gives a villager its home, its doors, its bed and room, its seats, furnaces and chests and the
    /// workplace marked with its job. Ownership lives in the nodes, so a later villager of the building
    /// finds what an earlier one took.
    NodeData& assign_places(Villager& self, const std::optional<Entrance>& entrance, NodeData& node_data,
                            std::optional<Pos> pos) const;

    // The villages' own villagers, where the village generator is installed.

    /// At load: the periodic action that adapts the plot markers of inhabited buildings, the plot marker's
    /// right-click and timer, and the restore commands.
    void register_village_spawning(tarrowfold::Tarrowfold& villages);
    /// Plans an adapted marker's villagers, one for two beds, and starts its timer.
    void calculate_npc_spawning_on_plotmarker(Pos pos);
    /// One spawn step of an adapted plot marker: one villager, then the timer again until all have come.
    void spawn_npc_on_plotmarker(std::string_view entity_name, Pos pos);
    /// Turns the marker into a spawner when its building is inhabited: what it holds, its way in, its
    /// neighbours, and the plan of its villagers.
    void adapt_tarrowfold_plotmarker(Pos pos);
    /// The building of the plot whose marker stands at `pos`, in the box from the marker across the plot
    /// and up the building's height; nothing where it holds no bed.
    std::optional<NodeData> scan_tarrowfold_building(Pos pos, const village_records::PlotEntry& plot);

    /// "restore_plotmarkers": the markers about the player are to be adapted anew. What to tell them.
    std::vector<std::string> restore_plotmarkers(Vec3 around, std::string_view param);
    /// "restore_area": frees the places and workplaces in the box about the player. What to tell them.
    std::vector<std::string> restore_area(Vec3 around, std::string_view param);

    /// The villager entity that the village plot markers spawn; empty, and they spawn none.
    void set_tarrowfold_entity_name(std::string name) { entity_name_ = std::move(name); }
    const std::string& tarrowfold_entity_name() const { return entity_name_; }

    /// The egg "NPC Spawner" for the villager entity, named after it with "_spawn_egg". At load only.
    void register_spawn_egg(const std::string& entity_name);

    /// At load: the workplace marker, and the one form handler of the egg and the marker.
    void register_workplace_marker();

    /// What the egg's "Spawn" does for the player: a villager at the spot where they placed their egg.
    void spawn_from_egg(Player& player, const Fields& fields);
    /// The workplace marker's form, for the marker that the player last clicked.
    void configure_workplace_marker(Player& player, const Fields& fields);

private:
    void show_egg_form(Player& player) const;
    void register_restore_commands();
    void show_workplace_form(Player& player, Pos pos) const;

    struct EggRecord {
        Pos pos;
        std::string entity_name;
    };

    Keldrin& keldrin_;
    /// The village generator, where it is installed.
    tarrowfold::Tarrowfold* villages_ = nullptr;
    std::string entity_name_;
    /// By player: where their egg went, and what it spawns. Not saved.
    std::map<std::string, EggRecord, std::less<>> eggs_;
    /// By player: the workplace marker whose form they have open. Not saved.
    std::map<std::string, Pos, std::less<>> markers_;
};

}  // namespace tessalune::keldrin
