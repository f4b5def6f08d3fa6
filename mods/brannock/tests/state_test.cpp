/*
 * Checks what a creature keeps and how it changes: sex, owner, texture and growth across saving
 * and reloading, then names, following and pushing. State travels through save(), which gives a
 * value that a test may edit and hand to spawn() to bring up a creature in a chosen condition.
 * Growth and pushing are called directly, so one call is one tick, without the world's clock.
 * Stages run from 1 for a newborn to 4 for a grown creature, and size, speed and health depend on
 * them.
 */
#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

using testing::AnyOf;
using testing::ElementsAre;

TEST_F(Meadow, ACreatureOfNothingButTheActivationStartsGrownAndKeepsItsMemory) {
    Creature& plain = spawn("fold:plain");
    EXPECT_TRUE(plain.textures.empty());
    EXPECT_THAT(plain.gender, AnyOf("female", "male"));
    EXPECT_EQ(plain.growth_stage, 4);
    EXPECT_EQ(plain.properties->collision_box.max.x, 0.3);
    plain.set_owner("ann");
    // The sex may come out either way, so it is copied before the reload and compared afterwards,
    // not checked against a fixed word.
    const std::string gender = plain.gender;

    Creature& again = reload(plain);
    EXPECT_EQ(again.gender, gender);
    EXPECT_TRUE(again.tamed);
    EXPECT_EQ(again.owner, "ann");
    EXPECT_EQ(again.owner_name(), "ann");
    EXPECT_EQ(again.neighbors[1], (Vec3{1, 0, 1}));
}

TEST_F(Meadow, ATextureOfItsOwnSexStaysAcrossReloads) {
    for (int i = 0; i < 6; ++i) {
        Creature& sheep = spawn("fold:sheep", {double(i), 0, 0});
        const std::string shown = sheep.properties->textures.at(0);
        EXPECT_TRUE(shown.starts_with(sheep.gender == "male" ? "fold_m" : "fold_f")) << shown;
        EXPECT_EQ(reload(sheep).properties->textures.at(0), shown);
    }
}

// Variants count from 1, and this sheep has three, so a remembered 7 can't be shown and is
// replaced by one from 1 to 3.
TEST_F(Meadow, AVariantBeyondTheListIsDrawnAnew) {
    Value state = spawn("fold:sheep").save();
    state.set("texture_no", 7);
    Creature& sheep = spawn("fold:sheep", {2, 0, 0}, state);
    ASSERT_TRUE(sheep.texture_no);
    EXPECT_THAT(*sheep.texture_no, testing::AllOf(testing::Ge(1), testing::Le(3)));
}

TEST_F(Meadow, AChildShowsItsChildTextureUntilStageThree) {
    Creature& lamb = *layer.spawn_child({0, 0, 0}, "fold:sheep").as<Creature>();
    // The variant is 3, yet the child texture shows: a child takes its texture from a list of its
    // own. Variant 3 comes into view once the lamb leaves childhood.
    lamb.texture_no = 3;
    set_textures(lamb);
    EXPECT_THAT(lamb.properties->textures, ElementsAre("fold_c1.png"));
    EXPECT_DOUBLE_EQ(lamb.properties->collision_box.max.x, 0.3 * 0.25);

    lamb.growth_stage = 2;
    lamb.growth_timer = 1;
    const double before = lamb.position().y;
    // Three ticks at an interval of 2 suffice for one stage but not for two, so the lamb ends at
    // 3. Reaching it ends childhood, swaps the texture and lifts the body by half a node.
    for (int tick = 0; tick < 3; ++tick) {
        growth(lamb, 2);
    }
    EXPECT_EQ(lamb.growth_stage, 3);
    EXPECT_FALSE(lamb.child);
    EXPECT_DOUBLE_EQ(lamb.position().y, before + 0.5);
    EXPECT_THAT(lamb.properties->textures,
                ElementsAre(lamb.gender == "male" ? "fold_m3.png" : "fold_f3.png"));
    EXPECT_DOUBLE_EQ(lamb.max_speed, 2 / 1.5);
    EXPECT_DOUBLE_EQ(*lamb.reach, 2 / 1.5);
}

// The loop makes 399 calls and leaves the lamb at stage 1; the 400th moves it on. The health of 16
// set beforehand is brought down to 4 by the ticks, and the new stage is also written to memory.
TEST_F(Meadow, GrowthTakesAStageOnTheTickAfterTheInterval) {
    Creature& lamb = *layer.spawn_child({0, 0, 0}, "fold:sheep").as<Creature>();
    lamb.hp = 16;
    for (int tick = 1; tick < 400; ++tick) {
        growth(lamb);
    }
    EXPECT_EQ(lamb.growth_stage, 1);
    EXPECT_EQ(lamb.hp, 4) << "a stage-1 child has a quarter of the health";
    growth(lamb);
    EXPECT_EQ(lamb.growth_stage, 2);
    EXPECT_EQ(lamb.recall("growth_stage").int_or(0), 2);
    EXPECT_DOUBLE_EQ(lamb.max_speed, 1);
}

// Without scales of its own, a creature takes 0.75 of its size at stage 3 and 0.6 at stage 2: half
// widths of 0.225 and 0.18. The stage is read from the saved memory when the creature comes up.
TEST_F(Meadow, AYoungCreatureWithoutScalesReloadsAtTheDefaultSize) {
    Value state = spawn("fold:scaled").save();
    Value memory = state["memory"];
    memory.set("growth_stage", 3);
    state.set("memory", memory);
    EXPECT_DOUBLE_EQ(spawn("fold:scaled", {1, 0, 0}, state).properties->collision_box.max.x, 0.3 * 0.75);
    memory.set("growth_stage", 2);
    state.set("memory", memory);
    EXPECT_DOUBLE_EQ(spawn("fold:scaled", {2, 0, 0}, state).properties->collision_box.max.x, 0.3 * 0.6);
}

// The part up to the colon is dropped, underscores become spaces and each word gets a capital; a
// name without a colon is used whole.
TEST_F(Meadow, NamesAreShownInWords) {
    EXPECT_EQ(get_name_proper("brannock:protection_gem"), "Protection Gem");
    EXPECT_EQ(get_name_proper("nametag"), "Nametag");
    EXPECT_EQ(get_name_proper("ostervane:fire_dragon"), "Fire Dragon");
}

TEST_F(Meadow, OwnersAndFollowersAreRecognised) {
    Creature& sheep = spawn("fold:sheep");
    Creature& other = spawn("fold:sheep", {2, 0, 0});
    // Two creatures without an owner have equal owner fields, yet that must not count as a shared
    // owner.
    EXPECT_FALSE(check_shared_owner(sheep, other.ref()));
    sheep.set_owner("ann");
    other.set_owner("ann");
    EXPECT_TRUE(shared_owner(sheep, other.ref()));
    EXPECT_FALSE(shared_owner(sheep, ann->ref()));
    EXPECT_TRUE(is_gantrell_mob(other.ref()));
    EXPECT_EQ(other.kind(), Mob::Kind::animal);
    EXPECT_EQ(spawn("fold:wraith", {4, 0, 0}).kind(), Mob::Kind::monster);
    EXPECT_FALSE(is_gantrell_mob(ann->ref()));

    EXPECT_FALSE(follow_holding(sheep, ann->ref()));
    ann.wield(ItemStack("default:apple"));
    EXPECT_TRUE(follow_holding(sheep, ann->ref()));
}

TEST_F(Meadow, EveryTurnThroughTheKitIsRecorded) {
    Creature& sheep = spawn("fold:sheep");
    // What is recorded is the yaw asked for, 1.25, even if a single call doesn't turn the sheep
    // that far.
    layer.kit.turn2yaw(sheep, 1.25, 6);
    EXPECT_DOUBLE_EQ(sheep.tyaw, 1.25);
}

TEST_F(Meadow, APusherPushesFourAtMost) {
    Creature& pusher = spawn("fold:pusher");
    std::vector<Creature*> crowd;
    crowd.reserve(5);
    // Five sheep, one more than the limit, stand at x = 0.1 to 0.5. All are on the +x side, so a
    // pushed one gains positive x and the pusher recoils towards -x.
    for (int i = 0; i < 5; ++i) {
        crowd.push_back(&spawn("fold:sheep", {0.1 * (i + 1), 0, 0.05}));
    }
    collision_detection(pusher);
    int pushed = 0;
    for (Creature* sheep : crowd) {
        pushed += sheep->velocity().x > 0;
    }
    EXPECT_EQ(pushed, 4);
    EXPECT_LT(pusher.velocity().x, 0);
}

TEST_F(Meadow, APusherSparesItsRiderAndPushesAPlayerWhoStands) {
    Creature& pusher = spawn("fold:pusher", {0, 0, -11.6});
    game.step();
    collision_detection(pusher);
    EXPECT_GT(ann.push.length(), 0);

    // The first push still stands in ann.push, so the rider is checked for no change and not for
    // zero.
    const Vec3 before = ann.push;
    mount(pusher, ann.player());
    game.step();
    collision_detection(pusher);
    EXPECT_EQ(ann.push, before);
}

}  // namespace
}  // namespace tessalune::brannock
