/*
 * Checks what a holding of one currency item can buy, how prices are changed, and how an item
 * alias is resolved. An offer depends on two tests: the holding must cover the full price, while
 * the counts are worked out from the reduced one. Prices store the currency item itself, so
 * changing the currencies later leaves existing prices alone.
 */
#include "mods/keldrin/prices.h"

#include <gmock/gmock.h>

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

/// Item to {minimum, maximum}.
std::map<std::string, std::pair<int, int>> counts(const Prices& prices, std::string_view currency, int held) {
    // Buyable counts are taken at half price, and the ordered map makes the comparison independent
    // of the order in which items are found.
    std::map<std::string, std::pair<int, int>> found;
    for (const auto& [item, buyable] : prices.get_items_for_currency_count(currency, held, 0.5))
        found[item] = {buyable.min_buyable_item_count, buyable.max_buyable_item_count};
    return found;
}

TEST(Prices, WhatAHoldingBuysAtHalfPrice) {
    const Prices prices;
    const auto five = counts(prices, "default:iron_lump", 5);
    // Raw meat is priced at 4, so at half price it costs 2, and 5 lumps buy between 1 and 2.
    // Cobble goes 20 to the lump, which makes 5 times 20 = 100. The minimum is above 1 where a
    // single item would cost a fraction of a lump.
    const std::map<std::string, std::pair<int, int>> expected{{"default:cobble", {20, 100}},
                                                              {"flowers:geranium", {4, 20}},
                                                              {"default:apple", {2, 10}},
                                                              {"vessels:drinking_glass", {2, 10}},
                                                              {"default:tree", {1, 5}},
                                                              {"flowers:rose", {1, 5}},
                                                              {"flowers:dandelion_yellow", {1, 5}},
                                                              {"flowers:dandelion_white", {1, 5}},
                                                              {"default:stone", {1, 5}},
                                                              {"farming:seed_cotton", {2, 2}},
                                                              {"farming:seed_wheat", {2, 2}},
                                                              {"default:clay_lump", {2, 2}},
                                                              {"default:wood", {2, 2}},
                                                              {"mobs:meat_raw", {1, 2}},
                                                              {"flowers:chrysanthemum_green", {1, 2}},
                                                              {"default:sapling", {2, 2}},
                                                              {"mobs:meat", {2, 2}}};
    EXPECT_EQ(five, expected) << "the bucket's buying price of 5 would fit, but its price of 10 does not";

    // With one lump, raw meat is gone because its full price of 4 is above the holding. Cobble's
    // minimum and maximum meet at 20.
    EXPECT_EQ(counts(prices, "default:iron_lump", 1),
              (std::map<std::string, std::pair<int, int>>{{"default:cobble", {20, 20}},
                                                          {"flowers:geranium", {4, 4}},
                                                          {"default:apple", {2, 2}},
                                                          {"vessels:drinking_glass", {2, 2}}}));
    // One lump below the full price there is no offer, though half the price could be paid.
    EXPECT_THAT(counts(prices, "default:gold_lump", 44), IsEmpty());
    EXPECT_THAT(counts(prices, "default:gold_lump", 45),
                ElementsAre(Pair("default:mese_crystal", Pair(2, 2))));
    // Two diamonds for 90 put the reduced cost at 45 or less, yet 45 lumps brought no diamond: the
    // full price decides again. The mese count doubles with the holding, from 2 to 4.
    EXPECT_THAT(counts(prices, "default:gold_lump", 90),
                ElementsAre(Pair("default:diamond", Pair(1, 2)), Pair("default:mese_crystal", Pair(2, 4))));
    // A large holding is of no use when nothing on offer is priced in that item.
    EXPECT_THAT(counts(prices, "default:copper_lump", 1000), IsEmpty());
}

TEST(Prices, ChangesAndCurrencies) {
    Prices prices;
    // Adding an item that already has a price replaces both its currency and its count; the apple
    // was priced in iron lumps before.
    prices.add("default:apple", currency::tier1, 3);
    EXPECT_EQ(prices.get("default:apple")->tier, "default:gold_lump");
    EXPECT_EQ(prices.get("default:apple")->count, 3);
    // An update changes existing prices only, so an item without one stays without one.
    prices.update("default:torch", currency::tier3, 1);
    EXPECT_EQ(prices.get("default:torch"), nullptr);
    prices.remove("default:apple");
    EXPECT_EQ(prices.get("default:apple"), nullptr);

    // The count in the item string is ignored and the name alone is compared.
    EXPECT_TRUE(prices.is_item_currency("default:iron_lump 7"));
    EXPECT_FALSE(prices.is_item_currency("default:iron_ingot 7"));
    // The tiers now name new items, but cobble still asks for iron lumps. Currencies have to be
    // set before the prices that are meant to use them.
    prices.set_currency({"default:diamond", "Diamond"}, {"default:copper_lump", "Copper lump"},
                        {"default:tin_lump", "Tin lump"});
    EXPECT_EQ(prices.get_currency_name(currency::tier3), "Tin lump");
    EXPECT_EQ(prices.get_currency_itemstring(currency::tier1), "default:diamond");
    EXPECT_EQ(prices.get("default:cobble")->tier, "default:iron_lump") << "made with the old currency";
}

TEST(Prices, AnAliasCostsWhatItsItemCosts) {
    // The function passed in turns a listed name into the real one and must return other names
    // unchanged. The price is then stored under the resolved name.
    const Prices prices([](std::string_view name) {
        return std::string(name == "mobs:meat_raw" ? "ferrowen:beef_raw" : name);
    });
    ASSERT_NE(prices.get("ferrowen:beef_raw"), nullptr);
    EXPECT_EQ(prices.get("ferrowen:beef_raw")->count, 4);
}

}  // namespace
}  // namespace tessalune::keldrin
