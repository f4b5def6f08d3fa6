// A new player's road to a dragon of their own, on generated land with every package, through the same
// actions as a networked player's and with nothing but what the game gives: iron dug and smelted for swords
// and a pickaxe; the land explored for dragons' nests, each robbed of its hoard and bone piles and its
// dragon slain, until one leaves an egg; the egg hatched on a nest of nine bone piles in the flame or the
// ice that it needs; the hatchling named, and kept in a binder that lets it age while the server is shut
// down for a day; and then, grown, ridden, and all of it still there after a restart.
//
// The server's owner has turned damage to players off with `enable_damage=false`, so that the player lives
// through fights with grown dragons; makes nests sixteen times as common as they come by default with
// `nest_spawn_rate=4`, so that a player finds several within a few hundred nodes; and keeps the clock still
// with `time_speed=0`.

#include "mods/ostervane/dragon.h"
#include "tools/testing/first_tools.h"

namespace tessalune {
namespace {

using ostervane::Dragon;

const std::string stick = "default:stick", cobble = "default:cobble", coal = "default:coal_lump";
const std::string iron = "default:iron_lump", steel = "default:steel_ingot", flint = "default:flint";
const std::string bone = "ostervane:dragon_bone", binder = "ostervane:dragonbinder";
const std::string sword = "default:sword_steel", pick = "default:pick_steel";

/// What a nest of each kind holds, what its dragon's egg hatches in, and how a binder is made of its hoard.
struct NestKind {
    std::string dragon, egg, bone_pile, hoard;
    /// In the binder's recipe, with the dragon's bones.
    int hoard_needed;
    std::vector<RecipeRow> binder_recipe;
};
const std::vector<NestKind> nest_kinds = {
    {"ostervane:fire_dragon",
     "ostervane:egg_fire_",
     "ostervane:bone_pile_scorched",
     "default:goldblock",
     2,
     {{"", "", "default:goldblock"}, {"", bone, "default:goldblock"}, {bone, bone, ""}}},
    {"ostervane:ice_dragon",
     "ostervane:egg_ice_",
     "ostervane:bone_pile_frozen",
     "default:steelblock",
     1,
     {{"", "", bone}, {"", bone, bone}, {"default:steelblock", bone, ""}}},
};

/// Land with dragons' nests a few hundred nodes from the start.
constexpr std::uint64_t land_seed = 13;
/// How far the player goes looking for a nest, in chunks from the start's.
constexpr int search_rings = 8;
/// Steel for the pickaxe, the flint and steel, and the swords that wear out on a grown dragon.
constexpr int ingots = 36;
/// A dragon kept in a binder that lets it age grows an age step for every so many seconds it spends there.
constexpr std::int64_t stored_seconds_per_age_step = 2400;
/// From when the owner may ride it.
constexpr int riding_age = 35;

class DragonJourney : public testing::Test {
protected:
    /// Stands above and beside the node, and digs it with what is in hand.
    bool dig_from_above(Pos pos) {
        ada.move_to(Vec3(pos) + Vec3{0, 1, 1});
        return ada.dig(pos).has_value();
    }
    bool is_walkable(Pos pos) { return game->content.node(game.node(pos).name()).walkable; }

    std::vector<Dragon*> dragons() const {
        std::vector<Dragon*> found;
        for (const std::string_view kind : {"ostervane:fire_dragon", "ostervane:ice_dragon"}) {
            for (const ObjectRef& one : game.entities(kind)) {
                if (auto* dragon = one.as<Dragon>()) {
                    found.push_back(dragon);
                }
            }
        }
        return found;
    }
    Dragon* dragon_by_id(const std::string& id) const {
        for (Dragon* dragon : dragons()) {
            if (dragon->dragon_id == id) {
                return dragon;
            }
        }
        return nullptr;
    }
    /// The name of the first item in "main" whose name begins so, or "".
    std::string item_like(std::string_view prefix) const {
        for (const ItemStack& stack : ada->inventory.list("main")) {
            if (stack.name().starts_with(prefix)) {
                return stack.name();
            }
        }
        return "";
    }
    std::string open_form() const {
        const auto& open = *ada->open_form();
        return open ? open->name : "";
    }
    /// A tool made anew when the last one has worn out.
    void hold_a(const std::string& tool, const std::vector<RecipeRow>& recipe) {
        if (ada.count(tool) == 0) {
            ASSERT_EQ(ada.craft(recipe), tool);
        }
        ASSERT_TRUE(ada.take_in_hand(tool));
    }
    void hold_a_sword() { ASSERT_NO_FATAL_FAILURE(hold_a(sword, {{steel}, {steel}, {stick}})); }

    // The journey, one stage after another.

    void fell_trees_and_make_tools() {
        const Area around{arrival - Pos{64, 16, 64}, arrival + Pos{64, 32, 64}};
        ASSERT_NO_FATAL_FAILURE(make_first_tools(game, ada, around, Vec3(arrival), 16, tree));
    }

    void mine_and_smelt_iron() {
        // Stone from below the stump for a stone pickaxe and a furnace; then coal and iron deep down,
        // smelted at the foot of the shaft.
        ASSERT_NO_FATAL_FAILURE(dig_stone_below(game, ada, tree, 15));
        const std::vector<RecipeRow> stone_pick = {
            {cobble, cobble, cobble}, {"", stick, ""}, {"", stick, ""}};
        const Pos deep = {tree.x, -150, tree.z};
        const Area mine_area = Area::around(deep, 32);
        game->world.generate_area(mine_area);
        for (const auto& [ore, lump, wanted] : {std::tuple{"default:stone_with_iron", iron, ingots},
                                                std::tuple{"default:stone_with_coal", coal, ingots / 2}}) {
            std::vector<Pos> found = game->world.find_nodes_in_area(mine_area, ore);
            std::ranges::sort(found, {}, [&](Pos one) { return distance(one, deep); });
            for (auto next = found.begin(); ada.count(lump) < wanted; ++next) {
                ASSERT_NE(next, found.end()) << "too little " << lump;
                ASSERT_NO_FATAL_FAILURE(hold_a("default:pick_stone", stone_pick));
                ASSERT_TRUE(mine(ada, *next));
            }
        }
        // The furnace, on the floor of a hollow dug for it.
        Pos floor = deep;
        while (!game.node(floor).is_air() || !is_walkable(floor.below())) {
            floor = floor.above();
        }
        ASSERT_GE(ada.count(cobble), 8);
        EXPECT_EQ(ada.craft({{cobble, cobble, cobble}, {cobble, "", cobble}, {cobble, cobble, cobble}}),
                  "default:furnace");
        ada.move_to(Vec3(floor) + Vec3{1, 0.5, 0});
        ASSERT_TRUE(ada.take_in_hand("default:furnace"));
        ada.click(floor.below());
        ASSERT_EQ(game.node(floor).name(), "default:furnace");
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of(iron)), node_slot(floor, "src", 0)), ingots);
        EXPECT_EQ(ada.transfer(own_slot("main", ada.slot_of(coal)), node_slot(floor, "fuel", 0)), ingots / 2);
        ASSERT_TRUE(game.step_until(
            [&] { return game.meta(floor).inventory.stack("dst", 0).count() == ingots; }, ingots * 15));
        EXPECT_EQ(ada.transfer(node_slot(floor, "dst", 0), own_slot("main", ada.slot_of(""))), ingots);
        ASSERT_EQ(ada.craft({{steel, steel, steel}, {"", stick, ""}, {"", stick, ""}}), pick);
    }

    /// The land explored so far: rings of chunks about the start's, two chunks high.
    Area explored() const {
        const Pos start = arrival.with_y(0);
        const Pos reach = Pos{1, 0, 1} * (rings_explored * chunk_size) + Pos{0, 2 * chunk_size, 0};
        return {start - reach, start + reach};
    }
    /// The markers of the dragons' nests in it that the player has not been to.
    std::vector<Pos> nests_not_visited() {
        std::vector<Pos> found = game->world.find_nodes_in_area(explored(), "pollimar:spawn_node");
        std::erase_if(found, [&](Pos marker) { return !kind_of_nest(marker) || was_visited(marker); });
        return found;
    }
    bool was_visited(Pos nest_pos) const { return std::ranges::find(visited, nest_pos) != visited.end(); }
    const NestKind* kind_of_nest(Pos marker) {
        const std::string dragon = game.meta(marker).get_string("mob");
        const auto kind = std::ranges::find(nest_kinds, dragon, &NestKind::dragon);
        return kind == nest_kinds.end() ? nullptr : &*kind;
    }

    void find_a_nest() {
        // First a nest near the last one, whose dragon has come already while the player was there.
        for (Dragon* dragon : dragons()) {
            if (dragon->owner.empty() && dragon->nest_pos && !was_visited(dragon->nest_pos->rounded())) {
                nest = dragon->nest_pos->rounded();
                kind = &*std::ranges::find(nest_kinds, dragon->entity_name(), &NestKind::dragon);
                visited.push_back(*nest);
                ada.move_to(Vec3(*nest) + Vec3{0, 1, 0});
                return;
            }
        }
        // Else the land about the start, explored a chunk at a time outward ring by ring, until a nest shows:
        // its marker, from which its dragon comes once a player is near.
        const Pos start = arrival.with_y(0);
        std::vector<Pos> found = nests_not_visited();
        for (; found.empty() && rings_explored <= search_rings; ++rings_explored) {
            const int ring = rings_explored;
            for (int x = -ring; x <= ring; ++x) {
                for (int z = -ring; z <= ring; ++z) {
                    if (std::max(std::abs(x), std::abs(z)) == ring) {
                        const Pos at = start + Pos{x, 0, z} * chunk_size;
                        game->world.generate_area({at, at + Pos{0, chunk_size, 0}});
                    }
                }
            }
            // The markers come a moment after the land.
            game.step(0.5);
            found = nests_not_visited();
        }
        // With a grown dragon's egg one time in six, a change to the game that moves its draws may leave
        // every nest within reach without one: this land, or its bound, must then be chosen anew.
        ASSERT_FALSE(found.empty()) << "no more dragon's nests within " << search_rings
                                    << " chunks, and no egg";
        nest = found.front();
        kind = kind_of_nest(*nest);
        visited.push_back(*nest);
        ada.move_to(Vec3(*nest) + Vec3{0, 1, 0});
    }

    void take_the_nests_hoard() {
        // Before its dragon comes: blocks of its hoard and bone piles from the nest's floor.
        const Area hollow = Area::around(*nest, 20);
        ASSERT_TRUE(ada.take_in_hand(pick));
        for (const std::string& taken : {kind->hoard, kind->bone_pile}) {
            const int wanted = taken == kind->hoard ? kind->hoard_needed : 9;
            for (const Pos block : game->world.find_nodes_in_area(hollow, taken)) {
                if (ada.count(taken) < wanted) {
                    ASSERT_TRUE(dig_from_above(block)) << taken;
                }
            }
        }
    }

    void slay_the_nests_dragon() {
        // Its dragon comes to the nest. Grown, it takes half of every blow, and fights back.
        ada.move_to(Vec3(*nest) + Vec3{0, 1, 0});
        Dragon* wild = nullptr;
        ASSERT_TRUE(game.step_until(
            [&] {
                for (Dragon* dragon : dragons()) {
                    wild = dragon->nest_pos && dragon->nest_pos->rounded() == *nest ? dragon : wild;
                }
                return wild != nullptr;
            },
            30))
            << "no dragon comes to the nest";
        EXPECT_TRUE(wild->owner.empty());
        EXPECT_EQ(wild->age, 100);
        const ObjectRef prey = wild->ref();
        for (int blows = 0; prey && prey.as<Dragon>()->hp > 0; ++blows) {
            ASSERT_LT(blows, 1000) << "the dragon outlives a thousand blows";
            ASSERT_NO_FATAL_FAILURE(hold_a_sword());
            ada.move_to(prey->position() + Vec3{0, 0, 2});
            ada.punch(prey);
            game.step(0.8);
        }
        ASSERT_TRUE(prey) << "the fallen dragon is gone";
        // Its remains, handed out bit by bit at each right click, and gathered from the ground.
        ASSERT_TRUE(ada.take_in_hand(""));
        for (int clicks = 0; prey; ++clicks) {
            ASSERT_LT(clicks, 100);
            ada.move_to(prey->position() + Vec3{0, 0, 2});
            ada.click(prey);
            game.step(1);
            ada.pick_up(12);
        }
        game.step(2);
        ada.pick_up(16);
        egg = item_like(kind->egg);
    }

    void make_a_binder() {
        // Of the hoard of the nest whose dragon left the egg.
        ASSERT_GE(ada.count(kind->hoard), kind->hoard_needed) << "no " << kind->hoard << " in the nest";
        ASSERT_EQ(ada.craft(kind->binder_recipe), binder);
    }

    void hatch_the_egg() {
        // A nest of its own: the nine bone piles laid on level ground by the slain dragon's nest, and the egg
        // on the middle one, where it wakes.
        const auto is_level = [&](Pos middle) {
            for (int x = -1; x <= 1; ++x) {
                for (int z = -1; z <= 1; ++z) {
                    const Pos spot = middle + Pos{x, 0, z};
                    if (!is_walkable(spot.below()) || !game.node(spot).is_air() ||
                        !game.node(spot.above()).is_air()) {
                        return false;
                    }
                }
            }
            return true;
        };
        // The fight may have led the player far enough away for the nest's land to be unloaded: walk back.
        const Area by_the_nest{*nest - Pos{32, 12, 32}, *nest + Pos{32, 12, 32}};
        ada.move_to(Vec3(*nest) + Vec3{0, 1, 0});
        game->world.generate_area(by_the_nest);
        std::vector<Pos> floor = game->world.find_nodes_in_area(by_the_nest, "air");
        std::erase_if(floor, [&](Pos spot) { return !is_level(spot); });
        ASSERT_FALSE(floor.empty()) << "no level ground by the nest";
        const Pos middle_pile = std::ranges::min(floor, {}, [&](Pos spot) { return distance(spot, *nest); });
        const Pos middle = middle_pile.above();
        const Vec3 keeper = Vec3(middle_pile) + Vec3{0, 3, 0};
        ada.move_to(keeper);
        ASSERT_GE(ada.count(kind->bone_pile), 9);
        ASSERT_TRUE(ada.take_in_hand(kind->bone_pile));
        for (int x = -1; x <= 1; ++x) {
            for (int z = -1; z <= 1; ++z) {
                ada.click(middle_pile + Pos{x, -1, z});
                ASSERT_TRUE(game.node(middle_pile + Pos{x, 0, z}).is(kind->bone_pile));
            }
        }
        ASSERT_TRUE(ada.take_in_hand(egg));
        ada.click(middle_pile);
        ASSERT_EQ(game.node(middle).name(), egg);
        const std::string creature = kind->egg + "dragon_" + egg.substr(kind->egg.size());
        ASSERT_TRUE(game.step_until([&] { return !game.entities(creature).empty(); }, 7))
            << "the egg does not wake on its nest";

        if (kind->dragon == "ostervane:fire_dragon") {
            // A flame at its feet, struck with flint from gravel dug up and laid down again until it gives
            // some.
            const std::optional<Pos> gravel = game->world.find_node_near(*nest, 64, "default:gravel");
            ASSERT_TRUE(gravel) << "no gravel near the nest";
            for (int digs = 0; ada.count(flint) == 0; ++digs) {
                ASSERT_LT(digs, 200);
                ASSERT_TRUE(ada.take_in_hand(""));
                ASSERT_TRUE(dig_from_above(*gravel));
                if (ada.count("default:gravel") > 0) {
                    ASSERT_TRUE(ada.take_in_hand("default:gravel"));
                    ada.click(gravel->below());
                }
            }
            ASSERT_EQ(ada.craft({{flint, steel}}), "fire:flint_and_steel");
            ada.move_to(keeper);
            ASSERT_TRUE(ada.take_in_hand("fire:flint_and_steel"));
            ada.punch(middle_pile);
            ASSERT_GT(game.node(middle).group("fire"), 0) << game.node(middle).name();
        } else {
            // Water poured over it from a bucket, which it freezes about itself.
            ASSERT_EQ(ada.craft({{steel, "", steel}, {"", steel, ""}}), "bucket:bucket_empty");
            std::vector<Pos> sources;
            for (const char* source : {"default:water_source", "default:river_water_source"}) {
                for (const Pos found : game->world.find_nodes_in_area(explored(), source)) {
                    if (game.node(found.above()).is_air()) {
                        sources.push_back(found);
                    }
                }
            }
            ASSERT_FALSE(sources.empty()) << "no water in the land explored";
            const Pos water = std::ranges::min(sources, {}, [&](Pos one) { return distance(one, *nest); });
            ada.move_to(Vec3(water) + Vec3{0, 1, 1});
            ASSERT_TRUE(ada.take_in_hand("bucket:bucket_empty"));
            ada.punch(water);
            // Of the sea or of a river, as the nearest water is.
            const std::string filled =
                ada.count("bucket:bucket_water") > 0 ? "bucket:bucket_water" : "bucket:bucket_river_water";
            ASSERT_EQ(ada.count(filled), 1);
            ada.move_to(keeper);
            ASSERT_TRUE(ada.take_in_hand(filled));
            ada.click(middle_pile);
            game.step();
            ASSERT_EQ(game.node(middle).name(), "default:ice");
        }
        // The keeper stays beside it.
        Dragon* hatchling = nullptr;
        ASSERT_TRUE(game.step_until(
            [&] {
                for (Dragon* dragon : dragons()) {
                    hatchling = dragon->age < riding_age ? dragon : hatchling;
                }
                return hatchling != nullptr;
            },
            1100))
            << "the egg does not hatch";
        EXPECT_EQ(hatchling->owner, "Ada");
        EXPECT_EQ(hatchling->age, 1);
        EXPECT_TRUE(game.entities(creature).empty());
        dragon_id = hatchling->dragon_id;
        color = hatchling->color;
    }

    void name_and_bind_it() {
        Dragon* hatchling = dragon_by_id(dragon_id);
        ASSERT_TRUE(hatchling);
        // Its owner names it through its form, opened with a click while sneaking.
        ASSERT_TRUE(ada.take_in_hand(""));
        ada.move_to(hatchling->position() + Vec3{0, 0, 1.5});
        ada.hold({.sneak = true});
        ada.click(hatchling->ref());
        ASSERT_EQ(open_form(), "ostervane:dragon_forms");
        ada.submit({{"btn_dragon_name", "Set Name"}});
        ASSERT_EQ(open_form(), "ostervane:set_name");
        ada.submit({{"name", "Wren"}, {"quit", "true"}});
        EXPECT_EQ(hatchling->nametag, "Wren");

        // The binder, set to let it age while stored, takes it in.
        ASSERT_TRUE(ada.take_in_hand(binder));
        ada.secondary_use();
        ASSERT_FALSE(ada.chat_lines.empty());
        EXPECT_EQ(ada.chat_lines.back(), "Your Dragon will age while stored.");
        ada.hold({});
        ada.click(hatchling->ref());
        game.step();
        EXPECT_FALSE(dragon_by_id(dragon_id)) << "the binder did not take it";
        const ItemStack& held = ada->wielded_item();
        ASSERT_EQ(held.name(), binder);
        EXPECT_EQ(held.meta.get_string("dragon_id"), dragon_id);
        EXPECT_FALSE(held.meta.get_string("staticdata").empty());
    }

    void release_it_grown_after_a_day_away() {
        // The server is shut down for as long as the hatchling takes to grow to riding age in the binder.
        const int steps = riding_age - 1;
        game.restart_after(steps * stored_seconds_per_age_step + 60);
        SimulatedPlayer& back = game.join("Ada");
        ASSERT_TRUE(back.take_in_hand(binder));
        Pos ground = back->position().rounded();
        while (!is_walkable(ground)) {
            ground = ground.below();
        }
        back.click(ground);
        Dragon* grown = nullptr;
        ASSERT_TRUE(game.step_until(
            [&] { return (grown = dragon_by_id(dragon_id)) != nullptr && grown->age >= riding_age; }, 60))
            << "it comes out no older";
        EXPECT_EQ(grown->owner, "Ada");
        EXPECT_EQ(grown->nametag, "Wren");
        EXPECT_EQ(grown->color, color);

        // Old enough to carry its owner.
        ASSERT_TRUE(back.take_in_hand(""));
        back.move_to(grown->position() + Vec3{0, 0, 3});
        back.click(grown->ref());
        EXPECT_EQ(grown->rider, back->ref());
        EXPECT_EQ(back->parent(), grown->ref());
        age = grown->age;
        game.step(2);
    }

    void find_it_all_after_a_restart() {
        game.restart();
        SimulatedPlayer& back = game.join("Ada");
        ASSERT_EQ(back.count(binder), 1);
        const ItemStack& kept_binder = back->inventory.list("main").at(back.slot_of(binder));
        EXPECT_EQ(kept_binder.meta.get_string("dragon_id"), dragon_id) << "the binder forgot its dragon";
        EXPECT_TRUE(kept_binder.meta.get_string("staticdata").empty());
        Dragon* kept = nullptr;
        ASSERT_TRUE(game.step_until([&] { return (kept = dragon_by_id(dragon_id)) != nullptr; }, 5))
            << "the dragon is gone";
        EXPECT_EQ(kept->owner, "Ada");
        EXPECT_EQ(kept->nametag, "Wren");
        EXPECT_GE(kept->age, age);
        EXPECT_EQ(kept->color, color);
    }

    TestWorld game{{.settings = {"time_speed=0", "enable_damage=false", "nest_spawn_rate=4"},
                    .terrain = "v7",
                    .seed = land_seed}};
    SimulatedPlayer& ada = game.join("Ada");
    const Pos arrival = ada->position().rounded();

    // What one stage leaves for the next.
    Pos tree;
    int rings_explored = 0;
    std::vector<Pos> visited;
    const NestKind* kind = nullptr;
    /// The one being visited.
    std::optional<Pos> nest;
    std::string egg;
    std::string dragon_id, color;
    int age = 0;
};

TEST_F(DragonJourney, FromANestToARiddenDragonThroughARestart) {
    ASSERT_NO_FATAL_FAILURE(fell_trees_and_make_tools());
    ASSERT_NO_FATAL_FAILURE(mine_and_smelt_iron());
    // A grown wild dragon leaves an egg one time in six; without one, the player goes on to the next nest.
    while (egg.empty()) {
        ASSERT_NO_FATAL_FAILURE(find_a_nest());
        ASSERT_NO_FATAL_FAILURE(take_the_nests_hoard());
        ASSERT_NO_FATAL_FAILURE(slay_the_nests_dragon());
    }
    ASSERT_NO_FATAL_FAILURE(make_a_binder());
    ASSERT_NO_FATAL_FAILURE(hatch_the_egg());
    ASSERT_NO_FATAL_FAILURE(name_and_bind_it());
    ASSERT_NO_FATAL_FAILURE(release_it_grown_after_a_day_away());
    find_it_all_after_a_restart();
}

}  // namespace
}  // namespace tessalune
