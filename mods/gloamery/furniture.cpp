// A chain to climb, a box and shelves that anyone may use, a lamp, and bars, grilles and a frame for windows.

#include "mods/default/default.h"
#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

// One step below the brightest level, and two steps brighter than the glowing glass.
constexpr int lamp_light = default_::LIGHT_MAX - 1;
// Size of one inventory list, not of a whole store: the shelves have two lists and so hold 32
// stacks.
constexpr int storage_slots = 16;

/// A see-through fitting for a window.
struct Fitting {
    // The name makes both the node name and the image file: "iron_bars" needs
    // "gloamery_iron_bars.png". The description is what the item shows.
    const char *name, *description;
    Groups groups;
    // Left out by all fittings but the wooden frame, which asks for the framed kind.
    DrawType drawtype = DrawType::glasslike;
};

/// A store that is open to every player, and can be dug only once it is empty.
struct Storage {
    // Becomes the node name after "gloamery:", while the description serves both as the item's
    // description and as the infotext of a placed node.
    const char* name;
    const char* description;
    /// The word for it in the log.
    const char* logged_as;
    // Inventory lists to create in the node. The form passed along with the store must draw lists
    // of these same names, "main" for the box and "up" and "down" for the shelves.
    std::vector<const char*> lists;
};

// The player's inventory is drawn in two pieces: slots 0 to 7 as a row of their own, then 24 more
// starting from index 8. The first row ends at 5.85 and the next begins at 6.08, which leaves a
// small gap between them. The ring joins the box to the player's list.
Form box_form(const Form& background) {
    Form form({8, 9});
    form.list(context_node, "main", {0, 0.3}, {8, 4})
        .list(current_player, "main", {0, 4.85}, {8, 1})
        .list(current_player, "main", {0, 6.08}, {8, 3}, 8)
        .list_ring(context_node, "main")
        .list_ring(current_player, "main");
    return form.append(background);
}

// Laid out like the box in its lower half, but with two node lists of 8 by 2 above, which is just
// the 16 slots that each list has. The ring runs from the upper shelf to the lower one and then to
// the player.
Form shelves_form(const Form& background) {
    Form form({8, 9});
    form.list(context_node, "up", {0, 0}, {8, 2})
        .list(context_node, "down", {0, 2.3}, {8, 2})
        .list(current_player, "main", {0, 4.85}, {8, 1})
        .list(current_player, "main", {0, 6.08}, {8, 3}, 8)
        .list_ring(context_node, "up")
        .list_ring(context_node, "down")
        .list_ring(current_player, "main");
    return form.append(background);
}

// Fills in the construction, digging and inventory callbacks and the item's description,
// overwriting what the caller put there. The caller supplies groups, tiles, sounds and rotation,
// and the form already built.
void register_storage(Gloamery& gloamery, const Storage& storage, ItemDef item, NodeTraits traits,
                      Form form) {
    World& world = gloamery.world;
    // The callbacks keep references to the world and the log, so both must outlive the registered
    // node. The store's data, the form and the log word are held by the callbacks themselves,
    // since the arguments are gone once this function returns.
    const Log& log = gloamery.log;
    // The form's text is written into the metadata of the node as it is built. A change to the
    // form therefore does not reach stores already standing unless they are constructed again.
    traits.on_construct = [&world, storage, form = std::move(form)](Pos pos) {
        NodeMeta& meta = world.meta(pos);
        for (const char* list : storage.lists) {
            meta.inventory.set_size(list, storage_slots);
        }
        meta.set_string("infotext", storage.description);
        meta.set_string("formspec", form.text());
    };
    // One filled list is enough to refuse: shelves with nothing in "up" but a single stack in
    // "down" cannot be dug. The actor is ignored, so the answer is the same for everybody.
    traits.can_dig = [&world, lists = storage.lists](Pos pos, Actor&) {
        const NodeMeta& meta = world.meta(pos);
        return std::ranges::all_of(lists, [&](const char* list) { return meta.inventory.is_empty(list); });
    };
    // An own string for the hooks to copy. It can differ from the node name: "wood_shelves" is
    // logged as "shelves".
    const std::string word = storage.logged_as;
    // The three hooks write to the log and do nothing else; they report a transfer and do not
    // decide on it.
    traits.inventory_hooks = {
        .on_put =
            [&log, word](const Transfer& put) {
                log.action("{} moves stuff to {} at {}", put.actor.player_name(), word, put.pos);
            },
        .on_take =
            [&log, word](const Transfer& take) {
                log.action("{} takes stuff from {} at {}", take.actor.player_name(), word, take.pos);
            },
        .on_move =
            [&log, word](const Transfer& move) {
                log.action("{} moves stuff in {} at {}", move.actor.player_name(), word, move.pos);
            },
    };
    item.description = storage.description;
    gloamery.content.register_node(fmt::format("gloamery:{}", storage.name), std::move(item),
                                   std::move(traits));
}

void register_nodes_of_furniture(Gloamery& gloamery) {
    Content& content = gloamery.content;
    // A climber has to be inside the node, so the chain is climbable and has no collision. Wall
    // mounting keeps the attached side in param2, and the selection box follows it.
    content.register_node(
        "gloamery:chain",
        {
            .description = "Chain",
            .inventory_image = "gloamery_chain.png",
            .wield_image = "gloamery_chain.png",
            .groups = {{"snappy", 1}, {"cracky", 2}, {"oddly_breakable_by_hand", 2}, {"not_cuttable", 1}},
        },
        {
            .drawtype = DrawType::signlike,
            .tiles = {"gloamery_chain.png"},
            .holds_light = true,
            .paramtype2 = Param2::wallmounted,
            .selection_box = NodeBox{.type = NodeBox::Type::wallmounted},
            .walkable = false,
            .climbable = true,
            .is_ground_content = false,
        });
    // The three tiles are top, bottom and sides, the last one repeating for the sides that are
    // left.
    register_storage(gloamery, {"box", "Box", "box", {"main"}},
                     {.groups = {{"snappy", 3}, {"not_cuttable", 1}}},
                     {.tiles = {"gloamery_box_top.png", "gloamery_box_top.png", "gloamery_box.png"},
                      .sounds = default_::node_sound_wood_defaults()},
                     box_form(gloamery.formbg));
    // Six tiles are needed because the front differs from the other sides; it comes last, and the
    // facedir rotation turns it towards the side chosen at placing.
    register_storage(gloamery, {"wood_shelves", "Wooden Shelves", "shelves", {"up", "down"}},
                     {.groups = {{"snappy", 3}, {"not_cuttable", 1}}},
                     {.tiles = {"gloamery_shelves.png", "gloamery_shelves.png", "gloamery_shelves.png",
                                "gloamery_shelves.png", "gloamery_shelves.png", "gloamery_shelves_front.png"},
                      .paramtype2 = Param2::facedir,
                      .sounds = default_::node_sound_wood_defaults()},
                     shelves_form(gloamery.formbg));

    const Groups iron = {{"cracky", 3}, {"not_cuttable", 1}};
    const Groups wooden = {{"snappy", 1}, {"choppy", 2}, {"not_cuttable", 1}};
    // One image serves as tile, inventory picture and wielded picture. Light and sunlight pass
    // through, so a window filled with a fitting does not darken the room.
    const auto register_fitting = [&](const Fitting& fitting) {
        const std::string image = fmt::format("gloamery_{}.png", fitting.name);
        content.register_node(fmt::format("gloamery:{}", fitting.name),
                              {.description = fitting.description,
                               .inventory_image = image,
                               .wield_image = image,
                               .groups = fitting.groups},
                              {
                                  .drawtype = fitting.drawtype,
                                  .tiles = {image},
                                  .holds_light = true,
                                  .sunlight_propagates = true,
                                  .is_ground_content = false,
                                  // Even the wooden ones sound of stone.
                                  .sounds = default_::node_sound_stone_defaults(),
                              });
    };
    register_fitting({"iron_bars", "Iron Bars", iron});
    // Registered apart from the fittings because it gives light, sounds of glass, has groups of
    // its own and keeps the default draw type.
    content.register_node("gloamery:lamp",
                          {.description = "Lamp",
                           .groups = {{"snappy", 2},
                                      {"cracky", 3},
                                      {"oddly_breakable_by_hand", 3},
                                      {"flammable", 1},
                                      {"not_cuttable", 1}}},
                          {
                              .tiles = {"gloamery_lamp.png"},
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .light_source = lamp_light,
                              .sounds = default_::node_sound_glass_defaults(),
                          });
    register_fitting({"iron_grille", "Iron Grille", iron});
    register_fitting({"wood_bars", "Wooden Bars", wooden});
    register_fitting({"wood_grille", "Wooden Grille", wooden});
    // The extra group goes into a new set; the shared wooden groups are const and stay as they
    // were for the bars and the grille.
    register_fitting({"wood_frame", "Wooden Frame", wooden.with({{"oddly_breakable_by_hand", 3}}),
                      DrawType::glasslike_framed});
}

// Counts follow from one another: an ingot gives four iron sticks, six sticks give two bars, and
// four bars give three grilles, so a grille costs four sticks.
void register_furniture_recipes(Recipes& recipes) {
    const std::string wood = "default:wood", stick = "group:stick", iron = "gloamery:iron_stick";
    recipes.shaped("gloamery:box", {{wood, "", wood}, {"", "", ""}, {wood, "", wood}});
    recipes.shaped("gloamery:chain 2", {{iron}, {iron}, {iron}});
    recipes.shaped("gloamery:iron_bars 2", {{iron, "", iron}, {iron, "", iron}, {iron, "", iron}});
    // Four bars in a diamond around an open middle, shared by the iron and the wooden grille.
    const auto grille = [](const std::string& bars) {
        return std::vector<RecipeRow>{{"", bars, ""}, {bars, "", bars}, {"", bars, ""}};
    };
    // Four sticks at the corners hold one item in the middle: a torch for the lamp, glass for the
    // frame.
    const auto framed = [&](const std::string& middle) {
        return std::vector<RecipeRow>{{stick, "", stick}, {"", middle, ""}, {stick, "", stick}};
    };
    recipes.shaped("gloamery:iron_grille 3", grille("gloamery:iron_bars"));
    recipes.shaped("gloamery:lamp", framed("default:torch"));
    recipes.shaped("gloamery:wood_bars 2", {{stick, "", stick}, {stick, "", stick}, {stick, "", stick}});
    recipes.shaped("gloamery:wood_grille 3", grille("gloamery:wood_bars"));
    // Two boxes of 16 slots become shelves with two lists of 16, so no room is lost in the
    // crafting.
    recipes.shaped("gloamery:wood_shelves", {{"gloamery:box"}, {"gloamery:box"}});
    recipes.shaped("gloamery:wood_frame", framed("default:glass"));
    // The output comes first: firing a frame gives its glass back, and the four sticks are lost.
    recipes.cooking("default:glass", "gloamery:wood_frame");
}

}  // namespace

// The nodes go in ahead of the recipes that name them.
void register_furniture(Gloamery& gloamery) {
    register_nodes_of_furniture(gloamery);
    register_furniture_recipes(gloamery.recipes);
}

}  // namespace tessalune::gloamery
