/*
 * Writes a village as a tree of `Value`s and rebuilds it from stored data that may be damaged.
 * Each kind of part has a writer and a reader that must agree on its keys, and the lists run them
 * through `list_value` and `read_list`. Reading is strict about what a part cannot do without,
 * such as its position, and refuses the part if that is bad; other fields fall back to a default
 * or stay unset. A village as a whole is refused for a bad centre or an oversized plan, so one
 * damaged plot does not cost the rest.
 */
#include "mods/village_records/village.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace tessalune::village_records {
namespace {

// Far beyond what the layout makes; a stored record that holds more is no village of ours.
constexpr std::size_t max_plots = 4096;
// Applies to each list of a plot on its own. What goes beyond it is left out, without refusing the
// plot.
constexpr std::size_t max_per_plot = 512;  // beds, workplaces, trusted players, owned plots
constexpr std::size_t max_dirt_roads = 4096;
constexpr std::size_t max_replacements = 4096;
constexpr std::size_t max_players = 4096;
constexpr std::size_t max_text = 256;       // bytes
constexpr std::size_t max_node_name = 512;  // bytes
// Upper bound for stored counts and for numbers that count from 1; at 1048576 it is well within an
// int.
constexpr int max_count = 1 << 20;

// A number with no fraction from `low` to `high`, both included; 0.5 gives nothing rather than 0.
// The checks must come before the cast, since converting a NaN or a double beyond int's range is
// undefined.
std::optional<int> whole(const Value& value, int low, int high) {
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number) || *number != std::floor(*number) || *number < low ||
        *number > high) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<int> coordinate(const Value& value) {
    return whole(value, -world_limit, world_limit);
}

std::optional<int> count(const Value& value) {
    return whole(value, 0, max_count);
}

// The upper bound is the type's own maximum, so the narrowing cast cannot wrap a large number into
// some other valid id.
std::optional<ContentId> content_id(const Value& value) {
    const std::optional<int> id = whole(value, 0, std::numeric_limits<ContentId>::max());
    return id ? std::optional<ContentId>(static_cast<ContentId>(*id)) : std::nullopt;
}

// A text over the limit is read as empty, not cut, since a shortened name could pass for a
// different one. With the default limit 256 bytes are kept and 257 are not. Callers therefore
// cannot tell too long from missing.
std::string text(const Value& value, std::size_t limit = max_text) {
    std::string held = value.text_or("");
    return held.size() <= limit ? held : std::string();
}

// Puts the position beside the part's own fields instead of nesting it, which is where `read_pos`
// looks for it.
Value pos_fields(Value::Map entries, Pos pos) {
    entries.insert(entries.begin(), {{"x", pos.x}, {"y", pos.y}, {"z", pos.z}});
    return Value::map(std::move(entries));
}

// All three or nothing: one bad coordinate voids the position, and with it the part that stands
// there.
std::optional<Pos> read_pos(const Value& stored) {
    const std::optional<int> x = coordinate(stored["x"]);
    const std::optional<int> y = coordinate(stored["y"]);
    const std::optional<int> z = coordinate(stored["z"]);
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return Pos{*x, *y, *z};
}

Value texts_value(const std::vector<std::string>& texts) {
    Value::List items(texts.begin(), texts.end());
    return Value::list(std::move(items));
}

// Keeps the first `limit` usable texts. Empty and overlong ones are skipped and do not count
// towards the limit.
std::vector<std::string> read_texts(const Value& stored, std::size_t limit) {
    std::vector<std::string> texts;
    for (const Value& item : stored.items()) {
        if (texts.size() == limit) {
            break;
        }
        if (std::string name = text(item); !name.empty()) {
            texts.push_back(std::move(name));
        }
    }
    return texts;
}

// Empty texts and a zero age or generation are written as an empty `Value`; `read_bed` turns a
// missing entry back into the same empty text or zero, so the round trip loses nothing.
Value bed_value(const Bed& bed) {
    Value::List owns(bed.owns.begin(), bed.owns.end());
    return pos_fields(
        {
            {"p2", bed.p2},
            {"typ", bed.typ},
            {"bnr", bed.bnr},
            {"first_name", bed.first_name.empty() ? Value() : Value(bed.first_name)},
            {"middle_name", bed.middle_name.empty() ? Value() : Value(bed.middle_name)},
            {"last_name", bed.last_name.empty() ? Value() : Value(bed.last_name)},
            {"gender", bed.gender.empty() ? Value() : Value(bed.gender)},
            {"generation", bed.generation == 0 ? Value() : Value(bed.generation)},
            {"age", bed.age == 0 ? Value() : Value(bed.age)},
            {"title", bed.title.empty() ? Value() : Value(bed.title)},
            {"works_at", bed.works_at},
            {"uniq", bed.uniq},
            {"workplace", bed.workplace},
            {"owns", owns.empty() ? Value() : Value::list(std::move(owns))},
            {"mob_id", bed.mob_id},
        },
        bed.pos);
}

// A bed needs its position and nothing else. A bad value in another field costs that field, not
// the bed.
std::optional<Bed> read_bed(const Value& stored) {
    const std::optional<Pos> pos = read_pos(stored);
    if (!pos) {
        return std::nullopt;
    }
    Bed bed{.pos = *pos};
    bed.p2 = whole(stored["p2"], 0, 255);
    bed.typ = content_id(stored["typ"]);
    // Counts from 1, so a stored 0 is read as unset; the same holds for `works_at` and
    // `workplace`.
    bed.bnr = whole(stored["bnr"], 1, max_count);
    bed.first_name = text(stored["first_name"]);
    bed.middle_name = text(stored["middle_name"]);
    bed.last_name = text(stored["last_name"]);
    bed.gender = text(stored["gender"]);
    // Outside 0 to 3 it becomes 0, the value that `bed_value` leaves out.
    bed.generation = whole(stored["generation"], 0, 3).value_or(0);
    bed.age = count(stored["age"]).value_or(0);
    bed.title = text(stored["title"]);
    bed.works_at = whole(stored["works_at"], 1, max_count);
    bed.uniq = count(stored["uniq"]);
    bed.workplace = whole(stored["workplace"], 1, max_count);
    for (const Value& plot : stored["owns"].items()) {
        // Bad numbers are skipped, as are good ones once the list is full.
        if (const std::optional<int> number = whole(plot, 1, max_count);
            number && bed.owns.size() < max_per_plot) {
            bed.owns.push_back(*number);
        }
    }
    // Open-ended, but never a tree that could hide a village's worth of data.
    if (!stored["mob_id"].is_list() && !stored["mob_id"].is_map()) {
        bed.mob_id = stored["mob_id"];
    }
    return bed;
}

Value workplace_value(const Workplace& workplace) {
    return pos_fields({{"typ", workplace.typ}, {"p2", workplace.p2}}, workplace.pos);
}

// The type and `p2` fall back to 0 here, where a bed leaves them unset.
std::optional<Workplace> read_workplace(const Value& stored) {
    const std::optional<Pos> pos = read_pos(stored);
    if (!pos) {
        return std::nullopt;
    }
    return Workplace{*pos, content_id(stored["typ"]).value_or(0), whole(stored["p2"], 0, 255).value_or(0)};
}

Value worker_value(const Worker& worker) {
    return Value::map({
        {"works_as", worker.works_as},
        {"title", worker.title},
        {"lives_at", worker.lives_at},
        {"uniq", worker.uniq},
    });
}

// Does not refuse anything: from an empty map it makes a worker with empty texts and no numbers.
// The caller must decide first whether there is a worker at all.
Worker read_worker(const Value& stored) {
    return {
        .works_as = text(stored["works_as"]),
        .title = text(stored["title"]),
        .lives_at = whole(stored["lives_at"], 1, max_count),
        .uniq = count(stored["uniq"]),
    };
}

// Runs `read` on each entry and keeps what it accepts, up to `limit` items. Refused entries leave
// no gap: if the second of three is bad, the third becomes the second. Reaching the limit ends the
// walk quietly, so a caller that wants to refuse a long list must check its length beforehand.
template <class Item, class Reader>
std::vector<Item> read_list(const Value& stored, std::size_t limit, Reader read) {
    std::vector<Item> items;
    for (const Value& entry : stored.items()) {
        if (items.size() == limit) {
            break;
        }
        if (std::optional<Item> item = read(entry)) {
            items.push_back(std::move(*item));
        }
    }
    return items;
}

// Writes each item in order and filters nothing, so the stored list is as long as the one in
// memory.
template <class Item, class Writer>
Value list_value(const std::vector<Item>& items, Writer write) {
    Value::List values;
    values.reserve(items.size());
    for (const Item& item : items) {
        values.push_back(write(item));
    }
    return Value::list(std::move(values));
}

// A road is stored with the text "road" as its `btype`, so its marker value in memory does not get
// into stored data.
Value plot_value(const PlotEntry& plot) {
    return Value::map({
        {"x", plot.x},
        {"y", plot.y},
        {"z", plot.z},
        {"btype", plot.is_road() ? Value("road") : Value(plot.btype)},
        {"bsizex", plot.bsizex},
        {"bsizez", plot.bsizez},
        {"brotate", plot.brotate},
        {"mirror", plot.mirror ? Value(true) : Value()},
        {"o", plot.o},
        {"road_nr", plot.road_nr},
        {"side", plot.side},
        {"road_material", plot.road_material},
        {"fruit", plot.fruit.empty() ? Value() : Value(plot.fruit)},
        {"beds", list_value(plot.beds, bed_value)},
        {"workplaces", list_value(plot.workplaces, workplace_value)},
        {"worker", plot.worker ? worker_value(*plot.worker) : Value()},
        {"belongs_to", plot.belongs_to},
        {"owner", plot.owner.empty() ? Value() : Value(plot.owner)},
        {"can_edit", plot.can_edit.empty() ? Value() : texts_value(plot.can_edit)},
        {"xdir", plot.xdir},
        {"parent_road_plot", plot.parent_road_plot},
        {"ysize", plot.ysize},
    });
}

// The corner, `btype` and both sizes are required. Everything else has a fallback, so a plot with
// a bad rotation is kept, unturned.
std::optional<PlotEntry> read_plot(const Value& stored) {
    const std::optional<Pos> corner = read_pos(stored);
    // The text is tested first, as `whole` takes numbers alone. A building's number starts at 1,
    // so 0 or -3 refuses the plot.
    const std::optional<int> building =
        stored["btype"].text() == "road" ? PlotEntry::road : whole(stored["btype"], 1, max_count);
    // Twice the world limit is the distance from one edge of the world to the other, the widest
    // that a plot could span.
    const std::optional<int> size_x = whole(stored["bsizex"], 0, 2 * world_limit);
    const std::optional<int> size_z = whole(stored["bsizez"], 0, 2 * world_limit);
    if (!corner || !building || !size_x || !size_z) {
        return std::nullopt;
    }
    PlotEntry plot{.x = corner->x, .y = corner->y, .z = corner->z, .btype = *building};
    plot.bsizex = *size_x;
    plot.bsizez = *size_z;
    plot.brotate = whole(stored["brotate"], 0, 3).value_or(0);
    plot.mirror = stored["mirror"].flag_or(false);
    plot.o = whole(stored["o"], 0, 3).value_or(0);
    plot.road_nr = count(stored["road_nr"]).value_or(0);
    // Either 1 or 2; anything else counts as 1.
    plot.side = whole(stored["side"], 1, 2).value_or(1);
    plot.road_material = content_id(stored["road_material"]);
    plot.fruit = text(stored["fruit"]);
    plot.beds = read_list<Bed>(stored["beds"], max_per_plot, read_bed);
    plot.workplaces = read_list<Workplace>(stored["workplaces"], max_per_plot, read_workplace);
    // Without this test a plot with no worker would come back with a blank one, and the record
    // would no longer equal what was stored.
    if (stored["worker"].is_map()) {
        plot.worker = read_worker(stored["worker"]);
    }
    plot.belongs_to = whole(stored["belongs_to"], 1, max_count);
    plot.owner = text(stored["owner"]);
    plot.can_edit = read_texts(stored["can_edit"], max_per_plot);
    // Read without a default, unlike `mirror`, so that a missing direction stays distinct from
    // false.
    plot.xdir = stored["xdir"].flag();
    plot.parent_road_plot = count(stored["parent_road_plot"]);
    plot.ysize = count(stored["ysize"]);
    return plot;
}

// `btype` and `brotate` are the same for each dirt road, and `read_dirt_road` does not look at
// them.
Value dirt_road_value(const DirtRoad& road) {
    return Value::map({
        {"x", road.x},
        {"y", road.y},
        {"z", road.z},
        {"btype", "dirt_road"},
        {"bsizex", road.bsizex},
        {"bsizez", road.bsizez},
        {"brotate", 0},
        {"o", road.o},
    });
}

// Needs the corner and both sizes, as a plot does; a bad `o` becomes 0.
std::optional<DirtRoad> read_dirt_road(const Value& stored) {
    const std::optional<Pos> corner = read_pos(stored);
    const std::optional<int> size_x = whole(stored["bsizex"], 0, 2 * world_limit);
    const std::optional<int> size_z = whole(stored["bsizez"], 0, 2 * world_limit);
    if (!corner || !size_x || !size_z) {
        return std::nullopt;
    }
    return DirtRoad{corner->x, corner->y, corner->z, *size_x, *size_z, whole(stored["o"], 0, 3).value_or(0)};
}

Value replacement_value(const std::pair<std::string, std::string>& pair) {
    return Value::list({pair.first, pair.second});
}

// Takes a list of exactly two texts, the old name and the new.
std::optional<std::pair<std::string, std::string>> read_replacement(const Value& stored) {
    const Value::List& pair = stored.items();
    if (pair.size() != 2 || !pair[0].text() || !pair[1].text()) {
        return std::nullopt;
    }
    // Node names get the longer limit of 512 bytes. A longer one comes back empty, and the test
    // below then drops the whole pair rather than replace half of it.
    std::string old_name = text(pair[0], max_node_name);
    std::string new_name = text(pair[1], max_node_name);
    if (old_name.empty() || new_name.empty()) {
        return std::nullopt;
    }
    return std::pair(std::move(old_name), std::move(new_name));
}

Value plant_value(const PlantChoice& plant) {
    return Value::map({{"id", plant.id}, {"p", plant.p}});
}

// Both fields are required. An id of 0 is accepted, but a chance of 0 is not.
std::optional<PlantChoice> read_plant(const Value& stored) {
    const std::optional<ContentId> id = content_id(stored["id"]);
    const std::optional<int> chance = whole(stored["p"], 1, max_count);
    if (!id || !chance) {
        return std::nullopt;
    }
    return PlantChoice{*id, *chance};
}

Value plan_value(const VillagePlan& plan) {
    return Value::map({
        {"bpos", list_value(plan.bpos, plot_value)},
        {"replacements", list_value(plan.replacements.list(), replacement_value)},
        {"dirt_roads", list_value(plan.dirt_roads, dirt_road_value)},
        {"plantlist", list_value(plan.plantlist, plant_value)},
    });
}

}  // namespace

// Gives a single plot the same form that it has inside a village's plan, so either can be read by
// the same code.
Value plot_to_value(const PlotEntry& plot) {
    return plot_value(plot);
}

std::optional<PlotEntry> plot_from_value(const Value& stored) {
    return read_plot(stored);
}

// Village -400, -1234 gets "-400:-1234". The order of x and z matters, as does the separator, for
// anything that compares ids.
std::string village_id(int x, int z) {
    return fmt::format("{}:{}", x, z);
}

std::string VillageRecord::id() const {
    return village_id(vx, vz);
}

// `is_single_house`, `mob_data_version`, `areas_intersect` and `keep_house_height` are read back
// by their presence alone, so false is written as an empty `Value`, not as 0 or false.
// `artificial_snow` has three states: 1, 0 and, when unknown, empty.
Value to_value(const VillageRecord& village) {
    return Value::map({
        {"vx", village.vx},
        {"vz", village.vz},
        {"vs", village.vs},
        {"vh", village.vh},
        {"village_type", village.village_type},
        {"name", village.name},
        {"is_single_house", village.is_single_house ? Value(1) : Value()},
        {"optimal_height", village.optimal_height},
        {"artificial_snow", village.artificial_snow ? Value(*village.artificial_snow ? 1 : 0) : Value()},
        {"keep_house_height", village.keep_house_height ? Value(true) : Value()},
        {"to_add_data", plan_value(village.to_add_data)},
        {"anz_buildings", village.anz_buildings},
        {"nr", village.nr},
        {"mob_data_version", village.mob_data_version ? Value(1) : Value()},
        {"ownerlist", village.ownerlist.empty() ? Value() : texts_value(village.ownerlist)},
        {"population", village.population},
        {"areas_intersect", village.areas_intersect ? Value(1) : Value()},
    });
}

// Gives nothing if the centre is bad or the plan is too large, and then says why in `reason`,
// which may be null. On success `reason` is left as it was, so look at the result first.
std::optional<VillageRecord> village_from_value(const Value& stored, std::string* reason) {
    const auto refuse = [&](std::string_view why) {
        if (reason) {
            *reason = why;
        }
        return std::nullopt;
    };
    const std::optional<int> x = coordinate(stored["vx"]);
    const std::optional<int> z = coordinate(stored["vz"]);
    if (!x || !z) {
        return refuse("its centre is missing or outside the world");
    }
    const Value& plan = stored["to_add_data"];
    // Measures the raw lists before any entry is read. `read_list` would merely stop at its limit,
    // and 5000 plots would turn into a village of 4096 instead of a refusal.
    if (plan["bpos"].items().size() > max_plots || plan["dirt_roads"].items().size() > max_dirt_roads ||
        plan["replacements"].items().size() > max_replacements) {
        return refuse("its plan is larger than any village");
    }
    VillageRecord village{.vx = *x, .vz = *z};
    village.vs = whole(stored["vs"], 0, world_limit).value_or(0);
    village.vh = coordinate(stored["vh"]).value_or(0);
    village.village_type = text(stored["village_type"]);
    village.name = text(stored["name"]);
    // Presence decides, not the value: a stored 0 would count as true too.
    village.is_single_house = stored.has("is_single_house");
    village.optimal_height = coordinate(stored["optimal_height"]);
    // Anything but 0 or 1 leaves the field unset, which is not the same as no snow.
    if (const std::optional<int> snow = whole(stored["artificial_snow"], 0, 1)) {
        village.artificial_snow = *snow == 1;
    }
    village.keep_house_height = stored.has("keep_house_height");
    village.to_add_data.bpos = read_list<PlotEntry>(plan["bpos"], max_plots, read_plot);
    village.to_add_data.replacements = read_list<std::pair<std::string, std::string>>(
        plan["replacements"], max_replacements, read_replacement);
    village.to_add_data.dirt_roads = read_list<DirtRoad>(plan["dirt_roads"], max_dirt_roads, read_dirt_road);
    // The plant list is not part of the size check above: the first 16 readable entries are kept
    // and the rest ignored.
    village.to_add_data.plantlist = read_list<PlantChoice>(plan["plantlist"], 16, read_plant);
    village.anz_buildings = count(stored["anz_buildings"]).value_or(0);
    village.nr = count(stored["nr"]).value_or(0);
    village.mob_data_version = stored.has("mob_data_version");
    village.ownerlist = read_texts(stored["ownerlist"], max_players);
    village.population = count(stored["population"]);
    village.areas_intersect = stored.has("areas_intersect");
    return village;
}

}  // namespace tessalune::village_records
