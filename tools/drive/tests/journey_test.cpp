// A new player's first days on generated land with every package, through the same actions as a networked
// player's and with nothing but what the game gives: fell a tree, make tools, sow wheat by the river, mine
// coal and iron by torchlight, smelt, lock the catch away, make a bed of the wool of sheep and sleep the
// night through, tame a horse, reap, bake bread, and find it all after a restart.

#include "mods/beds/beds.h"
#include "mods/ferrowen/ferrowen.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

using beds::Beds;
using ferrowen::Animal;

const std::string wood = "default:wood", stick = "default:stick", cobble = "default:cobble";
const std::string seed = "farming:seed_wheat", wheat = "farming:wheat", ripe = "farming:wheat_8";
/// Land with trees, grass, a river and animals near the start.
constexpr std::uint64_t land_seed = 11;
/// When beds may be used: from dusk to dawn.
constexpr double dusk = 0.805, dawn = 0.2;

class Journey : public testing::Test {
protected:
    /// Stands below and beside the node, and digs it with what is in hand.
    bool mine(Pos pos) {
        ada.move_to(Vec3(pos) + Vec3{0, -1, 1});
        return ada.dig(pos).has_value();
    }

    bool is_night() const {
        const double time = game->clock.time_of_day();
        return time >= dusk || time <= dawn;
    }

    /// Lies down in the bed, which must be done at night, from beside it, and waits for the morning.
    void sleep_in_the_bed() {
        ASSERT_TRUE(is_night());
        ada.move_to(bedside);
        ada.click(*bed);
        ASSERT_TRUE(beds.player.contains("Ada")) << testing::PrintToString(ada.chat_lines);
        ASSERT_TRUE(game.step_until([&] { return !beds.player.contains("Ada"); }, 5));
        EXPECT_FALSE(is_night());
    }

    ObjectRef nearest(const std::vector<ObjectRef>& objects) const {
        return *std::ranges::min_element(
            objects, {}, [&](const ObjectRef& one) { return distance(one->position(), ada->position()); });
    }

    // The days, one stage after another.
    void fell_trees_and_make_tools() {
        // The land within a walk of the start.
        around = {arrival - Pos{64, 12, 64}, arrival + Pos{64, 12, 64}};
        game->world.generate_area(around);
        std::vector<Pos> trees = game->world.find_nodes_in_area(around, "default:tree");
        std::erase_if(trees, [&](Pos trunk) {
            return game->content.group(game.node(trunk.below()).name(), "soil") == 0 ||
                   !game.node(trunk.above()).is("default:tree");
        });
        ASSERT_FALSE(trees.empty()) << "no tree near the start";
        std::ranges::sort(trees, {}, [&](Pos trunk) { return distance(trunk, arrival); });
        // Enough trees for every plank of the days to come.
        tree = trees.front();
        for (auto felled = trees.begin(); ada.count("default:tree") < 7; ++felled) {
            ASSERT_NE(felled, trees.end()) << "too few trees near the start";
            for (Pos trunk = *felled; game.node(trunk).is("default:tree"); trunk = trunk.above()) {
                ASSERT_TRUE(mine(trunk));
            }
        }
        while (ada.count("default:tree") > 0) {
            ASSERT_EQ(ada.craft({{"default:tree"}}), "default:wood 4");
        }
        for (int times = 0; times < 3; ++times) {
            EXPECT_EQ(ada.craft({{wood}}), "default:stick 4");
        }
        EXPECT_EQ(ada.craft({{wood, wood, wood}, {"", stick, ""}, {"", stick, ""}}), "default:pick_wood");
        EXPECT_EQ(ada.craft({{wood, wood}, {"", stick}, {"", stick}}), "farming:hoe_wood");
    }

    void sow_wheat_by_the_water() {
        // Seeds from the grass, sown on farmland tilled by the river, out of the shade of the trees.
        for (const Pos ground : game->world.find_nodes_in_area(around, "default:dirt_with_grass")) {
            if (plots.size() < 8 && game.node(ground.above()).is_air() &&
                game->world.light(ground.above()) == sunlight &&
                !game->world.find_node_near(ground.above(), 6, "group:leaves") &&
                game->world.find_node_near(ground, 2, "group:water")) {
                plots.push_back(ground);
            }
        }
        ASSERT_GE(plots.size(), 4u) << "no sunny bank by water near the spawn";
        for (const Pos grass : game->world.find_nodes_in_area(around, "group:grass")) {
            if (ada.count(seed) >= int(plots.size())) {
                break;
            }
            ada.move_to(Vec3(grass) + Vec3{0, 0, 1});
            ASSERT_TRUE(ada.take_in_hand(""));
            ASSERT_TRUE(ada.dig(grass));
        }
        ASSERT_GE(ada.count(seed), int(plots.size()));
        for (const Pos plot : plots) {
            ada.move_to(Vec3(plot) + Vec3{0, 1, 1});
            ASSERT_TRUE(ada.take_in_hand("farming:hoe_wood"));
            ada.punch(plot);
            ASSERT_EQ(game.node(plot).name(), "farming:soil");
            ASSERT_TRUE(ada.take_in_hand(seed));
            ada.click(plot);
            ASSERT_EQ(game.node(plot.above()).name(), seed);
        }
    }

    void dig_for_stone_coal_and_iron() {
        // A shaft straight down from the stump, until there is stone enough for a pickaxe and a furnace.
        ASSERT_TRUE(ada.take_in_hand("default:pick_wood"));
        bottom = tree.below();
        for (; ada.count(cobble) < 13; bottom = bottom.below()) {
            ASSERT_GT(bottom.y, tree.y - 40) << "no stone below the tree";
            ASSERT_TRUE(mine(bottom)) << game.node(bottom).name();
        }
        bottom = bottom.above();
        EXPECT_EQ(ada.craft({{cobble, cobble, cobble}, {"", stick, ""}, {"", stick, ""}}),
                  "default:pick_stone");
        EXPECT_EQ(ada.craft({{cobble}, {cobble}, {stick}}), "default:sword_stone");
        ASSERT_TRUE(ada.take_in_hand("default:pick_stone"));

        game->world.generate_area(Area::around(bottom, 24));
        coal = game->world.find_node_near(bottom, 24, "default:stone_with_coal");
        ASSERT_TRUE(coal);
        ASSERT_TRUE(mine(*coal));
        EXPECT_EQ(ada.craft({{"default:coal_lump"}, {stick}}), "default:torch 4");
        ASSERT_TRUE(game->content.node(game.node(coal->below()).name()).walkable)
            << "nothing to stand a torch on";
        const int dark = game->world.light(*coal).value_or(-1);
        ASSERT_TRUE(ada.take_in_hand("default:torch"));
        ada.click(coal->below());
        EXPECT_EQ(game.node(*coal).name(), "default:torch");
        EXPECT_GT(game->world.light(*coal).value_or(0), std::max(dark, 10));

        const Pos deep = {tree.x, -150, tree.z};
        game->world.generate_area(Area::around(deep, 24));
        const std::optional<Pos> iron = game->world.find_node_near(deep, 24, "default:stone_with_iron");
        ASSERT_TRUE(iron);
        ASSERT_TRUE(ada.take_in_hand("default:pick_stone"));
        ASSERT_TRUE(mine(*iron));
        ASSERT_EQ(ada.count("default:iron_lump"), 1);
    }

    void smelt_iron() {
        // Back at the foot of the shaft: a furnace on its floor, fed with planks.
        EXPECT_EQ(ada.craft({{cobble, cobble, cobble}, {cobble, "", cobble}, {cobble, cobble, cobble}}),
                  "default:furnace");
        shaft = Vec3(bottom) + Vec3{0, 0.5, 0};
        ada.move_to(shaft);
        ASSERT_TRUE(ada.take_in_hand("default:furnace"));
        ada.click(bottom.below());
        ASSERT_EQ(game.node(bottom).name(), "default:furnace");
        EXPECT_EQ(
            ada.transfer(own_slot("main", ada.slot_of("default:iron_lump")), node_slot(bottom, "src", 0)), 1);
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of(wood)), node_slot(bottom, "fuel", 0), 2), 2);
        ASSERT_TRUE(game.step_until([&] { return !game.meta(bottom).inventory.is_empty("dst"); }, 30));
        EXPECT_EQ(ada.transfer(node_slot(bottom, "dst", 0), own_slot("main", ada.slot_of(""))), 1);
        ASSERT_EQ(ada.count("default:steel_ingot"), 1);
    }

    void lock_the_catch_away() {
        // A nook dug beside the furnace holds the locked chest, with the torches left over and the cobble.
        nook = bottom + Pos{1, 0, 0};
        if (!game.node(nook).is_air()) {
            ASSERT_TRUE(ada.take_in_hand("default:pick_stone"));
            ASSERT_TRUE(mine(nook));
        }
        ada.move_to(shaft);
        EXPECT_EQ(ada.craft({{wood, wood, wood}, {wood, "", wood}, {wood, wood, wood}}), "default:chest");
        EXPECT_EQ(ada.craft({{"default:chest", "default:steel_ingot"}}), "default:chest_locked");
        ASSERT_TRUE(ada.take_in_hand("default:chest_locked"));
        if (!game->content.node(game.node(nook.below()).name()).walkable) {
            game.set_node(nook.below(), cobble);
        }
        ada.click(nook.below());
        ASSERT_EQ(game.node(nook).name(), "default:chest_locked");
        torches = ada.count("default:torch");
        stones = ada.count(cobble);
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of("default:torch")), node_slot(nook, "main", 0)),
                  torches);
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of(cobble)), node_slot(nook, "main", 1)), stones);
        ada.click(bottom);  // the furnace's form shuts the chest's
    }

    void make_a_bed() {
        // Wool from the sheep that graze near the farm, for a bed beside it.
        const Vec3 farm = Vec3(plots.front()) + Vec3{0, 1, 0};
        ada.move_to(farm);
        // Which kind the spawner tries next is chance, and some come only after minutes.
        constexpr double patience = 900;
        ASSERT_TRUE(game.step_until([&] { return !game.entities("ferrowen:sheep").empty(); }, patience));
        for (int killed = 0; ada.count("wool:white") < 3; ++killed) {
            ASSERT_LT(killed, 12) << "the sheep give no wool";
            ASSERT_TRUE(game.step_until([&] { return !game.entities("ferrowen:sheep").empty(); }, patience));
            const std::vector<ObjectRef> sheep = game.entities("ferrowen:sheep");
            const ObjectRef prey = nearest(sheep);
            Vec3 fell = prey->position();
            ASSERT_TRUE(ada.take_in_hand("default:sword_stone"));
            for (int blows = 0; prey.as<Animal>()->hp > 0; ++blows) {
                ASSERT_LT(blows, 10) << "the sheep outlives ten blows";
                ada.move_to(prey->position() + Vec3{0, 0, 1.5});
                ada.punch(prey);
                game.step(1);
            }
            ASSERT_TRUE(game.step_until(
                [&] {
                    fell = prey ? prey->position() : fell;
                    return !prey;
                },
                3));
            game.step(1);
            ada.move_to(fell);
            ada.pick_up(3);
        }
        ada.move_to(farm);
        ASSERT_EQ(ada.craft({{"wool:white", "wool:white", "wool:white"}, {wood, wood, wood}}),
                  "beds:bed_bottom");
        const auto lies_flat = [&](Pos ground) {
            return game->content.node(game.node(ground).name()).walkable &&
                   game.node(ground.above()).is_air() && game.node(ground).group("field") == 0;
        };
        for (const Pos ground :
             game->world.find_nodes_in_area(Area::around(plots.front(), 8), "group:soil")) {
            if (!bed && lies_flat(ground) && lies_flat(ground + Pos{0, 0, 1}) &&
                lies_flat(ground + Pos{1, 0, 0})) {
                bed = ground.above();
            }
        }
        ASSERT_TRUE(bed) << "no flat ground near the farm";
        bedside = Vec3(*bed) + Vec3{1, -0.5, 0};
        ada.move_to(bedside);
        ada.look({0, 0, 1});
        ASSERT_TRUE(ada.take_in_hand("beds:bed_bottom"));
        ada.click(bed->below());
        ASSERT_EQ(game.node(*bed).name(), "beds:bed_bottom");
        EXPECT_EQ(game.node(*bed + Pos{0, 0, 1}).name(), "beds:bed_top");
    }

    void reap_and_sleep() {
        // The wheat ripens by day and is reaped as it does; the nights are slept through in the bed, which
        // becomes where Ada wakes.
        int nights = 0, reaped = 0;
        for (double waited = 0; ada.count(wheat) < 4; waited += step_seconds) {
            ASSERT_LT(waited, 3000) << "the wheat does not ripen";
            if (is_night()) {
                sleep_in_the_bed();
                ++nights;
            }
            for (const Pos plot : plots) {
                if (game.node(plot.above()).is(ripe)) {
                    ada.move_to(Vec3(plot) + Vec3{0, 1, 1});
                    ASSERT_TRUE(ada.take_in_hand(""));
                    ASSERT_TRUE(ada.dig(plot.above()));
                    ++reaped;
                }
            }
            ada.move_to(bedside);
            game.step();
        }
        EXPECT_GE(nights, 1);
        EXPECT_GE(ada.count(seed), reaped) << "every ripe plant gives its seed back";
        ASSERT_TRUE(beds.spawn.contains("Ada"));
        EXPECT_LT(distance(beds.spawn.at("Ada"), Vec3(*bed)), 1) << "in the bed";
    }

    void tame_a_horse() {
        // A wild horse, ridden bareback while it bucks until it takes Ada for its owner.
        ASSERT_TRUE(game.step_until(
            [&] {
                const auto horses = game.entities("ferrowen:horse");
                return std::ranges::any_of(
                    horses, [](const ObjectRef& one) { return one.as<Animal>()->owner.empty(); });
            },
            600));
        std::vector<ObjectRef> horses = game.entities("ferrowen:horse");
        std::erase_if(horses, [](const ObjectRef& one) { return !one.as<Animal>()->owner.empty(); });
        const ObjectRef horse = nearest(horses);
        ada.move_to(horse->position() + Vec3{0, 0, 1.5});
        ASSERT_TRUE(ada.take_in_hand(""));
        ada.click(horse);
        ASSERT_EQ(ada->parent(), horse);
        for (double ridden = 0; horse && horse.as<Animal>()->owner.empty() && ridden < 20;) {
            ada.look(yaw_to_dir(horse->yaw()));
            ridden += step_seconds * game.step();
        }
        ASSERT_EQ(horse.as<Animal>()->owner, "Ada");
        EXPECT_FALSE(ada->parent());
        // Where it grazes: its land goes to sleep while Ada is away baking.
        grazing = horse->position();
    }

    void bake_bread() {
        EXPECT_EQ(ada.craft({{wheat, wheat}, {wheat, wheat}}), "farming:flour");

        // Baked in the furnace at the foot of the shaft.
        ada.move_to(shaft);
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of("farming:flour")), node_slot(bottom, "src", 0)),
                  1);
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of(wood)), node_slot(bottom, "fuel", 0), 3), 3);
        ASSERT_TRUE(game.step_until([&] { return !game.meta(bottom).inventory.is_empty("dst"); }, 30));
        EXPECT_EQ(ada.transfer(node_slot(bottom, "dst", 0), own_slot("main", ada.slot_of(""))), 1);
        ASSERT_EQ(ada.count("farming:bread"), 1);
        ASSERT_TRUE(game.node(bottom).is("default:furnace_active")) << "the last plank burns out already";
    }

    void find_it_all_after_a_restart() {
        game.restart();
        SimulatedPlayer& back = game.join("Ada");
        EXPECT_EQ(back.count("default:pick_stone"), 1);
        EXPECT_EQ(back.count("farming:hoe_wood"), 1);
        EXPECT_EQ(back.count("farming:bread"), 1);
        EXPECT_TRUE(game.node(tree).is_air());
        EXPECT_EQ(game.node(*coal).name(), "default:torch");
        EXPECT_EQ(game.node(*bed).name(), "beds:bed_bottom");
        EXPECT_TRUE(game.meta(bottom).inventory.is_empty("dst"));
        back.move_to(shaft);
        // The plank that was burning when the game stopped burns down after it.
        EXPECT_TRUE(game.step_until([&] { return game.node(bottom).is("default:furnace"); }, 60));
        EXPECT_EQ(game.node(nook).name(), "default:chest_locked");
        EXPECT_EQ(game.meta(nook).get_string("owner"), "Ada");
        EXPECT_EQ(game.meta(nook).inventory.stack("main", 0), ItemStack("default:torch", torches));
        EXPECT_EQ(game.meta(nook).inventory.stack("main", 1), ItemStack(cobble, stones));

        SimulatedPlayer& bea = game.join("Bea");
        bea.move_to(shaft);
        EXPECT_EQ(bea.transfer(node_slot(nook, "main", 0), own_slot("main", 0)), 0);

        back.move_to(grazing);
        game.step(1);
        std::vector<ObjectRef> kept = game.entities("ferrowen:horse");
        std::erase_if(kept, [](const ObjectRef& one) { return one.as<Animal>()->owner != "Ada"; });
        EXPECT_EQ(kept.size(), 1u) << "Ada's horse is gone";

        // Who dies wakes in the bed.
        back->set_hp(0);
        back.respawn();
        EXPECT_LT(distance(back->position(), Vec3(*bed)), 1.5);
    }

    // Ada starts where the search for a mild biome puts her: the villages, which would put her at the village
    // nearest the origin, a savanna in this world, are left out, with their people.
    TestWorld game{{.settings = {"time_speed=72"}, .terrain = "v7", .seed = land_seed},
                   game_without({"tarrowfold", "tarrowfold_npc"})};
    SimulatedPlayer& ada = game.join("Ada");
    const Pos arrival = ada->position().rounded();
    Beds& beds = game.package<Beds>();

    // What one stage leaves for the next.
    Area around;
    Pos tree;
    /// Farmland, sown with wheat.
    std::vector<Pos> plots;
    /// The foot of the shaft, where the furnace stands, and where Ada stands to use it.
    Pos bottom;
    Vec3 shaft;
    /// Where the coal was, and the torch is.
    std::optional<Pos> coal;
    /// The locked chest, and what it holds.
    Pos nook;
    int torches = 0, stones = 0;
    std::optional<Pos> bed;
    Vec3 bedside;
    /// Where Ada's horse was left.
    Vec3 grazing;
};

TEST_F(Journey, FromATreeToBreadAndATamedHorseThroughARestart) {
    ASSERT_NO_FATAL_FAILURE(fell_trees_and_make_tools());
    ASSERT_NO_FATAL_FAILURE(sow_wheat_by_the_water());
    ASSERT_NO_FATAL_FAILURE(dig_for_stone_coal_and_iron());
    ASSERT_NO_FATAL_FAILURE(smelt_iron());
    ASSERT_NO_FATAL_FAILURE(lock_the_catch_away());
    ASSERT_NO_FATAL_FAILURE(make_a_bed());
    ASSERT_NO_FATAL_FAILURE(reap_and_sleep());
    ASSERT_NO_FATAL_FAILURE(tame_a_horse());
    ASSERT_NO_FATAL_FAILURE(bake_bread());
    find_it_all_after_a_restart();
}

// A creative world: the catalogue instead of the crafting grid, flight, digging at once, and nothing used up.
TEST(CreativeJourney, FromTheCatalogueUpIntoTheAirWithNothingUsedUp) {
    TestWorld game{{.settings = {"creative_mode=true"}, .terrain = "v7", .seed = land_seed, .admin = "Ada"}};
    SimulatedPlayer& ada = game.join("Ada");
    EXPECT_NE(plain_text(ada->inventory_form->text()).find("list[detached:creative_Ada;main;"),
              std::string::npos);

    ada.submit({{"creative_filter", "default:brick"}, {"creative_search", ""}});
    const SlotAddress first = detached_slot("creative_Ada", "main", 0);
    const ItemStack offered = game->detached.find("creative_Ada")->inventory.stack("main", 0);
    ASSERT_EQ(offered.name(), "default:brick");
    EXPECT_EQ(ada.transfer(first, own_slot("main", 0)), offered.count());
    EXPECT_EQ(game->detached.find("creative_Ada")->inventory.stack("main", 0), offered)
        << "the catalogue is endless";

    ada.say("/grant Ada fly");
    ASSERT_TRUE(ada->has_privilege("fly")) << testing::PrintToString(ada.chat_lines);

    // A pillar, built from below the feet while flying up beside it, and a stone dug from the ground at once.
    Pos top = ada->position().rounded();
    while (!game->content.node(game.node(top.below()).name()).walkable) {
        top = top.below();
    }
    for (int height = 0; height < 8; ++height, top = top.above()) {
        ada.move_to(Vec3(top) + Vec3{1, 1.5, 0});
        ASSERT_TRUE(ada.take_in_hand("default:brick"));
        ada.click(top.below());
        ASSERT_EQ(game.node(top).name(), "default:brick") << height;
    }
    EXPECT_EQ(ada.count("default:brick"), offered.count());

    ASSERT_TRUE(ada.take_in_hand(""));
    const std::optional<double> seconds = ada.dig(top.below());
    ASSERT_TRUE(seconds);
    EXPECT_LT(*seconds, 0.2);
    EXPECT_EQ(ada.count("default:brick"), offered.count()) << "digging gives only what is lacking";
    EXPECT_TRUE(game.node(top.below()).is_air());
    EXPECT_EQ(game.dropped("default:brick"), 0);
}

}  // namespace
}  // namespace tessalune
