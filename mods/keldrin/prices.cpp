/*
 * Holds what items cost in three currency tiers and works out what a given amount of currency can
 * buy. Prices are looked up by exact name first and then through the resolver, so an item and its
 * alias share one entry; adding, updating and removing all go through that same lookup. An entry
 * stores the item string of its currency, not the tier's name, and purchase queries are matched
 * against that string.
 */
#include "mods/keldrin/prices.h"

#include <cmath>

#include "mods/keldrin/inventory.h"

namespace tessalune::keldrin {

namespace {

struct DefaultPrice {
    std::string_view item;
    std::string_view tier;
    double count;
};

constexpr DefaultPrice default_prices[] = {
    {"default:cobble", currency::tier3, 0.1},
    {"flowers:geranium", currency::tier3, 0.5},
    {"default:apple", currency::tier3, 1},
    {"vessels:drinking_glass", currency::tier3, 1},
    {"default:tree", currency::tier3, 2},
    {"flowers:rose", currency::tier3, 2},
    {"flowers:dandelion_yellow", currency::tier3, 2},
    {"flowers:dandelion_white", currency::tier3, 2},
    {"default:stone", currency::tier3, 2},
    {"farming:seed_cotton", currency::tier3, 3},
    {"farming:seed_wheat", currency::tier3, 3},
    {"default:clay_lump", currency::tier3, 3},
    {"default:wood", currency::tier3, 3},
    {"mobs:meat_raw", currency::tier3, 4},
    {"flowers:chrysanthemum_green", currency::tier3, 4},
    {"default:sapling", currency::tier3, 5},
    {"mobs:meat", currency::tier3, 5},
    {"mobs:leather", currency::tier3, 6},
    {"default:sword_stone", currency::tier3, 6},
    {"default:shovel_stone", currency::tier3, 6},
    {"default:axe_stone", currency::tier3, 6},
    {"farming:hoe_stone", currency::tier3, 6},
    {"default:pick_stone", currency::tier3, 7},
    {"bucket:bucket_empty", currency::tier3, 10},
    {"farming:cotton", currency::tier3, 15},
    {"farming:bread", currency::tier3, 20},
    {"default:mese_crystal", currency::tier1, 45},
    {"default:diamond", currency::tier1, 90},
    {"keldrin:marriage_ring", currency::tier1, 100},
};

// The tolerance absorbs floating-point error, so a product such as 2.9999999999 counts as 3.
bool is_whole(double number) {
    return std::abs(number - std::round(number)) < 1e-9;
}

}  // namespace

// The currencies have to be set before the first add, which reads them through currency_of. The
// resolver is already called from here, so it must be usable at construction; an empty one leaves
// names as they are.
Prices::Prices(Resolve resolve) : resolve_(std::move(resolve)) {
    currencies_ = {{std::string(currency::tier1), {"default:gold_lump", "Gold lump"}},
                   {std::string(currency::tier2), {"default:copper_lump", "Copper lump"}},
                   {std::string(currency::tier3), {"default:iron_lump", "Iron lump"}}};
    for (const auto& [item, tier, count] : default_prices)
        add(std::string(item), tier, count);
}

// The reference points into `currencies_` and does not outlast a call of set_currency. The
// fallback requires that an entry for tier3 is there.
const Currency& Prices::currency_of(std::string_view tier) const {
    const auto found = currencies_.find(tier);
    // Only the three tiers are valid; anything else is the cheapest.
    return found != currencies_.end() ? found->second : currencies_.find(currency::tier3)->second;
}

std::string Prices::resolved(std::string_view item) const {
    return resolve_ ? resolve_(item) : std::string(item);
}

// An item that is already priced, even under an alias, is updated in place, so it does not get a
// second entry.
void Prices::add(const std::string& item, std::string_view tier, double count) {
    if (get(item)) {
        update(item, tier, count);
        return;
    }
    prices_[item] = {currency_of(tier).string, count};
}

// Finds the entry by its address, as it may be stored under another name than `item`. For an
// unpriced item `found` is null, which matches no entry, and nothing changes.
void Prices::update(std::string_view item, std::string_view tier, double count) {
    const Price* found = get(item);
    for (auto& [name, price] : prices_)
        if (&price == found)
            price = {currency_of(tier).string, count};
}

const Price* Prices::get(std::string_view item) const {
    if (const auto found = prices_.find(item); found != prices_.end())
        return &found->second;
    // An alias costs what its item costs, and an item what the alias that names it is priced at.
    const std::string wanted = resolved(item);
    // Both sides are resolved, so it does not matter which of them is the alias. This walks all
    // prices, but only after the exact lookup has failed.
    for (const auto& [name, price] : prices_)
        if (resolved(name) == wanted)
            return &price;
    return nullptr;
}

// Removes the entry that get finds, which may stand under an alias; an unpriced item is ignored.
void Prices::remove(std::string_view item) {
    if (const Price* price = get(item))
        std::erase_if(prices_, [price](const auto& entry) { return &entry.second == price; });
}

std::map<std::string, Buyable, std::less<>> Prices::get_items_for_currency_count(
    std::string_view currency_item, int held, double factor) const {
    std::map<std::string, Buyable, std::less<>> buyable;
    // A factor above zero, together with the check for a positive count below, keeps `one`
    // positive. Otherwise the divisions could be by zero and the loop for `max_count` might not
    // end.
    if (factor <= 0)
        return buyable;
    for (const auto& [item, price] : prices_) {
        if (price.tier != currency_item || price.count > held || price.count <= 0)
            continue;
        const double one = price.count * factor;
        int min_count = 1;
        // Items with a fractional price are sold in batches. Cobble at 0.1 and factor 1 gives 1 /
        // 0.1, a batch of 10 for one lump; an item at 5 with factor 0.5 costs 2.5 and gives 1 /
        // 0.5, a batch of 2 for five. Subtracting 1e-9 keeps a rounding error just above a whole
        // number from adding one more.
        if (!is_whole(one))
            min_count = static_cast<int>(std::ceil((price.count >= 1 ? 1 / factor : 1 / one) - 1e-9));
        int max_count = min_count;
        // Grows by whole batches while the next one is still affordable. Cobble with 3 lumps held
        // goes from 10 to 20 to 30 and stops, as 40 would cost 4.
        while ((max_count + min_count) * one <= held + 1e-9)
            max_count += min_count;
        buyable[item] = {price, min_count, one, max_count};
    }
    return buyable;
}

// Replaces all three tiers together, so the tier3 entry that currency_of falls back on stays
// present.
void Prices::set_currency(Currency tier1, Currency tier2, Currency tier3) {
    currencies_ = {{std::string(currency::tier1), std::move(tier1)},
                   {std::string(currency::tier2), std::move(tier2)},
                   {std::string(currency::tier3), std::move(tier3)}};
}

std::string Prices::get_currency_name(std::string_view tier) const {
    return currency_of(tier).name;
}

std::string Prices::get_currency_itemstring(std::string_view tier) const {
    return currency_of(tier).string;
}

// Both names are resolved, so an alias of a currency item is recognised as currency too.
bool Prices::is_item_currency(std::string_view item_string) const {
    const std::string name = resolved(get_item_name(item_string));
    for (const auto& [tier, currency] : currencies_)
        if (resolved(currency.string) == name)
            return true;
    return false;
}

}  // namespace tessalune::keldrin
