/*
 * Exercises the package's registry, in which a dragon is known by its dragon_id and leaves an
 * entry that outlives the loaded object. The usual path is to spawn a dragon, change it, step the
 * game so that the entry catches up, then read the registry, the bond lists or the storage.
 * Unloading, reloading and restarting replace the live objects, so ids are copied first and
 * dragons are looked up or taken from reload again. Later cases turn to chat commands, eggs,
 * biomes, spawn rules and the conversion of old content.
 */
#include "engine/terrain/terrain.h"
#include "mods/ostervane/tests/field.h"

namespace tessalune::ostervane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Throws on a missing entry instead of returning null, so a test stops with the id in the message
// rather than at a null dereference. The result refers to what find points at, so it must not be
// used after the entry is deleted.
const DragonEntry& entry_of(const Ostervane& package, const Dragon& dragon) {
    const DragonEntry* entry = package.registry.find(dragon.dragon_id);
    if (!entry) {
        throw Error("no entry for {}", dragon.dragon_id);
    }
    return *entry;
}

TEST_F(Field, TheEntryFollowsTheDragonAndKeepsItsStateWhenItsLandUnloads) {
    Dragon& dragon = spawn_dragon(100);
    // A copy, since the id is still needed after the land unloads and the reference to the dragon
    // can no longer be used.
    const std::string id = dragon.dragon_id;
    EXPECT_EQ(id.size(), 6U);
    dragon.set_owner("ann");
    dragon.nametag = "Ember";
    dragon.set_position({3, 0, 4});
    // The changes above are made on the live dragon, and the entry is read after a step has given
    // it the chance to follow.
    game.step();
    const DragonEntry& entry = entry_of(package, dragon);
    EXPECT_EQ(entry.owner, "ann");
    EXPECT_EQ(entry.name, "Ember");
    EXPECT_EQ(entry.last_pos, dragon.position());
    EXPECT_EQ(entry.staticdata(), dragon.staticdata()) << "as a rebuild at the last step gives";
    EXPECT_EQ(package.get_dragon_by_id(id), &dragon);

    const std::string last_state = dragon.staticdata();
    // At 2000 nodes the player no longer keeps the dragon's land loaded. From here on everything
    // goes through the id: the lookup of a live dragon gives null while the entry remains.
    ann.move_to({2000, 0, 0});
    game.step(1);
    EXPECT_EQ(package.get_dragon_by_id(id), nullptr);
    // The entry holds its state as text. The parsed result is empty if that text is unreadable, so
    // the assertion has to come before the dereferences.
    const std::optional<Value> kept = deserialize(package.registry.find(id)->staticdata());
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)["perm_data"]["owner"], Value("ann"));
    EXPECT_EQ((*kept)["perm_data"]["dragon_id"], Value(id));
}

TEST_F(Field, TheRegistryBondsAndListsOutliveARestartAndACrash) {
    Dragon& dragon = spawn_dragon(100);
    const std::string id = dragon.dragon_id;
    dragon.set_owner("ann");
    // The bond list is filled when a dragon activates with an owner already set, so the reload
    // must follow set_owner. The old reference is stale afterwards, which is why the id was taken
    // before.
    reload(dragon);
    EXPECT_THAT(package.registry.bonded_dragons["ann"], ElementsAre(id)) << "bonded at activation";
    package.attack_blacklist.insert("bob");

    // Both ways down run over the same world, one after the other, so the second round starts from
    // what the first brought back. Nothing here calls save_storage; what survives was written by
    // the package itself.
    for (const auto restart : {&Harness::restart, &Harness::crash_and_restart}) {
        game.step(6);
        (game.*restart)();
        // A restart builds a new package, so it is fetched again; the fixture's own reference
        // belongs to the world before it.
        Ostervane& again = game.package<Ostervane>();
        ASSERT_TRUE(again.registry.contains(id));
        EXPECT_EQ(again.registry.find(id)->owner, "ann");
        EXPECT_THAT(again.attack_blacklist, ElementsAre("bob"));
        EXPECT_TRUE(again.registry.bonded_dragons.contains("ann"));
    }
}

TEST_F(Field, AFreshWorldStoresEmptyTablesTheSprintKeyOfWhoJoinedAndKeepsAnUnreadableOneAside) {
    package.save_storage();
    // An empty table is stored as a serialized empty map, not as a missing key.
    for (const std::string_view key : {"dragons", "bonded_dragons", "attack_blacklist", "libri_font_size"}) {
        EXPECT_EQ(package.storage.get_string(key), serialize(Value::map())) << key;
    }
    EXPECT_EQ(package.storage.get_string("aux_key_setting"), serialize(Value::map({{"ann", "pov"}})))
        << "each player who has joined has the sprint key change the view";

    package.storage.set_string("dragons", "{not a table");
    package.storage.set_string("attack_blacklist", serialize(Value::map({{"bob", true}})));
    package.read_storage();
    // One unreadable key leaves its own table empty and does not stop the others from being read:
    // bob is still loaded.
    EXPECT_THAT(package.registry.dragons(), IsEmpty());
    EXPECT_THAT(package.attack_blacklist, ElementsAre("bob"));
    EXPECT_EQ(package.storage.get_string("dragons_unreadable"), "{not a table");
    EXPECT_TRUE(game.logged("\"dragons\" cannot be read"));
    package.save_storage();
    // While the registry is empty, a save leaves the unreadable text where it is. Once a dragon
    // exists, as further down, the save replaces it and the copy kept aside is what remains of it.
    EXPECT_EQ(package.storage.get_string("dragons"), "{not a table") << "not overwritten with an empty table";
    package.read_storage();
    EXPECT_FALSE(package.storage.has("dragons_unreadable_2"))
        << "the same text read again is kept aside once";
    package.storage.set_string("dragons", "{another bad one");
    package.read_storage();
    // A different bad text gets the next numbered key, so the first copy is not lost.
    EXPECT_EQ(package.storage.get_string("dragons_unreadable_2"), "{another bad one");
    package.storage.set_string("dragons", "{not a table");
    package.read_storage();

    const Dragon& dragon = spawn_dragon(100);
    package.save_storage();
    EXPECT_THAT(package.storage.get_string("dragons"), testing::HasSubstr(dragon.dragon_id));
    EXPECT_EQ(package.storage.get_string("dragons_unreadable"), "{not a table");
}

TEST_F(Field, AnOutdatedCopyGoesWhereverItStandsAndLeavesTheBondsOfTheCurrentOne) {
    Dragon& first = spawn_dragon(100);
    first.set_owner("ann");
    const std::string id = first.dragon_id;
    game.step();
    // Saved before any summons, so this state carries an older copy number than the one that
    // make_copy gives out below.
    const Value old_state = first.save();
    first.remove();
    game.step();

    // A summons: the current copy is made from the entry, at the player.
    const ObjectRef current = game.spawn(fire_dragon, {5, 0, 5}, *package.registry.make_copy(id));
    ASSERT_TRUE(current);
    // make_copy has raised the number to 1. An object waking with an older state of the same id is
    // outdated from now on.
    EXPECT_EQ(current.as<Dragon>()->copy_number(), 1);
    EXPECT_THAT(package.registry.bonded_dragons["ann"], ElementsAre(id));

    // The old copy wakes where it had moved to before it was saved, queued nowhere.
    EXPECT_FALSE(game.spawn(fire_dragon, {20, 0, 20}, old_state));
    // Both copies share one id, so the removal of the old one must not clear the lookup or the
    // bond that now belong to the current one.
    EXPECT_EQ(package.get_dragon_by_id(id), current.as<Dragon>());
    EXPECT_THAT(package.registry.bonded_dragons["ann"], ElementsAre(id)) << "the live copy keeps its bond";
    EXPECT_EQ(package.registry.find(id)->owner, "ann");

    // The current one stays wherever it wakes, queued spot or not.
    package.registry.find(id)->removal_queue = {{-5, 0, -5}};
    // This state carries number 1, which matches the entry, so it stays even on a spot that was
    // just queued for removal.
    const Value current_state = current.as<Dragon>()->save();
    current.as<Dragon>()->remove();
    game.step();
    EXPECT_TRUE(game.spawn(fire_dragon, {-5, 0, -5}, current_state));
}

TEST_F(Field, ACopyWithoutANumberOnAQueuedSpotRemovesItselfAndTheSpotLeavesTheQueue) {
    Dragon& dragon = spawn_dragon(100);
    const std::string id = dragon.dragon_id;
    // This dragon was never summoned, so its state has no copy number and the queue of spots has
    // to decide.
    const Value state = dragon.save();
    dragon.remove();
    game.step();
    package.registry.find(id)->removal_queue = {{3.2, 0, 3.4}, {9, 0, 9}};

    // Positions are compared after rounding: the queued 3.2, 0, 3.4 and the spawn at 2.8, 0.3, 3.1
    // both become 3, 0, 3.
    EXPECT_FALSE(game.spawn(fire_dragon, {2.8, 0.3, 3.1}, state)) << "rounded, the same spot";
    // The match uses up its spot, while the other one goes on waiting for its copy.
    EXPECT_THAT(package.registry.find(id)->removal_queue, ElementsAre(Vec3{9, 0, 9}));
    EXPECT_TRUE(game.spawn(fire_dragon, {5, 0, 5}, state)) << "one that moved stays";
}

TEST_F(Field, AClearDeletesTheEntriesOfTheDragonsItRemovedButNotOfThoseUnloadedOrInABinder) {
    std::vector<std::string> ids;
    for (const double x : {0.0, 10.0, -10.0}) {
        Dragon& dragon = spawn_dragon(100, {x, 0, 0});
        dragon.set_owner("ann");
        // The reload bonds the dragon to ann and gives back the new object, whose id is the one to
        // keep.
        ids.push_back(reload(dragon).dragon_id);
    }
    const std::string loaded_id = ids[0], held_id = ids[1], far_id = ids[2];
    package.get_dragon_by_id(far_id)->set_position({3000, 0, 0});
    // Moved to x 3000 the dragon unloads. Its entry stays, but the bond list drops from three to
    // two.
    game.step(1);
    ASSERT_EQ(package.get_dragon_by_id(far_id), nullptr);
    ASSERT_EQ(package.registry.bonded_dragons["ann"].size(), 2U) << "the far one left it as it unloaded";
    package.registry.find(held_id)->stored_in_item = true;

    // Two dragons are loaded at this point, and both objects go. The stored_in_item flag is what
    // separates them: the entry without it is deleted, the one with it is kept.
    game->objects.clear();
    EXPECT_FALSE(package.registry.contains(loaded_id));
    EXPECT_TRUE(package.registry.contains(held_id));
    EXPECT_TRUE(package.registry.contains(far_id));
    EXPECT_THAT(package.registry.bonded_dragons["ann"], testing::Not(testing::Contains(loaded_id)));
}

TEST_F(Field, APunchSendsTheOwnersDragonsAndNearWyvernsButNeverAtThemselves) {
    std::vector<Dragon*> dragons;
    for (const double x : {-30.0, 0.0, 30.0}) {
        Dragon& dragon = spawn_dragon(100, {x, 0, 20});
        dragon.set_owner("ann");
        // The pointer is taken from what reload returns; one to the dragon before the reload would
        // dangle.
        dragons.push_back(&reload(dragon));
    }
    Wyvern& near = spawn_wyvern({0, 0, -5});
    Wyvern& far = spawn_wyvern({0, 0, 65});
    near.set_owner("ann");
    far.set_owner("ann");
    Wyvern& near_again = reload(near);
    Wyvern& far_again = reload(far);

    const ObjectRef wild = game.spawn(ice_dragon, {0, 0, -10});
    ann.move_to({0, 0, -14});
    ann.punch(wild);
    for (const Dragon* dragon : dragons) {
        EXPECT_EQ(dragon->target, wild);
    }
    EXPECT_EQ(near_again.target, wild);
    // From the wild dragon at z -10 it is 75 nodes to the wyvern at z 65 and 5 to the one at z -5.
    EXPECT_FALSE(far_again.target) << "75 nodes off";

    game.step(1);
    ann.move_to(dragons[1]->position().offset(0, 0, -4));
    ann.punch(dragons[1]->ref());
    // The punched dragon belongs to ann too, so it is among those called. It keeps its earlier
    // target while the others turn on it.
    EXPECT_EQ(dragons[1]->target, wild) << "never its own target";
    EXPECT_EQ(dragons[0]->target, dragons[1]->ref());
}

TEST_F(Field, ANewOwnerTakesTheDragonOffTheFormerOwnersList) {
    Dragon& dragon = spawn_dragon(100);
    dragon.set_owner("ann");
    Dragon& bonded = reload(dragon);
    const std::string id = bonded.dragon_id;
    ASSERT_THAT(package.registry.bonded_dragons["ann"], ElementsAre(id));
    bonded.set_owner("bob");
    // Checked before a step, so set_owner itself has to take the id off the former list. The
    // entry's owner is read after one.
    EXPECT_THAT(package.registry.bonded_dragons["ann"], IsEmpty());
    game.step();
    EXPECT_EQ(package.registry.find(id)->owner, "bob");
}

TEST_F(Field, ACorpseKeepsItsEntryUpToDateSoNoLivingCopyCanBeMadeOfIt) {
    Dragon& dragon = spawn_dragon(100);
    const std::string id = dragon.dragon_id;
    game.step();
    dragon.set_position({4, 0, 4});
    dragon.hp = 0;
    game.step();
    const DragonEntry& entry = *package.registry.find(id);
    EXPECT_EQ(entry.last_pos, dragon.position());
    // A missing hp counts as 1 here, so an entry without the value fails the check instead of
    // passing for a dead dragon.
    EXPECT_LE((*deserialize(entry.staticdata()))["hp"].number_or(1), 0);
}

TEST_F(Field, TheAdminsCommandsActOnThePointedDragon) {
    ann.grant("ostervane_admin");
    Dragon& dragon = spawn_dragon(100, {0, 0, 10});
    point_at(ann, dragon);
    ann.say("/tamedragon");
    EXPECT_EQ(ann.chat_lines.back(), "Fire Dragon has been tamed!");
    EXPECT_EQ(dragon.owner, "ann");
    ann.say("/tamedragon");
    EXPECT_EQ(ann.chat_lines.back(), "Fire Dragon is already tamed.");
    EXPECT_EQ(ann.particles.back().texture, "pollimar_particle_red.png");

    // Lines are counted because the last line alone could not show that the command stayed silent.
    const std::size_t lines = ann.chat_lines.size();
    ann.say("/set_dragon_owner");
    EXPECT_EQ(ann.chat_lines.size(), lines) << "without a name, nothing";
    ann.say("/set_dragon_owner bob");
    EXPECT_EQ(ann.chat_lines.back(), "Fire Dragon is now owned by bob");
    // The new owner must also reach the remembered value, not just the field on the live object.
    EXPECT_EQ(dragon.recall("owner"), Value("bob"));

    ann.say("/revive_dragon");
    EXPECT_EQ(ann.chat_lines.back(), "You must be pointing at a mob.") << "it lives";
    dragon.hp = 0;
    ann.say("/revive_dragon");
    EXPECT_EQ(ann.chat_lines.back(), "Fire Dragon has been revived!");
    EXPECT_EQ(dragon.hp, 1000);

    // The wall at z 4 stands before the dragon at z 10, so the pointing line meets stone first.
    game.fill({{-3, 0, 4}, {3, 8, 4}}, "default:stone");
    ann.say("/tamedragon");
    EXPECT_EQ(ann.chat_lines.back(), "You must be pointing at a mob.") << "behind a wall";

    ann.say("/dragon_attack_blacklist_add bob");
    EXPECT_EQ(ann.chat_lines.back(), "bob has been added to the Dragon attack blacklist.");
    ann.say("/dragon_attack_blacklist_add bob");
    EXPECT_EQ(ann.chat_lines.back(), "bob is already on the Dragon attack blacklist.");
    ann.say("/dragon_attack_blacklist_remove bob");
    EXPECT_EQ(ann.chat_lines.back(), "bob has been removed from the Dragon attack blacklist.");
    ann.say("/dragon_attack_blacklist_remove bob");
    EXPECT_EQ(ann.chat_lines.back(), "bob isn't on the Dragon attack blacklist.");
}

TEST_F(Field, TheCreativeEggsPlaceDragonsOfTheirAgesAndTheWyvernsRespectsProtection) {
    game.protect({{-8, -1, 0}, {8, 4, 8}}, "bob");
    ann.move_to({0, 0, -2});
    // The spot at z 4 lies inside bob's area, and the dragon egg works there all the same. The
    // wyvern egg at z 6 is inside it too and places nothing.
    ann.place(ItemStack("ostervane:spawn_fire_dragon 2"), {0, 0, 4});
    const std::vector<ObjectRef> fire = game.entities(fire_dragon);
    ASSERT_EQ(fire.size(), 1U) << "placed where ann may not build";
    EXPECT_EQ(fire[0].as<Dragon>()->age, 75);
    EXPECT_EQ(ann.count("ostervane:spawn_fire_dragon"), 1);

    ann.place(ItemStack("ostervane:spawn_ice_dragon"), {4, 0, -6});
    const std::vector<ObjectRef> ice = game.entities(ice_dragon);
    ASSERT_EQ(ice.size(), 1U);
    // The fire egg above gives exactly 75, while this age may fall anywhere from 75 to 100, so its
    // bounds are checked.
    EXPECT_GE(ice[0].as<Dragon>()->age, 75);
    EXPECT_LE(ice[0].as<Dragon>()->age, 100);

    ann.place(ItemStack("ostervane:spawn_jungle_wyvern"), {0, 0, 6});
    EXPECT_TRUE(game.entities(jungle_wyvern).empty());
    EXPECT_EQ(game->content.item("ostervane:spawn_jungle_wyvern").description, "Creative Jungle Wyvern Egg");
}

TEST_F(Field, BiomesAreSortedByHeatAndTheWyvernKeepsToTheRainforest) {
    EXPECT_THAT(package.wyvern_biomes, ElementsAre("rainforest"));
    for (const Biome& biome : game->terrain.biomes()) {
        // The border belongs to the warm side: a heat of 39 is cold, 40 is warm.
        const auto& list = biome.heat_point < 40 ? package.cold_biomes : package.warm_biomes;
        EXPECT_THAT(list, testing::Contains(biome.name));
    }
    EXPECT_THAT(package.cold_biomes, testing::Contains("tundra"));
    EXPECT_THAT(package.warm_biomes, testing::Contains("desert"));
    EXPECT_FALSE(package.framework.spawning.registered_mob_spawns.contains(fire_dragon))
        << "switched off here";
    EXPECT_EQ(package.framework.spawning.registered_mob_spawns.at(std::string(jungle_wyvern)).biomes,
              package.wyvern_biomes);
}

TEST(Spawning, TheDragonsRulesTakeTheSimpleRateOr512AndTheirBiomes) {
    // This needs a world of its own, since the fixture has the dragons' spawn rules switched off.
    // The rate "abc" is not a number, so the chance falls back to 512.
    TestWorld game{{.settings = {"simple_spawn_rate=abc"}}};
    const auto& rules = game.package<pollimar::Pollimar>().spawning.registered_mob_spawns;
    const Ostervane& package = game.package<Ostervane>();
    EXPECT_EQ(rules.at(std::string(fire_dragon)).chance, 512);
    EXPECT_EQ(rules.at(std::string(ice_dragon)).biomes, package.cold_biomes);
    EXPECT_EQ(rules.at(std::string(fire_dragon)).biomes, package.warm_biomes);
    EXPECT_EQ(rules.at(std::string(jungle_wyvern)).chance, 16);
}

TEST_F(Field, OldWorldsLoseTheirRetiredThingsAndKeepTheirEggsAndMarkers) {
    EXPECT_EQ(game->content.resolve("ostervane:egg_fire_dragon_red"), "ostervane:egg_fire_red");
    ItemStack manuscript("ostervane:manuscript 3");
    game->content.resolve_alias(manuscript);
    // Either form counts as gone: an empty stack or one whose name resolved to nothing.
    EXPECT_TRUE(manuscript.empty() || manuscript.name().empty());
    EXPECT_FALSE(game.spawn("ostervane:fire_eyes", {0, 0, 0}));

    TestWorld slow{{.settings = {"pollimar_spawn_interval=100000", "simple_spawning=false"}}};
    slow.join("ann", Vec3{0, 0, -10});
    slow.set_node({0, 0, 0}, "ostervane:spawn_node");
    // The old node keeps its mob under "name", and the conversion moves it to "mob". The second
    // node has no name and must still convert, with an empty mob.
    slow.meta({0, 0, 0}).set_string("name", "ostervane:ice_dragon");
    slow.set_node({2, 0, 0}, "ostervane:spawn_node");
    slow.step(11);
    EXPECT_EQ(slow.node({0, 0, 0}).name(), pollimar::spawn_node);
    EXPECT_EQ(slow.meta({0, 0, 0}).get_string("mob"), "ostervane:ice_dragon");
    EXPECT_EQ(slow.node({2, 0, 0}).name(), pollimar::spawn_node);
    EXPECT_EQ(slow.meta({2, 0, 0}).get_string("mob"), "");
}

}  // namespace
}  // namespace tessalune::ostervane
