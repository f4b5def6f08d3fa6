/*
 * Checks the helpers that programs use to find directions, to read whether doors and gates are
 * open, and to turn a position argument into a place. Helpers works on the keldrin and game
 * objects it inherits from HouseTest, so a test first puts nodes down and then asks about them.
 * PositionArguments adds a villager with three seats, and its tests send coordinates, a text or a
 * request map through the same resolve() call.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::Optional;

TEST(Direction, FromTheRoundedUnitVector) {
    const Vec3 origin{0, 0, 0};
    // The vector is scaled to length one and each axis is then rounded. Height counts towards the
    // length but not towards the number: (1,1,0) gives x 0.707, which rounds to 1, while (0,5,1)
    // leaves z only 0.196, which rounds to 0, so there is no direction.
    for (const auto& [to, expected] :
         std::vector<std::pair<Vec3, std::optional<int>>>{{{1, 0, 0}, 1},
                                                          {{1, 0, 1}, 4},
                                                          {{1, 0, -1}, 6},
                                                          {{-1, 0, 1}, 5},
                                                          {{-1, 0, -1}, 7},
                                                          {{0, 0, -3}, 2},
                                                          {{2, 0, 1}, 1},  // z: 0.447 rounds to 0
                                                          {{1, 1, 0}, 1},
                                                          {{0, 5, 1}, std::nullopt},
                                                          {{0, 0, 0}, std::nullopt}})
        EXPECT_EQ(get_direction(origin, to), expected) << pos_text(to);
}

class Helpers : public HouseTest {
protected:
    ProgramHelpers& helpers = keldrin.helpers;
};

TEST_F(Helpers, ARandomDirectionIsFreeAtFeetAndHeadAndInItsRange) {
    // The draw is random, so a single call could land in the range by luck.
    for (int i = 0; i < 50; ++i) {
        const int dir = helpers.random_dir({0, 0, 0}, 1, 0, 3);
        EXPECT_GE(dir, 0);
        EXPECT_LE(dir, 3);
    }
    // Feet free but heads blocked on every orthogonal side.
    for (const Pos side : {Pos{1, 1, 0}, Pos{-1, 1, 0}, Pos{0, 1, 1}, Pos{0, 1, -1}})
        game.set_node(side, "default:stone");
    EXPECT_EQ(helpers.random_dir({0, 0, 0}, 1, 0, 3), -1);
    // The same blocked sides do not count against a diagonal step past them.
    EXPECT_GE(helpers.random_dir({0, 0, 0}, 1, 4, 7), 4) << "the diagonals are free";
    // Blocked everywhere: whatever is drawn gives way to higher numbers until none is left.
    for (const Pos corner : {Pos{1, 1, 1}, Pos{-1, 1, 1}, Pos{1, 1, -1}, Pos{-1, 1, -1}})
        game.set_node(corner, "default:stone");
    EXPECT_EQ(helpers.random_dir({0, 0, 0}, 1, 0, 7), -1);
}

TEST_F(Helpers, OpenOrClosedByDoorGateAndHalfDoor) {
    using namespace node_ops::doors;
    // Puts the node down anew for each question, so a case depends on its own name and param2 and
    // on the neighbours the test has set.
    const auto state = [&](std::string_view name, int param2, int dir) {
        game.set_node({0, 0, 0}, name, param2);
        return helpers.get_openable_node_state(game.node({0, 0, 0}), {0, 0, 0}, dir);
    };
    EXPECT_EQ(state("cottages:gate_closed", 0, 0), state::CLOSED);
    EXPECT_EQ(state("cottages:gate_open", 0, 0), state::OPEN);
    EXPECT_EQ(state("cottages:half_door", 0, 2), state::CLOSED);
    EXPECT_EQ(state("cottages:half_door", 0, 0), state::OPEN);
    EXPECT_EQ(state("cottages:half_door", 0, 6), state::OPEN) << "a diagonal never finds it closed";
    // A door faces +z at param2 0: air there is a closed door, a wall an open one swung against it.
    EXPECT_EQ(state("doors:door_wood_a", 0, 0), state::CLOSED);
    game.set_node({0, 0, 1}, "default:stone");
    EXPECT_EQ(state("doors:door_wood_a", 0, 0), state::OPEN);
}

class PositionArguments : public Helpers {
protected:
    // The owned seat is added between the shared ones, and each access node lies one step further
    // along z, so a result shows which seat was taken and which of its two positions came back.
    PositionArguments() {
        villager.npc_id = "1001:Ada";
        keldrin.places.add_shared(villager, "sit_shared1", place_type::sit_shared, {2, 0, 0}, Pos{2, 0, 1});
        keldrin.places.add_owned(villager, "sit_primary", place_type::sit_primary, {4, 0, 0}, Pos{4, 0, 1});
        keldrin.places.add_shared(villager, "sit_shared2", place_type::sit_shared, {6, 0, 0}, Pos{6, 0, 1});
    }
    std::optional<ResolvedPos> resolve(const Value& pos, bool use_access_node = false) {
        return helpers.get_pos_argument(villager, pos, use_access_node);
    }
    static Value request(Value::Map fields, std::string_view type = "sit") {
        fields.emplace_back("place_type", type);
        return Value::map(std::move(fields));
    }
    VillagerRecord villager;
};

TEST_F(PositionArguments, CoordinatesAreThemselves) {
    // With x, y and z all present the place type is not consulted and the access switch adds
    // nothing; without z the map is refused.
    const auto resolved = resolve(Value::map({{"x", 1.5}, {"y", 2}, {"z", 3}, {"place_type", "sit"}}), true);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->pos, (Vec3{1.5, 2, 3}));
    EXPECT_FALSE(resolved->access_node);
    EXPECT_FALSE(resolve(Value(3)));
    EXPECT_FALSE(resolve(Value::map({{"x", 1}, {"y", 2}})));
}

TEST_F(PositionArguments, ATextPrefersTheOwnedPlace) {
    EXPECT_EQ(resolve("sit")->pos, (Vec3{4, 0, 0}));
    const auto with_access = resolve("sit", true);
    EXPECT_THAT(with_access->access_node, Optional(Vec3{4, 0, 1}));
    EXPECT_EQ(resolve("sit_shared")->pos, (Vec3{2, 0, 0}));
    EXPECT_FALSE(resolve("bed"));
}

TEST_F(PositionArguments, ARequestTakesItsIndexAndItsOwnAccessSwitch) {
    EXPECT_EQ(resolve(request({{"index", 2}}))->pos, (Vec3{2, 0, 0})) << "by place name: sit_primary first";
    EXPECT_FALSE(resolve(request({{"index", 4}})));
    // Indexes count from one, so 0 is as invalid as 4 is among three seats.
    EXPECT_FALSE(resolve(request({{"index", 0}})));
    EXPECT_FALSE(resolve(request({}), true)->access_node) << "the call's switch does not count";
    EXPECT_TRUE(resolve(request({{"use_access_node", true}}))->access_node);
}

TEST_F(PositionArguments, ARequestThatAvoidsPlacesInUseMarksAndRemembersItsChoice) {
    const Value marking = request(
        {{"place_category", "sittable"}, {"try_alternative_if_used", true}, {"mark_target_as_used", true}},
        "sit_primary");
    EXPECT_EQ(resolve(request({{"mark_target_as_used", true}}))->pos, (Vec3{4, 0, 0}));
    EXPECT_EQ(keldrin.places.used_state({4, 0, 0}), "false") << "marking needs the alternative's search";
    EXPECT_FALSE(villager.places_map.contains("calculated_target_pos"));

    // sit_primary is free at first, so it is taken and marked, which turns the next identical
    // request away from it.
    EXPECT_EQ(resolve(marking)->pos, (Vec3{4, 0, 0}));
    EXPECT_EQ(keldrin.places.used_state({4, 0, 0}), "true");
    EXPECT_EQ(villager.places_map.at("calculated_target_pos").pos, (Pos{4, 0, 0}));

    // In use: the first free shared seat instead; then none is left.
    EXPECT_EQ(resolve(marking)->pos, (Vec3{2, 0, 0}));
    EXPECT_EQ(resolve(marking)->pos, (Vec3{6, 0, 0}));
    EXPECT_FALSE(resolve(marking));
    // The failed fourth request leaves the last choice, (6,0,0), in place.
    EXPECT_EQ(villager.places_map.at("calculated_target_pos").pos, (Pos{6, 0, 0}));
    EXPECT_TRUE(game.logged("Place type: \"sit_primary\""));
}

}  // namespace
}  // namespace tessalune::keldrin
