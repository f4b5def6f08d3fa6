/*
 * Checks the kit entity itself, apart from the ready-made behaviours: its two queues, clock, saved
 * state, health, animations, sounds and scan. High-level behaviours run by priority and may queue
 * low-level steps, which are dropped when something of higher priority comes in. Saving is tested
 * by feeding the result of statfunc back into a spawn or into actfunc, sometimes after spoiling
 * it. Where order matters, small behaviours write their names into a log that the test then
 * compares.
 */
#include <limits>

#include "mods/gantrell/tests/pen.h"

namespace tessalune::gantrell {
namespace {

using testing::ElementsAre;

/// A behaviour that notes each of its steps, and finishes after so many.
Behaviour noting(std::vector<std::string>& log, std::string name, int steps = 1000) {
    // The countdown is the closure's own copy, so each behaviour counts for itself; with 2 it
    // answers false once and then true. The log is held by reference and must outlive the entity's
    // use of the behaviour.
    return [&log, name = std::move(name), steps](KitEntity& /*self*/) mutable {
        log.push_back(name);
        return --steps <= 0;
    };
}

// After the first step "first" has one of its two steps left. "urgent" at 6 then goes ahead of it,
// "first" resumes with its last step, and "second", equal in priority but queued later, follows.
// "step" does not appear in the log because "urgent" cleared it.
TEST_F(Field, BehavioursRunByPriorityAndResumeWhereTheyStood) {
    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
    std::vector<std::string> log;
    walker.queue_high(noting(log, "first", 2), 5);
    walker.queue_high(noting(log, "second", 1), 5);
    game.step();
    walker.queue_low(noting(log, "step"));
    walker.queue_high(noting(log, "urgent", 1), 6);
    EXPECT_TRUE(walker.is_queue_empty_low()) << "a higher priority drops the running one's steps";
    game.step(0.2);
    EXPECT_THAT(log, ElementsAre("first", "urgent", "first", "second"));
    EXPECT_TRUE(walker.is_queue_empty_high());
    // An empty queue answers 0, the same as a behaviour of priority 0.
    EXPECT_EQ(walker.get_queue_priority(), 0);

    walker.queue_low(noting(log, "step"));
    // Only a priority strictly above the current one clears the steps: 0 over an empty queue's 0
    // does not, 1 does.
    walker.queue_high(noting(log, "idle"), 0);
    EXPECT_FALSE(walker.is_queue_empty_low()) << "priority 0 on an empty queue keeps the steps";
    walker.clear_queue_high();
    walker.queue_high(noting(log, "busy"), 1);
    EXPECT_TRUE(walker.is_queue_empty_low());
}

// A behaviour that reports its end must itself be taken out, not whatever is at the front by then;
// here the front is already the successor at 8.
TEST_F(Field, AFinishingBehaviourTakesItsStepsWithItButNotWhatItQueued) {
    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
    std::vector<std::string> log;
    walker.queue_high(
        [&log](KitEntity& self) {
            self.queue_low(noting(log, "step"));
            self.queue_low(noting(log, "later step"));
            // Replaced by its successor, as a landing gives way to a roam.
            self.queue_high(noting(log, "successor"), 8);
            return true;
        },
        7);
    game.step();
    // The successor waits for the next step, so one step leaves the log empty.
    EXPECT_TRUE(log.empty()) << "the successor cleared the steps, and the finish dropped what came after";
    ASSERT_FALSE(walker.is_queue_empty_high());
    EXPECT_EQ(walker.get_queue_priority(), 8);
    game.step();
    EXPECT_THAT(log, ElementsAre("successor"));

    walker.clear_queue_high();
    log.clear();
    walker.queue_high(
        [&log](KitEntity& self) {
            // Low-level steps run after the high-level behaviour of the same step, so this one is
            // logged at once. The behaviour answers false and stays, which keeps its steps alive.
            self.queue_low(noting(log, "step", 1));
            return false;
        },
        1);
    game.step();
    EXPECT_THAT(log, ElementsAre("step")) << "a step runs in the step that queued it";

    walker.clear_queue_high();
    walker.queue_high(
        [](KitEntity& self) {
            // The behaviour empties the queue that it stands in and then reports its end, so there
            // is nothing left to take out.
            self.clear_queue_high();
            return true;
        },
        1);
    game.step();
    EXPECT_TRUE(walker.is_queue_empty_high());
}

// A period only ever fires on a whole second that it divides. So 0.2 fires once a second, 6 times
// and not 30, and 1.5 skips 1, 2, 4 and 5. The extra 0.1 s makes sure that the sixth second is
// reached.
TEST_F(Field, TheClockFiresOnWholeSecondsDividedByThePeriod) {
    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
    std::map<double, int> fired;
    walker.logic = [&fired](KitEntity& self) {
        // Asking for several periods within one step is fine; one answer does not use up another.
        for (const double period : {0.2, 1.0, 1.5, 2.0}) {
            fired[period] += self.timer(period) ? 1 : 0;
        }
    };
    game.step(6.1);
    EXPECT_EQ(fired[0.2], 6);
    EXPECT_EQ(fired[1.0], 6);
    EXPECT_EQ(fired[1.5], 2) << "at 3 s and 6 s";
    EXPECT_EQ(fired[2.0], 3);

    // A long step counts as 0.2 s.
    walker.stepfunc(1, nullptr);
    EXPECT_DOUBLE_EQ(walker.dtime, longest_step);
}

TEST_F(Field, MemoryHealthAndVariantSurviveASave) {
    KitEntity& painted = spawn("pen:painted", {0, 0, 0});
    ASSERT_TRUE(painted.texture_no);
    const int variant = *painted.texture_no;
    // Variants count from 1 and the list from 0, so variant 1 wears the first texture.
    EXPECT_THAT(painted.properties->textures, ElementsAre(painted.textures[variant - 1]));
    EXPECT_EQ(painted.remember("owner", "ann"), Value("ann"));
    painted.remember("fed", 3);
    painted.remember("fed", {});
    EXPECT_FALSE(painted.memory.has("fed")) << "storing nothing forgets";
    EXPECT_EQ(painted.owner_name(), "ann");
    // Zero is set before saving because a restore that took 0 for a missing value would bring the
    // creature back whole.
    painted.hp = 0;

    KitEntity& again = spawn("pen:painted", {2, 0, 0}, painted.statfunc());
    EXPECT_EQ(again.texture_no, variant);
    EXPECT_EQ(again.recall("owner"), Value("ann"));
    EXPECT_EQ(again.hp, 0) << "a saved 0 stays 0";
    EXPECT_TRUE(again.armor_groups.lists("immortal"));

    Value lost = painted.statfunc();
    // The kind has three variants, so 7 points past the list.
    lost.set("texture_no", 7);
    EXPECT_THAT(spawn("pen:painted", {4, 0, 0}, lost).texture_no,
                testing::Optional(testing::AllOf(testing::Ge(1), testing::Le(3))))
        << "a variant that the list lacks is drawn anew";

    // Both fields are of a wrong sort: the memory is text where a map belongs, and the health is
    // not finite.
    KitEntity& damaged =
        spawn("pen:painted", {5, 0, 0},
              Value::map({{"memory", "lost"}, {"hp", std::numeric_limits<double>::infinity()}}));
    EXPECT_EQ(damaged.hp, 10) << "a health that is no number is its most";
    EXPECT_TRUE(damaged.memory.is_map() && damaged.memory.entries().empty()) << "a first activation";
    EXPECT_TRUE(damaged.texture_no);

    // A kind without a variant list keeps the texture of its properties and saves no variant.
    KitEntity& plain = spawn("pen:plain", {6, 0, 0});
    EXPECT_FALSE(plain.texture_no);
    EXPECT_THAT(plain.properties->textures, ElementsAre("pen_plain.png"));
    EXPECT_EQ(plain.hp, 10);
    EXPECT_FALSE(plain.statfunc().has("texture_no"));
}

// A positive timeout spares a creature that remembers something: 1201 s removes the painted one
// only with an empty memory. A negative one ignores memory: with -60 the plain one goes after 61 s
// even though it is tamed.
TEST_F(Field, ALongAbsenceRemovesWhatItsTimeoutSays) {
    struct Case {
        std::string_view name;
        bool remembers;
        double seconds_away;
        bool removed;
    };
    for (const auto& [name, remembers, seconds_away, removed] :
         {Case{"pen:painted", false, 1201, true}, Case{"pen:painted", true, 1201, false},
          Case{"pen:painted", false, 1199, false}, Case{"pen:plain", true, 61, true},
          Case{"pen:plain", false, 59, false}}) {
        KitEntity& creature = spawn(name, {0, 0, 0});
        Value state = creature.statfunc();
        if (remembers) {
            state.set("memory", Value::map({{"tamed", true}}));
        }
        // Activates the same creature again with a chosen absence, which saves simulating 1200 s.
        creature.actfunc(state, seconds_away);
        EXPECT_EQ(creature.is_removed(), removed) << name << " " << seconds_away;
        creature.remove();
    }
}

// Harm and healing past the ends are cut off: 6 less 40 gives 0, and 3.5 plus 30 gives 10.
// Fractions are kept, and healing works from 0.
TEST_F(Field, HealthStaysBetweenNothingAndItsMost) {
    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
    walker.hurt(4);
    EXPECT_EQ(walker.hp, 6);
    walker.hurt(40);
    EXPECT_EQ(walker.hp, 0);
    walker.heal(3.5);
    EXPECT_EQ(walker.hp, 3.5);
    walker.heal(30);
    EXPECT_EQ(walker.hp, 10);
    EXPECT_EQ(walker.health(), 10);
}

TEST_F(Field, AnimationsStartOnceAndSoundsPlayByKey) {
    // Two nodes from ann, so that she hears it.
    KitEntity& walker = spawn("pen:walker", {0, 0, -18});
    walker.animate("stand");
    // Marks the running animation; a restart would bring back the first frame, 1.
    walker.animation.edit().frames.first = 99;
    walker.animate("stand");
    EXPECT_EQ(walker.animation->frames.first, 99) << "a running animation is never restarted";
    // The walker has no such animation, yet the call clears the name of the running one, and that
    // is why "stand" starts afresh afterwards.
    walker.animate("leap");
    EXPECT_TRUE(walker.anim.empty());
    walker.animate("stand");
    EXPECT_EQ(walker.animation->frames.first, 1);

    walker.make_sound("warn");
    // A key without a sound plays nothing and is no error.
    walker.make_sound("unknown");
    game.step();
    EXPECT_THAT(ann.sounds, ElementsAre("pen_warn"));
}

TEST_F(Field, TheScanAlternatesHalfAndWholeRange) {
    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
    const ObjectRef near = spawn("pen:ghost", {4, 0, 0}).ref();
    const ObjectRef far = spawn("pen:ghost", {10, 0, 0}).ref();
    KitEntity& blind = spawn("pen:roamer", {-8, 0, 0});
    game.step(1.9);
    EXPECT_TRUE(walker.nearby_objects.empty()) << "the first scan comes after just over 2 s";
    game.step(0.2);
    EXPECT_THAT(walker.nearby_objects, ElementsAre(near)) << "half of 12";
    game.step(2);
    EXPECT_THAT(walker.nearby_objects, testing::UnorderedElementsAre(near, far, blind.ref()));
    EXPECT_EQ(walker.get_closest_entity("pen:ghost"), near);
    EXPECT_EQ(walker.get_nearby_entity("pen:roamer"), blind.ref());
    EXPECT_FALSE(walker.get_nearby_player()) << "ann stands 20 away";
    EXPECT_TRUE(blind.nearby_objects.empty()) << "without a view range it never scans";
}

}  // namespace
}  // namespace tessalune::gantrell
