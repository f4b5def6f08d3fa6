// The world's list of buildings ("tarrowfold_all_buildings_list.data"), as the village generator reads it
// at start: the names it keeps must be written by its own writer as a file that reads back the same.
#include "mods/tarrowfold/building_catalogue.h"
#include "tools/fuzz/file_round_trip.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

/// The list as the village generator's writer leaves it in the folder.
std::string written_list(const std::vector<std::string>& names) {
    FileRoundTrip& folders = round_trip();
    return folders.written_file(tarrowfold::buildings_list_file, [&](const std::filesystem::path& path) {
        tarrowfold::BuildingListWriter writer(path, folders.log);
        writer.save(names);
    });
}

}  // namespace

std::vector<std::string> seeds() {
    using tarrowfold::building_identifier;
    return {
        written_list({building_identifier(7, 5, "house_1_0"), building_identifier(9, 9, "farm_tiny_1"),
                      building_identifier(12, 11, "church_1_90"), building_identifier(7, 5, "house_1_0")}),
        written_list({})};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    fuzz::FileRoundTrip& folders = fuzz::round_trip();
    folders.place(input, tarrowfold::buildings_list_file);
    const std::vector<std::string> names =
        tarrowfold::restore_buildings_list(folders.read.path(), folders.log);
    folders.has_error = false;
    fuzz::written_list(names);
    const std::vector<std::string> again =
        tarrowfold::restore_buildings_list(folders.written.path(), folders.log);
    fuzz::require(!folders.has_error, "the list that was written reads without an error");
    fuzz::require(again == names, "the list reads back the same");
}
