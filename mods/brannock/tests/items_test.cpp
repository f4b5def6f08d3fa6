/*
 * Covers what players do to creatures with items in hand: hatching, capturing, feeding,
 * protecting, naming, claiming and riding. A simulated player wields a stack and calls the layer's
 * function, or clicks, places or types a command, and the test then compares the creature's
 * fields, the chat lines and the stack that is left. Refusals are tested beside successes, because
 * a refused action must leave the item unspent. Several functions return true for a click they
 * have dealt with, even when they refused it.
 */
#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

using testing::Contains;
using testing::HasSubstr;

using Items = Meadow;

TEST_F(Items, TheEggIsTintedAndPlacesItsCreature) {
    const ItemDef& egg = game->content.item("fold:spawn_sheep");
    EXPECT_EQ(egg.description, "Spawn Sheep");
    // The image is layered: base, tinted base, overlay, tinted overlay. The tints are drawn over
    // plain copies, so both stay visible beneath.
    EXPECT_EQ(egg.inventory_image,
              "brannock_spawn_egg_base.png^(brannock_spawn_egg_base.png^[colorize:#89db52d9)^"
              "brannock_spawn_egg_overlay.png^(brannock_spawn_egg_overlay.png^[colorize:#66a43d112233)");
    EXPECT_FALSE(game->content.find_item("fold:nothing_set"));

    // The area belongs to someone other than the player who places the egg.
    game.protect({{-5, -5, -5}, {5, 5, 5}}, "bob");
    ann.move_to({0, -0.5, -3});
    ann.place(ItemStack("fold:spawn_sheep 2"), {0, 0, 0});
    ASSERT_EQ(game.entities("fold:sheep").size(), 1U) << "eggs hatch on protected ground too";
    EXPECT_NEAR(game.entities("fold:sheep").front()->position().y, 0.5, 1e-9);
    // One of the two eggs is used up by the hatching.
    EXPECT_EQ(ann.count("fold:spawn_sheep"), 1);
}

// Goes through the refusals in turn, then follows one creature into its item and out again.
TEST_F(Items, ACapturedCreatureKeepsWhatItRemembers) {
    Creature& sheep = spawn("fold:sheep", {0, 0, -2});
    ann.move_to({0, -0.5, -3});
    EXPECT_FALSE(capture_mob(sheep, ann.player(), "", 100, 0, false).stack);
    EXPECT_THAT(ann.chat_lines, Contains("Mob is not tamed."));
    // Setting an owner also tames: the same call now fails on the owner instead of on the missing
    // taming.
    sheep.set_owner("bob");
    EXPECT_FALSE(capture_mob(sheep, ann.player(), "", 100, 0, false).stack);
    EXPECT_THAT(ann.chat_lines, Contains("Mob is owned by bob"));
    sheep.set_owner("ann");
    sheep.set_nametag("Wool");
    EXPECT_TRUE(capture_mob(sheep, ann.player(), "", 0, 0, false).handled) << "chance 0 tries nothing";

    ann.wield(ItemStack("default:pick_wood"));
    // A chance of 100 takes luck out of the test, and the 1000 turns up as wear on the pick.
    const Captured caught = capture_mob(sheep, ann.player(), "default:pick_wood", 100, 1000, false);
    ASSERT_TRUE(caught.stack);
    EXPECT_EQ(ann->wielded_item().wear(), 1000);
    EXPECT_EQ(ann.count("fold:sheep_set"), 1);
    game.step();
    EXPECT_TRUE(game.entities("fold:sheep").empty());

    // Protection stops a captured creature, unlike an egg. The refused stack stays usable and is
    // placed on free ground next.
    game.protect({{4, -5, -5}, {8, 5, 5}}, "bob");
    ann.place(*caught.stack, {6, 0, 0});
    EXPECT_TRUE(game.entities("fold:sheep").empty()) << "not on another's ground";
    ann.place(*caught.stack, {0, 0, 0});
    const std::vector<ObjectRef> placed = game.entities("fold:sheep");
    ASSERT_EQ(placed.size(), 1U);
    // Name and owner come back from the item, so the stack has to carry the saved state and not
    // just the kind.
    EXPECT_EQ(placed.front().as<Creature>()->nametag, "Wool");
    EXPECT_EQ(placed.front().as<Creature>()->owner, "ann");
    EXPECT_TRUE(ann->wielded_item().empty());
}

TEST_F(Items, TheFifthFeedingTames) {
    Creature& sheep = spawn("fold:sheep");
    // Starting at 1 keeps the healing below the maximum of 16: four feedings reach 1 + 4 * 3.2 =
    // 13.8, so no cap hides a wrong share.
    sheep.hp = 1;
    ann.wield(ItemStack("default:apple 10"));
    for (int feeding = 1; feeding <= 4; ++feeding) {
        feed_tame(sheep, ann.player(), 5, true, false);
    }
    EXPECT_FALSE(sheep.tamed);
    EXPECT_NEAR(sheep.hp, 1 + 4 * 16 / 5.0, 1e-9);
    // The last argument is now true, and the feeding that completes the count also sets
    // breed_mode.
    feed_tame(sheep, ann.player(), 5, true, true);
    EXPECT_TRUE(sheep.tamed);
    EXPECT_EQ(sheep.owner, "ann");
    // The count starts over once it is full, so a tamed creature is fed from zero again.
    EXPECT_EQ(sheep.food, 0);
    EXPECT_TRUE(sheep.breed_mode);
    EXPECT_THAT(ann.chat_lines, Contains("Sheep has been tamed!"));
    EXPECT_EQ(ann.count("default:apple"), 5);
}

TEST_F(Items, TheGemProtectsATamedCreatureOnce) {
    Creature& sheep = spawn("fold:sheep");
    ann.wield(ItemStack("brannock:protection_gem 2"));
    EXPECT_TRUE(protect(sheep, ann.player()));
    EXPECT_THAT(ann.chat_lines, Contains("Sheep is not tamed"));
    sheep.set_owner("ann");
    EXPECT_TRUE(protect(sheep, ann.player()));
    EXPECT_TRUE(sheep.is_protected);
    EXPECT_TRUE(protect(sheep, ann.player()));
    EXPECT_THAT(ann.chat_lines, Contains("Sheep is already protected"));
    // Three attempts cost one gem; being untamed or already protected costs nothing.
    EXPECT_EQ(ann.count("brannock:protection_gem"), 1);
    ann.wield(ItemStack("default:apple"));
    // False tells the caller that the item was no gem and the click is still open for other uses.
    EXPECT_FALSE(protect(sheep, ann.player()));
}

TEST_F(Items, ANameIsCutOnAWholeCharacter) {
    Creature& sheep = spawn("fold:sheep");
    sheep.set_owner("ann");
    ann.wield(ItemStack("brannock:nametag 2"));
    nametag(sheep, ann.player());
    EXPECT_THAT(ann.form(), HasSubstr("mob_rename"));
    // 63 bytes and then a character of two.
    const std::string name = std::string(63, 'a') + "\xc3\xa9" + "b";
    ann.submit({{"name", name}});
    // The two-byte character would fill bytes 64 and 65. It is dropped whole rather than split,
    // and so is the letter after it.
    EXPECT_EQ(sheep.nametag, std::string(63, 'a'));
    // The name is held twice, as the creature's own field and in the displayed properties, and
    // both must agree.
    EXPECT_EQ(sheep.properties->nametag, std::string(63, 'a'));
    EXPECT_EQ(ann.count("brannock:nametag"), 1);

    nametag(sheep, ann.player());
    ann.submit({{"name", ""}});
    EXPECT_EQ(sheep.nametag, "");
    EXPECT_EQ(ann.count("brannock:nametag"), 1) << "an empty name costs nothing";

    // Bob joins after the owner's round and has had no form yet, so an empty one proves that none
    // was shown to him.
    SimulatedPlayer& bob = game.join("bob", Vec3{1, -0.5, -3});
    bob.wield(ItemStack("brannock:nametag"));
    nametag(sheep, bob.player());
    EXPECT_EQ(bob.form(), "") << "only the owner names it";
}

TEST_F(Items, ForceTameClaimsThePointedCreature) {
    Creature& sheep = spawn("fold:sheep", {0, 0, -6});
    sheep.set_owner("bob");
    ann.grant("server");
    ann.grant("creative");
    ann.move_to({0, -0.5, -10});
    // The look falls by 1 over the 4 nodes to the sheep, from eye height down to its body.
    ann.look({0, -0.25, 1});
    ann.say("/force_tame");
    EXPECT_EQ(sheep.owner, "ann");
    EXPECT_THAT(ann.chat_lines, Contains("Sheep has been tamed!"));

    ann.look({0, 0, -1});
    // The wall gives the look something to hit that is a node and not a creature.
    game.fill({{-1, 0, -13}, {1, 3, -13}}, "default:stone");
    ann.say("/force_tame");
    EXPECT_THAT(ann.chat_lines, Contains("You must be pointing at a mob."));
}

TEST_F(Items, TheTagAndTheGemAreCrafted) {
    EXPECT_EQ(game.craft({{"default:diamond"}}), ItemStack("brannock:protection_gem"));
    // The mob framework's shaped tag of the same row prevails; in any other order the items make this one.
    EXPECT_EQ(game.craft({{"farming:string", "default:paper", "dye:black"}}), ItemStack("brannock:nametag"));
    EXPECT_EQ(game.craft({{"dye:black"}, {"default:paper"}, {"farming:string"}}),
              ItemStack("brannock:nametag"));
}

}  // namespace
}  // namespace tessalune::brannock

namespace tessalune::brannock {
namespace {

TEST_F(Meadow, ARiderIsSeatedAndTheRideEndsWhoeverEndsIt) {
    Creature& horse = spawn("fold:sheep");
    // This entry never ends by itself, so the empty queue at the end shows that something cleared
    // it.
    horse.queue_high([](gantrell::KitEntity&) { return false; }, 1);
    // False means that she was seated; a refused mount returns true, as for the second rider and
    // the child below.
    EXPECT_FALSE(mount(horse, ann.player()));
    EXPECT_EQ(horse.driver, ann->ref());
    EXPECT_EQ(horse.current_rider(), ann->ref());
    EXPECT_EQ(horse.status, "ridden");
    EXPECT_EQ(ann->parent(), horse.ref());
    EXPECT_TRUE(mount(horse, game.join("bob", Vec3{1, -0.5, -1}).player())) << "one rider at a time";

    layer.force_detach(ann.player());
    // The detaching goes through the layer, not the horse, so the horse needs a step to notice
    // that its rider is gone.
    game.step();
    EXPECT_FALSE(ann->parent());
    EXPECT_FALSE(horse.driver);
    // The fallback "?" tells a status that was cleared from one that is absent.
    EXPECT_EQ(horse.recall("status").text_or("?"), "");
    EXPECT_TRUE(horse.is_queue_empty_high());

    Creature& lamb = *layer.spawn_child({3, 0, 0}, "fold:sheep").as<Creature>();
    EXPECT_TRUE(mount(lamb, ann.player())) << "no riding a child";
}

TEST_F(Meadow, ACapturedCreatureGivesWayToANodesOwnClick) {
    ann.move_to({0, -0.5, -3});
    game.set_node({0, 0, 0}, "fold:bell");
    ann.wield(ItemStack("fold:sheep_set"));
    ann.click(Pos{0, 0, 0});
    // The bell's own handler ran, and the set in hand was neither placed nor used up.
    EXPECT_EQ(game.package<Fold>().rung, 1);
    EXPECT_TRUE(game.entities("fold:sheep").empty());
    EXPECT_EQ(ann.count("fold:sheep_set"), 1);
}

}  // namespace
}  // namespace tessalune::brannock
