// The things that are neither nodes nor tools: mostly materials for recipes.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Health that eating one gives back.
constexpr int blueberry_health = 2;

// The short name serves twice: "flint" becomes the item "default:flint" and the image
// "default_flint.png", so an item added here needs a texture of that name. The description is the
// untranslated text, which the loop translates.
struct CraftItem {
    const char* name;
    const char* description;
    Groups groups;
};

}  // namespace

void register_craftitems(Default& base) {
    // Shared by the blank and the written book, so that both count as a book in recipes and burn
    // alike. The written one is also kept out of the creative inventory.
    const Groups book = {{"book", 1}, {"flammable", 3}};
    // A row that stops after the description gets empty groups.
    const CraftItem items[] = {
        {"blueberries", "Blueberries", {{"food_blueberries", 1}, {"food_berry", 1}}},
        {"book", "Book", book},
        {"book_written", "Book with Text", book.with({{"not_in_creative_inventory", 1}})},
        {"bronze_ingot", "Bronze Ingot"},
        {"clay_brick", "Clay Brick"},
        {"clay_lump", "Clay Lump"},
        {"coal_lump", "Coal Lump", {{"coal", 1}, {"flammable", 1}}},
        {"copper_ingot", "Copper Ingot"},
        {"copper_lump", "Copper Lump"},
        {"diamond", "Diamond"},
        {"flint", "Flint"},
        {"gold_ingot", "Gold Ingot"},
        {"gold_lump", "Gold Lump"},
        {"iron_lump", "Iron Lump"},
        {"mese_crystal", "Mese Crystal"},
        {"mese_crystal_fragment", "Mese Crystal Fragment"},
        {"obsidian_shard", "Obsidian Shard"},
        {"paper", "Paper", {{"flammable", 3}}},
        {"steel_ingot", "Steel Ingot"},
        {"stick", "Stick", {{"stick", 1}, {"flammable", 2}}},
        {"tin_ingot", "Tin Ingot"},
        {"tin_lump", "Tin Lump"},
    };
    for (const auto& [name, description, groups] : items) {
        base.content.register_item(fmt::format("default:{}", name),
                                   {
                                       .description = base.translate(description),
                                       .inventory_image = fmt::format("default_{}.png", name),
                                       .groups = groups,
                                   });
    }
    // The loop sets no use for any item, so the berries get theirs afterwards, once they are
    // registered and can be edited.
    base.content.edit_item("default:blueberries").on_use = base.actions.item_eat(blueberry_health);
}

}  // namespace tessalune::default_
