// What things cost among villagers: three currencies, each an ordinary lump of metal, and the worth of each
// tradeable item in one of them. Villagers sell at these prices and buy at half of them. Another package may
// change currencies and prices at load.
//
//     const Price* apple = prices.get("default:apple");                      // 1 iron lump
//     prices.get_items_for_currency_count("default:iron_lump", 5, 0.5);      // what 5 iron lumps buy
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessalune::keldrin {

/// The currency tiers, dearest first.
namespace currency {
constexpr std::string_view tier1 = "tier1";
constexpr std::string_view tier2 = "tier2";
constexpr std::string_view tier3 = "tier3";
}  // namespace currency

struct Currency {
    /// The currency's item name.
    std::string string;
    /// As the player reads it.
    std::string name;
};

/// An item's worth: `count` items of the currency `tier` (an item name) for one of it.
struct Price {
    std::string tier;
    double count = 0;
};

/// What a holding of currency can buy of one item.
struct Buyable {
    Price price;
    /// The fewest items whose price is a whole number of currency items.
    int min_buyable_item_count = 1;
    /// The buying price of one item; it may be a fraction.
    double min_buyable_item_price = 0;
    /// The most, a multiple of the fewest, that the holding pays for.
    int max_buyable_item_count = 1;
};

class Prices {
public:
    /// The end of an item's chain of aliases, so that an alias costs what its item costs.
    using Resolve = std::function<std::string(std::string_view)>;

    explicit Prices(Resolve resolve = {});

    /// Updates an item that has a price already.
    void add(const std::string& item, std::string_view tier, double count);
    /// Leaves an item without a price as it is.
    void update(std::string_view item, std::string_view tier, double count);
    /// None for an item without a price.
    const Price* get(std::string_view item) const;
    void remove(std::string_view item);

    /// By item name, in name order: what `held` items of the currency buy at `factor` times the price.
    std::map<std::string, Buyable, std::less<>> get_items_for_currency_count(std::string_view currency_item,
                                                                             int held, double factor) const;

    void set_currency(Currency tier1, Currency tier2, Currency tier3);
    std::string get_currency_name(std::string_view tier) const;
    std::string get_currency_itemstring(std::string_view tier) const;
    /// Whether the item string's item is one of the three currencies.
    bool is_item_currency(std::string_view item_string) const;

private:
    const Currency& currency_of(std::string_view tier) const;
    std::string resolved(std::string_view item) const;

    Resolve resolve_;
    std::map<std::string, Currency, std::less<>> currencies_;
    std::map<std::string, Price, std::less<>> prices_;
};

}  // namespace tessalune::keldrin
