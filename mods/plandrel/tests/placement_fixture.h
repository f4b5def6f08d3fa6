// The village generator's part, played by the tests: its marker and spawner nodes, the scaffolding nodes,
// a snow package that lays plain snow on whatever can carry it, and a catalogue of buildings.
#pragma once

#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {

// Registers its nodes while being constructed, so their ids can be looked up once the game is
// built. The snow node itself, default:snow, has to come from another package.
class VillageStandIn : public Package, public SnowShapes {
public:
    explicit VillageStandIn(const Services& services) : Package(services) {
        for (const char* name :
             {"tarrowfold:plotmarker", "tarrowfold:mob_spawner", "plandrel:support", "plandrel:support_setup",
              "plandrel:dig_here", "tarrowfold:mob_workplace_marker", "moresnow:snow_top",
              "moresnow:snow_fence_top"}) {
            content.register_node(name, {}, {.paramtype2 = Param2::facedir});
        }
    }

    Ids snow_ids() const override {
        return {.c_snow = content.id("default:snow"),
                .c_snow_top = content.id("moresnow:snow_top"),
                .c_snow_fence = content.id("moresnow:snow_fence_top")};
    }
    // Snow is suggested for full nodes such as stone. For air and other shapes ignore_id says that
    // nothing is to be laid.
    Suggestion suggest_snow_type(ContentId id, int) const override {
        const bool carries = content.node(id).drawtype == DrawType::normal && id != air_id;
        return {carries ? content.id("default:snow") : ignore_id, 0};
    }
};

// Answers from plain maps that a test fills in beforehand. The interface is const, so printed and
// villages are mutable to let messages be collected and village records be changed through it.
class Catalogue final : public VillageHost {
public:
    // The record stays owned by the map, so the pointer holds only while its entry does; an
    // unknown btype gives nullptr.
    const BuildingRecord* building(int btype) const override {
        const auto found = buildings.find(btype);
        return found == buildings.end() ? nullptr : found->second.get();
    }
    void print(int level, std::string_view message) const override {
        printed.emplace_back(fmt::format("{} {}", level, message));
    }
    // The same pair whatever the village type or random state, which keeps results predictable.
    village_records::ReplacementList get_replacement_list(std::string_view, Random&) const override {
        return {{"default:dirt", "default:dirt_with_grass"}};
    }
    /// The village's list, then a pair of the generator's own, as its torch and lava pairs come.
    ReplacementTable get_replacement_table(std::string_view, Random*,
                                           const village_records::ReplacementList* list) const override {
        // A copy, so the caller's list is not extended by the extra pair; a null list counts as an
        // empty one.
        village_records::ReplacementList pairs = list ? *list : village_records::ReplacementList{};
        pairs.emplace_back("default:lava_source", "default:water_source");
        return ReplacementTable::from_list(std::move(pairs));
    }
    ContentId road_node() const override { return road; }
    village_records::VillageRecord* all_villages(std::string_view village_id) const override {
        const auto found = villages.find(village_id);
        return found == villages.end() ? nullptr : &found->second;
    }

    std::map<int, std::shared_ptr<BuildingRecord>> buildings;
    // The transparent comparison lets find take a string_view without building a string.
    mutable std::map<std::string, village_records::VillageRecord, std::less<>> villages;
    ContentId road = air_id;
    mutable std::vector<std::string> printed;
};

/// A world with the stand-ins and a buffer of stone below y 10 and air above.
struct PlacementWorld : PlandrelWorld {
    PlacementWorld() : PlandrelWorld(game_with(package_entry<VillageStandIn>("village_stand_in"))) {
        for (const Pos pos : buffer.area()) {
            buffer.set(pos, pos.y < 10 ? id("default:stone") : air_id);
        }
    }

    BuildingWriter& writer() const { return plandrel().writer; }
    std::string name_at(Pos pos) const { return game.server().content.node(buffer.get(pos).id).name; }
    int param2_at(Pos pos) const { return buffer.get(pos).param2; }
    // Places into the buffer with fixed village data. Tests look at the result through name_at and
    // param2_at, which read the buffer and not the game's map.
    std::optional<MissingNodes> place(const PlotSite& plot, const BuildingRecord& building,
                                      const ReplacementTable& replacements = {}, bool scaffolding = false) {
        return writer().generate_building({
            .pos = plot,
            .writable = buffer.area(),
            .buffer = buffer,
            .replacements = replacements,
            .cid = cid,
            .extra_calls = extra_calls,
            .building_nr_in_bpos = 3,
            .village_id = "160:-320",
            .binfo_extra = &building,
            .keep_ground = true,
            .scaffolding_only = scaffolding,
        });
    }

    VoxelBuffer buffer{Area{{0, 0, 0}, {39, 29, 39}}};
    // Needs the finished base class, since writer() goes through its plandrel().
    ContentIdTable cid = writer().get_cid_table();
    ExtraCalls extra_calls;
};

}  // namespace tessalune::plandrel
