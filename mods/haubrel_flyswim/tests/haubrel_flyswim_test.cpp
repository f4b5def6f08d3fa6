/*
 * Checks which model, textures, pose and collision box a player ends up with. Some tests call the
 * package's queries directly; others move ann, hold keys, run a step and then read what she shows,
 * because poses are picked during a step. Each PoseTest has a fresh world that uses the plain
 * model, while the cape test adds Wardrobe as the armour package.
 */
#include "mods/haubrel_flyswim/haubrel_flyswim.h"

#include "tools/testing/test_world.h"

namespace tessalune::haubrel_flyswim {
namespace {

/// Stands in for the outside armour package.
struct Wardrobe : Package, Armour {
    explicit Wardrobe(const Services& services) : Package(services) {}

    void register_armor(const std::string& name, ArmourDef def) override { pieces[name] = std::move(def); }
    std::string default_skin() const override { return "wardrobe_skin"; }
    bool capes_enabled() const override { return true; }
    bool dresses(const std::string&) const override { return false; }
    void set_skin(const std::string&, const std::string&) override {}
    void update_player_visuals(Player&) override {}

    std::map<std::string, ArmourDef> pieces;
};

/// The skin editor would dress the player in a skin of their own, in place of the model's.
std::vector<PackageEntry> undressed(std::vector<PackageEntry> packages) {
    std::erase_if(packages, [](const PackageEntry& package) { return package.name == "edit_skin"; });
    return packages;
}

// Members are built in the order they are declared, and both poses and ann come out of game, so
// game has to stay first.
struct PoseTest : testing::Test {
    TestWorld game{{}, undressed(game_packages())};
    HaubrelFlyswim& poses = game.package<HaubrelFlyswim>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0.5, 0});
};

// Depth 1 is the position's own node. From height 1, depths 1, 2 and 3 read heights 1 (air), 0
// (stone) and -1 (water). Four nodes down from height -1 end at -4, below the water, so that run
// fails on its last node.
TEST_F(PoseTest, SpaceTestsLookDownFromTheFeet) {
    game.fill({{-2, -3, -2}, {2, -1, 2}}, "default:water_source");
    game.set_node({0, -3, 0}, "default:water_flowing");
    game.set_node({0, 0, 0}, "default:stone");
    EXPECT_TRUE(poses.node_fsable({0, 1, 0}, 1, Space::fly));
    EXPECT_FALSE(poses.node_fsable({0, 1, 0}, 2, Space::fly));
    EXPECT_TRUE(poses.node_fsable({0, 1, 0}, 3, Space::swim));
    EXPECT_TRUE(poses.node_down_fsable({0, -2, 0}, 2, Space::swim));
    EXPECT_FALSE(poses.node_down_fsable({0, -1, 0}, 4, Space::swim));
    EXPECT_FALSE(poses.node_down_fsable({0, 1, 0}, 2, Space::swim));
    // Where nothing is loaded, there is neither air nor water.
    EXPECT_FALSE(poses.node_fsable({5000, 0, 5000}, 1, Space::fly));
    EXPECT_FALSE(poses.node_fsable({5000, 0, 5000}, 1, Space::swim));
}

TEST_F(PoseTest, TheModelFollowsTheAppearancePackages) {
    EXPECT_EQ(ann->properties->mesh, "character_sf.b3d");
    EXPECT_EQ(ann->properties->textures, (std::vector<std::string>{"character.png", "haubrel_trans.png"}));

    const std::string t = "haubrel_trans.png";
    const struct {
        bool armour, capes, skins;
        ModelChoice model;
    } cases[] = {
        {false, false, false, {"character_sf.b3d", {"character.png", t}}},
        {true, false, false, {"haubrel_character_sf.b3d", {"character.png", t, t}}},
        {true, true, false, {"haubrel_character_sfc.b3d", {"character.png", t, t}}},
        {true,
         true,
         true,
         {"skinsdb_haubrel_character_5.b3d", {"blank.png", "blank.png", "blank.png", "blank.png"}}},
        {false,
         false,
         true,
         {"skinsdb_haubrel_character_5.b3d", {"blank.png", "blank.png", "blank.png", "blank.png"}}},
    };
    // The flags are read anew at each call, so setting them is enough to act out other
    // installations. No armour object exists here, which is why the armour rows expect
    // character.png. The skin database wins over armour whenever its flag is set.
    for (const auto& [armour, capes, skins, model] : cases) {
        poses.is_haubrel = armour;
        poses.add_capes = capes;
        poses.is_skinsdb = skins;
        EXPECT_EQ(poses.get_player_model(), model) << armour << capes << skins;
    }
}

TEST_F(PoseTest, ASlabAheadAndOneUpIsFoundInTheWayThePlayerFaces) {
    game.fill({{-3, -1, -3}, {3, -1, 3}}, "default:stone");
    // The angles sit on the borders between directions: 45 and 315 still count as +z, 135 and 225
    // as -z, and one degree past 45 or 225 turns to the side. A yaw of -90 is first brought to
    // 270, which faces +x.
    const struct {
        double degrees;
        Pos slab;
    } cases[] = {{0, {0, 1, 1}},    {45, {0, 1, 1}},  {46, {-1, 1, 0}}, {135, {0, 1, -1}},
                 {225, {0, 1, -1}}, {226, {1, 1, 0}}, {315, {0, 1, 1}}, {-90, {1, 1, 0}}};
    for (const auto& [angle, slab] : cases) {
        // Takes away the slab of the row before, which may lie just where this row looks and would
        // spoil the check for 0.
        game.fill({{-2, 1, -2}, {2, 1, 2}}, "air");
        ann->set_look(radians(angle), 0);
        EXPECT_EQ(poses.crouch_wa(ann.player(), {0, 0, 0}), 0) << angle;
        game.set_node(slab, "stairs:slab_wood");
        EXPECT_EQ(poses.crouch_wa(ann.player(), {0, 0, 0}), 1) << angle;
    }
}

TEST_F(PoseTest, WaterAirLaddersAndSneakingChooseThePose) {
    game.fill({{-3, -6, -3}, {3, -1, 3}}, "default:water_source");
    game.fill({{-3, -1, 10}, {3, -1, 14}}, "default:stone");
    game.set_node({0, 0, 12}, "default:ladder_wood");
    // At height -3 the two nodes from the feet down are water, and at height 20 the three are air.
    // At -0.5 ann stands on top of the stone, so the second node down is solid and the ground
    // poses apply.
    const struct {
        Vec3 at;
        Controls keys;
        bool may_fly;
        FrameRange frames;
    } cases[] = {
        {{0, -3, 0}, {.up = true}, false, {345, 375}},
        {{0, -3, 0}, {.up = true, .dig = true}, false, {380, 410}},
        {{0, -3, 0}, {}, false, {275, 315}},
        {{0, 20, 0}, {.up = true}, true, {225, 245}},
        {{0, 20, 0}, {}, true, {275, 315}},
        {{0, 20, 0}, {}, false, {320, 340}},
        {{0, 0, 12}, {.up = true}, false, {495, 515}},
        {{2, -0.5, 12}, {.sneak = true}, false, {415, 455}},
        {{2, -0.5, 12}, {.up = true, .sneak = true}, false, {460, 490}},
        {{2, -0.5, 12}, {.up = true}, false, {168, 187}},
    };
    for (const auto& [at, keys, may_fly, frames] : cases) {
        game->privileges.set("ann", "fly", may_fly);
        ann.move_to(at);
        ann.hold(keys);
        game.step();
        EXPECT_EQ(ann->animation->frames, frames) << pos_text(at);
    }
    // Crouching, the player fits under a slab.
    EXPECT_EQ(ann->properties->collision_box.max.y, 1.7);
    // The last row of the table has to leave her upright, or the box would not have been 1.7
    // before she sneaks.
    ann.hold({.sneak = true});
    game.step();
    EXPECT_EQ(ann->properties->collision_box.max.y, 1.45);
}

TEST_F(PoseTest, UnderASlabTheCrouchLastsUntilThereIsRoom) {
    game.fill({{-3, -1, -3}, {3, -1, 3}}, "default:stone");
    game.set_node({0, 1, 0}, "stairs:slab_wood");
    ann.move_to({0, -0.5, 0});
    ann.hold({.sneak = true});
    game.step();
    // With no key held, the slab keeps her down only because the step before had her crouching: a
    // slab prolongs a crouch but never starts one.
    ann.hold({});
    game.step();
    EXPECT_EQ(ann->animation->frames, (FrameRange{415, 455}));

    // Two nodes off along both axes, the slab is neither above her nor one step ahead, whichever
    // way she faces.
    ann.move_to({2, -0.5, -2});
    game.step();
    EXPECT_EQ(ann->animation->frames, (FrameRange{0, 79}));
}

TEST(Cape, WearingTheCapeGrantsFlightAndTakingItOffTakesFlightAway) {
    // Wardrobe must be among the packages from the start, as HaubrelFlyswim looks for armour once,
    // in its constructor.
    TestWorld game{{.multiplayer = true}, undressed(game_with(package_entry<Wardrobe>("haubrel")))};
    auto& ann = game.join("ann");
    const HaubrelFlyswim& poses = game.package<HaubrelFlyswim>();
    EXPECT_TRUE(poses.is_haubrel && poses.add_capes && !poses.is_skinsdb);
    EXPECT_EQ(ann->properties->mesh, "haubrel_character_sfc.b3d");
    EXPECT_EQ(ann->properties->textures[0], "wardrobe_skin.png");

    const ArmourDef& cape = game.package<Wardrobe>().pieces.at("haubrel_flyswim:demo_cape");
    EXPECT_EQ(cape.description, "Someones Cape");
    EXPECT_EQ(cape.groups["armor_capes"], 1);
    ann.grant("fly");
    cape.on_equip(ann.player());
    EXPECT_TRUE(game->privileges.has("ann", "fly"));
    cape.on_unequip(ann.player());
    EXPECT_FALSE(game->privileges.has("ann", "fly"));
}

}  // namespace
}  // namespace tessalune::haubrel_flyswim
