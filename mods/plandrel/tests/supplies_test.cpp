/*
 * Checks what the package answers about nodes and containers: which standing node passes for a
 * wanted one, which item a player hands in for a node, and what random filling puts into a chest.
 * The rule tests read tables of a freshly built world that are keyed by content id, so names are
 * turned into ids before a look-up. The filling tests set a fixed row of containers into the
 * world, pass their positions and ids to the filling, and read the inventories back. What a chest
 * gets depends on the random source, so most checks there look at sets of names or compare whole
 * runs instead of expecting exact stacks.
 */
#include <fmt/core.h>

#include "engine/core/translation.h"
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

TEST(AcceptableNodes, FirmGroundForDirtAndAnySurfaceForGrass) {
    PlandrelWorld world;
    const Plandrel& plandrel = world.plandrel();
    // A wanted node without an entry counts as refused, the same as an entry whose set lacks the
    // standing node. The key is the node asked for and the set holds what may stand in its place,
    // so swapping the arguments asks a different question.
    const auto accepts = [&](std::string_view wanted, std::string_view standing) {
        const auto found = plandrel.rules.also_acceptable.find(world.id(wanted));
        return found != plandrel.rules.also_acceptable.end() &&
               found->second.is_ok.contains(world.id(standing));
    };
    struct Case {
        std::string_view wanted, standing;
        bool accepted;
    };
    // Direction matters: sand passes where grass is wanted, but grass does not pass where sand is
    // wanted. Doors a and b pass for each other, while a and c do not in either direction.
    for (const auto& [wanted, standing, accepted] : {
             Case{"default:dirt", "default:stone_with_coal", true},
             // Stone is handed in as itself, so it takes no part.
             Case{"default:dirt", "default:stone", false},
             Case{"default:dirt", "default:sand", false},
             Case{"default:dirt_with_grass", "default:sand", true},
             Case{"default:sand", "default:dirt_with_grass", false},
             Case{"default:dirt_with_grass", "default:dirt", true},
             Case{"default:dirt", "default:dirt_with_grass", true},
             Case{"doors:door_wood_a", "doors:door_wood_b", true},
             Case{"doors:door_wood_b", "doors:door_wood_a", true},
             Case{"doors:door_wood_c", "doors:door_wood_a", false},
             Case{"doors:door_wood_a", "doors:door_wood_c", false},
             Case{"doors:trapdoor_open", "doors:trapdoor", true},
             Case{"doors:trapdoor", "doors:trapdoor_open", true},
             Case{"doors:gate_wood_open", "doors:gate_wood_closed", true},
             Case{"doors:gate_wood_closed", "doors:gate_wood_open", true},
         }) {
        EXPECT_EQ(accepts(wanted, standing), accepted) << wanted << " over " << standing;
    }
}

TEST(AcceptableNodes, NamesThatComeToOneNodeEnterNothing) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    // This has to be a copy, because the calls below work on the same table and a reference would
    // compare it with itself.
    const auto before = plandrel.rules.also_acceptable;
    plandrel.add_also_acceptable("tarrowfold:torch", "default:torch");
    plandrel.add_also_acceptable("default:dirt", "nowhere:dirt");
    plandrel.add_also_acceptable("default:clay", "default:dirt");
    plandrel.add_also_acceptable("default:dirt", "default:dirt");
    // The loop below walks only the old keys, so without the size check a newly added key would go
    // unnoticed.
    EXPECT_EQ(plandrel.rules.also_acceptable.size(), before.size());
    for (const auto& [wanted, acceptable] : before) {
        EXPECT_EQ(plandrel.rules.also_acceptable.at(wanted).is_ok, acceptable.is_ok);
    }
}

struct Bush : Package {
    explicit Bush(const Services& services) : Package(services) {
        content.register_node("bush:berries", {},
                              {.drop = Drop(1, {{{"default:stick"}}, {{"default:apple"}}})});
    }
};

TEST(Supplies, TellWhatAPlayerHandsInForANode) {
    PlandrelWorld world(game_with(package_entry<Bush>("bush")));
    const Plandrel& plandrel = world.plandrel();
    for (const auto& [node, item] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"default:dirt_with_grass", "default:dirt"},
             {"default:stone", "default:stone"},
             {"default:water_source", "bucket:bucket_water"},
             {"farming:wheat_5", "farming:seed_wheat"},
             {"default:grass_3", "default:grass_1"},
             {"doors:door_wood_b", "doors:door_wood"},
             {"doors:hidden", ""},
             {"default:wood", "default:wood"},
             {"nowhere:block", "nowhere:block"},
             // A table of drops is no single name.
             {"bush:berries", "bush:berries"},
         }) {
        EXPECT_EQ(plandrel.supplies.get_what_player_can_provide(node), item) << node;
    }

    // The same rule by content id. Stages of one crop share an item, so wheat_3 and wheat_8 agree,
    // while cotton stays apart from wheat.
    const auto& ids = plandrel.rules.player_can_provide;
    EXPECT_EQ(ids.at(world.id("farming:wheat_3")), ids.at(world.id("farming:wheat_8")));
    EXPECT_EQ(ids.at(world.id("farming:seed_wheat")), "farming:seed_wheat");
    EXPECT_NE(ids.at(world.id("farming:cotton_2")), ids.at(world.id("farming:wheat_2")));
    // Asked by name, the water source gives a bucket of water, yet it has no entry in this table;
    // code that looks up by id must be ready for a missing key.
    EXPECT_FALSE(ids.contains(world.id("default:water_source"))) << "a bucket is no node";
}

/// A village of a few containers, with a chest of each kind.
struct ChestWorld : PlandrelWorld {
    // The base class and the containers member are both initialised before this body runs, so the
    // world exists and the list is complete although it is declared last.
    ChestWorld() {
        for (const auto& [pos, name] : containers) {
            game->world.set_node(pos, name);
        }
    }

    // The index counts from 0 in containers and is not checked. A typ_name overrides the kind:
    // with "cottages:chest_private" the plain chest at index 2 is filled as a private one, though
    // its node stays default:chest.
    ExtraCalls::Chest entry(int index, std::string_view typ_name = {}) const {
        const auto& [pos, name] = containers[index];
        return {pos, id(name), 1, typ_name};
    }
    // Nothing is copied here, so a caller that needs the stacks after the world is gone must copy
    // them, as the seed test does.
    const std::vector<ItemStack>& list(int index, std::string_view name = "main") const {
        return game->world.meta(containers[index].first).inventory.list(name);
    }
    // Names only: counts and duplicates are dropped and empty slots skipped, so an unfilled list
    // gives an empty set.
    std::set<std::string> items(int index, std::string_view name = "main") const {
        std::set<std::string> names;
        for (const ItemStack& stack : list(index, name)) {
            if (!stack.empty()) {
                names.insert(stack.name());
            }
        }
        return names;
    }

    ChestFilling& filling() const { return plandrel().chest_filling; }

    // The tests address these by position, so the order is fixed: 0 and 2 are plain chests, 1 is
    // the bookshelf, whose goods lie in the list "books", 3 is the locked chest and 4 the shelf.
    std::vector<std::pair<Pos, std::string>> containers = {
        {{0, 5, 0}, "default:chest"},        {{1, 5, 0}, "default:bookshelf"}, {{2, 5, 0}, "default:chest"},
        {{3, 5, 0}, "default:chest_locked"}, {{4, 5, 0}, "cottages:shelf"},
    };
};

TEST(ChestFilling, RowsOfThisGameAreKeptAndEachChestDrawsOnItsOwn) {
    ChestWorld world;
    ChestFilling& filling = world.filling();
    const auto& rows = filling.random_chest_content;
    // Gives rows.end() for an item that has no row. Many checks below dereference the result at
    // once, so they need an item that was kept.
    const auto row = [&](std::string_view item) {
        return std::ranges::find_if(rows, [&](const ChestContentRow& kept) { return kept.item == item; });
    };
    EXPECT_EQ(row("default:ladder"), rows.end()) << "the base package has no such node";
    EXPECT_EQ(row("moreores:gold_ingot"), rows.end());
    ASSERT_NE(row("farming:string"), rows.end());
    EXPECT_TRUE(row("default:stick")->types.contains("chest_default"));
    EXPECT_FALSE(row("default:goldblock")->types.contains("chest_default"));
    EXPECT_NE(row("cottages:anvil"), rows.end());
    EXPECT_NE(row("screwdriver:screwdriver"), rows.end());

    // One generator with a fixed seed runs through the fillings of this test. The outcome repeats
    // from run to run, but adding or moving a call changes what the later chests draw.
    Random random(7);
    for (int repeat = 0; repeat < 20; ++repeat) {
        filling.fill_chest_random(world.entry(1), random, "forge");
        filling.fill_chest_random(world.entry(2, "cottages:chest_private"), random, "forge");
    }
    EXPECT_EQ(world.items(1, "books"), (std::set<std::string>{"default:book"}));
    EXPECT_EQ(world.list(1, "books").size(), 16U);
    for (const ItemStack& book : world.list(1, "books")) {
        EXPECT_LE(book.count(), 1);
    }
    for (const std::string& item : world.items(2)) {
        EXPECT_TRUE(row(item)->types.contains("chest_private")) << item;
    }
    EXPECT_FALSE(world.items(2).empty());

    // The swords' odds are (1 - 1) in 200.
    for (int repeat = 0; repeat < 50; ++repeat) {
        filling.fill_chest_random(world.entry(0), random, "guard");
    }
    // (1 - 1) / 200 is 0, so the sword must stay out however many rounds are run.
    EXPECT_FALSE(world.items(0).contains("default:sword_stone"));
    EXPECT_FALSE(world.items(0).empty());
    // An item may come in by the container's kind, here chest_default, or by the building type
    // passed to the filling, here guard.
    for (const std::string& item : world.items(0)) {
        EXPECT_TRUE(row(item)->types.contains("chest_default") || row(item)->types.contains("guard")) << item;
    }

    // A plain chest keeps a household's goods; the forge's anvils and lava stay in the forge.
    for (const std::string_view item : {"cottages:anvil", "bucket:bucket_lava", "default:pick_mese"}) {
        EXPECT_FALSE(row(item)->types.contains("chest_default")) << item;
    }
    for (const std::string_view item : {"default:torch", "default:apple", "default:pick_stone"}) {
        EXPECT_TRUE(row(item)->types.contains("chest_default")) << item;
    }
    std::set<std::string> in_houses;
    std::set<std::string> in_forges;
    // Both chests are default:chest, so only the building type can make the two sets differ.
    // Gathering after each round gives rare items a hundred chances to show.
    for (int repeat = 0; repeat < 100; ++repeat) {
        filling.fill_chest_random(world.entry(0), random, "house");
        in_houses.merge(world.items(0));
        filling.fill_chest_random(world.entry(2), random, "forge");
        in_forges.merge(world.items(2));
    }
    EXPECT_FALSE(in_houses.contains("cottages:anvil"));
    EXPECT_FALSE(in_houses.contains("bucket:bucket_lava"));
    EXPECT_TRUE(in_houses.contains("default:torch"));
    // Without this check the missing anvil in houses would prove little, as it would also be
    // missing if no chest ever received one.
    EXPECT_TRUE(in_forges.contains("cottages:anvil"));
}

TEST(ChestFilling, AFilledBookshelfTellsWhatItHolds) {
    ChestWorld world;
    Random random(7);
    world.filling().fill_chest_random(world.entry(1), random, "library");
    int books = 0;
    for (const ItemStack& book : world.list(1, "books")) {
        books += book.count();
    }
    // An empty shelf would let the checks below pass without showing anything about a filled one.
    ASSERT_GT(books, 0);
    const NodeMeta& shelf = world.game->world.meta(world.containers[1].first);
    EXPECT_EQ(plain_text(shelf.get_string("infotext")),
              fmt::format("Bookshelf (0 written, {} empty books)", books));
    // Each empty slot of the form shows the picture of a book's place; a filled one shows its book.
    const std::string form = shelf.get_string("formspec");
    int pictures = 0;
    for (auto at = form.find("default_bookshelf_slot.png"); at != std::string::npos;
         at = form.find("default_bookshelf_slot.png", at + 1)) {
        ++pictures;
    }
    // A slot holds at most one book, so books and empty slots add up to 16: with 5 books the form
    // shows 11 pictures.
    EXPECT_EQ(pictures, 16 - books);
}

TEST(ChestFilling, AContainerWithoutAKindOrARowStaysEmpty) {
    ChestWorld world;
    ChestFilling& filling = world.filling();
    Random random(3);
    // Repeated so that the empty list means nothing can be drawn, and not that one round was
    // unlucky.
    for (int repeat = 0; repeat < 20; ++repeat) {
        filling.fill_chest_random(world.entry(3), random, "unkown");
    }
    EXPECT_TRUE(world.items(3).empty());
    filling.fill_chest_random(world.entry(3), random, std::nullopt);
    EXPECT_TRUE(world.items(3).empty());
    // Where no land is there is nothing to fill, and the others are still filled.
    const ExtraCalls::Chest nowhere = {{0, 5000, 0}, world.id("default:chest"), 1, {}};
    // The place without land comes first, so a filling that stopped there would leave the shelf
    // empty and fail the next check.
    filling.fill_chests({nowhere, world.entry(4)}, &random, "hut");
    EXPECT_FALSE(world.items(4).empty());
}

TEST(ChestFilling, TheSameSeedFillsTheSameChestsAlike) {
    const auto fill = [](std::optional<std::string_view> type) {
        ChestWorld world;
        std::vector<ExtraCalls::Chest> chests;
        chests.reserve(world.containers.size());
        for (int index = 0; index < static_cast<int>(world.containers.size()); ++index) {
            chests.push_back(world.entry(index));
        }
        // No generator is passed, so the filling has to find its own seed. The two lumberjack runs
        // use separate worlds and agree only if that seed comes from data that repeats.
        world.filling().fill_chests(chests, nullptr, type);
        std::vector<std::vector<ItemStack>> lists;
        lists.reserve(world.containers.size());
        for (int index = 0; index < static_cast<int>(world.containers.size()); ++index) {
            lists.push_back(world.list(index, index == 1 ? "books" : "main"));
        }
        return lists;
    };
    EXPECT_EQ(fill("lumberjack"), fill("lumberjack"));
    EXPECT_NE(fill("lumberjack"), fill("church"));

    ChestWorld world;
    // An empty list without a generator is accepted, and the chest standing in the world stays
    // empty.
    world.filling().fill_chests({}, nullptr, "hut");
    EXPECT_TRUE(world.items(0).empty());
}

}  // namespace
}  // namespace tessalune::plandrel
