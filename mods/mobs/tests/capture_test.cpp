/*
 * Checks what a player can do to a mob by hand: place its egg, catch it, protect it, feed it, name
 * it and clear the wild ones away. Fold registers two kinds with their eggs, and CaptureTest
 * builds a new world for each test, with a stone floor and ann near the mobs. A test calls Mobs
 * with ann as the player or lets ann act, then reads the result, the mob, her hand or her chat. A
 * mob just removed can still be asked through its reference, because no step has freed it yet.
 */
#include "mods/mobs/mobs.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs {
namespace {

/// Kinds to catch, feed and name, with their eggs.
class Fold : public Package {
public:
    explicit Fold(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] {
            auto& mobs = packages.get<Mobs>();
            mobs.register_mob("fold:hound", {{.type = "animal",
                                              .hp_max = 20,
                                              .texture_list = TextureSets{{"hound.png"}},
                                              .follow = Names{"default:apple", "default:stick"}},
                                             {}});
            mobs.register_mob("fold:ghast", {{.type = "monster", .hp_max = 20}, {}});
            // The arguments after the picture decide the egg's look and listing: with 1 the
            // hound's picture is expected masked onto a chicken egg, and the ghast's extra true is
            // expected to put its egg in not_in_creative_inventory.
            mobs.register_egg("fold:hound", "Hound", "hound_egg.png", 1);
            mobs.register_egg("fold:ghast", "Ghast", "ghast_egg.png", 0, true);
        });
    }
};

// Members are built before the constructor's body runs, so ann joins first and the floor is laid
// afterwards; no step passes in between. The top layer of stone is centred on y -1, which puts the
// surface at -0.5, the height at which players and mobs are placed.
struct CaptureTest : testing::Test {
    CaptureTest() : game({.settings = {"time_speed=0"}}, game_with(package_entry<Fold>("fold"))) {
        game.fill({{-16, -4, -16}, {16, -1, 16}}, "default:stone");
    }

    MobClass& spawn(std::string_view name, const Value& state = {}, Vec3 pos = {0, -0.5, -10}) {
        return *game.spawn(name, pos, state).as<MobClass>();
    }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -12});
    Mobs& mobs = game.package<Mobs>();
};

TEST_F(CaptureTest, EggsPlaceMobsAndTheirCapturedFormsComeBackWhole) {
    const ItemDef& egg = game->content.item("fold:hound");
    EXPECT_EQ(egg.inventory_image, "mobs_chicken_egg.png^(hound_egg.png^[mask:mobs_chicken_egg_overlay.png)");
    EXPECT_EQ(plain_text(game->content.item("fold:hound_set").description), "Hound (Tamed)");
    EXPECT_EQ(game->content.item("fold:hound_set").stack_max, 1);
    EXPECT_EQ(game->content.item("fold:ghast").group("not_in_creative_inventory"), 1);

    MobClass& hound = spawn("fold:hound", Value::map({{"health", 7}, {"nametag", "Rex"}, {"owner", "bob"}}));
    // The three numbers are the chances in percent for an empty hand, a net and a lasso. With 100
    // for the hand, luck plays no part.
    const Mobs::CaptureResult caught = mobs.capture_mob(hound, ann.player(), 100, 0, 0);
    EXPECT_TRUE(caught.used) << "no force_take: anybody's mob";
    EXPECT_EQ(caught.given.name(), "fold:hound_set");
    EXPECT_TRUE(hound.is_removed());
    EXPECT_EQ(ann.count("fold:hound_set"), 1);

    ann.hold({.sneak = true});
    ann.place(caught.given, {3, 0, -10});
    EXPECT_EQ(ann.count("fold:hound_set"), 0) << "used up";
    ASSERT_THAT(game.entities("fold:hound"), testing::SizeIs(1));
    auto& back = *game.entities("fold:hound").front().as<MobClass>();
    EXPECT_EQ(back.health_value(), 7);
    EXPECT_EQ(back.properties->nametag, "Rex");
    EXPECT_EQ(back.owner_name(), "ann") << "the placer, sneaking or not";
    EXPECT_TRUE(back.is_tamed());

    // Sneaking while placing an egg leaves the hound wild, unlike the captured form above, which
    // is tamed even then. The ghast is placed without sneaking, to show that being a monster is
    // enough to keep it wild.
    ann.place("fold:hound 2", {6, 0, -10});
    ann.hold({});
    ann.place("fold:ghast", {-3, 0, -10});
    for (const ObjectRef& ref : game.entities()) {
        if (auto* mob = ref.as<MobClass>(); mob && mob != &back) {
            EXPECT_FALSE(mob->is_tamed()) << "a sneaking placer's egg, and any monster, are wild";
            EXPECT_EQ(mob->owner_name(), "");
        }
    }
}

TEST_F(CaptureTest, CaptureAsksTheRightToolTheOwnerRoomAndLuck) {
    MobClass& hound = spawn("fold:hound", Value::map({{"owner", "bob"}, {"tamed", true}}));
    ann.wield("default:stick");
    EXPECT_FALSE(mobs.capture_mob(hound, ann.player(), 100, 100, 100).used);
    EXPECT_THAT(ann.chat_lines, testing::IsEmpty());

    ann.wield(ItemStack());
    // With false as the last argument the mob must be tamed and belong to the player. This one is
    // tamed, so only bob's ownership refuses it; the next has neither, and taming is what ann is
    // told about.
    EXPECT_FALSE(mobs.capture_mob(hound, ann.player(), 100, 100, 100, false).used);
    EXPECT_THAT(ann.chat_lines, testing::Contains("bob is owner!"));
    MobClass& wild = spawn("fold:hound");
    EXPECT_FALSE(mobs.capture_mob(wild, ann.player(), 100, 100, 100, false).used);
    EXPECT_THAT(ann.chat_lines, testing::Contains("Not tamed!"));

    ann.wield("mobs:net");
    EXPECT_TRUE(mobs.capture_mob(wild, ann.player(), 100, 0, 100).used) << "a chance of 0 uses the click";
    EXPECT_EQ(ann->wielded_item().wear(), 4000);
    EXPECT_FALSE(wild.is_removed());

    // Each slot holds a full stack or the lasso, so the captured form fits nowhere. All chances
    // are 100, so only the lack of room can stop the capture, and it must do so before the lasso
    // is worn.
    for (int slot = 0; slot < ann->inventory.size("main"); ++slot) {
        ann->inventory.set_stack("main", slot,
                                 slot == ann->wield_index() ? ItemStack("mobs:lasso") : "default:dirt 99");
    }
    EXPECT_TRUE(mobs.capture_mob(wild, ann.player(), 100, 100, 100).used) << "no room";
    EXPECT_EQ(ann->wielded_item().wear(), 0) << "and the lasso is not worn";
    EXPECT_FALSE(wild.is_removed());
}

TEST_F(CaptureTest, RunesProtectTamedMobsOneLevelAtATime) {
    MobClass& wild = spawn("fold:hound");
    ann.wield("mobs:protector");
    EXPECT_TRUE(mobs.protect(wild, ann.player()));
    EXPECT_THAT(ann.chat_lines, testing::Contains("Not tamed!"));

    MobClass& hound = spawn("fold:hound", Value::map({{"owner", "ann"}, {"tamed", true}}));
    EXPECT_TRUE(mobs.protect(hound, ann.player()));
    EXPECT_EQ(hound.own.protection, 1);
    EXPECT_EQ(ann->wielded_item(), ItemStack()) << "the rune is spent";
    ann.wield("mobs:protector2 2");
    EXPECT_TRUE(mobs.protect(hound, ann.player()));
    EXPECT_EQ(hound.own.protection, 2);
    EXPECT_EQ(hound.value(&MobFields::fire_damage), 0);
    // A second level 2 rune on a mob already at level 2 uses the click but is kept, so one of the
    // two remains.
    EXPECT_TRUE(mobs.protect(hound, ann.player()));
    EXPECT_THAT(ann.chat_lines, testing::Contains("Already protected!"));
    EXPECT_EQ(ann->wielded_item().count(), 1);
    ann.wield("default:stick");
    EXPECT_FALSE(mobs.protect(hound, ann.player()));
}

TEST_F(CaptureTest, FeedingGrowsChildrenAndARoundOfItTamesAndReadiesToBreed) {
    MobClass& pup = spawn("fold:hound", Value::map({{"child", true}}));
    ann.wield("default:apple 99");
    EXPECT_TRUE(mobs.feed_tame(pup, ann.player(), 8, true, true));
    EXPECT_EQ(pup.value(&MobFields::hornytimer), 120);
    EXPECT_TRUE(mobs.feed_tame(pup, ann.player(), 8, true, true));
    // A feeding adds a tenth of what is left to 1200: 1200 / 10 = 120, then 1080 / 10 = 108, which
    // makes 228.
    EXPECT_EQ(pup.value(&MobFields::hornytimer), 228);

    MobClass& hound = spawn("fold:hound", Value::map({{"health", 10}}));
    EXPECT_TRUE(mobs.feed_tame(hound, ann.player(), 8, true, true));
    EXPECT_EQ(hound.health_value(), 14);
    EXPECT_EQ(hound.own.breed_countdown, 7);
    // Each feeding heals 4: 10, 14, 18, then 20, where 22 would pass the most. The eighth
    // completes the round of 8 and tames.
    for (int feeding = 2; feeding <= 8; ++feeding) {
        mobs.feed_tame(hound, ann.player(), 8, true, true);
    }
    EXPECT_EQ(hound.health_value(), 20) << "never above the most";
    EXPECT_TRUE(hound.is_tamed());
    EXPECT_EQ(hound.owner_name(), "ann");
    EXPECT_TRUE(hound.value(&MobFields::horny));
    EXPECT_FALSE(hound.own.breed_countdown);
    EXPECT_EQ(std::ranges::count(ann.chat_lines, "hound has been tamed!"), 1);
    EXPECT_EQ(ann->wielded_item().count(), 99 - 10);

    ann.wield("default:dirt");
    ann.hold({.sneak = true});
    EXPECT_FALSE(mobs.feed_tame(hound, ann.player(), 8, true, true));
    EXPECT_THAT(ann.chat_lines, testing::Contains("hound follows:\n- default:apple\n- default:stick"));
}

TEST_F(CaptureTest, ANameTagIsTakenFromTheHandAtSubmission) {
    MobClass& hound = spawn("fold:hound", Value::map({{"owner", "ann"}, {"tamed", true}}));
    ann.wield("mobs:nametag 3");
    EXPECT_TRUE(mobs.feed_tame(hound, ann.player(), 8, false, false));
    EXPECT_THAT(ann.form(), testing::HasSubstr("Enter name:"));

    // Changed to another stack while the form was open: nothing is named, nothing is taken.
    ann.wield("default:dirt 5");
    // The refused form stays pending: the next submission names the hound without another click on
    // it, and only that success ends it.
    ann.submit({{"name", "Rex"}, {"mob_rename", "Rename"}});
    EXPECT_EQ(hound.properties->nametag, "");
    EXPECT_EQ(ann->wielded_item(), ItemStack("default:dirt 5"));

    ann.wield("mobs:nametag 2");
    // Twelve two-byte letters after 41 plain ones: the 64th byte falls inside a letter.
    std::string name(41, 'a');
    for (int letter = 0; letter < 12; ++letter) {
        name += "\xc3\xa9";
    }
    ann.submit({{"name", name}, {"mob_rename", "Rename"}});
    // 41 + 11 * 2 = 63 bytes; the twelfth letter would need bytes 64 and 65, so it is dropped
    // whole.
    EXPECT_EQ(hound.properties->nametag, name.substr(0, 63));
    EXPECT_EQ(ann->wielded_item(), ItemStack("mobs:nametag 1"));

    ann.submit({{"name", "Again"}, {"mob_rename", "Rename"}});
    EXPECT_EQ(ann->wielded_item(), ItemStack("mobs:nametag 1")) << "the form is done with";
}

TEST_F(CaptureTest, ClearMobsTakesEachWildMobOnceAndLeavesTheTamed) {
    // bob stands near the same mobs as ann, so a search around each player would find them twice;
    // the count must still be 2, not 4.
    game.join("bob", Vec3{2, -0.5, -12});
    spawn("fold:hound");
    spawn("fold:ghast", {}, {1, -0.5, -9});
    spawn("fold:hound", Value::map({{"tamed", true}}), {-1, -0.5, -9});
    ann.grant("server");
    ann.say("/clear_mobs");
    EXPECT_THAT(ann.chat_lines, testing::Contains("2 mobs removed."));
    game.step();
    EXPECT_THAT(game.entities("fold:hound"), testing::SizeIs(1));
    EXPECT_THAT(game.entities("fold:ghast"), testing::IsEmpty());
}

TEST_F(CaptureTest, AnOldNameStillRegisteredIsLeftAlone) {
    mobs.alias_mob("fold:ghast", "fold:hound");
    // An alias would send the old name to the hound. As the ghast is still registered, its name
    // must not resolve there, and it spawns as itself.
    EXPECT_NE(game->content.resolve("fold:ghast"), "fold:hound");
    game.spawn("fold:ghast", {0, -0.5, -10});
    EXPECT_THAT(game.entities("fold:ghast"), testing::SizeIs(1));
}

}  // namespace
}  // namespace tessalune::mobs
