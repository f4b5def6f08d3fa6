// A village design of a few made-up buildings, for siting and layout without a catalogue.
#pragma once

#include <map>

#include "mods/tarrowfold/village_design.h"

namespace tessalune::tarrowfold {

// sizex and sizez are the footprint before any turn. choose_building swaps them when the rotation
// is odd.
struct TestBuilding {
    int sizex = 0, sizez = 0;
    CatalogueBuilding facts;
};

// Answers every question of a design from its own tables, so a plan depends only on the Random
// passed in and on the fields at the end, which a test may change before it asks.
class TestDesign : public VillageDesign {
public:
    TestDesign() {
        types_["velm"] = {.min = 20, .max = 40, .supported = true};
        types_["medieval"] = {.min = 25,
                              .max = 60,
                              .space_between_buildings = 2,
                              .roadsize_list = {2, 3, 4, 5, 6},
                              .supported = true};
        // Missing from type_names_: village_type finds "tower" by name, but village_types does not
        // list it.
        types_["tower"] = {.name_prefix = "Tower at ", .only_single = true, .supported = true};
        type_names_ = {"velm", "medieval"};
        // The numbers run from 1 without a gap. choose_building draws from 1 to the size of the
        // map and looks the number up with at(), which throws for one that is missing.
        buildings_[1] = {7, 5, {.typ = "house", .inh = 4, .village_types = {"single", "velm", "medieval"}}};
        buildings_[2] = {4, 4, {.typ = "well", .village_types = {"velm", "medieval"}}};
        buildings_[3] = {9, 6, {.typ = "field", .inh = -1, .village_types = {"velm", "medieval"}}};
        buildings_[4] = {5, 5, {.typ = "tower", .inh = -1, .village_types = {"single", "velm"}}};
    }

    const std::vector<std::string>& village_types() const override { return type_names_; }
    const VillageType* village_type(std::string_view name) const override {
        const auto found = types_.find(name);
        return found == types_.end() ? nullptr : &found->second;
    }
    // A name that is not in the table yet is entered with sizes 25 to 90 and stays, so
    // village_type finds it afterwards. A known type comes back unchanged. References into a
    // std::map stay valid when more types are entered.
    const VillageType& village_type_or_default(std::string_view name) override {
        return types_.try_emplace(std::string(name), VillageType{.min = 25, .max = 90}).first->second;
    }
    std::optional<CatalogueBuilding> building(int number) const override {
        const auto found = buildings_.find(number);
        return found == buildings_.end() ? std::nullopt : std::optional(found->second.facts);
    }

    /// Draws like the catalogue's chooser: one draw for the building, one for the turn, one for the mirror.
    std::optional<ChosenBuilding> choose_building(const std::vector<PlotEntry>&, Random& source,
                                                  int orientation, std::string_view) override {
        // Counted before the early return, so a call that gives no building counts too.
        ++choices;
        if (gives_nothing) {
            return std::nullopt;
        }
        // A fixed number skips this draw, as fixed_rotation skips the next one. Later draws from
        // the same source then shift.
        const int number =
            only_building ? only_building : source.integer(1, static_cast<int>(buildings_.size()));
        const TestBuilding& building = buildings_.at(number);
        // The drawn quarter turns are added to the orientation and wrap at 4: orientation 3 and a
        // draw of 2 give 5 % 4 = 1.
        const int rotation = fixed_rotation ? *fixed_rotation : (orientation + source.integer(0, 3)) % 4;
        const bool mirror = source.integer(1, 2) == 1;
        const bool sideways = rotation % 2 == 1;
        // An odd rotation exchanges the sides: building 1, 7 by 5, takes up 5 by 7 at rotation 1
        // or 3.
        return ChosenBuilding{number, rotation, sideways ? building.sizez : building.sizex,
                              sideways ? building.sizex : building.sizez, mirror};
    }
    ReplacementList replacement_list(std::string_view, Random& source) override {
        return {{"default:wood", source.integer(1, 2) == 1 ? "default:pine_wood" : "default:junglewood"}};
    }
    // The replacements play no part. 12 is also what registered_node gives for "default:grass_5",
    // so the two lookups agree, and 13 covers each name not listed here.
    ContentId content_id_replaced(std::string_view name, const ReplacementList&) const override {
        return name == "default:sapling" ? 11 : name == "default:grass_5" ? 12 : 13;
    }
    int sapling_probability(ContentId sapling) const override { return sapling == 11 ? 25 : 40; }
    const std::vector<std::string>& fruit_list() const override { return fruits_; }
    std::optional<ContentId> registered_node(std::string_view name) const override {
        return name == "default:gravel"    ? std::optional<ContentId>(20)
               : name == "default:grass_5" ? std::optional<ContentId>(12)
                                           : std::nullopt;
    }

    std::map<std::string, VillageType, std::less<>> types_;
    std::vector<std::string> type_names_;
    std::map<int, TestBuilding> buildings_;
    std::vector<std::string> fruits_;
    // 0 means that the building is drawn. Another value must be a key of buildings_, else at()
    // throws.
    int only_building = 0;
    std::optional<int> fixed_rotation;
    bool gives_nothing = false;
    int choices = 0;
};

}  // namespace tessalune::tarrowfold
