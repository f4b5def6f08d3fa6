/*
 * Brings a villager into a building in three steps that share one AreaInfo. The scan fills it with
 * the usable nodes and the way in, the job choice returns a name and perhaps an index into its
 * workplace list, and the spawn adds the entity, starts its life, hands out places and records it
 * for the next choice. Between choice and spawn the caller must write the chosen name onto the
 * workplace entry, because places are matched by that name. What outlasts the AreaInfo is kept in
 * the world: a given workplace carries work data in its node's metadata, and later choices read it
 * as taken.
 */
#include "mods/keldrin/spawner.h"

#include <algorithm>

#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {

namespace {

constexpr std::string_view plot_marker = "tarrowfold:plotmarker";

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string names_text(const std::vector<std::string>& names) {
    Value list = Value::list();
    for (const std::string& name : names)
        list.push(name);
    return dump(list);
}

// For the log only. Workplaces are shown counted from 1, so index 0 reads as node 1, and a job
// without a workplace shows an empty map.
std::string choices_text(const std::vector<OccupationChoice>& choices) {
    Value list = Value::list();
    for (const OccupationChoice& choice : choices)
        list.push(Value::map(
            {{"name", choice.name},
             {"node", choice.workplace ? Value(static_cast<double>(*choice.workplace + 1)) : Value::map()}}));
    return dump(list);
}

}  // namespace

AreaInfo Spawner::scan_area_for_spawn(Pos start_pos, Pos end_pos, std::string_view /*player_name*/,
                                      std::optional<Pos> spawn_pos) const {
    const Area box = Area::between(start_pos, end_pos);
    // The sizes are differences between corners, not node counts: x from -20 to 20 gives an xsize
    // of 40, though 41 nodes lie in between. The corners themselves are kept as they were passed,
    // unsorted.
    AreaInfo area{
        .building_type = "custom",
        .plot_info =
            PlotInfo{box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z, start_pos, end_pos},
    };
    area.node_data = keldrin_.building_scan.scan_area_for_usable_nodes(start_pos, end_pos);

    // Each later source overrides the one before: the start corner, then the spawn position, then
    // the first plot marker found under air.
    Pos outside = spawn_pos.value_or(start_pos);
    const std::vector<Pos> markers = keldrin_.world.find_nodes_under_air(box, std::string(plot_marker));
    if (!markers.empty())
        outside = markers.front();

    // The search starts from the beds, so the node scan has to come first. Finding no entrance is
    // logged but does not stop the spawn; assign_places then gives no door places.
    area.entrance = keldrin_.building_scan.find_building_entrance(area.node_data->bed_type, outside);
    const KeldrinLog& log = keldrin_.engine.log;
    if (area.entrance)
        log.write(KeldrinLog::INFO, "Found building entrance at: {}", area.entrance->door);
    else
        log.write(KeldrinLog::ERROR, "Unable to find building entrance!");
    return area;
}

OccupationChoice Spawner::determine_npc_occupation(std::string_view building_type,
                                                   const std::vector<WorkplaceEntry>& workplaces,
                                                   const std::vector<SpawnedNpc>& npcs) const {
    const std::string basic(Occupations::basic_name);
    const Occupations& occupations = keldrin_.occupations;
    const KeldrinLog& log = keldrin_.engine.log;

    // The jobs that the building has already.
    std::vector<std::string> held;
    // Each job is listed once, so the size of this list counts different jobs and not villagers:
    // four farmers make one entry.
    for (const SpawnedNpc& npc : npcs)
        if (!contains(held, npc.occupation))
            held.push_back(npc.occupation);

    std::vector<SurroundingWorkplace> surrounding;
    for (const WorkplaceEntry& workplace : workplaces)
        if (workplace.surrounding_workplace)
            surrounding.push_back({workplace.building_type, std::string(building_type)});
    const std::vector<std::string> found = occupations.get_for_building(building_type, surrounding);
    // The text is built by hand only when it will be logged, which spares the work otherwise.
    if (KeldrinLog::enabled(KeldrinLog::INFO)) {
        Value shown = Value::list();
        for (const SurroundingWorkplace& entry : surrounding)
            shown.push(
                Value::map({{"type", entry.type}, {"origin_building_type", entry.origin_building_type}}));
        log.write(KeldrinLog::INFO,
                  "Found occupations: {}\nfor local building type: {}\nAnd surrounding building types: {}",
                  names_text(found), building_type, dump(shown));
    }

    // The basic job always stands first, so the list is never empty and its front can serve as the
    // fallback below.
    std::vector<OccupationChoice> result = {{basic, std::nullopt}};
    // Adds the whole found list, not just the job at hand, and without workplaces. Repeats stay in
    // and weigh the draw: with two found jobs, both local, none held and no workplaces, the list
    // is 1 + 2 + 2 = 5 entries long.
    const auto add_every_found = [&] {
        for (const std::string& name : found) {
            result.push_back({name, std::nullopt});
            log.write(KeldrinLog::INFO, "Found suitable occupation: {}", choices_text(result));
        }
    };
    for (const std::string& name : found) {
        if (name == basic || contains(held, name))
            continue;
        const OccupationDef* def = occupations.find(name);
        if (!def)
            continue;
        // A job that names no building types is not local to any building; it can come in only
        // through a workplace whose type it lists as surrounding.
        const bool local = !def->building_types.empty() && contains(def->building_types, building_type);
        if (workplaces.empty()) {
            if (local)
                add_every_found();
            continue;
        }
        for (std::size_t i = 0; i < workplaces.size(); ++i) {
            const WorkplaceEntry& workplace = workplaces[i];
            if (local)
                add_every_found();
            const bool around = std::any_of(
                def->surrounding_building_types.begin(), def->surrounding_building_types.end(),
                [&](const SurroundingBuildingType& entry) { return entry.type == workplace.building_type; });
            // A local job may pair with any free workplace in the list, and another job only with
            // one whose building type it names.
            if (!local && !around)
                continue;
            // Read where its land is not in memory too: a neighbour's field may lie beyond the loaded land.
            const NodeMeta& meta = keldrin_.world.meta(workplace.node_pos);
            // Text that does not deserialize counts as nothing, which leaves the workplace free.
            // Any other value, such as the map that assign_places writes, makes it taken.
            const bool taken = !deserialize(meta.get_string("work_data")).value_or(Value()).is_nothing();
            if (!taken) {
                // The index points into the caller's list, so that list must keep its order until
                // the caller has marked the entry.
                result.push_back({name, i});
                log.write(KeldrinLog::INFO, "Found suitable occupation and workplace: {}",
                          choices_text(result));
            }
        }
    }

    Random& random = keldrin_.random;
    // Once the building has villagers, fewer than three different jobs among them give the basic
    // job again. From three on, the draw is over the whole list, the basic job included.
    if (!held.empty()) {
        for (const std::string& name : held)
            if (name != basic)
                return held.size() < 3 ? result.front() : random.pick(result);
        return result.front();
    }
    if (result.size() <= 2)
        return result.back();
    // Starting at 1 leaves out the basic job at the front: with 5 entries the bounds are 1 and 4.
    // A list of one or two entries was settled above by taking its last.
    return result[static_cast<std::size_t>(random.integer(1, static_cast<int>(result.size()) - 1))];
}

SpawnOutcome Spawner::spawn_npc(std::string_view entity_name, Pos pos, AreaInfo& area, const NpcInfo& info,
                                ObjectRef* spawned) const {
    const KeldrinLog& log = keldrin_.engine.log;
    // The limit holds only when both counts are set. The spawned count is just read here and not
    // raised, so keeping it up to date is the caller's task.
    if (area.npc_count && area.spawned_npc_count) {
        log.write(KeldrinLog::INFO, "Currently spawned {} of {} NPCs", *area.spawned_npc_count,
                  *area.npc_count);
        if (*area.spawned_npc_count >= *area.npc_count)
            return SpawnOutcome::full;
    }
    log.write(KeldrinLog::INFO, "Spawning NPC at {}", pos);
    const ObjectRef added = keldrin_.objects.add_entity(entity_name, pos.above().center());
    auto* villager = added.as<Villager>();
    if (!villager || villager->is_removed()) {
        log.write(KeldrinLog::ERROR, "Spawning failed!");
        // An entity that came up as something other than a villager is taken out again, so that a
        // failed spawn leaves nothing standing.
        if (auto* entity = added.as<Entity>(); entity && !entity->is_removed())
            entity->remove();
        return SpawnOutcome::failed;
    }
    // Cleared first, so that initialize meets a record that is not marked as set up.
    villager->record.initialized = false;
    const std::string occupation = info.occupation_name && !info.occupation_name->empty()
                                       ? *info.occupation_name
                                       : std::string(Occupations::basic_name);
    // The stats cover the earlier villagers only, as this one is counted further down, and the
    // first of a building gets none. This must come before assign_places, which reads the name and
    // occupation from the record.
    villager->initialize(pos.center(), area.npcs.empty() ? nullptr : &area.npc_stats, &info);
    if (area.node_data)
        assign_places(*villager, area.entrance, *area.node_data, pos);

    const VillagerRecord& self = villager->record;
    const bool child = self.is_child.value_or(false);
    // The occupation listed is the one asked for, or the basic job if that was missing or empty.
    // determine_npc_occupation reads it as held when the next villager comes.
    area.npcs.push_back({
        .name = std::string(villager->entity_name()),
        .id = self.npc_id,
        .gender = self.gender,
        .age = std::string(child ? age::child : age::adult),
        .occupation = occupation,
        .workplace = info.occupation_workplace_pos,
        .born_day = keldrin_.clock.day_count(),
    });
    NpcStats& stats = area.npc_stats;
    // Anything but MALE is counted as female. Each villager raises three counters: a girl adds one
    // to female.total, child_total and female.child.
    NpcStats::Count& gender = self.gender == MALE ? stats.male : stats.female;
    ++gender.total;
    ++(child ? stats.child_total : stats.adult_total);
    ++(child ? gender.child : gender.adult);
    log.write(KeldrinLog::INFO, "Spawning successful!");
    // Written on success only; after `full` or `failed` the caller's reference is as it was.
    if (spawned)
        *spawned = added;
    return SpawnOutcome::spawned;
}

NodeData& Spawner::assign_places(Villager& villager, const std::optional<Entrance>& entrance,
                                 NodeData& node_data, std::optional<Pos> pos) const {
    using namespace place_type;
    VillagerRecord& self = villager.record;
    Places& places = keldrin_.places;
    const KeldrinLog& log = keldrin_.engine.log;

    // Without a position the villager gets no home marker and, further down, no bedroom places,
    // since the room's entrance is sought from the bed and this position together.
    if (pos)
        places.add_shared(self, std::string(home_plotmarker), home_plotmarker, *pos);
    // Inside and outside are optional and are dereferenced below, so the entrance has to be
    // complete.
    if (entrance && entrance->complete()) {
        places.add_shared(self, std::string(home_entrance_door), home_entrance_door, entrance->door);
        places.add_shared(self, std::string(home_inside), home_inside, *entrance->inside);
        places.add_shared(self, std::string(home_outside), home_outside, *entrance->outside);
    }

    if (!node_data.bed_type.empty()) {
        const NodeEntry* bed = places.add_owned_accessible_place(self, node_data.bed_type, bed_primary);
        // The bed is null when none could be given, and the villager then gets no room either.
        if (bed && pos) {
            const std::optional<Entrance> room = keldrin_.building_scan.find_bedroom_entrance(*bed, *pos);
            if (room && room->complete()) {
                places.add_shared(self, std::string(room_entrance_door), room_entrance_door, room->door);
                places.add_shared(self, std::string(room_inside), room_inside, *room->inside);
                places.add_shared(self, std::string(room_outside), room_outside, *room->outside);
            }
        }
    }

    const auto seats_and_stores = [&](std::vector<NodeEntry>& list, std::string_view primary,
                                      std::string_view shared) {
        if (list.empty())
            return;
        // A villager gets one of its own only if there are at least as many as beds. With 3 beds,
        // 2 chairs are just shared, while 3 chairs allow an owned one besides the shared place.
        if (list.size() >= node_data.bed_type.size())
            places.add_owned_accessible_place(self, list, primary);
        places.add_shared_accessible_place(self, list, shared);
    };
    seats_and_stores(node_data.sittable_type, sit_primary, sit_shared);
    seats_and_stores(node_data.furnace_type, furnace_primary, furnace_shared);
    seats_and_stores(node_data.storage_type, storage_primary, storage_shared);

    const std::string occupation = self.occupation_name.value_or("");
    log.write(KeldrinLog::INFO, "Assigning workplace node to NPC {} with occupation \"{}\"", self.npc_name,
              occupation);
    if (!self.occupation_name)
        return node_data;
    const OccupationDef* def = keldrin_.occupations.find(occupation);
    // Does not stop at the first match: each entry marked with the villager's job is handed over
    // and gets its work data. Unmarked entries are passed by, which is why the caller marks the
    // choice beforehand.
    for (const WorkplaceEntry& workplace : node_data.workplace_type) {
        if (workplace.occupation != occupation)
            continue;
        log.write(KeldrinLog::INFO, "Found a workplace node that is match to NPC occupation: {}",
                  workplace.node_pos);
        // A job that is not registered has no definition, so no extra walkable nodes are passed
        // on.
        places.add_shared_accessible_place(
            self, std::vector<NodeEntry>{{workplace.node_pos, workplace.owner}}, workplace_primary,
            def ? def->walkable_nodes : std::vector<std::string>{});
        Value work_data = Value::map({{"npc_name", self.npc_name}, {"occupation", occupation}});
        if (def && def->allow_multiple_npcs_at_workplace)
            work_data.set("multiple_npcs", *def->allow_multiple_npcs_at_workplace);
        // This claims the workplace. It replaces any earlier work data on the node, and stays
        // until something erases it, as the workplace marker's reset does.
        keldrin_.world.meta(workplace.node_pos).set_string("work_data", serialize(work_data));
    }
    return node_data;
}

}  // namespace tessalune::keldrin
