// The package's own items, nodes and recipes, and the administrator's reset stick.
#include "engine/core/text.h"
#include "engine/forms/form.h"
#include "mods/default/default.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

constexpr int raw_meat_health = 3;
constexpr int meat_health = 8;
// Shared by the raw and the cooked block. A block is worth less than the nine pieces it is made
// from, which come to 27 raw or 72 cooked.
constexpr int meat_block_health = 20;
// Used both to register the tool and, in `receive_texture`, to check that it is still in the hand.
constexpr std::string_view reset_stick = "mobs:mob_reset_stick";
// Ties the form shown by the stick to the handler in `register_reset_stick`; the two must agree.
constexpr std::string_view texture_form = "mobs_texture";
/// The longest texture name that the reset stick takes, in bytes.
constexpr std::size_t longest_texture = 64;

// A `string_view` lets the table be `constexpr`; the name becomes a `std::string` when it is
// registered.
struct Fuel {
    std::string_view item;
    double seconds;
};
// "mobs:fence_wood" is listed unconditionally, and the loop in `register_crafts` skips it where
// that fence was not registered.
constexpr Fuel fuels[] = {
    {"mobs:nametag", 3}, {"mobs:lasso", 7},      {"mobs:net", 8},       {"mobs:leather", 4},
    {"mobs:saddle", 7},  {"mobs:fence_wood", 7}, {"mobs:fence_top", 2},
};

// Common shape of the raw and cooked blocks, which differ in text and tiles. The block can be
// eaten straight from the hand through `on_use`, without being broken back into pieces.
NodeDef meat_block(std::string description, std::vector<Tile> tiles, int health, Actions& actions) {
    return {
        {
            .description = std::move(description),
            .groups = {{"choppy", 1}, {"oddly_breakable_by_hand", 1}, {"flammable", 2}},
            .on_use = actions.item_eat(health),
        },
        {
            .tiles = std::move(tiles),
            .paramtype2 = Param2::facedir,
            .sounds = default_::node_sound_leaves_defaults(),
        },
    };
}

}  // namespace

// Items and nodes are registered first, then the recipes that name them, then the optional extras.
// Several names are compared literally elsewhere: `capture_mob` looks for the net and the lasso,
// `protect` for the two runes, and `feed_tame` and `receive_name` for the name tag. Renaming an
// item here means changing those too.
void Mobs::register_crafts() {
    // Adds the given groups to the flammable one, so an item lists just what is special to it.
    const auto flammable = [](const Groups& more = {}) { return Groups{{"flammable", 2}}.with(more); };
    content.register_item("mobs:nametag", {.description = translate("Name Tag"),
                                           .inventory_image = "mobs_nametag.png",
                                           .groups = flammable({{"nametag", 1}})});
    content.register_item("mobs:leather", {.description = translate("Leather"),
                                           .inventory_image = "mobs_leather.png",
                                           .groups = flammable({{"leather", 1}})});
    // The group, rather than the item, is what the raw block's recipe asks for, so raw meat from
    // another package that carries this group serves as well.
    content.register_item("mobs:meat_raw", {.description = translate("Raw Meat"),
                                            .inventory_image = "mobs_meat_raw.png",
                                            .groups = flammable({{"food_meat_raw", 1}}),
                                            .on_use = actions.item_eat(raw_meat_health)});
    content.register_item("mobs:meat", {.description = translate("Meat"),
                                        .inventory_image = "mobs_meat.png",
                                        .groups = flammable({{"food_meat", 1}}),
                                        .on_use = actions.item_eat(meat_health)});
    // Lasso and net are registered as tools because `capture_mob` puts wear on them at each
    // attempt.
    content.register_tool("mobs:lasso",
                          {.description = translate("Lasso (right-click animal to put in inventory)"),
                           .inventory_image = "mobs_magic_lasso.png",
                           .groups = flammable()});
    // Lets stacks and recipes that use the longer name resolve to the lasso.
    content.register_alias("mobs:magic_lasso", "mobs:lasso");
    content.register_tool("mobs:net",
                          {.description = translate("Net (right-click animal to put in inventory)"),
                           .inventory_image = "mobs_net.png",
                           .groups = flammable()});
    content.register_tool("mobs:shears", {.description = translate("Steel Shears (right-click to shear)"),
                                          .inventory_image = "mobs_shears.png",
                                          .groups = flammable()});
    content.register_item("mobs:protector", {.description = translate("Mob Protection Rune"),
                                             .inventory_image = "mobs_protector.png",
                                             .groups = flammable()});
    content.register_item("mobs:protector2", {.description = translate("Mob Protection Rune (Level 2)"),
                                              .inventory_image = "mobs_protector2.png",
                                              .groups = flammable()});
    content.register_item("mobs:saddle", {.description = translate("Saddle"),
                                          .inventory_image = "mobs_saddle.png",
                                          .groups = flammable({{"saddle", 1}})});

    const Groups wooden = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}};
    // Remembered for the fuel loop further down, which must not name a fence that was never
    // registered.
    const bool has_fence = packages.find<default_::Default>() != nullptr;
    // The fence is built by the other package's own `register_fence`, so it exists just where that
    // package does. The fence top below needs nothing but a node and is registered regardless.
    if (auto* base = packages.find<default_::Default>()) {
        base->register_fence("mobs:fence_wood",
                             {
                                 .description = translate("Mob Fence"),
                                 .material = "default:fence_wood",
                                 .texture = "default_wood.png",
                                 .groups = wooden,
                                 .sounds = default_::node_sound_wood_defaults(),
                                 // No mob jumps over it.
                                 .adjust =
                                     [](NodeDef& node) {
                                         // The box runs from -0.5 to 1.9, which is 2.4 nodes high,
                                         // though the fence itself fills one node. Width and depth
                                         // cover the full node.
                                         node.collision_box = fixed_box({-0.5, -0.5, -0.5, 0.5, 1.9, 0.5});
                                     },
                             });
    }
    // The visible post is 0.4 wide and half a node high, while the boxes for pointing and
    // collision are 0.8 wide and reach a full node further down.
    content.register_node("mobs:fence_top", {.description = translate("Mob Fence Top"), .groups = wooden},
                          {
                              .drawtype = DrawType::nodebox,
                              .tiles = {"default_wood.png"},
                              .holds_light = true,
                              .node_box = fixed_box({-0.2, -0.5, -0.2, 0.2, 0, 0.2}),
                              // Down into the fence below.
                              .selection_box = fixed_box({-0.4, -1.5, -0.4, 0.4, 0, 0.4}),
                              .collision_box = fixed_box({-0.4, -1.5, -0.4, 0.4, 0, 0.4}),
                              .is_ground_content = false,
                              .sounds = default_::node_sound_wood_defaults(),
                          });
    content.register_node("mobs:meatblock",
                          meat_block(translate("Meat Block"),
                                     {"mobs_meat_top.png", "mobs_meat_bottom.png", "mobs_meat_side.png"},
                                     meat_block_health, actions));
    content.register_node(
        "mobs:meatblock_raw",
        meat_block(translate("Raw Meat Block"),
                   {"mobs_meat_raw_top.png", "mobs_meat_raw_bottom.png", "mobs_meat_raw_side.png"},
                   meat_block_health, actions));

    // The string comes from "farming" and the black dye from "dye". Where a package is missing,
    // the items that need it still exist, but have no recipe here.
    const bool has_farming = packages.is_installed("farming");
    if (has_farming && packages.is_installed("dye")) {
        recipes.shaped("mobs:nametag", {{"default:paper", "dye:black", "farming:string"}});
    }
    recipes.cooking("mobs:meat", "mobs:meat_raw", 5);
    // Both capture tools need string, so they share one condition; the name tag needs the dye as
    // well and is tested apart.
    if (has_farming) {
        recipes.shaped("mobs:lasso", {{"farming:string", "", "farming:string"},
                                      {"", "default:diamond", ""},
                                      {"farming:string", "", "farming:string"}});
        recipes.shaped("mobs:net", {{"group:stick", "", "group:stick"},
                                    {"group:stick", "", "group:stick"},
                                    {"farming:string", "group:stick", "farming:string"}});
    }
    recipes.shaped("mobs:shears",
                   {{"", "default:steel_ingot", ""}, {"", "group:stick", "default:steel_ingot"}});
    const std::string stone = "default:stone";
    // Eight stones around a block of gold. The first rune is an ingredient of the second, so its
    // cost carries over.
    recipes.shaped("mobs:protector",
                   {{stone, stone, stone}, {stone, "default:goldblock", stone}, {stone, stone, stone}});
    const std::string rune = "mobs:protector";
    const std::string mese = "default:mese_crystal";
    // Runes fill the four corners and crystals the four sides. Counted down to raw parts, one
    // level 2 rune takes 32 stones and 4 gold blocks on top of its own crystals and diamond block.
    recipes.shaped("mobs:protector2",
                   {{rune, mese, rune}, {mese, "default:diamondblock", mese}, {rune, mese, rune}});
    const std::string leather = "mobs:leather";
    const std::string steel = "default:steel_ingot";
    recipes.shaped("mobs:saddle",
                   {{leather, leather, leather}, {leather, steel, leather}, {leather, steel, leather}});
    // One craft yields twelve tops from three pieces of wood and a single fence of the default
    // package, not the mob fence.
    recipes.shaped({"mobs:fence_top", 12},
                   {{"group:wood", "group:wood", "group:wood"}, {"", "default:fence_wood", ""}});
    // Three equal rows of three make nine pieces for a block. Matching by group lets different
    // meats be mixed in one craft.
    for (const auto& [block, meat] : {std::pair{"mobs:meatblock", "group:food_meat"},
                                      std::pair{"mobs:meatblock_raw", "group:food_meat_raw"}}) {
        const RecipeRow row = {meat, meat, meat};
        recipes.shaped(block, {row, row, row});
    }
    // Cooking a whole block takes 30, against 45 for its nine pieces one by one at 5 each.
    recipes.cooking("mobs:meatblock", "mobs:meatblock_raw", 30);
    for (const auto& [item, seconds] : fuels) {
        // The comparison is by name because the table itself has no column for such conditions.
        if (item != "mobs:fence_wood" || has_fence) {
            recipes.fuel(std::string(item), seconds);
        }
    }

    // The lookup yields null where the `Fennick` package is absent, and then nothing more is
    // added.
    if (auto* fennick = packages.find<Fennick>()) {
        std::vector<Fennick::Entry> entries;
        // The first pair spells out its type so that the compiler can deduce the list's; the rest
        // may then be bare braces. Each pair becomes one entry holding one item and its number.
        for (const auto& [item, number] : {std::pair{"mobs:meat_raw", 5},
                                           {"mobs:meat", 5},
                                           {"mobs:nametag", 1},
                                           {"mobs:leather", 5},
                                           {"default:stick", 10},
                                           {"mobs:net", 1},
                                           {"mobs:lasso", 1},
                                           {"mobs:shears", 1},
                                           {"mobs:protector", 1},
                                           {"mobs:fence_wood", 10},
                                           {"mobs:fence_top", 12}}) {
            entries.push_back({.kind = "dro", .items = {item}, .number = number});
        }
        entries.push_back({.kind = "lig"});
        // Everything is gathered first and handed over in a single call.
        fennick->add_blocks(entries);
    }
}

// Sets up both uses of the stick: a plain use replaces the mob with a fresh one, while sneaking
// opens a form to change its texture. The form's answer arrives later through the handler added at
// the end, which finds the mob again in `texture_targets_`.
void Mobs::register_reset_stick() {
    content.register_tool(
        reset_stick,
        {
            .description = translate("Mob Reset Stick"),
            .inventory_image = "default_stick.png^[colorize:#ff000050",
            .groups = {{"not_in_creative_inventory", 1}},
            .on_use =
                [this](ItemStack&, Actor& user, const PointedThing& pointed) {
                    auto* mob = pointed.object.as<MobClass>();
                    Player* player = user.as_player();
                    // Pointing at a node, at nothing or at another kind of entity leaves no mob.
                    // The user must also be a real player, since a form has to be shown to
                    // someone.
                    if (!mob || !player) {
                        return;
                    }
                    if (!user.controls().sneak) {
                        reset_mob(*mob);
                        return;
                    }
                    // Kept as a reference, because the mob may vanish while the form is open.
                    // Using the stick on another mob replaces the entry, so the answer goes to the
                    // latest one.
                    texture_targets_[player->player_name()] = mob->ref();
                    const TextureSet& base = mob->value(&MobFields::base_texture);
                    player->show_form(
                        std::string(texture_form),
                        Form({8, 4})
                            .field({0.5, 1, 7, 1}, "name", translate("Enter texture:"),
                                   base.empty() ? "" : base.front())
                            .exit_button({2.5, 2.5, 3, 1}, "mob_texture_change", translate("Change")));
                },
        });
    // Separate from the name tag's handler and its map, so a player can have a target pending in
    // each. Other forms are passed on by returning false.
    players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
        if (form != texture_form) {
            return false;
        }
        receive_texture(player, fields);
        return true;
    });
    players.on_leave.add([this](Player& player) { texture_targets_.erase(player.player_name()); });
}

// Adds the new mob while the old one is still there, copies over what should survive, and removes
// the old one last. Fields that are not copied, such as the food count, the mating count and the
// changed textures, start again from the definition. The cast throws `std::bad_cast` if the entity
// is not a `MobClass`.
void Mobs::reset_mob(Entity& old) {
    auto& mob = dynamic_cast<MobClass&>(old);
    const ObjectRef fresh = objects.add_entity(old.entity_name(), old.position());
    auto* renewed = fresh.as<MobClass>();
    if (!renewed || renewed->is_removed()) {
        // Refused, as over the limit of active mobs: the old one stays rather than be lost.
        return;
    }
    renewed->own.protection = mob.own.protection;
    renewed->own.owner = mob.own.owner;
    renewed->own.nametag = mob.own.nametag;
    renewed->own.gotten = mob.own.gotten;
    renewed->own.tamed = mob.own.tamed;
    // Taken through `health_value` rather than from the raw field, so the new mob gets the health
    // that the old one effectively has.
    renewed->own.health = mob.health_value();
    renewed->own.order = mob.own.order;
    if (renewed->is_tamed()) {
        // Activation marked a new wild monster not to be kept; a tamed one is.
        renewed->own.static_save = true;
    }
    // The child flag is not copied, so a young mob comes back as an adult; it is given an upward
    // push as it does. The qualified call goes straight to `Object`, past any override in the
    // mob's class.
    if (mob.is_child()) {
        renewed->Object::set_velocity({0, mob.value(&MobFields::jump_height), 0});
    }
    // Runs after the last field is written, so that the body and the tag reflect the copied values
    // and not those of a new mob.
    renewed->apply_record();
    renewed->update_tag();
    remove_mob(mob, false);
}

// Applies the texture typed into the stick's form. The checks before the change leave the
// remembered mob in place, so after a blank name or with the wrong item in hand the player can
// still send the form again.
void Mobs::receive_texture(Player& player, const Fields& fields) {
    const std::string texture = fields.get("name");
    if (texture.empty()) {
        return;
    }
    const auto target = texture_targets_.find(player.player_name());
    if (target == texture_targets_.end()) {
        return;
    }
    auto* mob = target->second.as<MobClass>();
    // The answer may come long after the form was opened, so both the mob and the stick in the
    // hand are checked anew.
    if (!mob || player.wielded_item().name() != reset_stick) {
        return;
    }
    // Cut between characters, never inside one.
    const TextureSet textures = {std::string(truncate_utf8(texture, longest_texture))};
    // Both fields are set because `grow_up` dresses the mob from `base_texture`: with `textures`
    // alone, a child would lose the new look on growing up.
    mob->own.base_texture = textures;
    mob->own.textures = textures;
    mob->apply_record();
    // A successful change uses up the target, and another one needs the stick again.
    texture_targets_.erase(target);
}

}  // namespace tessalune::mobs
