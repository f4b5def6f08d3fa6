/*
 * Tests how creatures choose whom to flee, hunt or defend against. Most tests call a decision
 * function directly on creatures with an empty brain, so the queue shows that one decision; the
 * wolf runs its own brain throughout. Where the choice matters and not the chase, the layer's hunt
 * behaviour is replaced by a recorder, which leaves nothing to walk or strike.
 */
#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

/// Lets the sensors see what is about: the first scan takes half the view range.
void sense(TestWorld& game) {
    game.step(2.1);
}

TEST_F(Meadow, AWildCreatureFleesAPlayerAndATameOneItsOwnerNot) {
    ann.move_to({0, -0.5, 3});
    Creature& wild = spawn("fold:sheep");
    Creature& tame = spawn("fold:sheep", {1, 0, 0});
    tame.set_owner("ann");
    sense(game);
    logic_runaway_player(wild, 5);
    logic_runaway_player(tame, 5);
    EXPECT_EQ(wild.get_queue_priority(), 5);
    EXPECT_TRUE(tame.is_queue_empty_high());

    game.join("bob", Vec3{1, -0.5, 2});
    game.step(2);
    // The list is set by hand to hold bob alone, so the result depends neither on scan timing nor
    // on the owner nearby.
    tame.nearby_objects = {game.player("bob")->ref()};
    logic_runaway_player(tame, 5);
    EXPECT_EQ(tame.get_queue_priority(), 5);
}

TEST_F(Meadow, AHunterWalksToAPlayerAndPunchesOncePerCooldown) {
    ann.move_to({0, -0.5, 8});
    const int health = ann->hp();
    Creature& wolf = spawn("fold:wolf");
    EXPECT_TRUE(game.step_until([&] { return wolf.status == "hunting"; }, 5)) << "it saw her and set out";
    EXPECT_TRUE(game.step_until([&] { return ann->hp() < health; }, 10)) << "it reached her and struck";
    // Taken at the first strike, because the wolf and its target may have moved by the end of the
    // test.
    const Vec3 struck_at = wolf.position();
    game.step(8);
    const int bites = game.package<Fold>().bites;
    EXPECT_LT(distance(struck_at, Vec3{0, 0, 8}), 2.5);
    // Its definition's damage, cooldown and handler, not the kit's: 3 a punch, at most one a second.
    EXPECT_EQ(health - ann->hp(), 3 * bites);
    EXPECT_GE(bites, 3);
    // The first strike plus at most one in each of the 8 seconds makes 9.
    EXPECT_LE(bites, 9);
}

TEST_F(Meadow, HuntersSkipTheirOwnersCreatures) {
    std::vector<std::pair<Creature*, double>> hunted;
    layer.behaviours.hunt = [&](Creature& self, double priority, const ObjectRef&) {
        hunted.emplace_back(&self, priority);
    };
    Creature& hunter = spawn("fold:sheep");
    Creature& prey = spawn("fold:guard", {2, 0, 0});
    sense(game);
    logic_attack_mobs(hunter, 3, {"fold:guard"});
    EXPECT_EQ(hunted.size(), 1U) << "a wild hunter takes any prey";

    hunter.set_owner("ann");
    prey.set_owner("ann");
    logic_attack_mobs(hunter, 3, {"fold:guard"});
    // An owner's other creature is refused with false and no hunt; prey that is already gone gives
    // true.
    EXPECT_FALSE(logic_attack_mob(hunter, 3, prey.ref()));
    EXPECT_EQ(hunted.size(), 1U);
    prey.remove();
    EXPECT_TRUE(logic_attack_mob(hunter, 3, prey.ref()));
}

TEST_F(Meadow, TheOwnersPunchSetsItsDefendersOnTheTarget) {
    ann.move_to({0, -0.5, 1});
    Creature& punched = spawn("fold:sheep", {0, 0, 2});
    Creature& near = spawn("fold:guard", {10, 0, 2});
    // Has the right owner and kind but stands 33.5 off, so distance alone rules it out. The two
    // after it fail on the owner and on the missing defend_owner.
    Creature& far = spawn("fold:guard", {33.5, 0, 2});
    Creature& strange = spawn("fold:guard", {-10, 0, 2});
    Creature& idle = spawn("fold:sheep", {-5, 0, 2});
    for (Creature* creature : {&near, &far, &idle}) {
        creature->set_owner("ann");
    }
    strange.set_owner("bob");
    game.step();
    ann.punch(punched.ref());
    EXPECT_EQ(near.owner_target, punched.ref());
    EXPECT_FALSE(far.owner_target);
    EXPECT_FALSE(strange.owner_target);
    EXPECT_FALSE(idle.owner_target);
    punched.remove();
    game.step();
    EXPECT_FALSE(near.owner_target) << "cleared once the target is gone";
}

TEST_F(Meadow, ARandomDropComesEveryTenthCall) {
    Creature& sheep = spawn("fold:sheep");
    for (int call = 1; call <= 25; ++call) {
        random_drop(sheep, 10, 1, "default:dirt");
    }
    // Calls 10 and 20 drop something; the five after them do not complete another round.
    EXPECT_EQ(game.dropped("default:dirt"), 2);
}

TEST_F(Meadow, AGroupRetaliatesTogether) {
    std::vector<Creature*> hunters;
    layer.behaviours.hunt = [&](Creature& self, double, const ObjectRef&) { hunters.push_back(&self); };
    Creature& punched = spawn("fold:sheep");
    Creature& kin = spawn("fold:sheep", {3, 0, 0});
    spawn("fold:guard", {2, 0, 0});
    on_punch_retaliate(punched, ann->ref(), false, true);
    // The punched sheep appears twice, once for itself and once as a member of its group. The
    // guard is nearer than the kin but of another kind, so it stays out.
    EXPECT_THAT(hunters, testing::UnorderedElementsAre(&punched, &punched, &kin));
}

}  // namespace
}  // namespace tessalune::brannock
