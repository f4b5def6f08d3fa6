/*
 * Registers the vessels, the shelf that holds them and the glass fragments they break down to, all
 * from the constructor. The three vessels share one node definition and the group `vessel`, which
 * the shelf and its recipe go by. The amounts in the recipes are matched, so that making vessels
 * and melting them down again returns the material put in and no more.
 */
#include "mods/vessels/vessels.h"

#include "mods/default/shelf.h"
#include "mods/dungeon_loot/dungeon_loot.h"

namespace tessalune::vessels {
namespace {

constexpr double shelf_burn_seconds = 30;

// Only the name, the pictures and the sounds differ between vessels. `texture` serves both the
// placed node and the hand, while the inventory may have a picture of its own, as the drinking
// glass does.
NodeDef vessel(std::string description, const std::string& texture, std::string inventory_image,
               NodeSounds sounds) {
    return {
        {
            .description = std::move(description),
            .inventory_image = std::move(inventory_image),
            .wield_image = texture,
            .groups = {{"vessel", 1}, {"dig_immediate", 3}, {"attached_node", 1}},
        },
        {
            .drawtype = DrawType::plantlike,
            .tiles = {texture},
            .holds_light = true,
            .selection_box = fixed_box({-0.25, -0.5, -0.25, 0.25, 0.3, 0.25}),
            .walkable = false,
            .is_ground_content = false,
            .sounds = std::move(sounds),
        },
    };
}

}  // namespace

Vessels::Vessels(const Services& services) : Package(services) {
    register_shelf();
    register_vessels();
    register_fragments();
}

void Vessels::register_shelf() {
    // Counts items, not stacks: 5 bottles and 3 glasses in two slots make 8. Empty slots add 0, so
    // a shelf without vessels gets the other text.
    const auto count_vessels = [this](const std::vector<ItemStack>& stacks) {
        int total = 0;
        for (const ItemStack& stack : stacks) {
            total += stack.count();
        }
        return total == 0 ? translate("Empty Vessels Shelf") : translate("Vessels Shelf (@1 items)", total);
    };
    default_::register_shelf(packages.get<default_::Default>(), "vessels:shelf",
                             {
                                 .description = translate("Vessels Shelf"),
                                 .log_name = "vessels shelf",
                                 .list = "vessels",
                                 .group = "vessel",
                                 .front_image = "vessels_shelf.png",
                                 .slot_image = "vessels_shelf_slot.png",
                                 .info_text = count_vessels,
                             });
    // The middle row asks for the group, so the three vessels may be of different kinds.
    const RecipeRow boards = {"group:wood", "group:wood", "group:wood"};
    recipes.shaped("vessels:shelf", {boards, {"group:vessel", "group:vessel", "group:vessel"}, boards});
    recipes.fuel("vessels:shelf", shelf_burn_seconds);
}

void Vessels::register_vessels() {
    const std::string glass = "default:glass";
    content.register_node("vessels:glass_bottle",
                          vessel(translate("Empty Glass Bottle"), "vessels_glass_bottle.png",
                                 "vessels_glass_bottle.png", default_::node_sound_glass_defaults()));
    // Five glass make 10 bottles, two from each. Two bottles give one fragment and that one glass,
    // so 10 bottles return the 5 glass. A larger yield here would make glass out of nothing.
    recipes.shaped("vessels:glass_bottle 10", {{glass, "", glass}, {glass, "", glass}, {"", glass, ""}});

    content.register_node("vessels:drinking_glass",
                          vessel(translate("Empty Drinking Glass"), "vessels_drinking_glass.png",
                                 "vessels_drinking_glass_inv.png", default_::node_sound_glass_defaults()));
    // The same rate as for bottles: 7 glass make 14.
    recipes.shaped("vessels:drinking_glass 14",
                   {{glass, "", glass}, {glass, "", glass}, {glass, glass, glass}});

    const std::string steel = "default:steel_ingot";
    content.register_node("vessels:steel_bottle",
                          vessel(translate("Empty Heavy Steel Bottle"), "vessels_steel_bottle.png",
                                 "vessels_steel_bottle.png", default_::node_sound_defaults()));
    recipes.shaped("vessels:steel_bottle 5", {{steel, "", steel}, {steel, "", steel}, {"", steel, ""}});
    // The output comes first, then what is cooked. One ingot makes one bottle, so a bottle melts
    // back to exactly one ingot.
    recipes.cooking(steel, "vessels:steel_bottle");
}

void Vessels::register_fragments() {
    const std::string fragments = "vessels:glass_fragments";
    content.register_item(fragments, {.description = translate("Glass Fragments"),
                                      .inventory_image = "vessels_glass_fragments.png"});
    // Each recipe takes two of the same kind; a bottle together with a drinking glass matches
    // neither.
    recipes.shapeless(fragments, {"vessels:glass_bottle", "vessels:glass_bottle"});
    recipes.shapeless(fragments, {"vessels:drinking_glass", "vessels:drinking_glass"});
    recipes.cooking("default:glass", fragments);
    // `find` gives null where dungeon loot is not loaded, and the vessels then do without it. The
    // entry names no depth or kind of room, so it holds for all of them.
    if (auto* loot = packages.find<dungeon_loot::DungeonLoot>()) {
        loot->register_({{.name = fragments, .chance = 0.35, .count = dungeon_loot::Range{1, 4}}});
    }
}

}  // namespace tessalune::vessels
