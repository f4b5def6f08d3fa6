/*
 * Turns the spawner's data types into Value records for node metadata and reads them back. The
 * writing and reading function of a pair share their key names as plain text, so a key changed on
 * one side only reads back as missing. Reading goes through a few small helpers that check or cap
 * every position, text and number, and read_list puts a ceiling on each list. A record without a
 * usable position is dropped, while other damaged fields fall back to a default.
 */
#include "mods/keldrin/spawner_records.h"

#include <cmath>

namespace tessalune::keldrin {

namespace {

constexpr std::size_t max_text = 256;

// Gives a node position only when all three coordinates are finite and within world_limit on both
// sides of zero; one bad coordinate rejects the whole position.
std::optional<Pos> read_pos(const Value& stored) {
    const std::optional<Vec3> pos = stored.position();
    // Finiteness has to be tested by itself: a NaN compares false with everything, so the limit
    // check below would let it through to the rounding.
    if (!pos || !std::isfinite(pos->x) || !std::isfinite(pos->y) || !std::isfinite(pos->z))
        return std::nullopt;
    for (const double c : {pos->x, pos->y, pos->z})
        if (std::abs(c) > world_limit)
            return std::nullopt;
    return pos->rounded();
}

// Caps the text at max_text bytes, so a stored text of 300 bytes comes back as its first 256.
// Anything that yields no text reads as empty.
std::string read_text(const Value& stored) {
    std::string text = stored.text_or("");
    if (text.size() > max_text)
        text.resize(max_text);
    return text;
}

int read_count(const Value& stored) {
    const double number = stored.number_or(0);
    // The clamp comes before the cast because converting a double that does not fit an int is
    // undefined behaviour. So 5e12 reads as 1000000000, 3.9 as 3, and NaN or infinity as 0.
    // Negative numbers are kept.
    return std::isfinite(number) ? static_cast<int>(std::clamp(number, -1e9, 1e9)) : 0;
}

// Runs each entry through the reader and keeps those it accepts, in stored order.
template <class Item, class Reader>
std::vector<Item> read_list(const Value& stored, Reader read) {
    std::vector<Item> items;
    for (const Value& entry : stored.items()) {
        // Counts the entries kept, not those looked at: of 1500 readable entries the first 1024
        // survive, and a rejected entry uses up no room.
        if (items.size() >= max_stored_entries)
            break;
        if (std::optional<Item> item = read(entry))
            items.push_back(std::move(*item));
    }
    return items;
}

Value node_entries(const std::vector<NodeEntry>& entries) {
    Value list = Value::list();
    for (const NodeEntry& entry : entries)
        list.push(Value::map({{"node_pos", entry.node_pos}, {"owner", entry.owner}}));
    return list;
}

std::optional<NodeEntry> read_node_entry(const Value& stored) {
    const std::optional<Pos> pos = read_pos(stored["node_pos"]);
    if (!pos)
        return std::nullopt;
    return NodeEntry{*pos, read_text(stored["owner"])};
}

// The coordinates lie flat beside typ and p2 instead of under a key of their own, which is why
// read_workplace hands the whole record to read_pos.
Value workplace_value(const village_records::Workplace& workplace) {
    return Value::map({{"x", workplace.pos.x},
                       {"y", workplace.pos.y},
                       {"z", workplace.pos.z},
                       {"typ", workplace.typ},
                       {"p2", workplace.p2}});
}

std::optional<village_records::Workplace> read_workplace(const Value& stored) {
    const std::optional<Pos> pos = read_pos(stored);
    if (!pos)
        return std::nullopt;
    const double typ = stored["typ"].number_or(0);
    const double p2 = stored["p2"].number_or(0);
    // Both ranges are checked on the double before the cast. A number outside them becomes 0
    // without rejecting the workplace: a typ of 65535 is kept and 65536 gives 0, a p2 of 255 is
    // kept and 256 gives 0. NaN fails the comparisons and gives 0 too.
    return village_records::Workplace{*pos,
                                      typ >= 0 && typ < 65536 ? static_cast<ContentId>(typ) : ContentId{0},
                                      p2 >= 0 && p2 < 256 ? static_cast<int>(p2) : 0};
}

Value workplace_entries(const std::vector<WorkplaceEntry>& entries) {
    Value list = Value::list();
    for (const WorkplaceEntry& entry : entries) {
        Value stored = Value::map({{"node_pos", entry.node_pos},
                                   {"building_type", entry.building_type},
                                   {"surrounding_workplace", entry.surrounding_workplace}});
        // Either the workplace or the owner is written, the workplace taking precedence when an
        // entry has both.
        if (entry.workplace)
            stored.set("workplace", workplace_value(*entry.workplace));
        else
            stored.set("owner", entry.owner);
        list.push(std::move(stored));
    }
    return list;
}

std::optional<WorkplaceEntry> read_workplace_entry(const Value& stored) {
    const std::optional<Pos> pos = read_pos(stored["node_pos"]);
    if (!pos)
        return std::nullopt;
    WorkplaceEntry entry{.node_pos = *pos,
                         .building_type = read_text(stored["building_type"]),
                         .surrounding_workplace = stored["surrounding_workplace"].flag_or(false),
                         .owner = read_text(stored["owner"])};
    // A workplace that cannot be read leaves this field unset, but the entry itself stays, since
    // its own node_pos was good.
    if (stored.has("workplace"))
        entry.workplace = read_workplace(stored["workplace"]);
    return entry;
}

Value count_value(const NpcStats::Count& count) {
    return Value::map({{"total", count.total}, {"adult", count.adult}, {"child", count.child}});
}

NpcStats::Count read_count_record(const Value& stored) {
    // Filled by position, so the order here must follow the fields of NpcStats::Count.
    return {read_count(stored["total"]), read_count(stored["adult"]), read_count(stored["child"])};
}

}  // namespace

Value to_value(const NodeData& node_data) {
    return Value::map({
        {"bed_type", node_entries(node_data.bed_type)},
        {"sittable_type", node_entries(node_data.sittable_type)},
        {"furnace_type", node_entries(node_data.furnace_type)},
        {"storage_type", node_entries(node_data.storage_type)},
        {"openable_type", node_entries(node_data.openable_type)},
        {"workplace_type", workplace_entries(node_data.workplace_type)},
    });
}

// Tells no record from an empty one: a value that is no map gives nothing, a map without any of
// the keys gives a NodeData with six empty lists. The entry ceiling applies to each list
// separately.
std::optional<NodeData> node_data_from_value(const Value& stored) {
    if (!stored.is_map())
        return std::nullopt;
    // A list missing from the record counts as empty.
    return NodeData{
        .bed_type = read_list<NodeEntry>(stored["bed_type"], read_node_entry),
        .sittable_type = read_list<NodeEntry>(stored["sittable_type"], read_node_entry),
        .furnace_type = read_list<NodeEntry>(stored["furnace_type"], read_node_entry),
        .storage_type = read_list<NodeEntry>(stored["storage_type"], read_node_entry),
        .openable_type = read_list<NodeEntry>(stored["openable_type"], read_node_entry),
        .workplace_type = read_list<WorkplaceEntry>(stored["workplace_type"], read_workplace_entry),
    };
}

Value to_value(const Entrance& entrance) {
    return Value::map({{"door", entrance.door}, {"inside", entrance.inside}, {"outside", entrance.outside}});
}

// Only the door is required. The inside and outside positions are read independently, and either
// may come back unset.
std::optional<Entrance> entrance_from_value(const Value& stored) {
    const std::optional<Pos> door = read_pos(stored["door"]);
    if (!door)
        return std::nullopt;
    return Entrance{*door, read_pos(stored["inside"]), read_pos(stored["outside"])};
}

Value to_value(const std::vector<PlotMarkerRecord>& markers) {
    Value list = Value::list();
    for (const PlotMarkerRecord& marker : markers) {
        Value stored = Value::map({{"pos", marker.pos}, {"name", marker.name}});
        // The village id decides for all three fields: a marker with plot_nr 3 but no village id
        // is stored without its number and reads back with plot_nr 0.
        if (!marker.village_id.empty()) {
            stored.set("plot_nr", marker.plot_nr);
            stored.set("village_id", marker.village_id);
            stored.set("building_type", marker.building_type);
        }
        if (marker.building_pos_data)
            stored.set("building_pos_data", village_records::plot_to_value(*marker.building_pos_data));
        // An empty list is left out to keep the record short; reading turns the missing key back
        // into an empty list.
        if (!marker.workplaces.empty()) {
            Value workplaces = Value::list();
            for (const village_records::Workplace& workplace : marker.workplaces)
                workplaces.push(workplace_value(workplace));
            stored.set("workplaces", std::move(workplaces));
        }
        list.push(std::move(stored));
    }
    return list;
}

std::vector<PlotMarkerRecord> plotmarkers_from_value(const Value& stored) {
    return read_list<PlotMarkerRecord>(stored, [](const Value& entry) -> std::optional<PlotMarkerRecord> {
        const std::optional<Pos> pos = read_pos(entry["pos"]);
        if (!pos)
            return std::nullopt;
        PlotMarkerRecord marker{.pos = *pos,
                                .name = read_text(entry["name"]),
                                .plot_nr = read_count(entry["plot_nr"]),
                                .village_id = read_text(entry["village_id"]),
                                .building_type = read_text(entry["building_type"])};
        if (entry.has("building_pos_data"))
            marker.building_pos_data = village_records::plot_from_value(entry["building_pos_data"]);
        // The ceiling holds again inside each marker, so one marker keeps at most 1024 workplaces.
        marker.workplaces = read_list<village_records::Workplace>(entry["workplaces"], read_workplace);
        return marker;
    });
}

Value to_value(const std::vector<SpawnedNpc>& npcs) {
    Value list = Value::list();
    for (const SpawnedNpc& npc : npcs)
        list.push(Value::map({
            {"status", npc.status},
            {"name", npc.name},
            {"id", npc.id},
            {"gender", npc.gender},
            {"age", npc.age},
            {"occupation", npc.occupation},
            {"workplace", npc.workplace},
            {"born_day", npc.born_day},
        }));
    return list;
}

std::optional<std::vector<SpawnedNpc>> npcs_from_value(const Value& stored) {
    if (!stored.is_list())
        return std::nullopt;
    return read_list<SpawnedNpc>(stored, [](const Value& entry) -> std::optional<SpawnedNpc> {
        // Every field below has a fallback, so without this check a stray number or text in the
        // list would become a villager with nothing but defaults.
        if (!entry.is_map())
            return std::nullopt;
        SpawnedNpc npc{.status = read_count(entry["status"]),
                       .name = read_text(entry["name"]),
                       .id = read_text(entry["id"]),
                       .gender = read_text(entry["gender"]),
                       .age = read_text(entry["age"]),
                       .occupation = read_text(entry["occupation"]),
                       .born_day = read_count(entry["born_day"])};
        // The position passes through a whole node, so a workplace stored with fractions comes
        // back as the centre of its node. An unreadable one leaves the field at its default
        // without dropping the villager.
        if (const std::optional<Pos> workplace = read_pos(entry["workplace"]))
            npc.workplace = workplace->center();
        return npc;
    });
}

Value to_value(const NpcStats& stats) {
    return Value::map({
        {"male", count_value(stats.male)},
        {"female", count_value(stats.female)},
        {"adult_total", stats.adult_total},
        {"child_total", stats.child_total},
    });
}

std::optional<NpcStats> npc_stats_from_value(const Value& stored) {
    if (!stored.is_map())
        return std::nullopt;
    // The two totals are read as stored, not added up from the male and female counts.
    return NpcStats{read_count_record(stored["male"]), read_count_record(stored["female"]),
                    read_count(stored["adult_total"]), read_count(stored["child_total"])};
}

}  // namespace tessalune::keldrin
