/*
 * Turns schematic files into building records, completes them, and can write a record back as a
 * .vxm file. analyze_file tries the .vxm reader, then the optional readers, and may swap their
 * result for a stored copy read back. It then derives turn, axis and depth, merges the caller's
 * facts, hands the record to the build chest, fills the water around ships and finally renames
 * nodes. That order matters: the water fill depends on the merged facts and looks for names as
 * they were read. The .vxm reader leaves air cells absent from the grid, and the writer turns
 * absent cells back into air.
 */
#include "mods/plandrel/building_reader.h"

#include <charconv>

#include "engine/core/error.h"
#include "engine/server/packages.h"
#include "engine/world/schematic.h"

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

// A larger number is not taken as a depth: "house_25_90" keeps its turn of 90 but has a burial of
// 0.
constexpr int max_burial = 20;
constexpr std::string_view vxm = ".vxm";

std::string with_extension(std::string_view path, std::string_view extension) {
    return fmt::format("{}{}", path, extension);
}

}  // namespace

NameConvention read_name_convention(std::string_view path) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= path.size();) {
        // After the last underscore, find returns npos, which the minimum cuts to the path's
        // length; start then passes the end and the loop stops. Empty pieces, as between two
        // underscores, are dropped.
        const std::size_t end = std::min(path.find('_', start), path.size());
        if (end > start) {
            pieces.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    // The whole path is split, so underscores in folder names count as well, although only the
    // last two pieces are read.
    if (pieces.size() <= 2) {
        return {};
    }
    const std::string_view turn = pieces.back();
    if (turn != "0" && turn != "90" && turn != "180" && turn != "270") {
        return {};
    }
    NameConvention convention;
    std::from_chars(turn.data(), turn.data() + turn.size(), convention.rotated);
    const std::string_view burial = pieces[pieces.size() - 2];
    int depth = 0;
    const auto [end, fault] = std::from_chars(burial.data(), burial.data() + burial.size(), depth);
    // The end is checked because from_chars reads "2a" as 2 and reports success; a piece that is
    // not wholly a number leaves the burial at 0.
    if (fault == std::errc{} && end == burial.data() + burial.size() && depth >= 0 && depth <= max_burial) {
        convention.burried = depth;
    }
    return convention;
}

BuildingReader::BuildingReader(const Content& content, const GlobalReplacements& replacements,
                               const ReplacementGroups& groups, const SaveRestore& files,
                               const Packages& packages, const Log& log)
    : content_(content),
      replacements_(replacements),
      groups_(groups),
      files_(files),
      packages_(packages),
      log_(log) {}

void BuildingReader::list_callbacks(BuildingRecord& record) const {
    // Both lists are cleared first, because analyze_file may call this again for a record that
    // already has them filled.
    record.on_constr.clear();
    record.after_place_list.clear();
    for (const std::string& name : record.nodenames) {
        if (const NodeDef* node = replacements_.node_defined(name)) {
            if (node->on_construct) {
                record.on_constr.push_back(name);
            }
            if (node->after_place_node) {
                record.after_place_list.push_back(name);
            }
        }
    }
}

std::shared_ptr<BuildingRecord> BuildingReader::analyze_vxm_file(std::string_view path) const {
    const std::string file = with_extension(path, vxm);
    std::optional<std::string> bytes;
    try {
        bytes = files_.read(file);
    } catch (const Error& fault) {
        log_.warning("[plandrel] {}", fault.what());
        return nullptr;
    }
    // A missing file or another format returns null without a log entry, since analyze_file goes
    // on to try the other readers.
    if (!bytes || !bytes->starts_with("VXMM")) {
        return nullptr;
    }
    Schematic schematic;
    try {
        schematic = Schematic::decode(*bytes);
    } catch (const BadData& fault) {
        log_.warning("[plandrel] The schematic {} is damaged: {}", file, fault.what());
        return nullptr;
    }

    auto record = std::make_shared<BuildingRecord>();
    record->size = schematic.size;
    record->scm_data_cache = CellGrid(schematic.size);
    record->nodenames = std::move(schematic.names);
    list_callbacks(*record);
    const NameConvention convention = read_name_convention(path);
    record->rotated = convention.rotated;
    record->burried = convention.burried;

    // Without an "air" name this is empty and equals no index, so every cell of the file is stored
    // in the grid.
    const std::optional<std::uint16_t> air = record->last_name_index("air");
    std::vector<bool> is_bed(record->nodenames.size());
    for (std::size_t name = 0; name < is_bed.size(); ++name) {
        is_bed[name] = bed_node_names.contains(record->nodenames[name]);
    }
    const Pos size = schematic.size;
    // The cells form one flat run in which x changes fastest, then y, then z. store_vxm_file
    // writes the same order, so the two loops must be changed together.
    std::size_t index = 0;
    for (int z = 0; z < size.z; ++z) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const Schematic::Cell& cell = schematic.cells[index++];
                if (cell.name == air) {
                    continue;
                }
                record->scm_data_cache.set({x, y, z}, {.name = cell.name, .param2 = cell.param2});
                if (is_bed[cell.name]) {
                    record->bed_list.push_back({.pos = {x, y, z}, .param2 = cell.param2, .name = cell.name});
                }
            }
        }
    }
    return record;
}

bool BuildingReader::store_vxm_file(std::string_view path, const BuildingRecord& record) const {
    const std::string file = with_extension(path, vxm);
    Schematic schematic;
    schematic.size = record.size;
    schematic.layer_chances.assign(record.size.y, Schematic::always);
    schematic.names = record.nodenames;
    std::uint16_t air = 0;
    if (const auto found = record.last_name_index("air")) {
        air = *found;
    } else {
        // The old name count is the index at which emplace_back puts "air". Only the schematic's
        // copy of the names grows.
        air = static_cast<std::uint16_t>(schematic.names.size());
        schematic.names.emplace_back("air");
    }
    const CellGrid& grid = record.scm_data_cache;
    schematic.cells.reserve(
        static_cast<std::size_t>(std::int64_t{record.size.x} * record.size.y * record.size.z));
    for (int z = 0; z < record.size.z; ++z) {
        for (int y = 0; y < record.size.y; ++y) {
            for (int x = 0; x < record.size.x; ++x) {
                const auto cell = grid.get({x, y, z});
                schematic.cells.push_back(
                    {.name = cell ? cell->name : air, .param2 = cell ? cell->param2 : std::uint8_t{0}});
            }
        }
    }
    try {
        // A refused path gives false and a failed write throws; both end as a logged false, on
        // which analyze_file gives up the building.
        if (!files_.replace(file, schematic.encode())) {
            log_.error("[plandrel] ERROR: {} lies outside the world and the media folder.", file);
            return false;
        }
    } catch (const Error& fault) {
        log_.error("[plandrel] ERROR: {} cannot be written: {}", file, fault.what());
        return false;
    }
    log_.action("SAVING {}.vxm (converted from .we).", path);
    return true;
}

void BuildingReader::add_facts(BuildingRecord& record, const BuildingFacts& facts) const {
    // Facts supply orients and axis only where the record has none, while a given yoff replaces
    // the derived one. Flags can be set here but not cleared.
    if (record.orients.empty() && facts.orients) {
        record.orients = *facts.orients;
    }
    if (record.axis == 0 && facts.axis) {
        record.axis = *facts.axis;
    }
    if (facts.yoff) {
        record.yoff = *facts.yoff;
    }
    record.is_ship = record.is_ship || facts.is_ship;
    record.is_submerged = record.is_submerged || facts.is_submerged;
    record.farming_plus = record.farming_plus || facts.farming_plus;
    if (record.scm.empty()) {
        record.scm = facts.scm;
    }
    if (record.vxm_path.empty()) {
        record.vxm_path = facts.vxm_path;
    }
}

std::shared_ptr<BuildingRecord> BuildingReader::analyze_file(std::optional<std::string> file_name,
                                                             const ReadOptions& options) {
    const BuildingFacts& facts = options.building_data;
    if (!file_name) {
        if (facts.vxm_path.empty() || facts.scm.empty()) {
            log_.error("[plandrel] ERROR: No file name given to analyze.");
            return nullptr;
        }
        // The two parts are joined as they are, so a folder in vxm_path must bring its own
        // trailing separator.
        file_name = facts.vxm_path + facts.scm;
    }

    std::shared_ptr<BuildingRecord> record = analyze_vxm_file(*file_name);
    if (!record) {
        if (analyze_we_file) {
            record = analyze_we_file(*file_name, options.origin_offset);
        }
        if (!record && analyze_mc_schematic_file) {
            record = analyze_mc_schematic_file(*file_name);
        }
        if (!record) {
            log_.error("[plandrel] ERROR: Failed to import file \"{}\"[.vxm|.we|.wem|.schematic]",
                       *file_name);
            return nullptr;
        }
        if (!options.store_as_vxm.empty()) {
            // From here on only size, names and cells survive from the source. Turn and burial
            // come from the copy's name: one stored as "house_1_90" is turned by 90 and buried by
            // 1. If the copy cannot be written or read back, the whole call returns null.
            if (!store_vxm_file(options.store_as_vxm, *record)) {
                return nullptr;
            }
            // The copy is read, wherever it was stored.
            record = analyze_vxm_file(options.store_as_vxm);
            if (!record) {
                return nullptr;
            }
        }
        list_callbacks(*record);
    }

    // Size and grid must describe the same box, because later code takes its bounds from either of
    // them.
    if (record->scm_data_cache.size() != record->size) {
        return nullptr;
    }
    record->is_vxm = record->scm_data_cache.empty() && record->size != Pos{};
    if (!facts.orients) {
        // A building stored turned by a quarter mirrors along its own x.
        const bool quarter = record->rotated == 90 || record->rotated == 270;
        // A record turned by 270 gets orients {3} and axis 1. A turn other than these four leaves
        // orients empty and the axis unchanged.
        const bool known = quarter || record->rotated == 0 || record->rotated == 180;
        record->orients = known ? std::vector<int>{record->rotated / 90} : std::vector<int>{};
        record->axis = quarter ? 1 : record->axis;
    }
    // A burial of 3 gives a yoff of -2, and a burial of 0 gives 1.
    if (!facts.yoff) {
        record->yoff = 1 - record->burried;
    }
    add_facts(*record, facts);

    if (add_building) {
        // The callback shares the record that the steps below still change, so whatever it
        // computes at once sees the cells before the water fill and the names before the renames.
        add_building(*file_name, record);
    }
    // The package stays empty once loading has ended, and the test below then skips add_entry
    // altogether.
    const std::string_view package = loading_ ? packages_.current() : std::string_view{};
    if (add_entry && !options.no_build_chest_entry && !facts.scm.empty() && !package.empty()) {
        add_entry({"main", std::string(package), std::string(package), facts.scm, *file_name});
    }
    if (record->is_submerged || (record->is_ship && record->yoff < 0)) {
        mark_water_around_ship(*record);
    }
    for (std::string& name : record->nodenames) {
        // Each name is looked up once, so with a to b and b to c, an a ends as b. Replacing the
        // text in place keeps the indices held by cells and beds valid.
        if (const auto renamed = groups_.after_read_file.find(name);
            renamed != groups_.after_read_file.end()) {
            name = renamed->second;
        }
    }
    return record;
}

void mark_water_around_ship(BuildingRecord& record) {
    CellGrid& grid = record.scm_data_cache;
    const std::optional<std::uint16_t> air = record.last_name_index("air");
    std::optional<std::uint16_t> placeholder;
    // The search runs backwards, so the last of several placeholder names is used. The index is
    // compared before it is decremented, which also handles an empty list.
    for (std::size_t index = record.nodenames.size(); index-- > 0 && !placeholder;) {
        if (record.nodenames[index] == "ignore" || record.nodenames[index] == "qv:ignore") {
            placeholder = static_cast<std::uint16_t>(index);
        }
    }
    if (!placeholder) {
        placeholder = record.name_index("qv:ignore");
    }
    const CellGrid::Cell water = {.name = *placeholder, .param2 = 0};
    const Pos size = grid.size();

    if (record.is_submerged) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                for (int z = 0; z < size.z; ++z) {
                    const auto cell = grid.get({x, y, z});
                    // Everything open in a submerged building is marked, enclosed rooms included,
                    // without asking whether water could reach it.
                    if (!cell || cell->name == air) {
                        grid.set({x, y, z}, water);
                    }
                }
            }
        }
        return;
    }

    // The water's surface lies at level 1 - yoff, counted from 1; below it the fill runs in from the sides.
    const int top = std::min(-record.yoff, size.y - 1);
    // This is kept apart from the grid because a cell that already held the placeholder counts as
    // occupied and passes no water on.
    std::vector<bool> filled(static_cast<std::size_t>(std::int64_t{size.x} * size.y * size.z));
    // When top is the grid's highest layer, the cell above lies outside, so the bounds test must
    // come before the index is used.
    const auto is_filled = [&](Pos pos) { return grid.contains(pos) && filled[grid.index(pos)]; };
    const auto visit = [&](int x, int y, int z) {
        const Pos pos{x, y, z};
        if (grid.get(pos)) {
            return;
        }
        // Water enters at the four outer sides and spreads sideways and down, but not up, as the
        // cell below is never asked. A closed hull stays dry inside because its occupied walls are
        // not marked as filled; an open top lets nothing in, since no layer above top is filled.
        // With yoff -3 and a height of 10, top is 3 and layers 3 to 0 are visited.
        const bool border = x == 0 || x == size.x - 1 || z == 0 || z == size.z - 1;
        if (border || is_filled({x, y + 1, z}) || is_filled({x - 1, y, z}) || is_filled({x + 1, y, z}) ||
            is_filled({x, y, z - 1}) || is_filled({x, y, z + 1})) {
            grid.set(pos, water);
            filled[grid.index(pos)] = true;
        }
    };
    for (int y = top; y >= 0; --y) {
        for (int x = 0; x < size.x; ++x) {
            for (int z = 0; z < size.z; ++z) {
                visit(x, y, z);
            }
        }
    }
    // A cell sees only neighbours filled before it, so the first sweep carries water towards
    // higher x and z, and this one carries it back. In a covered channel open only at its high x
    // end, the first sweep fills just the border cell and this one the rest. Both go from the top
    // down, because each layer draws on the one above.
    for (int y = top; y >= 0; --y) {
        for (int z = size.z - 1; z >= 0; --z) {
            for (int x = size.x - 1; x >= 0; --x) {
                visit(x, y, z);
            }
        }
    }
}

}  // namespace tessalune::plandrel
