// The world map, the village where new players start, and the mob spawner's report.
#include <gmock/gmock.h>

#include "engine/core/files.h"
#include "mods/beds/beds.h"
#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

using testing::HasSubstr;
using testing::Not;

// The yaw is first brought into one full turn, then split into a quarter and the angle within it,
// which is cut down and not rounded. So 269 is 89 degrees into the third quarter and takes d80
// with R270, -10 counts as 350 and is 80 degrees into the last quarter, and 725 counts as 5 and
// takes d0.
TEST(WorldMapArrow, ChoosesTheImageWithinAQuarterAndTurnsItByQuarters) {
    struct Case {
        double yaw;
        std::string_view image;
    };
    for (const auto& [yaw, image] :
         {Case{0, "d0.png^[transformFYR90"}, Case{45, "d40.png^[transformFYR90"},
          Case{135, "d40.png^[transformFYR180"}, Case{269, "d80.png^[transformFYR270"},
          Case{270, "d0.png^[transformFY"}, Case{-10, "d80.png^[transformFY"},
          Case{725, "d0.png^[transformFYR90"}}) {
        EXPECT_EQ(map_arrow_image(yaw), image) << yaw;
    }
}

TEST(WorldMap, ShowsTheVillagesWithinRangeTheirLegendAndTheRecordedGroundAfterARestart) {
    TestWorld game;
    auto* villages = &game.package<Tarrowfold>();
    // The first two villages lie on either side of the range limit as seen from a player at the
    // origin: 999 is shown and 1000 is not. The third is near enough, and differs from the first
    // in having a type that is not a known one.
    villages->store_village({.vx = 999, .vz = 0, .vs = 30, .village_type = "medieval", .name = "Eldham"});
    villages->store_village({.vx = 1000, .vz = 0, .vs = 30, .village_type = "medieval", .name = "Farwick"});
    villages->store_village({.vx = 0, .vz = -40, .vs = 30, .village_type = "nowhere", .name = "Nomap"});
    villages->save_data();
    villages->wait_for_saving();
    const ContentId stone = game->content.id("default:stone");
    // The recorded ground is a map of maps with text keys, here holding a single tile under "0"
    // and "0" with the content id of stone.
    Value row;
    row.set("0", stone);
    Value tiles;
    tiles.set("0", row);
    // Written between the save and the restart, so that the package finds it when it starts again.
    replace_file(villages->info.folder / "qv_generated_map.data", serialize(tiles));
    game.restart();
    villages = &game.package<Tarrowfold>();
    // No village types exist yet after the restart. The type names found in the form further down
    // must therefore have been made by opening the map.
    ASSERT_FALSE(villages->village_types());

    SimulatedPlayer& ann = game.join("ann", Vec3{0, 5, 0});
    ann.say("/vmap");
    ASSERT_TRUE(ann->open_form()->has_value());
    const std::string form = ann.form();
    EXPECT_EQ((*ann->open_form())->name, "qv:world_map");
    EXPECT_THAT(form, HasSubstr("size[14.4,10]"));
    // Ground and arrow in one unit: the arrow lies at the middle of the ground it is drawn on.
    EXPECT_THAT(form, testing::StartsWith("version[2]"));
    EXPECT_THAT(form, HasSubstr("image[0,0;10,10;default_grass.png]"));
    EXPECT_THAT(form, HasSubstr("image[4.95,4.85;0.4,0.4;d0.png"));
    EXPECT_THAT(form, HasSubstr("1. Eldham"));
    EXPECT_THAT(form, Not(HasSubstr("Farwick")));
    EXPECT_THAT(form, Not(HasSubstr("Nomap")));
    // The legend's types, made on first need.
    EXPECT_THAT(form, HasSubstr("medieval"));
    EXPECT_THAT(form, HasSubstr("logcabin"));
    EXPECT_THAT(form, HasSubstr(game->content.node(stone).tiles[0].image));
    // Inside a form's text the bracket is escaped with a backslash, so the arrow's name differs
    // from the plain one that map_arrow_image returns.
    EXPECT_THAT(form, HasSubstr(R"(d0.png^\[transformFYR90)"));
    // A name that belongs to no player present gives an empty form instead of a failure.
    EXPECT_TRUE(villages->browser().map_of_world("nobody").empty());
}

TEST(VillageSpawn, PutsANewPlayerOnTheSurfaceOfTheVillageNearestTheOriginUnlessASpawnPointIsSet) {
    TestWorld game({.terrain = "v7", .seed = 7});
    Tarrowfold& villages = game.package<Tarrowfold>();
    // The village is chosen and its height found by this call, before a player has joined.
    const std::optional<Vec3> spawn = villages.browser().village_spawn_point();
    ASSERT_TRUE(spawn);

    // The nearest centre of the siting rule, the first met of equals.
    villages.init_weights();
    const Noise siting_noise(siting_noise_params(), 7);
    const Translator translate("tarrowfold");
    const SitingContext context{
        villages.config,        villages.wseed, 7, villages.design(), villages.all_villages, 0, true,
        villages.village_log(), translate};
    // Works out the expected village independently. It asks the siting rule at 41 by 41 points, 80
    // nodes apart and from -1632 to 1568 on both axes, and measures distance as |x| + |z|. The
    // strict comparison keeps the earlier village on a tie, with bx as the outer loop, so the
    // order of the loops is part of the expected answer.
    std::optional<Pos> nearest;
    for (int bx = -20; bx <= 20; ++bx) {
        for (int bz = -20; bz <= 20; ++bz) {
            const auto village = villages_at_point(-32 + 80 * bx, -32 + 80 * bz, siting_noise, context);
            if (village && (!nearest || std::abs(village->vx) + std::abs(village->vz) <
                                            std::abs(nearest->x) + std::abs(nearest->z))) {
                nearest = Pos{village->vx, 0, village->vz};
            }
        }
    }
    ASSERT_TRUE(nearest);
    EXPECT_EQ(spawn->x, nearest->x);
    EXPECT_EQ(spawn->z, nearest->z);
    const Pos feet = spawn->rounded();
    // Standing on the surface means solid ground directly below the feet and two free nodes for
    // the body.
    EXPECT_TRUE(game.node(feet.offset(0, -1, 0)).def().walkable);
    EXPECT_FALSE(game.node(feet).def().walkable);
    EXPECT_FALSE(game.node(feet.offset(0, 1, 0)).def().walkable);

    SimulatedPlayer& ann = game.join("ann");
    EXPECT_EQ(ann->position(), *spawn);
    // Moves the player well away before the death, so that a respawn which did nothing would be
    // noticed.
    const auto die_far_away = [&] {
        ann->set_position({500, 60, 500});
        ann->set_hp(0);
        ann.respawn();
    };
    die_far_away();
    EXPECT_EQ(ann->position(), *spawn);
    // A bed goes first.
    const Pos bed = {300, 40, 300};
    game.package<beds::Beds>().spawn["ann"] = bed;
    die_far_away();
    EXPECT_EQ(ann->position(), bed.center());

    // Land that reaches above the first land made: the player stands on its top.
    const Pos column = spawn->rounded();
    // Fills the column with stone from the feet's node up to y = 150, so the first free place to
    // stand is 151. The spawn point must be worked out from the land as it is now and not
    // remembered from the first call.
    for (int y = column.y; y <= 150; ++y) {
        game.set_node({column.x, y, column.z}, "default:stone");
    }
    EXPECT_EQ(villages.browser().village_spawn_point(), Vec3(Pos{column.x, 151, column.z}));

    // The same terrain and seed would offer a village, so the setting alone accounts for the
    // missing spawn point. With no village land to make, the host has nothing to wait for either.
    TestWorld fixed({.settings = {"static_spawnpoint=(5,20,5)"}, .terrain = "v7", .seed = 7});
    EXPECT_FALSE(fixed.package<Tarrowfold>().browser().village_spawn_point());
    EXPECT_FALSE(fixed->players.is_preparing_arrivals.any());
}

// The host asks before it lets players in, and meanwhile the village's first land is made in the background,
// so that the first player to come does not wait in one step for it to be made.
TEST(VillageSpawn, ItsFirstLandIsMadeInTheBackgroundBeforeAnyoneIsLetIn) {
    TestWorld game({.terrain = "v7", .seed = 7});
    const std::optional<VillageRecord> village = game.package<Tarrowfold>().browser().spawn_village();
    ASSERT_TRUE(village);
    // One node wide and 160 high, from y = -32 to 127, at the village's centre.
    const Area column{{village->vx, -32, village->vz}, {village->vx, 127, village->vz}};
    const auto is_in_memory = [&] {
        bool is_loaded = true;
        for (const Pos pos : column) {
            is_loaded &= game->world.is_loaded(pos);
        }
        return is_loaded;
    };
    // Asking for the village must not make its land. Without this check the test would pass even
    // if the land had been made at once by the call above.
    ASSERT_FALSE(is_in_memory());

    EXPECT_TRUE(game->players.is_preparing_arrivals.any());
    EXPECT_TRUE(game.step_until([&] { return !game->players.is_preparing_arrivals.any(); }, 10));
    EXPECT_TRUE(is_in_memory());
    // Only x and z are compared, because the height depends on the terrain.
    EXPECT_EQ(game.join("ann")->position().rounded().with_y(0), column.min.with_y(0));
}

/// The outside package that finds and walks mobs.
class MobFinder : public Package, public TraderMobs {
public:
    explicit MobFinder(const Services& services) : Package(services) {}
    std::optional<Mob> find_mob_by_id(const Value& id) override {
        // Knows one mob, under the text id "m1"; an id that isn't text counts as empty and finds
        // nothing. The result is a copy, while stand_at and set_trader_does change the mob kept
        // here, so a later search sees their effect.
        return id.text_or("") == "m1" ? std::optional(mob) : std::nullopt;
    }
    void set_trader_does(const Value&, const std::string& doing) override { mob.trader_does = doing; }
    void stand_at(const Value&, Pos pos, int) override { mob.position = pos.center(); }
    void walk_path(const Value&, const std::vector<Pos>& path, double) override { walked = path; }

    Mob mob{.position = {40, 5, 40}, .trader_does = "walk"};
    std::vector<Pos> walked;
};

TEST(MobSpawnerReport, TellsOfTheBedsInhabitantAndStandsAFoundOneOnTheSpawner) {
    for (const bool with_finder : {false, true}) {
        // Runs the same steps with and without a finder. The finder is registered under the name
        // "mob_basics".
        TestWorld game(HarnessOptions{},
                       with_finder ? game_with(package_entry<MobFinder>("mob_basics")) : game_packages());
        Tarrowfold& villages = game.package<Tarrowfold>();
        // Replaces the lookup of inhabitants, so no village has to be built. One bed has an
        // inhabitant: bed 2 of plot 5 in village 0:0.
        villages.browser().inhabitants.get_mob_data = [](const std::string& id, int plot, int bed) {
            return id == "0:0" && plot == 5 && bed == 2
                       ? std::optional(Bed{.first_name = "Ilse", .mob_id = "m1"})
                       : std::nullopt;
        };
        const Pos spawner = {2, 0, 2};
        game.set_node(spawner, "tarrowfold:mob_spawner");
        // The spawner's metadata says which bed it serves, and the report is made from these three
        // fields.
        game.meta(spawner).set_string("village_id", "0:0");
        game.meta(spawner).set_int("plot_nr", 5);
        game.meta(spawner).set_int("bed_nr", 2);
        SimulatedPlayer& ann = game.join("ann", Vec3{2, 1, 4});
        ann.click(spawner);
        ASSERT_FALSE(ann.chat_lines.empty());
        // A reference into chat_lines, which another click may enlarge, so it must not be read
        // after the next click.
        const std::string& report = ann.chat_lines.back();
        EXPECT_THAT(report, HasSubstr("Mob data: {"));
        EXPECT_THAT(report, HasSubstr("Ilse"));
        if (with_finder) {
            EXPECT_THAT(report, HasSubstr("Found:  yes, at (40,5,40). Teleporting here."));
            EXPECT_EQ(game.package<MobFinder>().mob.position, spawner.center());
            // The first click has moved the mob onto the spawner, so the second finds it in place.
            ann.click(spawner);
            EXPECT_THAT(ann.chat_lines.back(), HasSubstr("Found:  yes, waiting right here. "));
            // Waiting means standing on the spawner's very x and z, not somewhere in its node.
            game.package<MobFinder>().mob.position = spawner.center().offset(0.3, 0, 0);
            ann.click(spawner);
            EXPECT_THAT(ann.chat_lines.back(), HasSubstr("Teleporting here."));
        } else {
            EXPECT_THAT(report, testing::StartsWith("Found: Mob data: "));
        }

        // Bed 3 has no inhabitant. There is then no mob to look for, and the report is the same
        // short text with or without a finder.
        game.meta(spawner).set_int("bed_nr", 3);
        ann.click(spawner);
        EXPECT_EQ(ann.chat_lines.back(), "Found: Mob data: {}");
    }
}

}  // namespace
}  // namespace tessalune::tarrowfold
