/*
 * Gives villagers beds, seats and chests in a small test world and checks which node each one
 * gets. A place is recorded twice: in the villager's own map, and as owner and use marks in the
 * metadata of the node. The tests compare both sides, since later choices depend on the marks as
 * well as on the list of nodes passed in. Reachability comes from the nodes built around a place,
 * so the terrain is set up before places are handed out.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::UnorderedElementsAre;

class Places : public HouseTest {
protected:
    // The owner mark holds this id, so the three must differ for ownership to be told apart.
    Places() {
        ada.npc_id = "1001:Ada";
        bea.npc_id = "1002:Bea";
        cyd.npc_id = "1003:Cyd";
    }
    // Reads the mark from the world and not from a villager's map, so it shows what other
    // villagers would meet.
    std::string owner_of(Pos pos) { return game.meta(pos).get_string(owner_mark); }
    std::string used(Pos pos) { return game.meta(pos).get_string(used_mark); }

    // The qualified name is needed because the fixture is called Places too, and inside it the
    // plain name means the fixture.
    keldrin::Places& places = keldrin.places;
    VillagerRecord ada, bea, cyd;
};

// The first bed at x 1 has stone at x 0, x 2, z 0 and z 2. The second at x 3 has air at x 4, and
// that position is stored as the point from which the bed is reached.
TEST_F(Places, AnOwnedPlaceIsTheFirstFreeAccessibleOne) {
    // The first bed is boxed in on all four sides; the second has air to its west.
    game.fill({{0, 0, 0}, {4, 0, 2}}, "default:stone");
    game.set_node({1, 0, 1}, "beds:bed_bottom");
    game.set_node({3, 0, 1}, "beds:bed_bottom");
    game.set_node({4, 0, 1}, "air");
    std::vector<NodeEntry> beds = {{{1, 0, 1}, ""}, {{3, 0, 1}, ""}};

    const NodeEntry* taken = places.add_owned_accessible_place(ada, beds, place_type::bed_primary);
    // The result points into the caller's list, and the owner is written into that entry. The list
    // must therefore outlive the pointer and be passed on to the next villager for the claim to be
    // seen.
    ASSERT_EQ(taken, &beds[1]);
    EXPECT_EQ(beds[1].owner, "1001:Ada");
    EXPECT_EQ(ada.places_map.at("bed_primary"), (Place{"bed_primary", {3, 0, 1}, {4, 0, 1}, "owned"}));
    EXPECT_EQ(owner_of({3, 0, 1}), "1001:Ada");
    EXPECT_EQ(used({3, 0, 1}), "false");
    // Marking the field private keeps the owner's id from being sent to clients.
    EXPECT_TRUE(game.meta({3, 0, 1}).is_private(owner_mark));

    // Bea finds nothing: one bed can't be reached and the other has an owner. Her map must stay
    // without an entry in that case.
    EXPECT_EQ(places.add_owned_accessible_place(bea, beds, place_type::bed_primary), nullptr);
    EXPECT_FALSE(bea.places_map.contains("bed_primary"));
}

TEST_F(Places, SharedPlacesLeaveTheirOwnersAloneAndCountFromOne) {
    std::vector<NodeEntry> seats = {{{0, 0, 0}, ""}, {{2, 0, 0}, ""}, {{4, 0, 0}, ""}};
    for (const NodeEntry& seat : seats)
        game.set_node(seat.node_pos, "cottages:bench");
    ASSERT_TRUE(places.add_owned_accessible_place(ada, seats, place_type::sit_primary));
    // Ada owns the first seat, so just the other two become shared.
    places.add_shared_accessible_place(ada, seats, place_type::sit_shared);
    EXPECT_THAT(places.get_by_type(ada, "sit"),
                ElementsAre(Field(&Place::type, "sit_primary"), Field(&Place::type, "sit_shared"),
                            Field(&Place::type, "sit_shared")));
    // The number is the seat's position in the list, counted from 1, and the owned seat uses up
    // its number. Ada's shared seats are therefore 2 and 3.
    EXPECT_FALSE(ada.places_map.contains("sit_shared1"));
    EXPECT_TRUE(ada.places_map.contains("sit_shared3"));

    ASSERT_TRUE(places.add_owned_accessible_place(bea, seats, place_type::sit_primary));
    places.add_shared_accessible_place(bea, seats, place_type::sit_shared);
    // Bea's shared seats include Ada's own, whose mark stays Ada's: a third villager gets the third seat.
    EXPECT_EQ(owner_of({0, 0, 0}), "1001:Ada");
    const NodeEntry* third = places.add_owned_accessible_place(cyd, seats, place_type::sit_primary);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->node_pos, (Pos{4, 0, 0}));
}

TEST_F(Places, AShelterlessPlaceIsSkippedWithAWarningOrQuietlyWhenOverwriting) {
    // Stone on the whole ring around the chest leaves no side from which to reach it.
    game.fill({{-1, 0, -1}, {1, 0, 1}}, "default:stone");
    game.set_node({0, 0, 0}, "default:chest");
    places.add_shared_accessible_place(ada, std::vector<NodeEntry>{{{0, 0, 0}, ""}},
                                       place_type::storage_shared);
    EXPECT_TRUE(ada.places_map.empty());
    EXPECT_TRUE(game.logged("[keldrin] WARNING: Found non-accessible place at pos: (0,0,0)"));

    game.set_node({5, 0, 5}, "default:chest");
    places.add_shared_accessible_place(ada, NodeEntry{{5, 0, 5}, ""}, place_type::calculated_target_pos);
    // This place type has one entry without a number, which a reachable node overwrites. An
    // unreachable one leaves the former target, here x 5 and z 5, as it was.
    places.add_shared_accessible_place(ada, NodeEntry{{0, 0, 0}, ""}, place_type::calculated_target_pos);
    EXPECT_EQ(ada.places_map.at("calculated_target_pos").pos, (Pos{5, 0, 5}));
}

TEST_F(Places, UseMarksChangeOnlyToANewValue) {
    places.add_shared(ada, "seat", place_type::sit_shared, {0, 0, 0});
    // Adding the place has already set the mark to false, so setting false again changes nothing
    // and returns false. A caller can thus tell whether its own call made the change.
    EXPECT_FALSE(places.mark_place_used({0, 0, 0}, NOT_USED));
    EXPECT_TRUE(game.logged("[keldrin] WARNING: Attempted to set 'used' property of node at (0,0,0) to the "
                            "same value: '\"false\"'"));
    EXPECT_TRUE(places.mark_place_used({0, 0, 0}, USED));
    // Adding a place for a second villager must not free a seat that someone is using.
    places.add_shared(bea, "seat", place_type::sit_shared, {0, 0, 0});
    EXPECT_EQ(used({0, 0, 0}), "true") << "a mark that is set stays";

    // A bed named by its coordinates, which no villager has as a place: its mark stays on the server too.
    EXPECT_TRUE(places.mark_place_used({5, 0, 5}, USED));
    EXPECT_TRUE(game.meta({5, 0, 5}).is_private(used_mark));
}

// The wanted place is returned as long as it is unused. Otherwise the places of the alternative
// type are tried: sit_shared1 is in use as well, so sit_shared2 at x 4 is the answer.
TEST_F(Places, AFreeAlternativeTakesThePlaceOfOneInUse) {
    places.add_owned(ada, "sit_primary", place_type::sit_primary, {0, 0, 0});
    places.add_shared(ada, "sit_shared1", place_type::sit_shared, {2, 0, 0});
    places.add_shared(ada, "sit_shared2", place_type::sit_shared, {4, 0, 0});
    places.add_owned(ada, "bed_primary", place_type::bed_primary, {6, 0, 0});
    const Place seat = ada.places_map.at("sit_primary");
    EXPECT_EQ(places.find_unused_place(ada, "sittable", "sit_primary", seat), seat);
    places.mark_place_used({0, 0, 0}, USED);
    places.mark_place_used({2, 0, 0}, USED);
    EXPECT_EQ(places.find_unused_place(ada, "sittable", "sit_primary", seat)->pos, (Pos{4, 0, 0}));
    places.mark_place_used({6, 0, 0}, USED);
    // Beds have no alternative type, so a bed in use gives an empty result instead of another bed.
    EXPECT_FALSE(places.find_unused_place(ada, "bed", "bed_primary", ada.places_map.at("bed_primary")));
}

// An unregistered name counts as not walkable, so an unknown node is treated as an obstacle.
TEST_F(Places, WhatCountsAsWalkable) {
    for (const auto& [name, walkable] :
         std::vector<std::pair<std::string, bool>>{{"air", true},
                                                   {"default:stone", false},
                                                   {"default:grass_1", true},
                                                   {"default:fence_wood", false},
                                                   {"farming:wheat_8", true},
                                                   {"no_such:node", false}})
        EXPECT_EQ(places.is_walkable(name), walkable) << name;
}

TEST_F(Places, NodeSearchesLookInTheirBoxAndRegisteredNodesJoinTheLists) {
    game.set_node({0, 0, 3}, "default:chest");
    game.set_node({0, 1, 3}, "default:chest");
    // The last argument limits the height searched. With 0 the chest one node up is left out; the
    // default reaches it.
    EXPECT_THAT(places.find_node_nearby({0, 0, 0}, {"default:chest"}, 3, 0), ElementsAre(Pos{0, 0, 3}));
    EXPECT_THAT(places.find_node_nearby({0, 0, 0}, {"default:chest"}, 3),
                UnorderedElementsAre(Pos{0, 0, 3}, Pos{0, 1, 3}));
    EXPECT_THAT(places.find_node_orthogonally({0, 0, 2}, {"default:chest"}, 0),
                ElementsAre(Field(&FoundNode::pos, Pos{0, 0, 3})));

    // The category reading is new here, so registering a node also has to create its list. It gets
    // no alternative place type by that.
    places.register_node("default:bookshelf", "reading", "reading_primary");
    EXPECT_THAT(places.nodes.at("reading"), ElementsAre("default:bookshelf"));
    EXPECT_EQ(places.get_alternative("reading", "reading_primary"), std::nullopt);
    EXPECT_EQ(places.get_alternative("storage", "storage_primary"), "storage_shared");
    // An alternative need not be a shared type: the tool's place falls back to the primary
    // workplace.
    EXPECT_EQ(places.get_alternative("workplace", "workplace_tool"), "workplace_primary");
    EXPECT_EQ(places.get_alternative("bed", "bed_primary"), std::nullopt);
}

// One place has an access position and the other has none, so both shapes must survive saving.
TEST_F(Places, TheMapIsSavedWithTheVillager) {
    places.add_owned(ada, "bed_primary", place_type::bed_primary, {3, 0, 1}, Pos{4, 0, 1});
    places.add_shared(ada, "home_plotmarker", place_type::home_plotmarker, {-2, 0, 7});
    const VillagerRecord loaded = VillagerRecord::load(ada.save());
    EXPECT_EQ(loaded.places_map, ada.places_map);
}

}  // namespace
}  // namespace tessalune::keldrin
