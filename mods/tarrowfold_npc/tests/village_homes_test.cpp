// The catalogue's homes as their villagers find them: every house, farm, hut and lumberjack's house placed on
// a plot as the village generator places it, in each of its turns, and searched from its plot marker with the
// villagers' own scan and path finder. A villager needs a bed with a free side, a door on its way out to the
// marker, a seat and a chest of its own, and a farmer a gate onto its crops.
#include <gmock/gmock.h>

#include "engine/core/text.h"
#include "mods/keldrin/keldrin.h"
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "mods/tarrowfold_npc/occupations.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

using tarrowfold::Building;
using tarrowfold::PlotEntry;
using tarrowfold::Tarrowfold;
using tarrowfold::VillageRecord;

/// The building types whose plot markers spawn villagers.
const std::set<std::string, std::less<>> home_types = {"house", "farm_full", "farm_tiny", "hut",
                                                       "lumberjack"};
const std::set<std::string, std::less<>> farm_types = {"farm_full", "farm_tiny"};
/// The homes whose villagers may farm the fields around them.
const std::set<std::string, std::less<>> homes_beside_fields = {"house", "hut", "lumberjack"};

constexpr std::string_view field_gates[] = {"cottages:gate_closed", "cottages:gate_open"};
/// How far around its own the spawner looks for the plot markers of its neighbours: across, and up and down.
constexpr int neighbour_reach = 40;
constexpr int neighbour_height = 1;

/// The plot marker stands in front of the building, one above the plot's ground.
Pos plot_marker_of(const PlotEntry& plot) {
    switch (plot.o) {
    case 0: return {plot.x - 1, plot.y + 1, plot.z + plot.bsizez - 1};
    case 1: return {plot.x + plot.bsizex - 1, plot.y + 1, plot.z + plot.bsizez};
    case 2: return {plot.x + plot.bsizex, plot.y + 1, plot.z};
    default: return {plot.x, plot.y + 1, plot.z - 1};
    }
}

/// The far corner of the box that the spawner scans from the marker: the plot's extents, away from the road.
Pos far_corner_of(const PlotEntry& plot, Pos marker, int ysize) {
    constexpr Pos signs[] = {{1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    const Pos sign = signs[plot.o];
    return {marker.x + sign.x * plot.bsizex, marker.y + ysize, marker.z + sign.z * plot.bsizez};
}

bool near_enough(Pos home, Pos other) {
    return std::abs(home.x - other.x) <= neighbour_reach && std::abs(home.z - other.z) <= neighbour_reach &&
           std::abs(home.y - other.y) <= neighbour_height;
}

/// One plot of a village of its own, on flat grass, where each building is set in turn.
class Homes : public testing::Test {
protected:
    static constexpr Pos corner{12, 10, 12};
    static constexpr int site_size = 48;

    Tarrowfold& villages() const { return game.package<Tarrowfold>(); }
    keldrin::Keldrin& keldrin() const { return game.package<keldrin::Keldrin>(); }

    /// Sets the building on the plot, turned as a road on side `o` would turn it, and gives its plot.
    PlotEntry place(int number, int o, bool mirror, std::uint64_t seed) {
        const Building& building = villages().BUILDINGS.at(number);
        const int turns = (o + building.frame().front) % 4;
        const bool sideways = turns % 2 == 1;
        World& world = game->world;
        const Area site{{0, 0, 0}, {site_size, 40, site_size}};
        game.fill(site, "air");
        game.fill({{0, 0, 0}, {site_size, corner.y, site_size}}, "default:dirt_with_grass");

        const std::string type = villages().design().building(number)->village_types.front();
        VillageRecord record{.vx = 500, .vz = 500, .vs = 20, .vh = corner.y, .village_type = type};
        Random source(seed);
        record.to_add_data.replacements = villages().get_replacement_list(type, source);
        record.to_add_data.bpos.push_back({
            .x = corner.x,
            .y = corner.y,
            .z = corner.z,
            .btype = number,
            .bsizex = sideways ? building.data.sizez() : building.data.sizex(),
            .bsizez = sideways ? building.data.sizex() : building.data.sizez(),
            .brotate = turns,
            .mirror = mirror,
            .o = o,
            .road_nr = 1,
        });
        villages().all_villages.erase(record.id());
        VillageRecord& village = villages().store_village(record);

        auto& schematics = game.package<plandrel::Plandrel>();
        schematics.rules.village = &villages().catalogue_host();
        world.load_area(site);
        VoxelBuffer buffer = world.read_buffer(site);
        plandrel::ContentIdTable cid = schematics.writer.get_cid_table();
        const auto calls = schematics.placement.place_buildings(village, site, buffer, cid, village.id());
        EXPECT_TRUE(calls);
        world.write_buffer(buffer, site);
        if (calls) {
            schematics.placement.set_meta(calls->meta);
        }
        return village.to_add_data.bpos.front();
    }

    /// What a villager of this home lacks, a line each.
    std::vector<std::string> faults(const PlotEntry& plot) {
        std::vector<std::string> found;
        const Building& building = villages().BUILDINGS.at(plot.btype);
        const World& world = game->world;
        const Pos marker = plot_marker_of(plot);
        if (world.node(marker).name() != "tarrowfold:plotmarker") {
            return {fmt::format("no plot marker at {}", marker)};
        }
        const Pos far = far_corner_of(plot, marker, building.data.ysize());
        const keldrin::BuildingScan& scan = keldrin().building_scan;
        const keldrin::Places& places = keldrin().places;
        const keldrin::NodeData nodes = scan.scan_area_for_usable_nodes(marker, far);
        const auto has_a_free_side = [&](Pos pos) {
            return !places.find_orthogonal_accessible_node(pos, nullptr, 0, true).empty();
        };
        const auto usable = [&](const std::vector<keldrin::NodeEntry>& entries) {
            return std::ranges::count_if(entries,
                                         [&](const auto& entry) { return has_a_free_side(entry.node_pos); });
        };

        const std::vector<keldrin::NodeEntry>& beds = nodes.bed_type;
        if (beds.empty()) {
            found.push_back(fmt::format("no bed between {} and {}", marker, far));
        }
        for (const keldrin::NodeEntry& bed : beds) {
            const Pos at = bed.node_pos;
            if (at.y < marker.y) {
                found.push_back(fmt::format("the bed at {} lies below the marker", at));
            }
            if (!has_a_free_side(at)) {
                found.push_back(fmt::format("the bed at {} has no free side", at));
            }
            const auto path = keldrin().path_finder.find_decorated_path(at, marker, scan.walker);
            if (!path) {
                found.push_back(fmt::format("no way from the bed at {} to the marker", at));
            } else if (const auto room = scan.find_bedroom_entrance(bed, marker);
                       !room || !room->complete()) {
                found.push_back(fmt::format("no door on the way from the bed at {}", at));
            }
        }
        if (!beds.empty()) {
            const auto entrance = scan.find_building_entrance(beds, marker);
            if (!entrance || !entrance->complete()) {
                found.push_back("no front door");
            }
        }
        // Each villager owns a seat and a chest where there are as many as beds; else all share them. The
        // hearth is the household's: a furnace is shared.
        const auto bed_count = static_cast<std::ptrdiff_t>(beds.size());
        if (usable(nodes.sittable_type) < bed_count) {
            found.push_back(fmt::format("{} beds and {} benches", bed_count, usable(nodes.sittable_type)));
        }
        if (usable(nodes.storage_type) < bed_count) {
            found.push_back(fmt::format("{} beds and {} chests", bed_count, usable(nodes.storage_type)));
        }

        if (farm_types.contains(building.row.typ)) {
            const std::vector<std::string> gates(std::begin(field_gates), std::end(field_gates));
            const std::vector<std::string> plants = farming_plants();
            const std::vector<Pos> on_the_box = places.find_node_in_area(marker, far, gates);
            const bool leads_to_crops = std::ranges::any_of(on_the_box, [&](Pos gate) {
                const Pos beyond = gate + facedir_to_dir(world.node(gate).param2);
                return std::ranges::find(plants, world.node(beyond).name()) != plants.end();
            });
            if (!leads_to_crops) {
                found.push_back("no gate onto the crops");
            }
            if (plot.workplaces.empty()) {
                found.push_back("no workplace marker");
            }
        }
        return found;
    }

    TestWorld game;
};

TEST_F(Homes, EveryVillagerFindsABedADoorASeatAndAChestAndEveryFarmerAGateOntoItsCrops) {
    int homes = 0;
    for (const auto& [number, building] : villages().BUILDINGS) {
        if (!home_types.contains(building.row.typ)) {
            continue;
        }
        ++homes;
        for (int o = 0; o < 4; ++o) {
            for (const bool mirror : {false, true}) {
                if (mirror && building.row.nomirror) {
                    continue;
                }
                const PlotEntry plot = place(number, o, mirror, 4 * number + o);
                EXPECT_THAT(faults(plot), testing::IsEmpty())
                    << building.row.scm << " facing " << o << (mirror ? ", mirrored" : "");
            }
        }
    }
    EXPECT_EQ(homes, 33);
}

TEST(VillageFields, LieWithinReachOfAHomeWhoseVillagersFarmThem) {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    tarrowfold::VillageDesign& design = villages.design();
    const Translator translate("tarrowfold");
    const tarrowfold::LayoutContext context{villages.config, villages.wseed, design, translate};
    for (const std::string& type : design.village_types()) {
        const tarrowfold::VillageType& record = villages.village_type_data.at(type);
        for (const int size : {record.min, (record.min + record.max) / 2, record.max}) {
            VillageRecord village{.vx = 400, .vz = -240, .vs = size, .vh = 5, .village_type = type};
            generate_village(village, villages.village_noise(), context);
            std::vector<Pos> homes;
            for (const PlotEntry& plot : village.to_add_data.bpos) {
                if (!plot.is_road() &&
                    homes_beside_fields.contains(villages.BUILDINGS.at(plot.btype).row.typ)) {
                    homes.push_back(plot_marker_of(plot));
                }
            }
            for (const PlotEntry& plot : village.to_add_data.bpos) {
                if (plot.is_road()) {
                    continue;
                }
                const Building& building = villages.BUILDINGS.at(plot.btype);
                const std::string& scm = building.row.scm;
                const bool is_field = building.row.typ == "field";
                if (!is_field && !farm_types.contains(building.row.typ)) {
                    continue;
                }
                EXPECT_THAT(building.workplace_list, testing::Not(testing::IsEmpty())) << scm;
                if (!is_field) {
                    continue;
                }
                // The field's marker is one of the neighbours that a home's spawner finds, and its workplaces
                // lie within the same reach.
                const Pos marker = plot_marker_of(plot);
                std::vector<Pos> places = {marker};
                for (const auto& workplace : building.workplace_list) {
                    if (workplace) {
                        places.push_back(
                            village_records::transform_coordinates(*workplace, plot, building.frame()).pos);
                    }
                }
                EXPECT_TRUE(std::ranges::any_of(homes, [&](Pos home) {
                    return std::ranges::all_of(places, [&](Pos place) { return near_enough(home, place); });
                })) << fmt::format("{} at {} in a {} village of {}", scm, marker, type, size);
            }
        }
    }
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
