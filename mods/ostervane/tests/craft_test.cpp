/*
 * Tests the path of draconic steel from the forge to the finished tool, and then the binder, the
 * guide book and the recipes. Fixtures on top of Field set up the dragon, items or cleared space
 * that a group needs. Forge tests mostly feed breath to the node by hand and step the world to run
 * its timer; tool tests overwrite the dragon's last position in the registry, which is what the
 * tools measure from. In the binder tests a capture and a release replace the creature, so they
 * follow it by id, also across restarts of the world.
 */
#include "engine/content/tool_meta.h"
#include "mods/common/armour.h"
#include "mods/ostervane/tests/field.h"

namespace tessalune::ostervane {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The structure of a forge around `at`, as the guide book draws it, with air in its open places.
void build_forge_structure(TestWorld& game, Pos at, const ForgeKind& forge) {
    // The layers run from the top down, each row along x. B is the core, K the shell, O is forced
    // to air, and a dot leaves the node as it is. The centre of the fourth layer is a dot because
    // the forge itself stands there and must not be overwritten. The drawing has 45 cells of B and
    // 49 of K.
    constexpr std::array<std::array<std::string_view, 5>, 6> layers = {{
        {".....", ".BKB.", ".KOK.", ".BKB.", "....."},
        {".....", ".BKB.", ".KOK.", ".BKB.", "....."},
        {"BKKKB", "KBBBK", "KBOBK", "KBBBK", "BKKKB"},
        {"BK.KB", "KB.BK", ".....", "KB.BK", "BK.KB"},
        {"BKKKB", "KBBBK", "KBBBK", "KBBBK", "BKKKB"},
        {"BOOOB", "OKKKO", "OKKKO", "OKKKO", "BOOOB"},
    }};
    for (int layer = 0; layer < 6; ++layer) {
        for (int dz = 0; dz < 5; ++dz) {
            for (int dx = 0; dx < 5; ++dx) {
                const char letter = layers[layer][dz][dx];
                // `at` is the forge: layer 0 lies at y + 3, layer 3 on its own level and layer 5
                // at y - 2.
                const Pos pos = at.offset(dx - 2, 3 - layer, dz - 2);
                if (letter == 'B') {
                    game.set_node(pos, forge.core);
                } else if (letter == 'K') {
                    game.set_node(pos, forge.shell);
                } else if (letter == 'O') {
                    game.set_node(pos, "air");
                }
            }
        }
    }
}

struct Forge : Field {
    const ForgeKind& fire = forge_kinds[0];
    const ForgeKind& ice = forge_kinds[1];
    const Pos at{10, 3, 10};

    // The structure takes up 8 to 12 along x and z and 1 to 6 along y, so the cleared box leaves a
    // margin around it on every side.
    Forge() { game.fill({{4, 0, 4}, {16, 7, 16}}, "air"); }

    // Calls the forge node's breath handler directly, with no dragon involved, so ids such as
    // 111111 need no creature behind them.
    void breathe(const ForgeKind& forge, const std::string& id) {
        (*content().node(forge.name).find<OnBreath>())(at, id);
    }
    const Content& content() const { return game->content; }
    Inventory& inventory() { return game.meta(at).inventory; }
    /// Breathes before every tick, for that many ticks.
    void breathe_for(const ForgeKind& forge, const std::string& id, int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            // The breath comes first so that the tick one second later finds it.
            breathe(forge, id);
            game.step(1);
        }
    }
};

TEST_F(Forge, AFireForgeBuiltInTheBooksOrderMeltsAFullStackAndCoolsItIntoAnIngotOfItsDragon) {
    // Base first, then the forge, then the chimney: the forge has its lists all the same.
    game.set_node(at, fire.name);
    EXPECT_EQ(inventory().size("input"), 1);
    EXPECT_THAT(game.meta(at).get_string("formspec"), HasSubstr("list[context;crucible"));
    breathe(fire, "123456");
    EXPECT_FALSE(game->world.is_timer_started(at)) << "no structure, no fire";
    build_forge_structure(game, at, fire);
    ASSERT_TRUE(package.get_forge_structure(at));

    Dragon& dragon = spawn_dragon(100, {0, 0, 0});
    dragon.nametag = "Ember";
    game.step();
    inventory().set_stack("input", 0, ItemStack("default:steel_ingot", 99));
    inventory().set_stack("crucible", 0, ItemStack(crucible));
    // Each tick with breath adds 5 to the melt, so 20 ticks reach 100 with the crucible still
    // empty. The ingots are used up and the crucible filled by the 21st.
    breathe_for(fire, dragon.dragon_id, 20);
    EXPECT_EQ(game.meta(at).get_int("melt_perc"), 100);
    EXPECT_EQ(inventory().stack("crucible", 0).name(), crucible);
    breathe_for(fire, dragon.dragon_id, 1);
    const ItemStack melted = inventory().stack("crucible", 0);
    EXPECT_EQ(melted.name(), crucible_full);
    EXPECT_EQ(melted.meta.get_string("dragon_id"), dragon.dragon_id);
    EXPECT_TRUE(inventory().is_empty("input"));

    // It cools without breath, from the tick after the melt.
    game.step(21);
    const ItemStack ingot = inventory().stack("output", 0);
    EXPECT_EQ(ingot.name(), fire.product);
    EXPECT_EQ(ingot.meta.get_string("dragon_id"), dragon.dragon_id);
    EXPECT_EQ(content().description(ingot), "Fire-Forged Draconic Steel Ingot\n(Forged by Ember)");
    EXPECT_EQ(inventory().stack("crucible", 0).name(), crucible);
    game.step(3);
    EXPECT_FALSE(game->world.is_timer_started(at)) << "nothing left to do";
}

TEST_F(Forge, ARiddenDragonThatBreathesAtTheStructureFillsTheCrucible) {
    game.set_node(at, fire.name);
    build_forge_structure(game, at, fire);
    inventory().set_stack("input", 0, ItemStack("default:steel_ingot", 99));
    inventory().set_stack("crucible", 0, ItemStack(crucible));
    Dragon& dragon = spawn_dragon(100, at.center().offset(0, -3, -14));
    dragon.set_owner("ann");
    ann->set_wielded_item({});
    ann.move_to(dragon.position().offset(0, 0, -4));
    ann.click(dragon.ref());
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:mount"; }, 2));
    // The rider looks at the chimney's side and holds the button down.
    for (int turn = 0; turn < 20; ++turn) {
        // The first-person offset is in mesh units and turns with the player's yaw, so looking
        // elsewhere also moves the camera. Each pass aims again from where the last turn left it,
        // and the view settles on the target.
        const Vec3 camera = ann->position().offset(0, ann->properties->eye_height, 0) +
                            rotate_by_yaw(ann->eye_offset->first_person / mesh_units_per_node, ann->yaw());
        // The target lies on the outer face of the chimney: the wall node at z - 1 in the layer at
        // y + 2 ends half a node further out, at -1.5.
        ann.look(direction(camera, at.center().offset(0, 2, -1.5)));
    }
    ann.hold({.dig = true});
    game.step(22);
    EXPECT_EQ(inventory().stack("crucible", 0).name(), crucible_full)
        << "the breath stops on the chimney's wall, a node thick, and feeds the forge";
    EXPECT_EQ(inventory().stack("crucible", 0).meta.get_string("dragon_id"), dragon.dragon_id);
}

TEST_F(Forge, TooLittleSteelMeltsNothingAndTheWrongContentsOnlySmoke) {
    game.set_node(at, fire.name);
    build_forge_structure(game, at, fire);
    // One ingot short of the 99 that a melt takes.
    inventory().set_stack("input", 0, ItemStack("default:steel_ingot", 98));
    inventory().set_stack("crucible", 0, ItemStack(crucible));
    breathe_for(fire, "111111", 25);
    EXPECT_EQ(inventory().stack("crucible", 0).name(), crucible);
    EXPECT_EQ(inventory().stack("input", 0).count(), 98);
    EXPECT_LT(game.meta(at).get_int("melt_perc"), 100) << "it starts again from 0";
    game.step(1);
    // Taken after one second without breath, so that the next second shows a plain fall of 5; max
    // covers a melt that has already come down to the floor of 0.
    const int melt = game.meta(at).get_int("melt_perc");
    game.step(1);
    EXPECT_EQ(game.meta(at).get_int("melt_perc"), std::max(melt - 5, 0)) << "and falls without breath";

    inventory().set_stack("crucible", 0, ItemStack(crucible_full));
    game.step(30);
    // The id is emptied after the forge has had time to cool the first crucible, so an id found
    // below could come only from the last breath.
    game.meta(at).set_string("dragon_id", "");
    inventory().set_stack("output", 0, {});
    inventory().set_stack("crucible", 0, ItemStack(crucible_full));
    breathe(fire, "111111");
    EXPECT_TRUE(game.meta(at).get_string("dragon_id").empty()) << "a full crucible takes no fire";
}

TEST_F(Forge, ATakeLeavesTheTimerRunningWhileAFullCrucibleWaitsToCool) {
    game.set_node(at, fire.name);
    build_forge_structure(game, at, fire);
    ann.move_to(at.center().offset(0, 0, -2));
    ann->inventory.add_item("main", ItemStack("default:steel_ingot", 5));
    ann->inventory.add_item("main", ItemStack(crucible_full));
    ASSERT_GT(
        ann.transfer(own_slot("main", ann.slot_of(std::string(crucible_full))), node_slot(at, "crucible", 0)),
        0);
    EXPECT_TRUE(game->world.is_timer_started(at)) << "a full crucible starts it";
    ASSERT_GT(ann.transfer(own_slot("main", ann.slot_of("default:steel_ingot")), node_slot(at, "input", 0)),
              0);
    ASSERT_GT(ann.transfer(node_slot(at, "input", 0), own_slot("main", 20)), 0);
    EXPECT_TRUE(game->world.is_timer_started(at));
    game.step(22);
    EXPECT_EQ(inventory().stack("output", 0).name(), fire.product);
    // The crucible was put in without a dragon_id, so there is no record to take a name from.
    EXPECT_EQ(content().description(inventory().stack("output", 0)),
              "Fire-Forged Draconic Steel Ingot\n(Forged by Unnamed Dragon)");

    // Puts and takes by others are refused where the forge is protected.
    game.protect({at, at}, "bob");
    EXPECT_EQ(ann.transfer(node_slot(at, "output", 0), own_slot("main", 21)), 0);
}

TEST_F(Forge, AnIceForgeCoolsOnlyWithIceBreathAndTakesTheLastIceDragonsId) {
    game.set_node(at, ice.name);
    build_forge_structure(game, at, ice);
    ItemStack melted(crucible_full);
    melted.meta.set_string("dragon_id", "111111");
    inventory().set_stack("crucible", 0, melted);
    breathe_for(ice, "222222", 10);
    game.step(3);
    // Ten ticks of breath reach 50, and three without it take away 15.
    EXPECT_EQ(game.meta(at).get_int("cool_perc"), 35) << "without breath the cooling falls back";
    // From 35, thirteen ticks of 5 reach 100, so fifteen are enough. The ingot bears the id of
    // this last dragon, not that of the crucible (111111) nor of the one that breathed first
    // (222222).
    breathe_for(ice, "333333", 15);
    const ItemStack ingot = inventory().stack("output", 0);
    EXPECT_EQ(ingot.name(), ice.product);
    EXPECT_EQ(ingot.meta.get_string("dragon_id"), "333333");
    EXPECT_EQ(inventory().stack("crucible", 0).name(), crucible);
    // The ice forge's form is the fire forge's without the melting: the same background and channel pictures.
    const std::string form = game.meta(at).get_string("formspec");
    EXPECT_THAT(form, HasSubstr("image[0,0;11,10;ostervane_form_forge_bg.png]"));
    EXPECT_THAT(form, HasSubstr("ostervane_form_fire_elbow_up_empty.png"));
    EXPECT_THAT(form, HasSubstr("ostervane_form_fire_elbow_down_empty.png"));
    EXPECT_THAT(form, Not(HasSubstr("list[context;input")));
}

TEST_F(Forge, ASneakDigTakesTheWholeStructureOnlyWithRoomAndWhereNoneOfItIsProtected) {
    game.set_node(at, fire.name);
    build_forge_structure(game, at, fire);
    ann.move_to(at.center().offset(0, 1, -3));
    ann.hold({.sneak = true});
    ann.wield(ItemStack("ostervane:pick_fire_draconic_steel"));
    // An empty crucible is enough to count as contents.
    inventory().set_stack("crucible", 0, ItemStack(crucible));
    ann.dig(at);
    EXPECT_EQ(game.node(at).name(), fire.name) << "nothing is dug while a list holds something";
    inventory().set_stack("crucible", 0, {});

    ann.dig(at);
    // The forge and the full counts of shell and core end up in ann's inventory, which has room
    // for them.
    EXPECT_EQ(ann.count(fire.name), 1);
    EXPECT_EQ(ann.count(fire.shell), forge_shell_count);
    EXPECT_EQ(ann.count(fire.core), forge_core_count);
    EXPECT_EQ(game.node(at.offset(-2, 1, 0)).name(), "air");

    game.set_node(at, fire.name);
    build_forge_structure(game, at, fire);
    // This is a corner of the layer above the forge, drawn as B. One protected node is enough to
    // keep the structure standing, while the forge itself is still dug and counted as the second.
    game.protect({at.offset(2, 1, 2), at.offset(2, 1, 2)}, "bob");
    ann.dig(at);
    EXPECT_EQ(game.node(at).name(), "air");
    EXPECT_EQ(game.node(at.offset(2, 1, 2)).name(), fire.core) << "one node is bob's: the structure stays";
    EXPECT_EQ(ann.count(fire.name), 2);
}

// The tools.

struct Steel : Field {
    Dragon& dragon = spawn_dragon(100);
    /// The dragon may unload while its tools go far away, and its id outlives it.
    const std::string id = dragon.dragon_id;
    ItemStack shovel = forged("ostervane:shovel_fire_draconic_steel");

    ItemStack forged(std::string_view name) {
        ItemStack tool(name);
        tool.meta.set_string("dragon_id", id);
        return tool;
    }
    /// The stack's capabilities after one use by a player the distance away from where the dragon was.
    ToolCapabilities after_use(ItemStack& tool, double away) {
        // The position is written after the step and used before the next one, so that a loaded
        // dragon does not put its own in its place. The player then stands exactly `away` nodes
        // from it.
        game.step();
        package.registry.entry(id).last_pos = {0, 0, 0};
        ann.move_to({away, 0, 0});
        package.draconic_step(tool, ann.player(), {});
        return game->content.tool_capabilities(tool);
    }
};

TEST_F(Steel, ABoundToolWeakensWithItsDragonsDistance) {
    struct Case {
        double away;
        double crumbly_1;
        double fleshy;
    };
    // The shovel starts at 0.4 seconds and 30 damage. At 25 nodes 0.25 rounds to 0.3, giving 0.7;
    // at 150 the sum is 0.4 + 1.5. Beyond 200 the added time stays at 2 but the damage goes on
    // falling: 250 * 0.015 = 3.75.
    for (const Case& c : {Case{24, 0.4, 30 - 0.36}, Case{25, 0.7, 30 - 0.375}, Case{150, 1.9, 30 - 2.25},
                          Case{250, 2.4, 30 - 3.75}}) {
        // A fresh tool for each distance, since a rewrite depends on the times already on the
        // stack.
        ItemStack tool = forged("ostervane:shovel_fire_draconic_steel");
        const ToolCapabilities now = after_use(tool, c.away);
        EXPECT_NEAR(now.dig_groups.at("crumbly").times.at(1), c.crumbly_1, 1e-9) << c.away;
        if (c.away >= 25) {
            EXPECT_NEAR(now.damage_groups.at("fleshy"), c.fleshy, 1e-9) << c.away;
        } else {
            EXPECT_FALSE(tool.meta.has(tool_capabilities_key)) << "at full power it is not rewritten";
        }
    }
    ItemStack unbound("ostervane:pick_ice_draconic_steel");
    const ToolCapabilities far = after_use(unbound, 0);
    // An unbound tool counts as 200 nodes away even at the dragon's own position: 0.3 + 2 seconds
    // here, and 35 - 200 * 0.015 = 32 damage below.
    EXPECT_NEAR(far.dig_groups.at("cracky").times.at(1), 2.3, 1e-9);
    EXPECT_NEAR(far.damage_groups.at("fleshy"), 32, 1e-9);

    ItemStack stored = forged("ostervane:shovel_fire_draconic_steel");
    package.registry.entry(id).stored_in_item = true;
    // Rating 3 starts at 0.1, and the 200 nodes of a stored dragon add 2.
    EXPECT_NEAR(after_use(stored, 0).dig_groups.at("crumbly").times.at(3), 2.1, 1e-9) << "a binder is far";
}

TEST_F(Steel, AShovelDigsAtFullSpeedNearItsDragonAndShattersOnceItIsGone) {
    game.fill({{-2, -1, -2}, {2, -1, 2}}, "default:dirt");
    dragon.set_position({0, 0, 6});
    game.step();
    ann.move_to({0, 0, -1});
    ann.wield(shovel);
    const std::optional<double> near = ann.dig({0, -1, 1});
    ASSERT_TRUE(near);
    // The time for the rating is 0.1, divided by the level difference of 3.
    EXPECT_NEAR(*near, 0.1 / 3, 1e-9) << "three levels above dirt's";

    package.registry.entry(id).last_pos = {500, 0, 0};
    // The step runs after a dig, so this first one is still at the old speed and only writes the
    // slower times; the second is the one to measure.
    ann.dig({1, -1, 1});
    const std::optional<double> far = ann.dig({-1, -1, 1});
    ASSERT_TRUE(far);
    EXPECT_NEAR(*far, 2.1 / 3, 1e-9) << "200 nodes or more add 2 s";

    package.registry.erase(id);
    dragon.remove();
    // The tool judges by the erased record, not by the creature.
    ann.dig({0, -1, 0});
    EXPECT_TRUE(ann->wielded_item().empty()) << "shattered";
    EXPECT_TRUE(std::ranges::count(ann.sounds, "ostervane_draconic_steel_shatter"));
}

TEST_F(Steel, TheSwordStrikesAndBurnsWithinThirtyNodes) {
    ann.move_to({29, 0, 0});
    package.registry.entry(id).last_pos = {0, 0, 0};
    Dragon& target = spawn_dragon(100, {29, 0, 3}, ice_dragon);
    ItemStack sword = forged("ostervane:sword_fire_draconic_steel");
    const double health = target.hp;
    package.draconic_step(sword, ann.player(),
                          PointedThing{.type = PointedThing::Type::object, .object = target.ref()});
    EXPECT_LT(target.hp, health);
    EXPECT_TRUE(package.effect_cooldown.contains(target.ref())) << "set on fire";
    EXPECT_TRUE(std::ranges::count(ann.sounds, "ostervane_draconic_steel_swing"));

    // The limit is exclusive: 29 is within it, 30 is not. A second target is needed because the
    // first keeps its entry in effect_cooldown.
    ann.move_to({30, 0, 0});
    Dragon& farther = spawn_dragon(100, {30, 0, 3}, ice_dragon);
    const double whole = farther.hp;
    package.draconic_step(sword, ann.player(),
                          PointedThing{.type = PointedThing::Type::object, .object = farther.ref()});
    EXPECT_LT(farther.hp, whole);
    EXPECT_FALSE(package.effect_cooldown.contains(farther.ref())) << "at 30 nodes it only strikes";
}

// Steps of a tenth from -3 to 3 give swings from 0.7 to 1.3, and from -5 to 5 shatters from 0.5 to
// 1.5. The test relies on forty draws of each to meet both ends.
TEST_F(Steel, SwingAndShatterSoundAboutTheirOwnPitch) {
    ItemStack sword = forged("ostervane:sword_fire_draconic_steel");
    for (int swing = 0; swing < 40; ++swing) {
        package.draconic_step(sword, ann.player(), {});
    }
    package.registry.erase(id);
    for (int shatter = 0; shatter < 40; ++shatter) {
        ItemStack shovel = forged("ostervane:shovel_ice_draconic_steel");
        package.draconic_step(shovel, ann.player(), {});
    }
    std::map<std::string, std::pair<double, double>> heard;
    for (std::size_t n = 0; n < ann.sounds.size(); ++n) {
        const double pitch = ann.sound_params[n].pitch;
        // try_emplace starts both ends of the range at the first pitch heard and otherwise returns
        // the existing pair, which the next line widens.
        const auto at = heard.try_emplace(ann.sounds[n], pitch, pitch).first;
        at->second = {std::min(at->second.first, pitch), std::max(at->second.second, pitch)};
    }
    const auto swing = heard.at("ostervane_draconic_steel_swing");
    const auto shatter = heard.at("ostervane_draconic_steel_shatter");
    EXPECT_NEAR(swing.first, 0.7, 1e-9);
    EXPECT_NEAR(swing.second, 1.3, 1e-9);
    EXPECT_NEAR(shatter.first, 0.5, 1e-9);
    EXPECT_NEAR(shatter.second, 1.5, 1e-9);
}

TEST_F(Steel, CraftingBindsToTheIngotsDragonAndTwoDragonsSteelFallsBackAsItWasTaken) {
    const std::string other_id = spawn_dragon(100, {5, 0, 0}).dragon_id;
    dragon.nametag = "Ember";
    // The step carries the nametag into the registry record, from which bind_forged takes the
    // name.
    game.step();
    ItemStack ingot(std::string(forge_kinds[0].product));
    ingot.meta.set_string("dragon_id", id);
    ann->inventory.add_item("main", ingot);
    ann->inventory.add_item("main", ItemStack(std::string(forge_kinds[0].product)));
    ann->inventory.add_item("main", ItemStack(dragon_bone, 2));
    ann.craft(
        {{std::string(forge_kinds[0].product)}, {std::string(dragon_bone)}, {std::string(dragon_bone)}});
    const int made = ann.slot_of("ostervane:shovel_fire_draconic_steel");
    ASSERT_GE(made, 0);
    const ItemStack shovel_made = ann->inventory.stack("main", made);
    EXPECT_EQ(shovel_made.meta.get_string("dragon_id"), id);
    EXPECT_EQ(game->content.description(shovel_made), "Fire-Forged Draconic Steel Shovel\n(Forged by Ember)");

    // Two ingots of the same name but with different dragons' ids, so the recipe matches and the
    // refusal comes from bind_forged.
    for (const std::string& bond_id : {id, other_id}) {
        ItemStack bound(std::string(forge_kinds[1].product));
        bound.meta.set_string("dragon_id", bond_id);
        ann->inventory.add_item("main", bound);
    }
    ann->inventory.add_item("main", ItemStack(dragon_bone, 1));
    const std::string i(forge_kinds[1].product);
    const std::string b(dragon_bone);
    EXPECT_TRUE(ann.craft({{i}, {i}, {b}}).empty());
    game.step(1);
    // All three cells held one item and none was left after the craft, so each drops exactly what
    // it held.
    EXPECT_EQ(game.dropped(i), 2) << "each ingot once, not twice";
    EXPECT_EQ(game.dropped(b), 1);
}

// The binder.

struct Binder : Field {
    Dragon& dragon = bond(spawn_dragon(100, {0, 0, 0}));
    Binder() {
        dragon.nametag = "Ember";
        game.step();
        ann->inventory.set_stack("main", 0, ItemStack(dragonbinder));
        ann.take_in_hand(std::string(dragonbinder));
    }
    ItemStack binder() const { return ann->wielded_item(); }
    // Finds the dragon by id each time instead of through the `dragon` member, as a release puts a
    // new creature into the world under the same id.
    void store() {
        point_at(ann, *package.get_dragon_by_id(dragon.dragon_id), 6);
        ann.click(package.get_dragon_by_id(dragon.dragon_id)->ref());
    }
    /// Onto the top of the stone at (3, -1, 3).
    void release(SimulatedPlayer& player) {
        player.move_to({3, 0, 1});
        player.click(Pos{3, -1, 3}, Pos{3, 0, 3});
    }
    // Counts only loaded creatures and gives an empty reference for none as well as for several. A
    // true result thus means exactly one copy in loaded land.
    ObjectRef only_copy(const std::string& id) {
        std::vector<ObjectRef> copies;
        for (const ObjectRef& creature : game.entities(fire_dragon)) {
            if (creature.as<Dragon>()->dragon_id == id) {
                copies.push_back(creature);
            }
        }
        return copies.size() == 1 ? copies.front() : ObjectRef{};
    }
};

TEST_F(Binder, StoresItsOwnersDragonReleasesItAboveTheFaceAndKeepsItThroughARestart) {
    const std::string id = dragon.dragon_id;
    store();
    EXPECT_FALSE(binder().meta.get_string("staticdata").empty());
    EXPECT_TRUE(package.registry.find(id)->stored_in_item);
    game.step();
    EXPECT_FALSE(only_copy(id));
    EXPECT_EQ(game->content.description(binder()).substr(0, 12), "Dragonbinder");
    EXPECT_THAT(game->content.description(binder()), HasSubstr("Ember"));

    // Six seconds give the world time to save before it restarts.
    game.step(6);
    game.restart();
    Ostervane& again = game.package<Ostervane>();
    // `package`, `ann` and `dragon` belong to the world before the restart, so the rest goes
    // through `again` and `back`.
    SimulatedPlayer& back = game.join("ann", Vec3{0, 0, -20});
    ASSERT_EQ(back->wielded_item().meta.get_string("dragon_id"), id);
    release(back);
    game.step();
    const ObjectRef released = only_copy(id);
    ASSERT_TRUE(released);
    // The stone's upper face borders the node at y = 0, so the dragon appears at 3; the tolerance
    // covers its first step.
    EXPECT_NEAR(released->position().y, 3, 0.6) << "three above the face";
    EXPECT_FALSE(again.registry.find(id)->stored_in_item);
    EXPECT_TRUE(back->wielded_item().meta.get_string("staticdata").empty());
    EXPECT_THAT(game->content.description(back->wielded_item()), Not(HasSubstr("100")));
}

TEST_F(Binder, SummonsAnUnloadedDragonAndTheStaleCopyGoesWhenItsLandLoads) {
    const std::string id = dragon.dragon_id;
    store();
    release(ann);
    game.step();
    ASSERT_TRUE(package.get_dragon_by_id(id));
    hold_still(*package.get_dragon_by_id(id));
    // Far enough away for the dragon's land to unload, and the dragon's old copy with it.
    ann.move_to({2000, 0, 0});
    game.step(1);
    ASSERT_FALSE(package.get_dragon_by_id(id));
    ann.secondary_use();
    game.step();
    EXPECT_TRUE(std::ranges::count(ann.chat_lines, "Teleporting Dragon"));
    ASSERT_TRUE(package.get_dragon_by_id(id));
    EXPECT_LT(distance(package.get_dragon_by_id(id)->position(), ann->position()), 2);

    // Back at the old land the summoned dragon is itself unloaded, 2000 nodes away, so a creature
    // with the id here could only be the stale copy. The trip out again then finds the summoned
    // one.
    ann.move_to({0, 0, -20});
    game.step(2);
    EXPECT_FALSE(only_copy(id)) << "the stale copy has gone as its land loaded";
    ann.move_to({2000, 0, 0});
    game.step(2);
    EXPECT_TRUE(only_copy(id)) << "and the summoned one is there";
}

TEST_F(Binder, AStaleFullBinderNeitherDuplicatesNorLosesTheDragon) {
    const std::string id = dragon.dragon_id;
    store();
    // Kept for the second half, where the same full binder is used after the record is gone.
    ItemStack full = binder();
    // Another binder released it in the meantime: this one's copy is stale.
    package.registry.find(id)->stored_in_item = false;
    // The record says that the dragon is out, so the binder loses its contents without a release,
    // but keeps the link.
    release(ann);
    game.step();
    EXPECT_FALSE(only_copy(id)) << "no second dragon";
    EXPECT_EQ(binder().meta.get_string("dragon_id"), id) << "still linked";
    EXPECT_TRUE(binder().meta.get_string("staticdata").empty());

    // Without any record, the full binder still holds the only copy, and releases it.
    package.registry.erase(id);
    ann.wield(full);
    release(ann);
    game.step();
    EXPECT_TRUE(only_copy(id));
}

// A release onto the world's top face would put the dragon above the edge, where nothing can be.
TEST_F(Binder, AReleaseWhoseDragonCannotAppearKeepsItInTheBinder) {
    const std::string id = dragon.dragon_id;
    store();
    const Pos roof{3, world_limit - 1, 3};
    game.set_node(roof, "default:stone");
    // The second pass goes on with the same binder, still full from the first, and loses only the
    // record. The final release after the loop therefore also runs without a record.
    for (const bool has_record : {true, false}) {
        SCOPED_TRACE(has_record ? "with its record" : "without a record");
        if (!has_record) {
            package.registry.erase(id);
        }
        const std::string held = binder().meta.get_string("staticdata");
        ASSERT_FALSE(held.empty());
        ann.move_to(Vec3(roof).offset(0, 0, -2));
        ann.click(roof, roof.offset(0, 1, 0));
        game.step();
        EXPECT_FALSE(only_copy(id));
        EXPECT_EQ(binder().meta.get_string("staticdata"), held) << "still held";
        if (has_record) {
            EXPECT_TRUE(package.registry.find(id)->stored_in_item);
        }
    }
    release(ann);
    game.step();
    EXPECT_TRUE(only_copy(id)) << "and it comes out on the ground";
}

/// Stores the dragon, lets the world run for a while, kills it and starts it again: where the dragon is.
struct Kill : Binder {
    /// Whether the binder holds it, and whether it is in the world.
    std::pair<bool, bool> after_a_kill(double seconds) {
        const std::string id = dragon.dragon_id;
        // Saved once in the world.
        game.step(6);
        // The capture comes after a save in which the dragon was still loose, so what the crash
        // leaves depends on whether another save follows it within `seconds`.
        store();
        game.step(seconds);
        game.crash_and_restart();
        SimulatedPlayer& back = game.join("ann", Vec3{0, 0, -20});
        game.step(1);
        const int slot = back.slot_of(std::string(dragonbinder));
        const bool held =
            slot >= 0 && !back->inventory.stack("main", slot).meta.get_string("staticdata").empty();
        return {held, static_cast<bool>(only_copy(id))};
    }
};

TEST_F(Kill, AtOnceAfterACaptureLeavesTheDragonExactlyOnce) {
    const auto [held, loose] = after_a_kill(0);
    // Either side may have it: the capture may be kept or undone as a whole. What must not happen
    // is both, a second dragon, or neither, a lost one.
    EXPECT_NE(held, loose);
}

TEST_F(Kill, AfterTheNextSaveLeavesItInTheBinder) {
    const auto [held, loose] = after_a_kill(6);
    EXPECT_TRUE(held);
    EXPECT_FALSE(loose);
}

TEST_F(Binder, StoredAgingHandsOverTheTimeInTheBinder) {
    ann.hold({.sneak = true});
    ann.secondary_use();
    // Sneaking is let go so that the click in store() is a plain capture.
    ann.hold({});
    EXPECT_EQ(binder().meta.get_int("stored_aging"), 1);
    store();
    ItemStack held = binder();
    // Moving the stamp back by 600 acts as ten minutes in the binder; the tolerance of 2 below
    // allows for the time that the test itself takes.
    held.meta.set_int("timestamp", held.meta.get_int("timestamp") - 600);
    ann.wield(held);
    release(ann);
    Dragon* released = package.get_dragon_by_id(dragon.dragon_id);
    ASSERT_TRUE(released);
    ASSERT_TRUE(released->time_in_horn);
    EXPECT_NEAR(*released->time_in_horn, 600, 2);
}

// The guide book.

struct Libri : Field {
    Libri() {
        ann->inventory.set_stack("main", 0, ItemStack(libri));
        ann.take_in_hand(std::string(libri));
    }
    std::string page(int number) const {
        return package.libri_page(number, ann.player(), ann->wielded_item().meta)->text();
    }
};

TEST_F(Libri, ChaptersUnlockOnceIntoTheFirstBookAndShowTheirButtons) {
    EXPECT_THAT(page(1), Not(HasSubstr("btn_")));
    ann->inventory.set_stack("main", 5, ItemStack(libri));
    // The result tells whether the chapter was new. The second call finds it already open, and the
    // book in slot 5 stays untouched because the one in slot 0 comes first.
    EXPECT_TRUE(package.add_page(ann->inventory, "dragons"));
    EXPECT_FALSE(package.add_page(ann->inventory, "dragons"));
    EXPECT_THAT(page(1), HasSubstr("btn_dragons"));
    EXPECT_THAT(page(1), HasSubstr("btn_next"));
    EXPECT_THAT(page(1), Not(HasSubstr("btn_wyverns")));
    EXPECT_FALSE(ann->inventory.stack("main", 5).meta.has("chapters"));

    // Merely having the block in the inventory unlocks its chapter at the next step.
    ann->inventory.set_stack("main", 7, ItemStack("ostervane:dragonstone_block_fire"));
    game.step();
    EXPECT_THAT(page(1), HasSubstr("btn_draconic_steel"));
    // What a page holds back, an answer cannot open.
    ann.use();
    ann.secondary_use();
    ann.submit({{"btn_wyverns", "x"}});
    EXPECT_THAT(ann.form(), Not(HasSubstr("jungle_wyvern")));
}

TEST_F(Libri, TheTextSizeIsTheReadersAndOnlyTheDropdownsOwnEntries) {
    ann.secondary_use();
    EXPECT_THAT(ann.form(), HasSubstr("size=24 halign=center>"));
    // 24 * 0.25 = 6. The huge scale below is not an entry of the dropdown, so the 6 stays.
    ann.submit({{"drp_font_scale", "0.25"}});
    EXPECT_THAT(ann.form(), HasSubstr("size=6 halign=center>"));
    EXPECT_THAT(ann.form(), HasSubstr("hypertext[0.2625,0"));
    ann.submit({{"drp_font_scale", "1e300"}});
    EXPECT_THAT(ann.form(), HasSubstr("size=6 halign=center>"));
    EXPECT_EQ(package.libri_font_size.at("ann"), 0.25);
    // The dropdown shows the size chosen, wide enough for "0.75".
    ann.submit({{"drp_font_scale", "0.75"}});
    // The 3 at the end selects the third entry, 0.75, counted from 1.
    EXPECT_THAT(ann.form(), HasSubstr("dropdown[17,0;1.25,0.5;drp_font_scale;0.25,0.5,0.75,1;3]"));

    // The stored table is read by the same rule: a scale that the dropdown does not offer is dropped.
    package.storage.set_string(
        "libri_font_size", serialize(Value::map({{"ann", 0.75}, {"bob", 1e300}, {"cy", -2}, {"di", "0.5"}})));
    package.read_storage();
    // bob and cy are dropped because 1e300 and -2 are not offered; di stays, as the text 0.5 is
    // read as the number.
    EXPECT_EQ(package.libri_font_size,
              (std::map<std::string, double, std::less<>>{{"ann", 0.75}, {"di", 0.5}}));
}

TEST_F(Libri, ABookOpenedAtACreatureShowsTheChapterThatTheCreatureOpens) {
    // The book opens before the creature answers the click; its page must not show the book of before.
    Dragon& dragon = hold_still(spawn_dragon(10));
    click(ann, dragon);
    EXPECT_THAT(ann.form(), HasSubstr("btn_dragons"));
    Wyvern& wyvern = hold_still(spawn_wyvern({20, 0, 0}));
    click(ann, wyvern);
    EXPECT_THAT(ann.form(), HasSubstr("btn_wyverns"));
    // A chapter opened with no book open opens none.
    ann->dismiss_form();
    // The block opens a chapter just as in the first test, but with the form dismissed nothing may
    // appear on the screen.
    ann->inventory.set_stack("main", 7, ItemStack("ostervane:dragonstone_block_fire"));
    game.step();
    EXPECT_EQ(ann.form(), "");
}

TEST_F(Libri, AnOldBestiaryIsRenamedAtItsFirstUse) {
    ItemStack old(libri);
    old.meta.set_string("description", "Dragon Bestiary");
    old.meta.set_string("pages", "{}");
    ann.wield(old);
    ann.secondary_use();
    EXPECT_EQ(ann->wielded_item().meta.get_string("description"), "Libri Ostervane");
    EXPECT_FALSE(ann->wielded_item().meta.has("pages"));
}

// Materials and recipes.

struct Armoury : Package, Armour {
    explicit Armoury(const Services& services) : Package(services) {}
    // Keeps each definition so that the test can read it back. The other methods give fixed
    // answers or do nothing.
    void register_armor(const std::string& name, ArmourDef def) override { pieces[name] = std::move(def); }
    std::string default_skin() const override { return "character"; }
    bool capes_enabled() const override { return false; }
    bool dresses(const std::string&) const override { return false; }
    void set_skin(const std::string&, const std::string&) override {}
    void update_player_visuals(Player&) override {}
    std::map<std::string, ArmourDef> pieces;
};

TEST_F(Field, TheBinderCrucibleAndPlanksHaveTheirRecipesAndArmourNeedsAnArmourPackage) {
    const std::string b(dragon_bone);
    EXPECT_EQ(game.craft({{"", "", b}, {"", b, b}, {"default:steelblock", b, ""}}).name(), dragonbinder);
    EXPECT_EQ(game.craft({{"", "", "default:goldblock"}, {"", b, "default:goldblock"}, {b, b, ""}}).name(),
              dragonbinder);
    EXPECT_EQ(game.craft({{"ostervane:log_frozen"}}), ItemStack("ostervane:wood_planks_frozen"));
    const std::string f = "ostervane:dragonstone_block_fire";
    const std::string i = "ostervane:dragonstone_block_ice";
    EXPECT_EQ(game.craft({{f, "", f}, {f, "", f}, {"", f, ""}}).name(), crucible);
    EXPECT_TRUE(game.craft({{i, "", i}, {i, "", i}, {"", i, ""}}).empty());
    EXPECT_EQ(game.craft({{"ostervane:scales_ice_dragon_white"}, {"default:book", "flowers:rose"}}).name(),
              libri);
    const std::string ingot(forge_kinds[0].product);
    EXPECT_TRUE(game.craft({{ingot, ingot, ingot}, {ingot, "", ingot}}).empty()) << "no armour, no recipe";
    EXPECT_EQ(game->content.item("ostervane:pick_dragonhide_fire_green").group("not_in_creative_inventory"),
              1);
    EXPECT_EQ(game->content.item("ostervane:pick_dragonhide_fire_red").group("not_in_creative_inventory"), 0);

    // A second world with an armour package present; the helmet's recipe, which gave nothing in
    // the first, works there.
    TestWorld armoured{{}, game_with(package_entry<Armoury>("armoury"))};
    const auto& pieces = armoured.package<Armoury>().pieces;
    EXPECT_EQ(std::ranges::count_if(pieces,
                                    [](const auto& piece) { return piece.first.starts_with("ostervane:"); }),
              8);
    const ArmourDef& helmet = pieces.at("ostervane:helmet_ice_draconic_steel");
    EXPECT_EQ(helmet.description, "Ice-forged Draconic Steel Helmet");
    EXPECT_EQ(helmet.inventory_image, "ostervane_inv_helmet_ice_draconic_steel.png");
    EXPECT_EQ(helmet.armor_groups["fleshy"], 30);
    EXPECT_EQ(helmet.groups["armor_water"], 1);
    EXPECT_EQ(helmet.damage_groups["snappy"], 3);
    EXPECT_EQ(armoured.craft({{ingot, ingot, ingot}, {ingot, "", ingot}}).name(),
              "ostervane:helmet_fire_draconic_steel");
}

}  // namespace
}  // namespace tessalune::ostervane
