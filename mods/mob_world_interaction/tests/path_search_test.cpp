/*
 * Checks which nodes a walker can pass and the ways that find_path makes of them, mostly in small
 * plans read as records and once on the map. Door kinds and blocking are tested first, then whole
 * walks over doors, steps, ladders and corners. A found path leaves out the start and ends at the
 * target. A target that is closed off gives a path holding just the start, while reaching the
 * limit, or asking for the start itself, gives no path. The plans are therefore walled in wherever
 * a test expects the search to run out of cells.
 */
#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/mob_world_interaction/tests/plan.h"
#include "tools/testing/test_world.h"

namespace tessalune::mob_world_interaction {
namespace {

using testing::ElementsAre;
using testing::Optional;

/// A carpet 1/16 thick, and a board too thick to be a thin slab.
struct Flooring : Package {
    explicit Flooring(const Services& services) : Package(services) {
        // Both slabs rise from the bottom of the node, at -0.5. The carpet ends at -0.4375 and the
        // board at -0.25, a quarter of a node thick, so the two lie on either side of the bound
        // for a thin slab.
        const auto slab = [](double top) {
            return NodeTraits{.drawtype = DrawType::nodebox,
                              .node_box = fixed_box({{-0.5, -0.5, -0.5}, {0.5, top, 0.5}})};
        };
        content.register_node("flooring:carpet", {.description = "Carpet"}, slab(-0.5 + 1. / 16));
        content.register_node("flooring:board", {.description = "Board"}, slab(-0.25));
    }
};

struct Search : testing::Test {
    // The package with the carpets is part of the game from its start, because door kinds are
    // settled when the packages load.
    TestWorld game{{}, game_with(package_entry<Flooring>("flooring"))};
    MobWorldInteraction& interaction = game.package<MobWorldInteraction>();

    /// A walled yard on virtual grass: the ground is layer 1, so walkers stand at y 2.
    std::optional<std::vector<Pos>> walk(const Plan& plan, Pos from, Pos to) {
        const auto record = building(plan);
        return interaction.find_path(from, to, {}, &record);
    }
};

// `c`, `u` and `s` are the same carpet and differ in param2 alone, which decides whether it is in
// the way. `?` names a node that no package registers.
const std::map<char, Plan::Key> yard_legend = {
    {'#', {"default:stone"}},          {'D', {"doors:door_wood_a"}},   {'C', {"doors:door_wood_c"}},
    {'G', {"doors:gate_wood_closed"}}, {'T', {"doors:trapdoor"}},      {'H', {"cottages:hatch_wood"}},
    {'h', {"doors:hidden"}},           {'?', {"nowhere:wall"}},        {'L', {"default:ladder_wood"}},
    {'c', {"flooring:carpet"}},        {'u', {"flooring:carpet", 20}}, {'s', {"flooring:carpet", 8}},
};

/// A closed corridor along x from 2 to 6 at z 2, a node `middle` at x 4 and `above` over it.
Plan corridor(char middle, char above = '.') {
    // The walls at z 1 and 3, the ends at x 1 and 7 and the roof at y 4 leave the node at x 4 as
    // the one way through. A blocked walk thus runs out of cells instead of going round outside.
    const std::string wall = "#######";
    return {.legend = yard_legend,
            .layers = {{},
                       {wall, std::string("#..") + middle + "..#", wall},
                       {wall, std::string("#..") + above + "..#", wall},
                       {wall, wall, wall}}};
}

const std::vector<Pos> through_the_corridor = {{3, 2, 2}, {4, 2, 2}, {5, 2, 2}, {6, 2, 2}};

TEST_F(Search, KnowsEveryKindOfDoorThatIsRegisteredWhenItLoads) {
    // The kind does not depend on the material or on which of the variants a to d a door is in. A
    // hatch has a kind of its own, and the half-node stair slab, like the board, is too thick to
    // count.
    const std::pair<std::string_view, std::optional<DoorKind>> kinds[] = {
        {"doors:door_wood_a", DoorKind::door_a_b},
        {"doors:door_steel_b", DoorKind::door_a_b},
        {"doors:door_wood_c", DoorKind::door_a_b},
        {"doors:door_glass_d", DoorKind::door_a_b},
        {"doors:door_obsidian_glass_t_2", DoorKind::door_a_b},
        {"doors:gate_wood_closed", DoorKind::gate_closed},
        {"doors:gate_pine_wood_open", DoorKind::gate_open},
        {"doors:trapdoor_open", DoorKind::trapdoor_open},
        {"doors:trapdoor", DoorKind::trapdoor_closed},
        {"doors:trapdoor_steel", DoorKind::trapdoor_closed},
        {"doors:hidden", DoorKind::ignore},
        {"cottages:half_door", DoorKind::door_a_b},
        {"cottages:half_door_inverted", DoorKind::door_a_b},
        {"cottages:gate_closed", DoorKind::gate_closed},
        {"cottages:gate_open", DoorKind::gate_open},
        {"cottages:hatch_steel", DoorKind::trapdoor_param2},
        {"flooring:carpet", DoorKind::thin_slab},
        {"flooring:board", std::nullopt},
        {"default:stone", std::nullopt},
        {"stairs:slab_wood", std::nullopt},
    };
    for (const auto& [name, kind] : kinds) {
        EXPECT_EQ(interaction.door_kind(name), kind) << name;
    }
}

TEST_F(Search, TellsWhatBlocksWhichCellOfTheBody) {
    struct Case {
        NodeRecord node;
        // Cells are counted from the feet, so cell 2 of 2 is the head.
        int cell, height;
        bool blocks;
    };
    // Closed doors do not block, since a walker can open them. A carpet with param2 3 can be
    // stepped on but is in the way at head height; with 20 it is the reverse, and it blocks cell 1
    // even of a body one cell high. With 8 it blocks the feet. Nodes that are not registered
    // block.
    const Case cases[] = {
        {{"air"}, 1, 2, false},
        {{}, 1, 2, true},
        {{"nowhere:wall"}, 1, 2, true},
        {{"default:stone"}, 2, 2, true},
        {{"default:ladder_wood"}, 1, 2, false},
        {{"default:snow"}, 1, 2, false},
        {{"default:snowblock"}, 1, 2, true},
        {{"doors:door_wood_a"}, 1, 2, false},
        {{"doors:door_wood_c"}, 2, 2, false},
        {{"flooring:carpet", 3}, 1, 2, false},
        {{"flooring:carpet", 3}, 2, 2, true},
        {{"flooring:carpet", 20}, 2, 2, false},
        {{"flooring:carpet", 20}, 1, 1, true},
        {{"flooring:carpet", 20}, 1, 2, true},
        {{"flooring:carpet", 8}, 1, 2, true},
    };
    for (const auto& [node, cell, height, blocks] : cases) {
        EXPECT_EQ(interaction.walkable(node, cell, height), blocks)
            << node.name << " " << node.param2 << " cell " << cell << " of " << height;
    }
    // No node at all counts as blocked, so a walker is never sent into a cell that nothing is
    // known about.
    EXPECT_TRUE(interaction.walkable(std::nullopt, 1, 2));
    // Players still stand on the snow.
    EXPECT_TRUE(game->content.node("default:snow").walkable);
    EXPECT_TRUE(interaction.climbable(NodeRecord{"default:ladder_wood"}));
    EXPECT_FALSE(interaction.climbable(NodeRecord{"nowhere:ladder"}));
    EXPECT_TRUE(interaction.can_stand_in_node_type(NodeRecord{"doors:door_wood_a"}));
    // Being registered is needed as well as being passable: a name that merely ends in `air` gives
    // no place to stand.
    for (const std::optional<NodeRecord> node :
         {std::optional<NodeRecord>(), std::optional(NodeRecord{}), std::optional(NodeRecord{"nowhere:air"}),
          std::optional(NodeRecord{"default:stone"})}) {
        EXPECT_FALSE(interaction.can_stand_in_node_type(node)) << (node ? node->name : "nothing");
    }
}

TEST_F(Search, ReadsABuildingAsIfItStoodOnFlatGrass) {
    // The top of the grass lies at y 1 - yoff, that is 1, 0 and 3 for these values.
    for (const int yoff : {0, 1, -2}) {
        Plan plan = corridor('#');
        plan.yoff = yoff;
        const auto record = building(plan);
        // What the record holds wins over the grass: with yoff -2 this stone at y 2 lies below the
        // surface and is still read as stone.
        EXPECT_EQ(interaction.get_node({4, 2, 2}, &record).name, "default:stone");
        // The second place lies inside the plan. With yoff -2 it is (3, 2, 2), an empty cell of
        // the corridor, and being below the surface at y 3 it reads as grass.
        for (const Pos outside : {Pos{3, 1 - yoff, 9}, Pos{3, -yoff, 2}, Pos{0, 1 - yoff, 0}}) {
            EXPECT_EQ(interaction.get_node(outside, &record).name, "default:dirt_with_grass") << yoff;
        }
        for (const Pos above : {Pos{3, 2 - yoff, 9}, Pos{1, 5, 2}}) {
            // Subtracting 1 on each axis turns a position into a grid cell.
            if (above.y > 1 - yoff && !record.scm_data_cache.get(above.offset(-1, -1, -1))) {
                EXPECT_EQ(interaction.get_node(above, &record).name, "air") << yoff;
            }
        }
    }
    // Without a record the node comes from the map.
    game.set_node({4, 9, 4}, "default:glass");
    EXPECT_EQ(interaction.get_node({4, 9, 4}).name, "default:glass");
}

TEST_F(Search, WalksThroughEveryKindOfClosedDoorButAnUnknownNode) {
    // Doors need their hidden half above them, while gates, trapdoors and hatches fill a single
    // cell. The last pair hangs a carpet with param2 20 at head height.
    for (const auto& [middle, above] :
         {std::pair{'D', 'h'}, {'C', 'h'}, {'G', '.'}, {'T', '.'}, {'H', '.'}, {'c', '.'}, {'.', 'u'}}) {
        EXPECT_THAT(walk(corridor(middle, above), {2, 2, 2}, {6, 2, 2}), Optional(through_the_corridor))
            << middle << above;
    }
    // The last pair puts an ordinary carpet in the upper cell, where its slab crosses the head.
    // The expected path is the start alone, not the nearer cell at x 3.
    for (const auto& [middle, above] :
         {std::pair{'#', '.'}, {'?', '.'}, {'s', '.'}, {'.', 's'}, {'.', 'c'}}) {
        EXPECT_THAT(walk(corridor(middle, above), {2, 2, 2}, {6, 2, 2}), Optional(ElementsAre(Pos{2, 2, 2})))
            << middle << above;
    }
}

TEST_F(Search, StepsUpAndDownOneNodeButNotTwo) {
    // Two steps up a closed pen, and a drop of two beyond them.
    const std::string wall = "#######";
    // The floor rises to y 3 at x 4 and y 4 at x 5, then falls to y 2 at x 6. The walls reach up
    // to y 5, so their tops, at y 6, are two nodes above the highest step and nobody climbs out.
    const Plan plan{.legend = yard_legend,
                    .layers = {{},
                               {wall, "#..##.#", wall},
                               {wall, "#...#.#", wall},
                               {wall, "#.....#", wall},
                               {wall, "#.....#", wall},
                               {}}};
    EXPECT_THAT(walk(plan, {2, 2, 2}, {5, 4, 2}),
                Optional(ElementsAre(Pos{3, 2, 2}, Pos{4, 3, 2}, Pos{5, 4, 2})));
    EXPECT_THAT(walk(plan, {5, 4, 2}, {2, 2, 2}),
                Optional(ElementsAre(Pos{4, 3, 2}, Pos{3, 2, 2}, Pos{2, 2, 2})));
    EXPECT_THAT(walk(plan, {5, 4, 2}, {6, 2, 2}), Optional(ElementsAre(Pos{5, 4, 2})));

    // A stone above the walker's head stops the step up.
    const std::string row = "#####";
    for (const bool low : {false, true}) {
        // The walker at x 3 fills y 2 and 3, and stepping up to y 3 at x 4 needs y 4 free above
        // the start as well. The low stone is put exactly there.
        const Plan ceiling{.legend = yard_legend,
                           .layers = {{},
                                      {row, "#..##", row},
                                      {row, "#...#", row},
                                      {row, low ? "#.#.#" : "#...#", row},
                                      {row, "#...#", row},
                                      {}}};
        const std::vector<Pos> expected = {low ? Pos{3, 2, 2} : Pos{4, 3, 2}};
        EXPECT_THAT(walk(ceiling, {3, 2, 2}, {4, 3, 2}), Optional(expected)) << low;
    }
}

TEST_F(Search, ClimbsDownALadderShaftOfAnyDepth) {
    // A stone tower beside a shaft of ladders from its top to the ground.
    Plan plan{.legend = yard_legend};
    plan.layers.push_back({});
    for (int level = 2; level <= 7; ++level) {
        plan.layers.push_back({"#L."});
    }
    plan.layers.push_back({});
    // The climb from the top at y 8 to the foot of the ladder at y 2 makes a single entry in the
    // path, however many rungs lie between.
    EXPECT_THAT(walk(plan, {1, 8, 1}, {3, 2, 1}), Optional(ElementsAre(Pos{2, 2, 1}, Pos{3, 2, 1})));
}

TEST_F(Search, GoesRoundACornerRatherThanAcrossIt) {
    // A stone two nodes high stands at (1, 2, 2), beside the diagonal from start to target, so the
    // path takes two straight steps.
    const Plan plan{.legend = yard_legend, .layers = {{}, {"..", "#."}, {"..", "#."}, {}}};
    EXPECT_THAT(walk(plan, {1, 2, 1}, {2, 2, 2}), Optional(ElementsAre(Pos{2, 2, 1}, Pos{2, 2, 2})));
    // Nor past a column one node higher at the feet.
    const Plan step{.legend = yard_legend, .layers = {{}, {"..", "#."}, {}, {}}};
    EXPECT_THAT(walk(step, {1, 2, 1}, {2, 2, 2}), Optional(ElementsAre(Pos{2, 2, 1}, Pos{2, 2, 2})));
}

TEST_F(Search, GivesUpAtItsLimitAndForTheStartItself) {
    // A single stone at ground level is enough of a plan, for the grass around it goes on without
    // walls. The far target therefore ends at the limit, not for want of cells.
    const Plan open{.legend = yard_legend, .layers = {{"#"}}};
    EXPECT_THAT(walk(open, {1, 2, 1}, {6, 2, 1}), Optional(testing::SizeIs(5)));
    EXPECT_EQ(walk(open, {1, 2, 1}, {80, 2, 80}), std::nullopt);
    EXPECT_EQ(walk(open, {1, 2, 1}, {1, 2, 1}), std::nullopt);
    interaction.pathfinder.max_path_length = 400;
    EXPECT_THAT(walk(open, {1, 2, 1}, {40, 2, 1}), Optional(testing::SizeIs(39)));
}

TEST_F(Search, FindsItsWayOnTheMap) {
    game.fill(Area{{-3, -1, -3}, {8, -1, 3}}, "default:stone");
    // The wall spans the floor from edge to edge in z and is as high as a walker, so the door set
    // into it afterwards is the way to the other side.
    game.fill(Area{{2, 0, -3}, {2, 1, 3}}, "default:stone");
    game.set_node({2, 0, 0}, "doors:door_wood_a");
    game.set_node({2, 1, 0}, "doors:hidden");
    const auto path = interaction.find_path({0, 0, 0}, {5, 0, 0}, {});
    EXPECT_THAT(path, Optional(testing::Contains(Pos{2, 0, 0})));
}

}  // namespace
}  // namespace tessalune::mob_world_interaction
