// The world's table of villages ("qv_all_villages.data"), as the village generator reads it at start: what
// it keeps must be written by its own writer as a file that reads back as the same table, without an error.
#include "mods/tarrowfold/village_table.h"

#include "tools/fuzz/file_round_trip.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

using tarrowfold::VillageTable;
using village_records::Bed;
using village_records::PlotEntry;
using village_records::VillageRecord;

/// The table as the village generator's writer leaves it in the folder.
std::string written_table(const VillageTable& villages) {
    // The target uses this same object, which matters: the error flag that it clears must be the
    // one that belongs to the log given to the writer here.
    FileRoundTrip& folders = round_trip();
    return folders.written_file(tarrowfold::village_table_file, [&](const std::filesystem::path& path) {
        // The writer lives inside the callback, so it is already destroyed when the callback
        // returns.
        tarrowfold::VillageTableWriter writer(path, folders.log);
        writer.save(villages);
    });
}

/// A village with its roads, its houses and their people, and a lone house.
VillageTable villages() {
    VillageRecord village{.vx = -412, .vz = 1630, .vs = 40, .vh = 7, .village_type = "velm", .name = "Ashby"};
    village.optimal_height = 7;
    village.artificial_snow = false;
    village.anz_buildings = 2;
    village.nr = 1;
    village.mob_data_version = true;
    village.ownerlist = {"ann"};
    village.population = 3;
    // Plots are referred to by their place in `bpos`, counted from 1: this road is 1, the house 2
    // and the farm 3.
    PlotEntry road{.x = -440, .y = 7, .z = 1628, .bsizex = 56, .bsizez = 3, .road_nr = 1, .side = 1};
    road.road_material = 12;
    road.xdir = true;
    road.parent_road_plot = 0;
    PlotEntry house{.x = -430,
                    .y = 7,
                    .z = 1620,
                    .btype = 4,
                    .bsizex = 7,
                    .bsizez = 5,
                    .brotate = 1,
                    .mirror = true,
                    .o = 1,
                    .road_nr = 1,
                    .side = 2,
                    .fruit = "farming:wheat"};
    // Both beds stand inside the house's plot: x -428 and -426 fall in -430 to -424, and z 1622
    // falls in 1620 to 1624.
    Bed parent{.pos = {-428, 8, 1622},
               .p2 = 3,
               .typ = 40,
               .bnr = 1,
               .first_name = "Mira",
               .middle_name = "T",
               .last_name = "Hale",
               .gender = "f",
               .generation = 2,
               .age = 34,
               .title = "farmer"};
    // Plot 3 is the farm, and workplace 1 is the first in its list. The farm points back with
    // `lives_at` and `belongs_to`, both 2 for the house, so the links agree in both directions.
    parent.works_at = 3;
    parent.workplace = 1;
    parent.owns = {3};
    parent.mob_id = "4821:Mira";
    Bed child{.pos = {-426, 8, 1622},
              .p2 = 1,
              .bnr = 2,
              .first_name = "Tom",
              .last_name = "Hale",
              .gender = "m",
              .generation = 1,
              .age = 6};
    house.beds = {parent, child};
    house.owner = "ann";
    house.can_edit = {"bob"};
    house.ysize = 6;
    PlotEntry farm{.x = -420, .y = 7, .z = 1632, .btype = 9, .bsizex = 9, .bsizez = 9, .o = 3, .road_nr = 1};
    farm.workplaces = {{.pos = {-416, 8, 1636}, .typ = 41, .p2 = 2}};
    farm.worker = village_records::Worker{.works_as = "farmer", .title = "farmer", .lives_at = 2};
    farm.belongs_to = 2;
    // The order gives the plots their numbers. Putting another plot before these means changing
    // `works_at`, `owns`, `lives_at` and `belongs_to` as well.
    village.to_add_data.bpos = {road, house, farm};
    // One replacement changes the node and the other maps a name to itself, so both kinds of pair
    // are written.
    village.to_add_data.replacements = {{"default:wood", "default:pine_wood"},
                                        {"default:dirt", "default:dirt"}};
    // Kept in a list of its own, so it shifts no plot number. It starts on the first row past the
    // farm: 1632 + 9 = 1641.
    village.to_add_data.dirt_roads = {{.x = -420, .y = 7, .z = 1641, .bsizex = 1, .bsizez = 6, .o = 1}};
    village.to_add_data.plantlist = {{.id = 30, .p = 250}, {.id = 31, .p = 3}};

    VillageRecord lone{
        .vx = 96, .vz = -80, .vs = 8, .vh = 21, .village_type = "lone", .is_single_house = true};
    lone.nr = 2;
    lone.areas_intersect = true;
    lone.to_add_data.bpos = {{.x = 93, .y = 21, .z = -83, .btype = 11, .bsizex = 6, .bsizez = 6}};
    // Each record is filed under the id that it works out from its own fields.
    return {{village.id(), village}, {lone.id(), lone}};
}

}  // namespace

std::vector<std::string> seeds() {
    return {written_table(villages()), written_table({})};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    fuzz::FileRoundTrip& folders = fuzz::round_trip();
    // The input takes the place of the table's file, so the restore below reads it as it would a
    // real world's folder.
    folders.place(input, tarrowfold::village_table_file);
    const tarrowfold::RestoredVillages restored =
        tarrowfold::restore_villages(folders.read.path(), folders.log);
    // Arbitrary input may well be reported as an error while it is first read, and that is
    // allowed. Clearing the flag here, before the table is written, makes the check below answer
    // for the writing and the second reading alone.
    folders.has_error = false;
    const std::string written = fuzz::written_table(restored.villages);
    const tarrowfold::RestoredVillages again =
        tarrowfold::restore_villages(folders.written.path(), folders.log);
    fuzz::require(!folders.has_error, "the table that was written reads without an error");
    // The comparison is with what the first reading kept, not with the input, so entries that were
    // dropped as unreadable do not count as a difference.
    fuzz::require(again.villages == restored.villages, "the table reads back the same");
}
