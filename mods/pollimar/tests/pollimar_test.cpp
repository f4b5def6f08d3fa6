/*
 * Tests a creature framework, mostly in a simulated world: vitals, timers, despawning, the choice
 * among utilities, spawning, path searches and the slot that holds a running function. A small
 * package registers the creatures, a spawn rule and a recorder of spawns; the fixture builds a
 * world from it with a stone floor and one player. Tests on the fixture place creatures, set their
 * public fields or the nodes around them, often step the world, and read back hit points, memory,
 * nodes or log lines. The rule and slot tests need no world and call the functions directly.
 */
#include <gmock/gmock.h>

#include "engine/terrain/biome.h"
#include "mods/pollimar/pathfinder.h"
#include "mods/pollimar/pollimar.h"
#include "tools/testing/test_world.h"

namespace tessalune::pollimar {
namespace {

using testing::ElementsAre;

/// A creature whose utilities want what the test says, and note when they start.
class Chooser : public Creature {
public:
    using Creature::Creature;

    // The scores are read again at every scoring, so a test steers the creature by assigning to
    // them. Zero or less makes no bid.
    double graze = 0, roam = 0, chase = 0;
    ObjectRef quarry;
    // Gets an entry at each start, such as `roam` or `chase 7`, but none for the further runs of a
    // utility that is already going.
    std::vector<std::string> started;
};

// Starting a utility casts what is registered under its name to a start with these argument types,
// so the registration and the `Utility` must agree on them.
constexpr Utility<> grazing{"paddock:graze"};
constexpr Utility<> roaming{"paddock:roam"};
constexpr Utility<ObjectRef> chasing{"paddock:chase"};

/// Creatures that only the framework moves, and one that chooses.
class Paddock : public Package {
public:
    explicit Paddock(const Services& services) : Package(services) {
        // The registrations wait for loading to finish because they need the `Pollimar` package
        // itself.
        schedule.on_loaded.add([this] {
            auto& framework = packages.get<Pollimar>();
            framework.register_mob("paddock:dummy", {});
            framework.register_mob("paddock:mite", {.hitbox = {0.2, 0.4}});
            // Fleshy 50 halves the harm of that damage group, while a stick is turned away by its
            // name before any harm is worked out.
            framework.register_mob("paddock:armadillo",
                                   {.armor_groups = {{"fleshy", 50}}, .immune_to = {"default:stick"}});
            framework.register_mob("paddock:mayfly", {.despawn_after = 1000});
            // With groups of exactly one and no luck in the chance, the number of spawns depends
            // on the surroundings alone and can be counted.
            framework.spawning.register_abm_spawn("paddock:dummy", {.chance = 1,
                                                                    .interval = 1,
                                                                    .min_height = -10,
                                                                    .min_group = 1,
                                                                    .max_group = 1,
                                                                    .nodes = "default:sandstone"});

            // Serves utilities with and without arguments: the fold adds an id for each quarry and
            // leaves the bare note if there is none. The behaviour is never done, so a utility
            // ends only through scoring.
            const auto busy = [](const std::string& note) {
                return [note](Chooser& self, auto... quarry) -> Behavior {
                    self.started.push_back((note + ... + fmt::format(" {}", quarry.id())));
                    return [] { return false; };
                };
            };
            framework.register_utility<Chooser>(grazing, busy("graze"));
            framework.register_utility<Chooser>(roaming, busy("roam"));
            framework.register_utility<Chooser>(chasing, busy("chase"));
            // The order of this list is part of what is tested: equal scores go to the later
            // entry, and a pass walks it from front to back.
            framework.register_mob<Chooser>(
                "paddock:chooser", {.utility_stack = {
                                        scored<Chooser>(grazing, [](Chooser& self) { return self.graze; }),
                                        scored<Chooser>(roaming, [](Chooser& self) { return self.roam; }),
                                        scored<Chooser>(chasing,
                                                        [](Chooser& self) {
                                                            // The quarry goes along even when it is empty. Its
                                                            // id of 0 then clears the bit in `given`, which is
                                                            // what makes a running chase start again.
                                                            return Score<ObjectRef>{self.chase, self.quarry};
                                                        }),
                                    }});
            framework.spawning.register_on_spawn("paddock:dummy", [this](Creature& creature, Pos pos) {
                spawned.push_back({creature.id(), pos});
            });
        });
    }

    std::vector<std::pair<ObjectId, Pos>> spawned;
};

/// A stone field at y = -1, a player to keep it active, and path searches that take one node a call.
struct Field : testing::Test {
    // Nodes are centred on whole coordinates, so the top face of this floor lies at y = -0.5, the
    // height at which the tests put creatures that are to stand.
    Field() { game.fill({{-24, -4, -24}, {24, -1, 24}}, "default:stone"); }

    // The reference is good only while the creature exists; a test that expects it to vanish keeps
    // an `ObjectRef` to ask instead.
    Creature& spawn(Vec3 pos, std::string_view name = "paddock:dummy") {
        return *game.spawn(name, pos).as<Creature>();
    }
    // Read from the saved form. A creature without the entry counts as having full breath, just as
    // `breathe` takes it.
    static double breath(const Creature& creature) {
        return creature.save()["perm_data"]["_breath"].number_or(creature.def.max_breath);
    }

    // Must stay ahead of `ann` and `framework`, which are initialised from it in the order of
    // declaration. The allotted times of 0 let a live search be seen suspended between calls.
    TestWorld game{{.settings = {"time_speed=0", "pollimar_a_star_alloted_time=0",
                                 "pollimar_theta_star_alloted_time=0", "pollimar_spawn_step=100000"}},
                   game_with(package_entry<Paddock>("paddock"))};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -20});
    Pollimar& framework = game.package<Pollimar>();
};

TEST_F(Field, AFallIntoWaterIsForgottenOnceTheCreatureIsInIt) {
    game.fill({{3, -3, -2}, {7, -1, 2}}, "default:water_source");
    // Both fall from the same height, so the one that lands on stone shows what the other was
    // spared.
    Creature& swimmer = spawn({5, 10, 0});
    Creature& faller = spawn({-6, 10, 0});
    game.step(3);
    EXPECT_EQ(faller.hp, 20 - 11) << "a fall of 10.5 nodes onto stone";
    ASSERT_TRUE(swimmer.in_liquid);

    // If the start of the fall at y = 10 were still remembered, touching the ground here would
    // cost this creature 11 points as well.
    swimmer.move_to({-2, -0.5, 0});
    game.step(1);
    EXPECT_TRUE(swimmer.touching_ground);
    EXPECT_EQ(swimmer.hp, 20) << "ashore, the fall into the pond does not count";
}

TEST_F(Field, AirIsSampledJustBelowTheTopOfTheBox) {
    Creature& under_roof = spawn({0, -0.5, 0});
    game.set_node({0, 1, 0}, "default:stone");  // its box reaches up to y = 0.5, the roof's base
    Creature& under_water = spawn({6, -0.5, 0});
    // The stone goes in first and its middle is then turned to water; the other way round the fill
    // would bury the water.
    game.fill({{5, 0, -1}, {7, 2, 1}}, "default:stone");
    game.set_node({6, 0, 0}, "default:water_source");

    // Thirty of these seconds use up the breath, and the rest take a point of health each. Breath
    // stops at 0 and does not go below.
    game.step(35);
    EXPECT_EQ(under_roof.hp, 20);
    // With the sample at y = 0.49 the head is in the air node at 0. Sampled at the very top, 0.5,
    // it would fall on the edge of the roof.
    EXPECT_GT(breath(under_roof), 30);
    EXPECT_EQ(breath(under_water), 0);
    EXPECT_LT(under_water.hp, 20) << "breath ran out after 30 seconds";
}

TEST_F(Field, ThinNodesAreNoObstacleToCreaturesButKeepTheirDefinitions) {
    struct Case {
        std::string_view node;
        bool walkable_to_creatures;
    };
    // The framework looks at nodes through `framework.nodes`, which may judge them differently
    // from the registered content; both are asked about the same node.
    for (const auto& [node, walkable_to_creatures] :
         {Case{"default:snow", false}, Case{"stairs:slab_stone", true}, Case{"default:stone", true}}) {
        game.set_node({0, 0, 0}, node);
        EXPECT_EQ(framework.nodes.get_node_def(Pos{0, 0, 0}).walkable, walkable_to_creatures) << node;
        EXPECT_TRUE(game->content.node(node).walkable) << node << ": the definition stays as registered";
    }
}

TEST_F(Field, AWholeSecondTimerFiresOnTheStepThatPassesAMultipleOfItsPeriod) {
    struct Case {
        double active_time;
        int period;
        bool fires;
    };
    Creature& creature = spawn({0, -0.5, 0});
    // The span looked at runs from `active_time` to `active_time + dtime`. From 9.95 to 10.04 it
    // passes 10, a multiple of 1, 5 and 10; from 4.95 to 5.04 it passes 5 but not 10. Starting on
    // 10.0 passes nothing, so a multiple does not fire twice.
    for (const auto& [active_time, period, fires] :
         {Case{9.95, 1, true}, Case{9.95, 10, true}, Case{9.95, 5, true}, Case{4.95, 5, true},
          Case{4.95, 10, false}, Case{10.0, 1, false}, Case{10.5, 1, false}}) {
        creature.active_time = active_time;
        creature.dtime = 0.09;
        EXPECT_EQ(creature.timer(period), fires) << active_time << " s, every " << period;
    }
}

TEST_F(Field, ACreatureIsMarkedOnceItOutlivesItsTimeAndGoneAtTwiceThatOrItsNextLoad) {
    ObjectRef mayfly = game.spawn("paddock:mayfly", {0, -0.5, 0});
    Creature& creature = *mayfly.as<Creature>();
    // Just short of the 1000 seconds in `despawn_after`, so that the next short step passes them.
    creature.active_time = 999.95;
    game.step(0.2);
    ASSERT_TRUE(mayfly);
    EXPECT_TRUE(creature.marked_for_despawn);
    EXPECT_EQ(creature.recall("_despawn"), Value(true));

    // Saved after the mark was set, so the copy carries `_despawn` in its memory and is removed on
    // loading, while the original lives on.
    const ObjectRef reloaded = game.spawn("paddock:mayfly", {3, -0.5, 0}, creature.save());
    game.step(0.1);
    EXPECT_FALSE(reloaded) << "a marked creature is not loaded again";

    // Twice 1000 seconds is passed in the next step. From then on `creature` refers to nothing and
    // only `mayfly` may be asked.
    creature.active_time = 1999.95;
    game.step(0.2);
    EXPECT_FALSE(mayfly);
}

TEST_F(Field, TheLaterOfEqualScoresWinsAndARunningUtilityGivesWayOnlyByTheRules) {
    Chooser& chooser = *game.spawn("paddock:chooser", {0, -0.5, 0}).as<Chooser>();
    const ObjectRef other = game.spawn("paddock:dummy", {3, -0.5, 0});
    // Grazing bids 0.5 first and roaming, later in the list, equals it, which is enough to take
    // over.
    chooser.graze = chooser.roam = 0.5;
    game.step(2);
    EXPECT_EQ(chooser.get_utility(), "paddock:roam");

    // Roaming goes on although it now bids less than grazing, because a rival is measured against
    // the 0.5 of the win and not against the present 0.3.
    chooser.graze = 0.4;
    chooser.roam = 0.3;
    game.step(2);
    EXPECT_EQ(chooser.get_utility(), "paddock:roam") << "none reached the 0.5 that it won with";

    chooser.roam = 0;
    chooser.chase = 0.2;
    chooser.quarry = ann->ref();
    // Puts the next step across second 11, so that exactly one scoring pass happens in it.
    chooser.active_time = 10.95;
    // Grazing is scored while roaming still holds its 0.5 and fails with 0.4. Roaming then bids
    // nothing and stops, which leaves the field to chasing with 0.2.
    game.step();  // one scoring pass
    EXPECT_EQ(chooser.get_utility(), "paddock:chase")
        << "once it stopped, only those after it in the list could win in that pass";
    game.step(2);
    EXPECT_EQ(chooser.get_utility(), "paddock:graze") << "in the next pass 0.4 is at least 0.2";

    // With grazing at 0, chasing wins again and starts afresh, which gives the second entry for
    // ann.
    chooser.graze = 0;
    game.step(2);
    // The bid still has a quarry, so its `given` bits are unchanged and the running chase is left
    // alone.
    chooser.quarry = other;
    game.step(2);
    chooser.quarry = {};
    game.step(2);
    const std::string chase_ann = fmt::format("chase {}", ann->id());
    EXPECT_THAT(chooser.started, ElementsAre("roam", chase_ann, "graze", chase_ann, "chase 0"))
        << "another quarry is no new start, but a missing one is";
}

TEST_F(Field, APunchDealsItsShareOfDamageThroughTheArmourAndWearsTheWeaponOutsideCreativeMode) {
    Creature& plain = spawn({0, -0.5, 0});
    Creature& armoured = spawn({3, -0.5, 0}, "paddock:armadillo");
    // Half of the full interval deals half of 4, so 2 points to the plain creature; fleshy 50
    // halves that again to 1 for the armoured one.
    const ToolCapabilities blade{.full_punch_interval = 1.0, .damage_groups = {{"fleshy", 4}}};
    const auto punch = [&](Creature& target) {
        // Harm comes from `blade` whatever ann holds; the wielded item decides only about immunity
        // and wear.
        target.basic_punch_func({ann.player(), 0.5, blade, {0, 0, 1}, 0});
    };

    ann.wield(ItemStack("default:sword_steel", 1));
    punch(plain);
    punch(armoured);
    EXPECT_EQ(plain.hp, 18);
    EXPECT_EQ(armoured.hp, 19);
    // Each punch wears the weapon by 1.0 / 75 * 9000 = 120, and two were dealt.
    EXPECT_EQ(ann->wielded_item().wear(), 240);

    ann.grant("creative");
    punch(plain);
    EXPECT_EQ(plain.hp, 16);
    EXPECT_EQ(ann->wielded_item().wear(), 240);

    ann.wield(ItemStack("default:stick", 1));
    punch(armoured);
    EXPECT_EQ(armoured.hp, 19) << "immune to sticks";
}

TEST_F(Field, DropsStopAtAnEntryWithoutAName) {
    Creature& creature = spawn({0, -0.5, 0});
    // Dirt comes at each death and sand stands behind the nameless entry. Ten deaths with 1 to 3
    // dirt each give between 10 and 30.
    creature.drops = {{.name = "default:dirt", .min = 1, .max = 3}, {}, {.name = "default:sand"}};
    for (int death = 0; death < 10; ++death) {
        creature.drop_items();
    }
    EXPECT_EQ(game.dropped("default:sand"), 0);
    EXPECT_GE(game.dropped("default:dirt"), 10);
    EXPECT_LE(game.dropped("default:dirt"), 30);
}

TEST_F(Field, NearbyKindsNamedAtRunTimeAreFoundByTheSameRulesAsThoseNamedInTheCode) {
    Creature& seeker = spawn({0, -0.5, 0});
    const Creature& mite = spawn({3, -0.5, 0}, "paddock:mite");
    Creature& dead = spawn({-3, -0.5, 0}, "paddock:mite");
    // One creature for each reason to be left out: this one is dead, the next is ignored, and the
    // last is of a kind not asked for.
    dead.hp = 0;
    spawn({0, -0.5, 3}, "paddock:mayfly").is_ignored = true;
    spawn({0, -0.5, -3}, "paddock:armadillo");
    // The getters below work on what is stored here, so the creatures and their states must be set
    // up before.
    seeker.store_nearby_objects();
    const std::vector<std::string> names = {"paddock:mite", "paddock:mayfly"};
    EXPECT_THAT(seeker.get_nearby_objects(std::span<const std::string>(names)), ElementsAre(mite.ref()));
    EXPECT_EQ(seeker.get_nearby_objects(std::span<const std::string>(names)),
              seeker.get_nearby_objects({"paddock:mite", "paddock:mayfly"}));
}

TEST_F(Field, ARuleOnNodesSpawnsAwayFromPlayersWhileNoMoreThanItsCapAreAround) {
    // The only node that the rule accepts; the creatures appear in the node above it, at (0,0,0).
    game.set_node({0, -1, 0}, "default:sandstone");
    game.step(3);
    EXPECT_TRUE(game.entities("paddock:dummy").empty()) << "ann is only 20 nodes away";

    ann.move_to({0, -0.5, -40});
    // Four of the kind, at x = -3, -1, 1 and 3. The rule adds a fifth and a sixth and then stops,
    // however many seconds remain.
    for (int kin = 0; kin < 4; ++kin) {
        spawn({kin * 2.0 - 3, -0.5, 6});
    }
    game.step(6);
    EXPECT_EQ(game.entities("paddock:dummy").size(), 6U) << "with five around it still spawns, with six not";
    EXPECT_TRUE(game.logged("[Pollimar] [ABM Spawning] Spawned 1 paddock:dummy at (0,0,0)"));
    const auto& spawned = game.package<Paddock>().spawned;
    // Creatures placed by the test are not announced, so just the two from the rule are recorded.
    ASSERT_EQ(spawned.size(), 2U);
    for (const auto& [id, pos] : spawned) {
        EXPECT_EQ(pos, (Pos{0, 0, 0}));
    }
}

TEST(SpawnRules, TimeWindowsMayWrapPastMidnightAndEqualBoundsAllowAllDay) {
    struct Case {
        double time_of_day, min_time, max_time;
        bool allowed;
    };
    // In 19000..5000 the start is later than the end, so both 0.9, before midnight, and 0.1, after
    // it, are inside, while noon is not.
    for (const auto& [time_of_day, min_time, max_time, allowed] :
         {Case{0.5, 6000, 18000, true}, Case{0.8, 6000, 18000, false}, Case{0.9, 19000, 5000, true},
          Case{0.1, 19000, 5000, true}, Case{0.5, 19000, 5000, false}, Case{0.3, 7000, 7000, true}}) {
        EXPECT_EQ(is_in_time_window(time_of_day, min_time, max_time), allowed)
            << time_of_day << " in " << min_time << ".." << max_time;
    }
    // The part before the colon is dropped and underscores part the words. A digit parts nothing,
    // hence `Red2fox`.
    EXPECT_EQ(display_name("ferrowen:tropical_fish"), "Tropical Fish");
    EXPECT_EQ(display_name("paddock:red2fox"), "Red2fox");
}

TEST(SpawnRules, ARuleThatGivesBothGroundAndBiomesMustMatchBoth) {
    Biome tundra;
    tundra.name = "tundra";
    struct Case {
        NodeFilter nodes;
        std::vector<std::string> biomes;
        bool suits;
    };
    // An empty list of biomes sets no condition once ground is given, and the reverse holds too,
    // but a rule with neither suits nowhere.
    for (const auto& [nodes, biomes, suits] : {
             Case{"group:leaves", {"rainforest"}, false},
             Case{"group:leaves", {"rainforest", "tundra"}, true},
             Case{"group:leaves", {}, true},
             Case{{}, {"tundra"}, true},
             Case{{}, {}, false},
         }) {
        const MobSpawnRule rule{.nodes = nodes, .biomes = biomes};
        EXPECT_EQ(suits_biome(rule, &tundra), suits) << biomes.size() << " biomes, ground " << !nodes.empty();
        // Without a biome the answer is no, even for a rule that names only ground.
        EXPECT_FALSE(suits_biome(rule, nullptr));
    }
}

/// Calls a search until it gives a path or `calls` run out.
Path search(Path (*find)(Creature&, const PathRequest&), Creature& self, const PathRequest& request,
            int calls = 2000) {
    // An empty path may mean a suspended search or a failed one; the loop cannot tell them apart
    // and simply asks again until its calls are used up.
    for (int call = 0; call < calls; ++call) {
        if (Path path = find(self, request); !path.empty()) {
            return path;
        }
    }
    return {};
}

TEST_F(Field, ABufferedSearchGoesOnPastNodesWithNothingNewAroundThemAcrossManyCalls) {
    game.fill({{-2, 0, 3}, {4, 3, 3}}, "default:stone");  // a wall between start and goal
    Creature& walker = spawn({0, -0.5, 0});
    const PathRequest request{.start = {0, 0, 0}, .goal = {1, 0, 8}, .max_open = 400};
    const Path path = search(find_lvm_path, walker, request);

    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (Pos{0, 0, 0}));
    EXPECT_EQ(path.back(), (Pos{1, 0, 8}));
    // Consecutive nodes may differ by at most 1 along x and z, diagonals included, so a jump
    // across the wall would show up here.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Pos step = path[i] - path[i - 1];
        EXPECT_LE(std::max({std::abs(step.x), std::abs(step.z)}), 1) << "at " << i;
        EXPECT_FALSE(framework.nodes.is_walkable(path[i])) << "through the wall at " << i;
    }
    EXPECT_FALSE(walker.path_data) << "a finished search is forgotten";

    EXPECT_TRUE(find_lvm_path(walker, {.start = {0, 0, 0}, .goal = {0, 0, 17}}).empty())
        << "beyond the tracking range";
    EXPECT_FALSE(walker.path_data);
}

TEST_F(Field, ALiveSearchKeepsItsStartOnlyWhileItIsSuspended) {
    // Both searches keep their state in the creature, so each gets a walker of its own.
    for (const auto find : {find_path, find_theta_path}) {
        Creature& walker = spawn({0, -0.5, 0});
        EXPECT_TRUE(find(walker, {.start = {5, 0, 5}, .goal = {5, 3, 5}}).empty()) << "one column";
        EXPECT_FALSE(walker.path_data);

        EXPECT_TRUE(find(walker, {.start = {0, 0, 0}, .goal = {6, 0, 0}}).empty()) << "a node a call";
        ASSERT_TRUE(walker.path_data);
        // The new start of (2,0,2) is passed over, because the suspended search goes on from
        // (0,0,0).
        const Path path = search(find, walker, {.start = {2, 0, 2}, .goal = {6, 0, 0}});
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), (Pos{0, 0, 0})) << "from where the search began";
        EXPECT_EQ(path.back(), (Pos{6, 0, 0}));
        EXPECT_FALSE(walker.path_data);
    }
}

TEST_F(Field, AMarkerIsSetOnlyWhereTheNodeCanBeBuiltOver) {
    Spawning& spawning = framework.spawning;
    // Stone cannot be built over, so the marker is refused and the node must be left as it was.
    EXPECT_FALSE(spawning.place_marker({0, -1, 0}, "paddock:dummy", 0));
    EXPECT_EQ(game.node({0, -1, 0}).name(), "default:stone") << "the ground is kept";

    game.set_node({2, 0, 0}, "default:snow");
    EXPECT_TRUE(spawning.place_marker({2, 0, 0}, "paddock:dummy", 3));
    // A cluster of 0 still brings one creature, and the log then says `a` in place of a number.
    EXPECT_TRUE(spawning.place_marker({-2, 0, 0}, "paddock:dummy", 0));
    EXPECT_EQ(game.node({2, 0, 0}).name(), spawn_node);
    EXPECT_EQ(game.meta({2, 0, 0}).get_int("cluster"), 3);

    game.step(11);
    // Three from the cluster and one from the single marker.
    EXPECT_EQ(game.entities("paddock:dummy").size(), 4U);
    EXPECT_EQ(game.node({2, 0, 0}).name(), "air");
    EXPECT_TRUE(game.logged("[Pollimar] Spawned 3 paddock:dummy at (2,0,0)"));
    EXPECT_TRUE(game.logged("[Pollimar] Spawned a paddock:dummy at (-2,0,0)"));
    EXPECT_EQ(game.package<Paddock>().spawned.size(), 2U) << "only the last of a cluster is announced";
}

TEST(BehaviorSlot, WhatReplacesOrDropsItselfRunsOnWithItsOwnCaptures) {
    BehaviorSlot<Behavior> slot;
    std::vector<std::string> said;
    // It replaces itself, twice over, and then reads its own captures.
    slot.set([&, name = std::string("first, with a name too long to be kept in the string itself")] {
        // Goes to the place that is not running; the next `set` overwrites it there, so it is
        // dropped without having run.
        slot.set([&] {
            said.emplace_back("dropped before it ran");
            return false;
        });
        slot.set([&] {
            said.emplace_back("second");
            // The running place is only marked as no longer current, and its function is destroyed
            // when the run ends.
            slot.reset();
            said.emplace_back("second, dropped, runs on");
            return true;
        });
        // `name` lives in the function that was replaced, so reading it shows that its captures
        // outlast the replacement.
        said.push_back(name);
        return false;
    });
    EXPECT_FALSE(slot.run());
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot.run());
    EXPECT_FALSE(slot);
    EXPECT_THAT(said, ElementsAre("first, with a name too long to be kept in the string itself", "second",
                                  "second, dropped, runs on"));

    // A fault within leaves the slot as it was, able to run again. Within a run the slot runs nothing more:
    // what is put there runs at the next call.
    int runs = 0;
    // The first run throws before it replaces anything. The second puts a successor in the other
    // place, and its inner `run` answers false, leaving `runs` at 2 until the next call.
    slot.set([&] {
        if (++runs == 1) {
            throw std::runtime_error("fault");
        }
        slot.set([&] {
            ++runs;
            return true;
        });
        return slot.run();
    });
    EXPECT_THROW(slot.run(), std::runtime_error);
    EXPECT_FALSE(slot.run());
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(slot.run());
    EXPECT_EQ(runs, 3);
    BehaviorSlot<Behavior> other;
    // One that runs cannot move away: it runs to its end, and the slot it was taken to stays empty.
    slot.set([&] {
        other = std::move(slot);
        said.emplace_back("kept to the end of its run");
        return true;
    });
    EXPECT_TRUE(slot.run());
    EXPECT_FALSE(slot);
    EXPECT_FALSE(other);
    EXPECT_EQ(said.back(), "kept to the end of its run");
    // Moved into another, as when a creature forgets its movement while it moves.
    other.set([&] {
        slot = BehaviorSlot<Behavior>();
        said.emplace_back("forgotten, runs on");
        return true;
    });
    // The function itself moves over, as `other` is not running. When it runs, the empty slot
    // assigned within clears `slot` at once but lets the run finish.
    slot = std::move(other);
    EXPECT_FALSE(other);  // NOLINT(bugprone-use-after-move): it says that it is empty
    EXPECT_TRUE(slot.run());
    EXPECT_FALSE(slot);
    EXPECT_EQ(said.back(), "forgotten, runs on");
}

}  // namespace
}  // namespace tessalune::pollimar
