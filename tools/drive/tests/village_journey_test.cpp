// A new player's road into a village, on generated land with every package, through the same actions as a
// networked player's and with nothing but what the game gives: the village where new players start, found
// again in the list of villages near them; iron dug deep down to pay a villager who sells; a villager won
// over by talk and gifts of what it hints it would like; and all of it still there after a restart.
//
// The clock stands still at the first day's early afternoon, the villagers' working hours, as a server's
// owner may keep it with `time_speed=0`: by night they lie in their beds and heed nobody.

#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/first_tools.h"

namespace tessalune {
namespace {

using keldrin::Villager;

const std::string stick = "default:stick", cobble = "default:cobble";
const std::string iron = "default:iron_lump";

/// Land whose village nearest the origin is a large one of many traders, among pines and acacias.
constexpr std::uint64_t land_seed = 10;

/// The dearest offer that a villager of this village makes costs so many iron lumps: six cotton seeds.
constexpr int dearest_offer = 18;

class VillageJourney : public testing::Test {
protected:
    std::vector<Villager*> villagers() const {
        std::vector<Villager*> found;
        for (const ObjectRef& one : game.entities("tarrowfold_npc:npc")) {
            if (auto* villager = one.as<Villager>()) {
                found.push_back(villager);
            }
        }
        return found;
    }
    Villager* villager_by_id(const std::string& id) const {
        for (Villager* villager : villagers()) {
            if (villager->record.npc_id == id) {
                return villager;
            }
        }
        return nullptr;
    }
    /// How many of the item the villager's own inventory holds.
    static int held(const keldrin::VillagerRecord& record, std::string_view item) {
        int count = 0;
        for (const std::string& slot : record.inventory) {
            count += keldrin::get_item_name(slot) == item ? keldrin::get_item_count(slot) : 0;
        }
        return count;
    }
    std::string open_form() const {
        const auto& open = *ada->open_form();
        return open ? open->name : "";
    }
    /// Walks up to the villager, wherever its day has taken it, and right-clicks it.
    void click(Villager& villager) {
        ada.move_to(villager.position() + Vec3{0, 0, 1.2});
        ada.click(villager.ref());
    }
    /// Lets whatever form is open go.
    void close_form() {
        if (!open_form().empty()) {
            ada.submit({{"quit", "true"}});
        }
    }
    const keldrin::Relationship* friendship(const Villager& villager) const {
        for (const keldrin::Relationship& entry : villager.record.relationships) {
            if (entry.name == "Ada") {
                return &entry;
            }
        }
        return nullptr;
    }

    // The journey, one stage after another.

    void find_the_village() {
        // The new player arrives on the main road of the village nearest the world's middle, and the list of
        // villages near them names it, at a distance of next to nothing.
        auto& villages = game.package<tarrowfold::Tarrowfold>();
        const village_records::VillageRecord* nearest = nullptr;
        for (const auto& [id, village] : villages.all_villages) {
            if (!nearest || distance(Vec3(Pos{village.vx, 0, village.vz}), arrival.with_y(0)) <
                                distance(Vec3(Pos{nearest->vx, 0, nearest->vz}), arrival.with_y(0))) {
                nearest = &village;
            }
        }
        ASSERT_TRUE(nearest) << "no village";
        ASSERT_FALSE(nearest->is_single_house);
        ada.say("/villages");
        ASSERT_EQ(open_form(), "tarrowfold:formspec_list_villages");
        EXPECT_NE(ada.form().find(nearest->name), std::string::npos) << ada.form();
        close_form();
        village = Vec3(Pos{nearest->vx, nearest->vh + 1, nearest->vz});
        EXPECT_LT(distance(arrival, village), 8);
        // Its people come as the player walks among its houses.
        ASSERT_TRUE(game.step_until([&] { return villagers().size() >= 10; }, 120));
    }

    void fell_trees_and_make_tools() {
        // The pines and acacias about the village, felled for planks.
        const Area around{village.rounded() - Pos{80, 20, 80}, village.rounded() + Pos{80, 30, 80}};
        ASSERT_NO_FATAL_FAILURE(make_first_tools(game, ada, around, village, 8, tree));
    }

    void mine_iron() {
        // Stone from below a stump for a stone pickaxe, then iron deep down, mined a lump at a time until
        // there is enough to pay the dearest offer that a villager makes: the villagers' cheapest money.
        ASSERT_NO_FATAL_FAILURE(dig_stone_below(game, ada, tree, 6));
        const Pos deep = {tree.x, -150, tree.z};
        game->world.generate_area(Area::around(deep, 32));
        std::vector<Pos> ores =
            game->world.find_nodes_in_area(Area::around(deep, 32), "default:stone_with_iron");
        std::ranges::sort(ores, {}, [&](Pos ore) { return distance(ore, deep); });
        for (auto ore = ores.begin(); ada.count(iron) < dearest_offer; ++ore) {
            ASSERT_NE(ore, ores.end()) << "too little iron";
            // A worn-out pickaxe is made anew.
            if (ada.count("default:pick_stone") == 0) {
                ASSERT_EQ(ada.craft({{cobble, cobble, cobble}, {"", stick, ""}, {"", stick, ""}}),
                          "default:pick_stone");
            }
            ASSERT_TRUE(ada.take_in_hand("default:pick_stone"));
            ASSERT_TRUE(mine(ada, *ore));
        }
        ada.move_to(village);
    }

    void buy_from_a_trader() {
        // A villager who deals casually sells some of what it keeps, the farmers their cotton seed: talked to
        // now and then it offers it, and the player buys through its form.
        Villager* seller = nullptr;
        for (Villager* villager : villagers()) {
            const keldrin::TraderData& trader = villager->record.trader_data;
            if (!seller && trader.trader_status == "casual" && !trader.sell_offers.empty()) {
                seller = villager;
            }
        }
        ASSERT_TRUE(seller) << "nobody sells";
        const ObjectRef kept = seller->ref();
        ASSERT_TRUE(ada.take_in_hand(""));
        for (int talks = 0; open_form() != "keldrin:trade_offer"; ++talks) {
            ASSERT_LT(talks, 100) << "the seller offers nothing";
            ASSERT_TRUE(kept);
            close_form();
            click(*seller);
            if (open_form() == "keldrin:options" && !ada.chat_lines.empty() &&
                ada.chat_lines.back().ends_with("I have some items to sell, are you interested?")) {
                ada.submit({{"opt1", "Buy"}, {"quit", "true"}});
            } else {
                game.step(1);
            }
        }
        ASSERT_EQ(seller->record.trader_data.sell_offers.size(), 1u);
        const keldrin::TradeOffer offer = seller->record.trader_data.sell_offers.front();
        bought = ItemStack(offer.item);
        const ItemStack price(offer.price.front());
        ASSERT_EQ(price.name(), iron);
        const int purse = ada.count(iron);
        ASSERT_GE(purse, price.count());
        ada.submit({{"yes_option", "Buy"}, {"quit", "true"}});
        EXPECT_EQ(ada.chat_lines.back(), seller->record.npc_name + ": Thank you!");
        EXPECT_EQ(ada.count(bought.name()), bought.count());
        EXPECT_EQ(ada.count(iron), purse - price.count());
        seller_id = seller->record.npc_id;
        seller_pos = seller->position();
        seller_purse = held(seller->record, iron);
    }

    void befriend_a_villager() {
        // A villager who takes gifts and hints that it would like what the land about gives: wheat seed from
        // the ripe wheat of the village's fields, or a flower. A talk to begin with, then a gift at a time as
        // often as it takes one, until they are friends.
        const std::map<std::string, std::string> gathered = {{"farming:seed_wheat", "farming:wheat_8"},
                                                             {"flowers:rose", "flowers:rose"},
                                                             {"flowers:geranium", "flowers:geranium"}};
        const Area around{village.rounded() - Pos{80, 20, 80}, village.rounded() + Pos{80, 30, 80}};
        const auto grows_about = [&](const std::string& wish) {
            const auto plant = gathered.find(wish);
            return plant != gathered.end() &&
                   game->world.find_nodes_in_area(around, plant->second).size() >= 3;
        };
        // What it likes best counts twice what it likes next: three gifts of the one, six of the other.
        Villager* chosen = nullptr;
        int gifts_needed = 0;
        for (const bool best : {true, false}) {
            for (Villager* villager : villagers()) {
                const keldrin::VillagerRecord& record = villager->record;
                const std::optional<std::string>& liked =
                    best ? record.gift_data.fav1 : record.gift_data.fav2;
                if (!chosen && record.can_receive_gifts && record.age == keldrin::age::adult &&
                    grows_about(liked.value_or(""))) {
                    chosen = villager;
                    gift = *liked;
                    gifts_needed = best ? 3 : 6;
                }
            }
        }
        ASSERT_TRUE(chosen) << "nobody would like what there is";
        friend_id = chosen->record.npc_id;
        ASSERT_TRUE(ada.take_in_hand(""));
        for (const Pos plant : game->world.find_nodes_in_area(around, gathered.at(gift))) {
            if (ada.count(gift) >= gifts_needed) {
                break;
            }
            ada.move_to(Vec3(plant) + Vec3{0, 0, 1});
            ASSERT_TRUE(ada.dig(plant));
        }
        ASSERT_GE(ada.count(gift), gifts_needed) << gift;
        ASSERT_TRUE(ada.take_in_hand(""));
        click(*chosen);
        close_form();
        ASSERT_TRUE(friendship(*chosen));
        EXPECT_DOUBLE_EQ(friendship(*chosen)->points, 0.2);
        for (int gifts = 0; friendship(*chosen)->phase == "phase1"; ++gifts) {
            ASSERT_LT(gifts, gifts_needed);
            // It takes a gift from one player once every six minutes of its day.
            game.step(keldrin::Relationships::GIFT_TIMER_INTERVAL + 1);
            ASSERT_TRUE(villager_by_id(friend_id)) << "the villager is gone";
            const int before = ada.count(gift);
            ASSERT_TRUE(ada.take_in_hand(gift));
            click(*chosen);
            ASSERT_EQ(open_form(), "keldrin:yes_no");
            ada.submit({{"yes_option", ""}, {"quit", "true"}});
            EXPECT_EQ(ada.count(gift), before - 1) << testing::PrintToString(ada.chat_lines);
        }
        EXPECT_EQ(friendship(*chosen)->phase, "phase2");
        friendship_points = friendship(*chosen)->points;
        EXPECT_GT(friendship_points, 10);
        friend_pos = chosen->position();
    }

    void find_it_all_after_a_restart() {
        game.restart();
        SimulatedPlayer& back = game.join("Ada");
        EXPECT_EQ(back.count(bought.name()), bought.count()) << "what was bought";

        back.move_to(seller_pos);
        Villager* seller = nullptr;
        ASSERT_TRUE(game.step_until([&] { return (seller = villager_by_id(seller_id)) != nullptr; }, 5))
            << "the seller is gone";
        EXPECT_EQ(held(seller->record, iron), seller_purse) << "what was paid";

        back.move_to(friend_pos);
        Villager* friend_again = nullptr;
        ASSERT_TRUE(game.step_until([&] { return (friend_again = villager_by_id(friend_id)) != nullptr; }, 5))
            << "the friend is gone";
        const keldrin::Relationship* kept = friendship(*friend_again);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->phase, "phase2");
        EXPECT_NEAR(kept->points, friendship_points, 1) << "no more than neglect wears away";
    }

    TestWorld game{{.settings = {"time_speed=0"}, .terrain = "v7", .seed = land_seed}};
    SimulatedPlayer& ada = game.join("Ada");
    const Vec3 arrival = ada->position();

    // What one stage leaves for the next.
    Vec3 village;
    Pos tree;
    ItemStack bought;
    std::string seller_id;
    Vec3 seller_pos;
    int seller_purse = 0;
    std::string friend_id, gift;
    double friendship_points = 0;
    Vec3 friend_pos;
};

TEST_F(VillageJourney, ToATraderAndAFriendThroughARestart) {
    ASSERT_NO_FATAL_FAILURE(find_the_village());
    ASSERT_NO_FATAL_FAILURE(fell_trees_and_make_tools());
    ASSERT_NO_FATAL_FAILURE(mine_iron());
    ASSERT_NO_FATAL_FAILURE(buy_from_a_trader());
    ASSERT_NO_FATAL_FAILURE(befriend_a_villager());
    find_it_all_after_a_restart();
}

}  // namespace
}  // namespace tessalune
