// A village of made-up buildings for the inhabitants: each building a type, its beds in a row along x at
// the bottom of the building, and its workplaces and front door; the plots side by side, unturned.
#pragma once

#include <gmock/gmock.h>

#include "mods/tarrowfold/inhabitants.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {

struct People {
    explicit People(std::uint64_t seed = 7) : random(seed) {}

    /// Beds at (2, 1, 2), (3, 1, 2), ..., facing +z; workplaces at (2, 1, 5), (3, 1, 5), ...; the front door
    /// at (1, 1, 3).
    Building& add_building(int number, std::string typ, int beds, int workplaces = 0,
                           std::optional<int> guests = {}) {
        Building& building = buildings[number] = Building{};
        building.row.typ = std::move(typ);
        building.row.guests = guests;
        building.data.orients = {0};
        for (int bed = 0; bed < beds; ++bed) {
            building.bed_list.push_back(BuildingPosition{2 + bed, 1, 2, 0});
            building.stand_next_to_bed_list.push_back(BuildingPosition{2 + bed, 1, 3, 0});
        }
        building.bed_count = beds;
        for (int work = 0; work < workplaces; ++work) {
            building.workplace_list.push_back(BuildingPosition{2 + work, 1, 5, 2});
        }
        building.front_door_list = {BuildingPosition{1, 1, 3}};
        return building;
    }

    /// A village at (100, 200) with a plot for each building number, or a road for 0; 12 nodes apart along
    /// x from x 100, at y 10 and z 200. Stored in the table.
    VillageRecord& village(const std::vector<int>& plots) {
        VillageRecord record{.vx = 100, .vz = 200, .vs = 30, .vh = 10, .village_type = "velm"};
        int x = 100;
        for (const int number : plots) {
            record.to_add_data.bpos.push_back(
                {.x = x, .y = 10, .z = 200, .btype = number, .bsizex = 10, .bsizez = 8, .road_nr = 1});
            x += 12;
        }
        villages.erase(record.id());
        return villages.emplace(record.id(), std::move(record)).first->second;
    }

    std::vector<PlotEntry>& plots() { return villages.begin()->second.to_add_data.bpos; }
    PlotEntry& plot(int number) { return plots()[number - 1]; }

    TestWorld game;
    Random random;
    VillageTable villages;
    Buildings buildings;
    Inhabitants inhabitants{{
        .world = game->world,
        .random = random,
        .privileges = game->privileges,
        .villages = villages,
        .buildings = buildings,
        // Enough of the schematic package's table for beds that face along the level.
        .turn = [](int facing, int quarter_turns,
                   village_records::Mirror) { return facing < 4 ? (facing + quarter_turns) % 4 : facing; },
    }};
};

}  // namespace tessalune::tarrowfold
