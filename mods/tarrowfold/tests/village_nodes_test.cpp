#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

// `game` comes first because the other members are taken from it as they are initialised. The
// player joins near the origin, where the tests place their nodes.
struct VillageNodes : testing::Test {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 4});
    const Content& content = game->content;
};

TEST_F(VillageNodes, AreTheVillageGeneratorsOwnAndNoMore) {
    for (const std::string_view name :
         {"tarrowfold:road", "tarrowfold:soil", "tarrowfold:desert_sand_soil", "tarrowfold:plotmarker",
          "tarrowfold:mob_workplace_marker", "tarrowfold:mob_spawner", "tarrowfold:lava_source_tamed",
          "tarrowfold:lava_flowing_tamed"}) {
        EXPECT_TRUE(content.find_node(name)) << name;
    }
    // The base torch serves, as configured.
    EXPECT_FALSE(content.find_node("tarrowfold:torch"));
    EXPECT_EQ(villages.road_node, content.id("tarrowfold:road"));
}

TEST_F(VillageNodes, TheRoadLiesTwoSixteenthsBelowTheGroundAndSoundsLikeGravel) {
    const NodeDef& road = content.node("tarrowfold:road");
    ASSERT_EQ(road.node_box.fixed.size(), 1);
    // A node reaches from -0.5 to 0.5, so the road's top is at 0.375. The point in `2.` matters:
    // in whole numbers 2 / 16 would be 0.
    EXPECT_DOUBLE_EQ(road.node_box.fixed[0].max.y, 0.5 - 2. / 16);
    EXPECT_FALSE(road.groups.lists("falling_node"));
    EXPECT_FALSE(road.is_ground_content);
    EXPECT_EQ(road.sounds.footstep->name, content.node("default:gravel").sounds.footstep->name);
}

TEST_F(VillageNodes, FieldSoilsStayWetAndDropWhatTheyWereMadeOf) {
    for (const auto& [soil, drop] : {std::pair{"tarrowfold:soil", "default:dirt"},
                                     std::pair{"tarrowfold:desert_sand_soil", "default:desert_sand"}}) {
        const NodeDef& def = content.node(soil);
        EXPECT_EQ(def.groups["soil"], 3) << soil;
        EXPECT_EQ(def.groups["wet"], 1) << soil;
        EXPECT_FALSE(def.groups.lists("field")) << soil;
        game.set_node({1, 0, 1}, soil);
        ann.wield("default:shovel_steel");
        ASSERT_TRUE(ann.dig({1, 0, 1})) << soil;
        EXPECT_EQ(ann.count(drop), 1) << soil;
        // Emptying the list lets the next soil's drop be counted from zero. It takes the shovel
        // away too, which is why each round wields one again.
        ann->inventory.set_list("main", {});
    }
    EXPECT_EQ(content.node("tarrowfold:soil").tiles[0].image, "default_dirt.png^farming_soil_wet.png");
}

TEST_F(VillageNodes, APlotMarkerOfAVillageStaysAndTheSpawnerCannotBeDug) {
    ann.wield("default:pick_diamond");
    // A marker stays only with both a village id and a plot number other than 0; lacking either,
    // it can be dug away like the last two.
    for (const auto& [village, plot, stays] :
         {std::tuple{"12:34", 3, true}, std::tuple{"12:34", 0, false}, std::tuple{"", 3, false}}) {
        // Set anew each round, since the marker of the round before may have been dug.
        game.set_node({2, 0, 2}, "tarrowfold:plotmarker");
        game->world.meta({2, 0, 2}).set_string("village_id", village);
        game->world.meta({2, 0, 2}).set_int("plot_nr", plot);
        ann.dig({2, 0, 2});
        EXPECT_EQ(game.node({2, 0, 2}).is("tarrowfold:plotmarker"), stays) << village << " " << plot;
    }
    game.set_node({3, 0, 2}, "tarrowfold:mob_spawner");
    ann.dig({3, 0, 2});
    EXPECT_TRUE(game.node({3, 0, 2}).is("tarrowfold:mob_spawner"));
}

TEST_F(VillageNodes, TameLavaIsLavaThatSetsNothingAlight) {
    const NodeDef& tame = content.node("tarrowfold:lava_source_tamed");
    const NodeDef& lava = content.node("default:lava_source");
    EXPECT_EQ(tame.groups["lava_tamed"], 3);
    // Being absent from these groups keeps rules that look for them from matching the tame lava,
    // while its light and damage stay those of real lava.
    for (const std::string_view group : {"lava", "hot", "igniter"}) {
        EXPECT_FALSE(tame.groups.lists(group)) << group;
    }
    EXPECT_EQ(tame.light_source, lava.light_source);
    EXPECT_EQ(tame.damage_per_second, lava.damage_per_second);
    // Source and flowing form name each other, so the tame lava never spreads as, or from, the
    // ordinary kind.
    EXPECT_EQ(tame.liquid.flowing, "tarrowfold:lava_flowing_tamed");
    EXPECT_EQ(content.node("tarrowfold:lava_flowing_tamed").liquid.source, "tarrowfold:lava_source_tamed");
    EXPECT_EQ(content.node("tarrowfold:lava_flowing_tamed").groups["not_in_creative_inventory"], 1);

    // Wood beside the lava and water above it, with a minute for either to react: the wood must
    // not burn, nor the lava turn to stone or obsidian.
    game.set_node({0, 0, 0}, "tarrowfold:lava_source_tamed");
    game.set_node({1, 0, 0}, "default:wood");
    game.set_node({0, 1, 0}, "default:water_source");
    game.step(60);
    EXPECT_TRUE(game.node({1, 0, 0}).is("default:wood"));
    EXPECT_FALSE(game.node({0, 0, 0}).is("default:obsidian"));
    EXPECT_FALSE(game.node({0, 0, 0}).is("default:stone"));
}

TEST_F(VillageNodes, TheWorkplaceMarkerIsAMarkOnTheFloorThatOneWalksOver) {
    const NodeDef& marker = content.node("tarrowfold:mob_workplace_marker");
    EXPECT_FALSE(marker.walkable);
    EXPECT_EQ(marker.tiles[0].image, "workplace_marker.png");
    // The mark is a sixteenth of a node thick, its top at -0.4375.
    EXPECT_DOUBLE_EQ(marker.node_box.fixed[0].max.y, -0.5 + 1. / 16);
}

}  // namespace
}  // namespace tessalune::tarrowfold

namespace tessalune::tarrowfold {
namespace {

// Takes the snow package's place and keeps each cover it is told of, in order.
struct Snowfall : Package, Moresnow {
    explicit Snowfall(const Services& services) : Package(services) {}
    void set_snow_cover(ContentId node, ContentId cover) override { covers.emplace_back(node, cover); }
    ContentId c_air() const override { return air_id; }
    std::vector<std::pair<ContentId, ContentId>> covers;
};

TEST(VillageRoad, IsLeftBareByTheSnowPackage) {
    TestWorld game{{}, game_with(package_entry<Snowfall>("moresnow"))};
    // The test makes no call itself, so the pair was recorded while the world was set up. Air as
    // the road's cover means that no snow lies on it, and `ElementsAre` admits no second entry.
    EXPECT_THAT(game.package<Snowfall>().covers,
                testing::ElementsAre(std::pair{game->content.id("tarrowfold:road"), air_id}));
}

TEST_F(VillageNodes, APlotMarkerOpensItsFormAndASpawnerTellsOfItsBed) {
    std::vector<std::string> heard;
    // Both hooks are replaced before the nodes are placed and clicked. They share one list, so the
    // expectation also fixes the order of the calls and that each click reaches just one of them.
    villages.plotmarker_formspec = [&](Pos pos, std::string_view, const Fields&, Actor& player) {
        heard.push_back(fmt::format("form at {} {} for {}", pos.x, pos.y, player.player_name()));
    };
    villages.mob_spanwer_on_rightclick = [&](Pos pos, Node, Actor&, ItemStack&, const PointedThing&) {
        heard.push_back(fmt::format("spawner at {}", pos.x));
    };
    game.set_node({2, 0, 2}, "tarrowfold:plotmarker");
    game.set_node({0, 0, 2}, "tarrowfold:mob_spawner");
    ann.click({2, 0, 2});
    ann.click({0, 0, 2});
    EXPECT_THAT(heard, testing::ElementsAre("form at 2 0 for ann", "spawner at 0"));
}

}  // namespace
}  // namespace tessalune::tarrowfold
