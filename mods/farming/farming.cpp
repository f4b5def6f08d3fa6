/*
 * Registers the farming content while the package is constructed: farmland, straw, wild seeds and
 * hoes through functions declared in modules.h, then the two crops with their items, recipes and
 * fuels. Wheat and cotton go through the same `register_plant` that other packages may call, which
 * makes the seed, the harvest and the growth steps from one name. Loot for dungeons is added last,
 * and only if that package is found.
 */
#include "mods/farming/farming.h"

#include "mods/default/default.h"
#include "mods/dungeon_loot/dungeon_loot.h"
#include "mods/farming/modules.h"

namespace tessalune::farming {
namespace {

// Shared by both crops, so a change here alters wheat and cotton alike. Steps are numbered from 1,
// so wheat grows from farming:wheat_1 to farming:wheat_8.
constexpr int crop_steps = 8;
constexpr int least_crop_light = 13;
/// Four upright quads, set like a hash sign.
constexpr int hash_shape = 3;
constexpr int bread_hp = 5;

// These name the harvest. `register_plant` puts "seed_" after the prefix for the seed, so cotton's
// is farming:seed_cotton, the name used in the loot below.
const std::string wheat = "farming:wheat";
const std::string cotton = "farming:cotton";

void register_wheat(Farming& farming) {
    farming.register_plant(wheat, {
                                      .description = farming.translate("Wheat Seed"),
                                      .harvest_description = farming.translate("Wheat"),
                                      .inventory_image = "farming_wheat_seed.png",
                                      .steps = crop_steps,
                                      .minlight = least_crop_light,
                                      .maxlight = default_::LIGHT_MAX,
                                      .fertility = {"grassland"},
                                      .groups = {{"food_wheat", 1}, {"flammable", 4}},
                                      .paramtype2 = Param2::mesh_options,
                                      .place_param2 = hash_shape,
                                  });
    farming.content.register_item("farming:flour", {
                                                       .description = farming.translate("Flour"),
                                                       .inventory_image = "farming_flour.png",
                                                       .groups = {{"food_flour", 1}, {"flammable", 1}},
                                                   });
    farming.content.register_item("farming:bread", {
                                                       .description = farming.translate("Bread"),
                                                       .inventory_image = "farming_bread.png",
                                                       .groups = {{"food_bread", 1}, {"flammable", 2}},
                                                       .on_use = farming.actions.item_eat(bread_hp),
                                                   });
    // Four wheat make one flour and one flour bakes into one loaf, so a loaf costs four wheat.
    farming.recipes.shapeless("farming:flour", {wheat, wheat, wheat, wheat});
    farming.recipes.cooking("farming:bread", "farming:flour", 15);

    const RecipeRow sheaves = {wheat, wheat, wheat};
    // Nine wheat make three straw, and the next recipe turns each straw back into three wheat. The
    // two counts must change together, or wheat would be gained or lost by crafting back and
    // forth.
    farming.recipes.shaped("farming:straw 3", {sheaves, sheaves, sheaves});
    farming.recipes.shaped({wheat, 3}, {{"farming:straw"}});
    farming.recipes.fuel(wheat, 1);
}

// Unlike wheat, cotton also germinates on desert ground. It sets no `paramtype2` or
// `place_param2`, so its steps keep the defaults of `Plant`.
void register_cotton(Farming& farming) {
    farming.register_plant(cotton, {
                                       .description = farming.translate("Cotton Seed"),
                                       .harvest_description = farming.translate("Cotton"),
                                       .inventory_image = "farming_cotton_seed.png",
                                       .steps = crop_steps,
                                       .minlight = least_crop_light,
                                       .maxlight = default_::LIGHT_MAX,
                                       .fertility = {"grassland", "desert"},
                                       .groups = {{"flammable", 4}},
                                   });
    farming.content.register_item("farming:string", {
                                                        .description = farming.translate("String"),
                                                        .inventory_image = "farming_string.png",
                                                        .groups = {{"flammable", 2}},
                                                    });
    farming.recipes.shaped("wool:white", {{cotton, cotton}, {cotton, cotton}});
    // Two cotton one above the other; side by side they do not fit this shape. Each cotton thus
    // yields one string.
    farming.recipes.shaped("farming:string 2", {{cotton}, {cotton}});
    farming.recipes.fuel(cotton, 1);
    farming.recipes.fuel("farming:string", 1);
}

// String and the wheat harvest leave the room kinds at their default, while cotton seed is limited
// to normal rooms.
void register_loot(dungeon_loot::DungeonLoot& loot) {
    using dungeon_loot::Range;
    using enum dungeon_loot::RoomKind;
    loot.register_({
        {.name = "farming:string", .chance = 0.5, .count = Range{1, 8}},
        {.name = wheat, .chance = 0.5, .count = Range{2, 5}},
        {.name = "farming:seed_cotton", .chance = 0.4, .count = Range{1, 4}, .types = {normal}},
    });
}

}  // namespace

// The default package is required and is fetched before the body runs. The functions below call
// back into this object, whose members are all initialised by then.
Farming::Farming(const Services& services) : Package(services), base_(packages.get<default_::Default>()) {
    register_farmland(*this);
    register_straw(*this);
    register_wild_seeds(*this);
    register_hoes(*this);
    register_wheat(*this);
    register_cotton(*this);
    // Dungeon loot is optional: `find` gives null without it, and farming then loads with no loot.
    if (auto* loot = packages.find<dungeon_loot::DungeonLoot>()) {
        register_loot(*loot);
    }
}

}  // namespace tessalune::farming
