/*
 * Finds level ground in a chunk's height map and sets one building, ship or wreck down on it. One
 * scan collects corner cells for the plot as given and turned by a quarter; a random pick among
 * them fixes the turn and the corners of plot and building. Placement adjusts the heights for
 * ships and wrecks, edits a single voxel buffer and writes it back before constructors, doors and
 * chests get their turn. The map is read as rows as long as the chunk's x side, so the chunk has
 * to be square. Marking a spot as used is a separate call on the same map.
 */
#include "mods/plandrel/flat_land.h"

#include "engine/core/random.h"
#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

// An index outside the map reads as height 0, which is also a real height, so a caller can't tell
// a missing cell from land at 0.
int height_at(const std::vector<int>& height_map, int index) {
    return index >= 0 && index < static_cast<int>(height_map.size()) ? height_map[index] : 0;
}

int chunk_width(Pos minp, Pos maxp) {
    return maxp.x - minp.x + 1;
}

}  // namespace

// Runs are carried from cell to cell: x_run along the row, z_run[column] across the rows, so no
// area is scanned twice and the cost doesn't grow with the sizes searched. A cell that suits both
// directions goes into both lists. An unusable size gives nullopt, a usable one without a spot
// gives two empty lists.
std::optional<FlatLandCandidates> find_flat_land_get_candidates_fast(const std::vector<int>& height_map,
                                                                     Pos minp, Pos maxp, int sizex, int sizez,
                                                                     int lowest, int highest, bool floating) {
    const int width = chunk_width(minp, maxp);
    const auto valid = [&](int side) { return side >= 1 && side <= width - 3; };
    if (!valid(sizex) || !valid(sizez)) {
        return std::nullopt;
    }
    // Under water every depth is one level, where that is allowed.
    const auto continues = [&](int height, int previous) {
        // With `floating` and `highest` at 0, a depth of -7 beside one of -3 continues the run; on
        // land a step from 4 to 5 ends it.
        return height == previous || (floating && height < 0 && height <= highest && previous <= highest);
    };
    FlatLandCandidates candidates;
    std::vector<int> z_run(width, 0);
    int x_run = 0;
    int columns_x = 0;
    int columns_z = 0;
    for (int index = 0; index < width * width; ++index) {
        const int column = index % width;
        const int height = height_at(height_map, index);
        // The cell before column 0 is the last one of the previous row, at the far side of the
        // chunk, so each row starts a new run.
        if (column != 0 && continues(height, height_at(height_map, index - 1))) {
            ++x_run;
        } else {
            x_run = 1;
            columns_x = 0;
            columns_z = 0;
        }
        const bool first_row = index < width;
        z_run[column] =
            !first_row && continues(height, height_at(height_map, index - width)) ? z_run[column] + 1 : 1;
        columns_x = z_run[column] >= sizez ? columns_x + 1 : 1;
        columns_z = z_run[column] >= sizex ? columns_z + 1 : 1;

        // The height is tested after the runs are updated, so a rejected cell still counts for its
        // neighbours. The chunk's limits are exclusive: for minp.y -32 and maxp.y 47, heights from
        // -31 to 46 pass, and cells that mark_flat_land_as_used raised to 48 fail.
        const bool height_fits = lowest <= height && height <= highest && minp.y < height && height < maxp.y;
        if (!height_fits) {
            continue;
        }
        if (x_run >= sizex && columns_x >= sizex) {
            candidates.places_x.push_back(index);
        }
        if (x_run >= sizez && columns_z >= sizez) {
            candidates.places_z.push_back(index);
        }
    }
    return candidates;
}

std::optional<FlatPlace> find_flat_land_for_building_with_border(const std::vector<int>& height_map, Pos minp,
                                                                 Pos maxp, const FlatLandSearch& search,
                                                                 Random& random) {
    int sizex = search.sizex;
    int sizez = search.sizez;
    // An odd number of quarter turns exchanges the building's sides before the margins are added;
    // the margins keep their axes.
    if (search.initial_rotation % 2 != 0) {
        std::swap(sizex, sizez);
    }
    // One less than the plot, which the corner cell closes.
    int searched_x = sizex + search.front + search.back - 1;
    // With sizez 7, right 1 and left 2 this is 9. The plot later includes both its corners, so it
    // is 10 cells deep.
    int searched_z = sizez + search.right + search.left - 1;
    const auto candidates = find_flat_land_get_candidates_fast(
        height_map, minp, maxp, searched_x, searched_z, search.lowest, search.highest, search.floating);
    if (!candidates) {
        return std::nullopt;
    }
    const int along_x = static_cast<int>(candidates->places_x.size());
    const int total = along_x + static_cast<int>(candidates->places_z.size());
    if (total == 0) {
        return std::nullopt;
    }
    FlatPlace place;
    const int chosen = random.integer(1, total);
    // The number counts from 1 through both lists as if they were joined: with 3 places in
    // places_x, 4 means places_z[0].
    if (chosen > along_x) {
        place.i = candidates->places_z[chosen - along_x - 1];
        // Both pairs have to be exchanged: the searched sides give the plot's start, the plain
        // sides the building's end.
        std::swap(sizex, sizez);
        std::swap(searched_x, searched_z);
        place.plot_rotation = random.integer(1, 2) == 1 ? 270 : 90;
    } else {
        place.i = candidates->places_x[chosen - 1];
        place.plot_rotation = random.integer(1, 2) == 1 ? 0 : 180;
    }
    const int width = chunk_width(minp, maxp);
    place.pos = {minp.x + place.i % width, height_at(height_map, place.i), minp.z + place.i / width};
    place.plot_end = place.pos;
    place.plot_start = place.pos.offset(-searched_x, 0, -searched_z);
    place.build_rotation = (place.plot_rotation + 90 * search.initial_rotation) % 360;

    // The margins that each turn brings to the low x and the low z side.
    const auto [margin_x, margin_z] = [&]() -> std::pair<int, int> {
        switch (place.plot_rotation) {
        case 90: return {search.right, search.back};
        case 180: return {search.back, search.left};
        case 270: return {search.left, search.front};
        default: return {search.front, search.right};
        }
    }();
    // With front 3 and no other margin, turn 0 moves the building 3 cells along x and turn 270
    // moves it 3 along z. At 180 it starts at the plot's own corner, and the 3 free cells lie at
    // high x.
    place.build_start = place.plot_start.offset(margin_x, 0, margin_z);
    place.build_end = place.build_start.offset(sizex - 1, 0, sizez - 1);
    return place;
}

// Walks backwards from the corner cell, the one that FlatPlace keeps as `i`. The sizes have to be
// those of the area as turned. The map is changed in place, and the same map is returned.
std::vector<int>& mark_flat_land_as_used(std::vector<int>& height_map, Pos minp, Pos maxp, int index,
                                         int sizex, int sizez) {
    const int width = chunk_width(minp, maxp);
    for (int row = 0; row < sizez; ++row) {
        for (int cell = 0; cell < sizex; ++cell) {
            if (index >= 0 && index < width * width && index < static_cast<int>(height_map.size())) {
                height_map[index] = maxp.y + 1;
            }
            --index;
        }
        // With width 80, sizex 3 and index 250, the row takes 250, 249 and 248 and leaves 247; 77
        // less is 170, the cell one row before 250.
        index -= width - sizex;
    }
    return height_map;
}

}  // namespace tessalune::plandrel

namespace tessalune::plandrel {
namespace {

/// A ship floats on the sea at this height.
constexpr int sea_level = 1;

/// The world column of a building's cell (x, z), counted from 1, under the building's turn.
std::pair<int, int> world_column(const FlatPlace& place, int x, int z) {
    const Pos& start = place.build_start;
    const Pos& end = place.build_end;
    // At 90 a building 5 long in x lies along z: with its start at x 10, z 20 and its end at z 24,
    // cell (1, 1) is column (10, 24) and cell (5, 1) is (10, 20).
    switch (place.build_rotation) {
    case 90: return {start.x + z - 1, end.z - x + 1};
    case 180: return {end.x - x + 1, end.z - z + 1};
    case 270: return {end.x - z + 1, start.z + x - 1};
    default: return {start.x + x - 1, start.z + z - 1};
    }
}

/// A wreck rests on the lowest sea bed under it.
int sea_bed_under(const FlatPlace& place, const BuildingRecord& building, const std::vector<int>& height_map,
                  Pos minp, Pos maxp) {
    // Starting from sea level keeps land above the water from raising the wreck; 1 also comes back
    // where no lower bed is found.
    int target = sea_level;
    const int width = maxp.x - minp.x + 1;
    for (int x = 1; x <= building.sizex(); ++x) {
        for (int z = 1; z <= building.sizez(); ++z) {
            if (!building.scm_data_cache.get({x - 1, 0, z - 1})) {
                continue;
            }
            const auto [column_x, column_z] = world_column(place, x, z);
            if (column_x < minp.x || column_x > maxp.x || column_z < minp.z || column_z > maxp.z) {
                continue;
            }
            const int height = height_at(height_map, (column_z - minp.z) * width + (column_x - minp.x));
            if (minp.y < height && height < target) {
                target = height;
            }
        }
    }
    return target;
}

}  // namespace

std::optional<FlatPlace> Plandrel::place_schematic_on_flat_land(const std::vector<int>& height_map, Pos minp,
                                                                Pos maxp, const FlatLandSearch& search,
                                                                const FlatLandBuilding& building) {
    std::optional<FlatPlace> found =
        find_flat_land_for_building_with_border(height_map, minp, maxp, search, random);
    if (!found) {
        return std::nullopt;
    }
    FlatPlace& place = *found;
    const BuildingRecord& record = building.building;
    if (record.is_ship) {
        place.pos.y = sea_level;
        place.build_start.y = place.plot_start.y = sea_level + record.yoff;
        place.build_end.y = place.plot_end.y = sea_level;
    } else if (record.is_submerged) {
        const int bed = sea_bed_under(place, record, height_map, minp, maxp);
        place.pos.y = bed;
        place.build_start.y = bed + record.yoff;
        place.build_end.y = bed;
        // A wreck gives up its margins, so the plot walked below is the building's own ground.
        place.plot_start = place.build_start;
        place.plot_end = place.build_end;
    }
    const int y = place.pos.y;
    const Area wanted = {place.plot_start.offset(-1, -1, -1),
                         {place.plot_end.x + 1, maxp.y, place.plot_end.z + 1}};
    world.load_area(wanted);
    VoxelBuffer buffer = world.read_buffer(wanted);
    const Area& area = buffer.area();
    const auto plot_columns = [&](auto&& visit) {
        for (int x = place.plot_start.x; x <= place.plot_end.x; ++x) {
            for (int z = place.plot_start.z; z <= place.plot_end.z; ++z) {
                visit(x, z);
            }
        }
    };

    // The wood of the trees that stand on the plot, where one is known.
    std::optional<std::string> wood;
    // The first tree met decides. One that the wood catalogue doesn't list sets an empty text,
    // which ends the search too and is turned back into no wood afterwards.
    plot_columns([&](int x, int z) {
        const Pos pos = {x, y + 1, z};
        if (wood || !area.contains(pos) || buffer.get(pos).id >= content.id_count()) {
            return;
        }
        const NodeDef& node = content.node(buffer.get(pos).id);
        if (content.group(node.name, "tree") <= 0) {
            return;
        }
        for (const auto& [key, slots] : replacements_group.wood.data) {
            if (slots[MaterialGroup::trunk] == node.name) {
                wood = key;
                return;
            }
        }
        wood = "";
    });
    if (wood && wood->empty()) {
        wood.reset();
    }
    ReplacementList own;
    ReplacementList& list = building.replacements ? *building.replacements : own;
    list = replace_randomized(std::move(list), {.wood = wood, .roof = std::nullopt, .farming = std::nullopt});
    const ReplacementTable table = get_replacement_table(&list);
    ContentIdTable cid = writer.get_cid_table(&table);

    // This has to come before the building is generated into the same buffer, or everything of it
    // from y + 2 up would be wiped. Above a wreck it would turn the sea into air.
    if (!record.is_submerged) {
        // The lowest trunk of each tree stays, at the plot's height plus one.
        plot_columns([&](int x, int z) {
            for (int above = y + 2; above <= maxp.y; ++above) {
                if (area.contains({x, above, z})) {
                    buffer.set({x, above, z}, cid.c_air);
                }
            }
        });
    }

    place.start_pos = PlotSite{
        .x = place.build_start.x,
        .y = y,
        .z = place.build_start.z,
        .bsizex = std::abs(place.build_end.x - place.build_start.x) + 1,
        .bsizez = std::abs(place.build_end.z - place.build_start.z) + 1,
        .brotate = place.build_rotation / 90,
        .no_plotmarker = true,
    };
    ExtraCalls extra_calls;
    writer.generate_building({
        .pos = *place.start_pos,
        .writable = area,
        .buffer = buffer,
        .replacements = table,
        .cid = cid,
        .extra_calls = extra_calls,
        .building_nr_in_bpos = std::nullopt,
        .village_id = "",
        .binfo_extra = &record,
        .road_node = writer.get_content_id_replaced("default:gravel", &table),
        .keep_ground = false,
        .scaffolding_only = false,
    });
    world.write_buffer(buffer);

    // A constructor is given only a position, so it has to run after the buffer is back in the
    // world.
    for (const auto& [id, positions] : extra_calls.on_constr) {
        const NodeDef* node =
            id < content.id_count() ? replacements.node_defined(content.node(id).name) : nullptr;
        if (node && node->on_construct) {
            for (const Pos pos : positions) {
                node->on_construct(pos);
            }
        }
    }
    if (door_setup) {
        door_setup(extra_calls.door_b);
    }
    chest_filling.fill_chests(extra_calls.chests, nullptr, building.typ.value_or("unkown"));
    return found;
}

}  // namespace tessalune::plandrel
