// The villages' own villagers. Every ten seconds each plot marker of an inhabited building that is not yet a
// spawner is looked at: its building is scanned for what villagers use, its way in is found, and one villager
// for every two beds is planned. The marker's timer then brings them one at a time, each with its job and its
// places. All that a marker knows lives in its metadata, so it goes on after a restart where it stopped.
#include "engine/forms/form.h"
#include "engine/map/block.h"
#include "engine/objects/player.h"
#include "engine/world/node_actions.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/spawner_records.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::keldrin {

namespace {

constexpr std::string_view plot_marker = "tarrowfold:plotmarker";

/// The keys that only the server reads; the marker's hover text and its plot stay visible.
constexpr std::string_view private_keys[] = {
    "building_type",      "plot_info",         "keldrin:area_pos1",
    "keldrin:area_pos2",  "entrance",          "node_data",
    "nearby_plotmarkers", "building_pos_data", "npcs",
    "npc_stats",          "replaced",          "npc_count",
    "spawned_npc_count",
};

void set_private_value(NodeMeta& meta, std::string_view key, const Value& value) {
    meta.set_value(key, value);
    meta.mark_as_private(key);
}

/// Whether every block that the box touches is in memory: a building half in land not yet made or loaded
/// would be scanned as the part that is.
bool is_loaded_whole(const World& world, const Area& box) {
    for (int x = box.min.x; x <= box.max.x + block_size - 1; x += block_size)
        for (int y = box.min.y; y <= box.max.y + block_size - 1; y += block_size)
            for (int z = box.min.z; z <= box.max.z + block_size - 1; z += block_size)
                if (!world.is_loaded(
                        {std::min(x, box.max.x), std::min(y, box.max.y), std::min(z, box.max.z)}))
                    return false;
    return true;
}

/// Which way the building lies from its marker, by the plot's orientation toward its road: the marker
/// stands just outside one corner of the plot.
Pos building_direction(int orientation) {
    switch (orientation) {
    case 1: return {-1, 0, -1};
    case 2: return {-1, 0, 1};
    case 3: return {1, 0, 1};
    default: return {1, 0, -1};
    }
}

/// The corner of the building's box across from its marker: the plot's extents along x and z are the
/// building's in the world already, and the marker stands just outside the plot's corner on its road side.
Pos far_corner(Pos marker, const village_records::PlotEntry& plot, int height) {
    const Pos sign = building_direction(plot.o);
    return {marker.x + sign.x * plot.bsizex, marker.y + height, marker.z + sign.z * plot.bsizez};
}

}  // namespace

void Spawner::register_village_spawning(tarrowfold::Tarrowfold& villages) {
    villages_ = &villages;
    World& world = keldrin_.world;
    world.register_periodic_action({
        .label = std::string(replace_label),
        .nodes = std::string(plot_marker),
        .interval = 10,
        .chance = 1,
        .catch_up = true,
        .action =
            [this](Pos pos, Node) {
                const NodeMeta* meta = keldrin_.world.find_meta(pos);
                if (meta && meta->get_string("replaced") == "true")
                    return;
                if (replace_activated)
                    adapt_tarrowfold_plotmarker(pos);
            },
    });

    // Players and villagers walk through the marker; it still opens the plot's form, and the village still
    // keeps it from being dug.
    NodeDef& marker = keldrin_.content.edit_node(plot_marker);
    marker.walkable = false;
    marker.on_rightclick = [this](Pos pos, Node, Actor& clicker, ItemStack&, const PointedThing&) {
        if (const NodeMeta* meta = keldrin_.world.find_meta(pos)) {
            const Log& log = keldrin_.engine.log.engine();
            log.info("NPCs: {}", meta->get_string("npcs"));
            log.info("Node data: {}", meta->get_string("node_data"));
        }
        if (villages_->plotmarker_formspec)
            villages_->plotmarker_formspec(pos, {}, Fields{}, clicker);
    };
    marker.on_timer = [this](Pos pos, double) {
        if (!entity_name_.empty())
            spawn_npc_on_plotmarker(entity_name_, pos);
        // The spawn step starts the timer again while villagers are still to come.
        return false;
    };

    register_restore_commands();
}

void Spawner::adapt_tarrowfold_plotmarker(Pos pos) {
    World& world = keldrin_.world;
    const KeldrinLog& log = keldrin_.engine.log;
    const BuildingScan& scan = keldrin_.building_scan;
    std::string village_id, infotext;
    int plot_nr = 0;
    if (const NodeMeta* found = world.find_meta(pos)) {
        village_id = found->get_string("village_id");
        plot_nr = found->get_int("plot_nr");
        infotext = found->get_string("infotext");
    }
    if (village_id.empty() || plot_nr == 0)
        return;
    // One lookup of the building, which is all that a marker of another type costs at every run.
    const std::optional<tarrowfold::PlotAndBuilding> live =
        villages_->get_plot_and_building_data(village_id, plot_nr);
    if (!live)
        return;
    const std::string& building_type = live->building_data.row.typ;
    if (std::find(tarrowfold_supported_building_types.begin(), tarrowfold_supported_building_types.end(),
                  building_type) == tarrowfold_supported_building_types.end())
        return;

    // Looked at again at the next run, once the whole building is there.
    if (!is_loaded_whole(world,
                         Area::between(pos, far_corner(pos, live->bpos, live->building_data.data.ysize()))))
        return;

    log.write(KeldrinLog::INFO, "Replacing tarrowfold:plotmarker at {}", pos);
    NodeMeta& meta = world.meta(pos);
    meta.set_string("village_id", village_id);
    meta.set_int("plot_nr", plot_nr);
    meta.set_string("infotext", infotext);
    meta.set_string("building_type", building_type);
    // The village keeps the height with the plot, and saves it with its table.
    village_records::PlotEntry& plot = live->bpos;
    plot.ysize = live->building_data.data.ysize();
    const Value plot_value = village_records::plot_to_value(plot);
    meta.set_value("plot_info", plot_value);

    // The plot's own workplaces and its neighbours' first, so that the scan hands them out already.
    meta.set_value("nearby_plotmarkers",
                   to_value(scan.find_plotmarkers(pos, nearby_plotmarker_radius, true)));
    meta.set_value("building_pos_data", plot_value);

    const std::optional<NodeData> node_data = scan_tarrowfold_building(pos, plot);
    if (!node_data) {
        log.write(KeldrinLog::ERROR, "Unable to find usable nodes in building.");
        return;
    }
    const std::optional<Entrance> entrance = scan.find_building_entrance(node_data->bed_type, pos);
    if (entrance)
        log.write(KeldrinLog::INFO, "Found building entrance at: {}", entrance->door);
    else
        log.write(KeldrinLog::ERROR, "Unable to find building entrance!");

    NodeMeta& written = world.meta(pos);
    written.set_value("entrance", entrance ? to_value(*entrance) : Value());
    written.set_value("node_data", to_value(*node_data));
    written.set_value("npcs", Value::list());
    written.set_value("npc_stats", to_value(NpcStats{}));
    written.set_string("replaced", "true");
    for (const std::string_view key : private_keys)
        written.mark_as_private(key);
    calculate_npc_spawning_on_plotmarker(pos);
}

std::optional<NodeData> Spawner::scan_tarrowfold_building(Pos pos, const village_records::PlotEntry& plot) {
    // One box, by the plot's orientation: turned about, it would reach into the neighbours' plots.
    const Pos far = far_corner(pos, plot, plot.ysize.value_or(0));
    NodeData found = keldrin_.building_scan.scan_area_for_usable_nodes(pos, far);
    if (found.bed_type.empty()) {
        keldrin_.engine.log.write(KeldrinLog::WARNING,
                                  "Failed attempt 1 in finding usable nodes. 0 attempts left.");
        return std::nullopt;
    }
    NodeMeta& meta = keldrin_.world.meta(pos);
    set_private_value(meta, "keldrin:area_pos1", pos);
    set_private_value(meta, "keldrin:area_pos2", far);
    return found;
}

void Spawner::calculate_npc_spawning_on_plotmarker(Pos pos) {
    World& world = keldrin_.world;
    const KeldrinLog& log = keldrin_.engine.log;
    const NodeMeta* stored = world.find_meta(pos);
    if (!stored || stored->get_string("replaced") != "true")
        return;
    const std::optional<NodeData> node_data = node_data_from_value(stored->get_value("node_data"));
    if (!node_data) {
        log.write(KeldrinLog::ERROR, "Mis-configured spawner at position: {}", pos);
        return;
    }
    // One villager for every two beds, and at least one.
    const int beds = static_cast<int>(node_data->bed_type.size());
    const int count = std::max(1, beds / 2);
    log.write(KeldrinLog::INFO, "Will spawn {} NPCs at {}", count, pos);
    NodeMeta& meta = world.meta(pos);
    meta.set_int("npc_count", count);
    meta.set_int("spawned_npc_count", 0);
    world.start_timer(pos, keldrin_.random.integer(1, spawn_delay));
}

void Spawner::spawn_npc_on_plotmarker(std::string_view entity_name, Pos pos) {
    World& world = keldrin_.world;
    const KeldrinLog& log = keldrin_.engine.log;
    AreaInfo area;
    std::optional<std::vector<SpawnedNpc>> npcs;
    std::optional<NpcStats> stats;
    if (const NodeMeta* stored = world.find_meta(pos)) {
        npcs = npcs_from_value(stored->get_value("npcs"));
        stats = npc_stats_from_value(stored->get_value("npc_stats"));
        area.entrance = entrance_from_value(stored->get_value("entrance"));
        area.node_data = node_data_from_value(stored->get_value("node_data"));
        area.npc_count = stored->get_int("npc_count");
        area.spawned_npc_count = stored->get_int("spawned_npc_count");
        area.building_type = stored->get_string("building_type");
    }
    // Restored while its timer was pending, or complete already: nothing more comes from here.
    if (!npcs || !stats || !area.node_data || area.spawned_npc_count >= area.npc_count) {
        world.stop_timer(pos);
        return;
    }
    area.npcs = std::move(*npcs);
    area.npc_stats = *stats;

    std::vector<WorkplaceEntry>& workplaces = area.node_data->workplace_type;
    const OccupationChoice choice = determine_npc_occupation(area.building_type, workplaces, area.npcs);
    NpcInfo info{.occupation_name = choice.name};
    if (choice.workplace) {
        WorkplaceEntry& workplace = workplaces[*choice.workplace];
        workplace.occupation = choice.name;
        info.occupation_workplace_pos = workplace.node_pos.center();
    }
    log.write(KeldrinLog::INFO, "Attempting spawning of \"{}\" at {}", entity_name, pos);
    if (spawn_npc(entity_name, pos, area, info) != SpawnOutcome::spawned)
        return;

    const int spawned = *area.spawned_npc_count + 1;
    NodeMeta& meta = world.meta(pos);
    meta.set_int("spawned_npc_count", spawned);
    meta.set_value("npcs", to_value(area.npcs));
    meta.set_value("npc_stats", to_value(area.npc_stats));
    if (spawned >= *area.npc_count) {
        log.write(KeldrinLog::INFO, "No more NPCs to spawn at this location");
        world.stop_timer(pos);
        return;
    }
    const int delay = keldrin_.random.integer(1, spawn_delay);
    log.write(KeldrinLog::INFO, "Spawning one more NPC in {}s", spawn_delay);
    world.start_timer(pos, delay);
}

}  // namespace tessalune::keldrin
