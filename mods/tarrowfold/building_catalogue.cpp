/*
 * Takes schematics with their catalogue rows into the set that villages build from, and turns raw
 * weights into running sums to draw against. Numbers come from the stored list of names, which is
 * read during construction, before a row can be added. An accepted row passes through the reader,
 * gets its number and joins the lists of the types that weigh it; a new name also starts a
 * background write of the list. Weights are normalised once, so types and buildings have to be
 * added before `init_weights`. The game thread and the writing thread meet at the pending text and
 * its flag, both under one mutex.
 */
#include "mods/tarrowfold/building_catalogue.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/value.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {
namespace {

/// Far more names than any catalogue has.
constexpr std::size_t max_list_file_size = std::size_t{16} << 20;  // bytes

village_records::BuildingFacts facts_of(const CatalogueRow& row) {
    return {
        .scm = row.scm,
        .vxm_path = row.vxm_path,
        .orients = row.orients,
        .axis = row.axis,
        .yoff = row.yoff,
        .is_ship = row.is_ship,
        .is_submerged = row.is_submerged,
        .farming_plus = row.farming_plus,
    };
}

}  // namespace

// A building of 11 by 9 named "house" gives "11x9_house". The stored list holds these strings, so
// with another format no old name would be found again and every building would get a new number.
std::string building_identifier(int sizex, int sizez, std::string_view scm) {
    return fmt::format("{}x{}_{}", sizex, sizez, scm);
}

// The text is made before the lock is taken, so the lock covers only the handover and the job
// never touches the caller's list.
void BuildingListWriter::save(const std::vector<std::string>& names) {
    Value::List items(names.begin(), names.end());
    std::string text = serialize(Value::list(std::move(items)));
    const std::scoped_lock lock(mutex_);
    pending_ = std::move(text);
    // One queued job serves all saves made before it starts: three quick saves submit one job,
    // which writes the third text.
    if (!is_job_queued_) {
        is_job_queued_ = true;
        thread_.submit([this] { write_pending(); });
    }
}

// Runs on the worker thread. Text and flag are taken in one locked step: a save that comes later
// finds the flag down and queues a job of its own, so its text is not left waiting. The file is
// written after the lock is released, so a slow disk does not hold up `save`.
void BuildingListWriter::write_pending() {
    std::optional<std::string> text;
    {
        const std::scoped_lock lock(mutex_);
        text = std::move(pending_);
        // A moved-from optional still counts as holding a value, so it is emptied explicitly.
        pending_.reset();
        is_job_queued_ = false;
    }
    if (!text) {
        return;
    }
    try {
        replace_file(path_, *text);
    } catch (const Error& error) {
        // The numbers hold for this run; the next new building writes the list again.
        log_.error("[tarrowfold] {} could not be written: {}", path_.filename().string(), error.what());
    }
}

std::vector<std::string> restore_buildings_list(const std::filesystem::path& folder, const Log& log) {
    const std::filesystem::path path = folder / buildings_list_file;
    std::optional<std::string> text;
    try {
        text = read_file(path, max_list_file_size);
    } catch (const Error& error) {
        log.error("[tarrowfold] {} cannot be read: {}", buildings_list_file, error.what());
        set_file_aside(path, log);
        return {};
    }
    // No text and no error counts as a list not yet made: it starts empty, with nothing logged or
    // moved aside.
    if (!text) {
        return {};
    }
    std::vector<std::string> names;
    const std::optional<Value> stored = deserialize(*text);
    bool is_readable = stored && (stored->is_list() || stored->is_nothing());
    if (is_readable) {
        for (const Value& item : stored->items()) {
            std::optional<std::string> name = item.text();
            // One item that is not text spoils the whole list: leaving it out would shift every
            // later name down by one, and plots would point at the wrong buildings.
            if (!name) {
                is_readable = false;
                break;
            }
            names.push_back(std::move(*name));
        }
    }
    if (!is_readable) {
        // Every stored village names its buildings by these numbers: the file is kept for mending by hand,
        // and never written over.
        log.error("[tarrowfold] {} holds no list of buildings; the buildings are numbered anew",
                  buildings_list_file);
        set_file_aside(path, log);
        return {};
    }
    return names;
}

// Members are set up in the order of their declaration, so the list is restored, and a bad file
// moved aside, before the writer that could replace it exists. `context` holds references, so what
// they refer to has to outlive the catalogue.
BuildingCatalogue::BuildingCatalogue(const CatalogueContext& context, VillageTypeData& types,
                                     Buildings& buildings, BuildingReader& reader)
    : context_(context),
      types_(types),
      buildings_(buildings),
      reader_(reader),
      all_buildings_list_(restore_buildings_list(context.world_folder, context.log)),
      writer_(context.world_folder / buildings_list_file, context.log) {
    road_.data.size = {0, 2, 0};
    road_.data.yoff = 0;
}

// New names are numbered in the order of `rows`, so moving a row changes the numbers that a new
// world gets.
void BuildingCatalogue::load(std::vector<CatalogueRow> rows, std::string_view modpath) {
    // The folder is the package's own, so the short file name is the whole name.
    file_name_offset = 1;
    for (CatalogueRow& row : rows) {
        row.vxm_path = fmt::format("{}/schems/", modpath);
        add_building(row);
    }
}

// The search runs from the end, so of equal names the last one counts. The distance to `rend` is
// the position from 1: in a list of three, a match on the last name gives 3 and on the first gives
// 1. An unknown name is appended, and its number is the new length.
int BuildingCatalogue::building_number(const std::string& identifier) {
    const auto last = std::ranges::find(all_buildings_list_.rbegin(), all_buildings_list_.rend(), identifier);
    if (last != all_buildings_list_.rend()) {
        return static_cast<int>(all_buildings_list_.rend() - last);
    }
    all_buildings_list_.push_back(identifier);
    writer_.save(all_buildings_list_);
    return static_cast<int>(all_buildings_list_.size());
}

bool BuildingCatalogue::add_building(CatalogueRow& row) {
    const auto skip = [&](int level, std::string_view reason) {
        row.not_available = true;
        context_.village_log.print(level, fmt::format("{} {} {}", context_.translate("SKIPPING"), row.scm,
                                                      context_.translate(reason)));
        return false;
    };
    if (row.weight.empty()) {
        return skip(DEBUG_LEVEL_WARNING, "due to missing weight information.");
    }
    const std::string file_name = row.vxm_path + row.scm;

    bool is_usable = false;
    // A type makes the row usable when it is registered and supported, whatever the size of the
    // weight. "single" does not count here, so a row weighed for lone houses alone is left out
    // below.
    for (const auto& [type, weight] : row.weight) {
        if (type == "single") {
            continue;
        }
        if (const auto found = types_.find(type); found != types_.end() && found->second.supported) {
            is_usable = true;
        }
        if (row.typ != "empty") {
            menu_entries.push_back({"main", "tarrowfold", type, row.scm, file_name});
        }
    }
    if (!row.typ.empty()) {
        menu_entries.push_back({"main", "tarrowfold", row.typ, row.scm, file_name});
    }
    if (!is_usable) {
        return skip(DEBUG_LEVEL_INFO, "due to village type not supported.");
    }

    std::optional<Pos> we_origin;
    if (row.we_origin) {
        we_origin = Pos{(*row.we_origin)[0], (*row.we_origin)[1], (*row.we_origin)[2]};
    }
    std::optional<village_records::BuildingRecord> record =
        reader_.analyze_file(file_name, facts_of(row), we_origin);
    if (!record) {
        return skip(DEBUG_LEVEL_WARNING, "due to import failure.");
    }
    Building building{.data = std::move(*record), .row = row};
    // Runs before the number is worked out, so the identifier carries the size that this analysis
    // leaves.
    if (analyze_building_for_mobs) {
        analyze_building_for_mobs(building, file_name);
    }

    const int number =
        building_number(building_identifier(building.data.sizex(), building.data.sizez(), row.scm));
    // The same name and size added again replaces the building under its old number. That number
    // may then stand twice in a `building_list`, which is why `init_weights` removes duplicates.
    buildings_.insert_or_assign(number, std::move(building));

    // The two lists grow in step: an entry of `max_weight_list` is the running sum up to the same
    // place in `building_list`, so weights 5 and then 3 give 5 and 8. A type gets its list even
    // when this building has no weight in it.
    for (auto& [type, record_of_type] : types_) {
        if (!record_of_type.building_list) {
            record_of_type.building_list.emplace();
            record_of_type.max_weight_list.clear();
        }
        const double start =
            record_of_type.max_weight_list.empty() ? 0 : record_of_type.max_weight_list.back();
        const auto weight = row.weight.find(type);
        if (weight != row.weight.end() && weight->second > 0) {
            record_of_type.building_list->push_back(number);
            record_of_type.max_weight_list.push_back(start + weight->second);
        }
    }
    return true;
}

const Building* BuildingCatalogue::building(int number) const {
    if (number == village_records::PlotEntry::road) {
        return &road_;
    }
    const auto found = buildings_.find(number);
    return found == buildings_.end() ? nullptr : &found->second;
}

Building* BuildingCatalogue::building(int number) {
    if (number == village_records::PlotEntry::road) {
        return &road_;
    }
    const auto found = buildings_.find(number);
    return found == buildings_.end() ? nullptr : &found->second;
}

void BuildingCatalogue::init_weights() {
    if (village_types_) {
        return;
    }
    std::vector<std::string> types;
    for (auto& [name, type] : types_) {
        if (!type.only_single && type.supported && type.building_list) {
            types.push_back(name);
        }
        // The chooser walks in the order in which the normalised weights rise, whatever the order of adding.
        if (type.building_list) {
            std::vector<int>& numbers = type.buildings_by_number;
            numbers = *type.building_list;
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        }
    }
    Value::List listed(types.begin(), types.end());
    context_.village_log.print(
        DEBUG_LEVEL_NORMAL,
        fmt::format("{} : {}", context_.translate("Will create villages of the following types"),
                    serialize(Value::list(std::move(listed)))));

    std::vector<std::string> weighed = types;
    // These three are weighed even where they are not among the village types. A name that is
    // listed twice comes out the same, since its sums are made afresh from the rows.
    weighed.insert(weighed.end(), {"single", "fields", "tower"});
    for (const std::string& type : weighed) {
        // Weights 2, 1 and 3 give the sums 2, 3 and 6; scaled by 3000 / 6 they become 1000, 1500
        // and 3000. A draw of 1 to 1000 then means the first building, 1001 to 1500 the second and
        // the rest the third.
        double total = 0;
        for (auto& [number, building] : buildings_) {
            const auto weight = building.row.weight.find(type);
            if (weight != building.row.weight.end() && weight->second > 0) {
                total += weight->second;
                building.max_weight[type] = total;
            }
        }
        // Without any weight there is nothing to scale, and the division below would be by zero.
        if (total <= 0) {
            continue;
        }
        for (auto& [number, building] : buildings_) {
            const auto weight = building.row.weight.find(type);
            if (weight != building.row.weight.end() && weight->second > 0) {
                building.max_weight[type] *= max_weight_scale / total;
            }
        }
    }
    // Set last, since its presence marks the weights as made, both for the check at the top and
    // for the chooser, which then starts to keep its walks.
    village_types_ = std::move(types);
}

}  // namespace tessalune::tarrowfold
