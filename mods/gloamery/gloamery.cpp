/*
 * Builds the whole package while its object is being constructed. The constructor hands the object
 * to one registering function after another, and these reach the engine's services, the default
 * package and the shared form background through it. It then picks, once, the package that will
 * cut stairs and keeps the choice with a pointer to that package. Every later call to
 * register_stairs follows this choice and copies its data from a node that must already be
 * registered. The package's own craft items and recipes come last.
 */
#include "mods/gloamery/gloamery.h"

#include "mods/default/default.h"
#include "mods/default/legacy.h"
#include "mods/gloamery/modules.h"
#include "mods/stairs/stairs.h"

namespace tessalune::gloamery {
namespace {

// The name gives both the item and its picture: "iron_stick" becomes "gloamery:iron_stick" with
// "gloamery_iron_stick.png".
struct CraftItem {
    const char *name, *description;
};

constexpr CraftItem craftitems[] = {
    {"chalk_powder", "Chalk Powder"},
    {"mud_lump", "Mud Lump"},
    {"silt_lump", "Silt Lump"},
    {"iron_stick", "Iron Stick"},
};

// Gathers three pieces of the default package's legacy look into one form, so that the box and the
// shelves each need a single append to get them all.
Form form_background(default_::Default& base) {
    const default_::Legacy legacy(base);
    Form background;
    background.append(legacy.gui_bg).append(legacy.gui_bg_img).append(legacy.gui_slots);
    return background;
}

// A full square of one item, side times side cells: side 2 uses four items and side 3 uses nine.
std::vector<RecipeRow> square(const std::string& item, int side) {
    return std::vector<RecipeRow>(side, RecipeRow(std::vector<std::string>(side, item)));
}

}  // namespace

// The background is made from base, so base must stay declared before formbg in the class: members
// are initialised in the order of declaration. The default package is required here, while the
// packages for stairs are looked up as optional.
Gloamery::Gloamery(const Services& services)
    : Package(services), base(packages.get<default_::Default>()), formbg(form_background(base)) {
    log.action(" ---- Gloamhold Version 1.3 is Loading! ---- ");
    // The stones come first because later steps refer to them by name, and register_stairs throws
    // if its node is not there.
    register_nodes(*this);
    register_glass(*this);
    register_strata(*this);
    register_reinforced_blocks(*this);
    register_furniture(*this);
    register_aliases(*this);
    register_walls(*this);
    // Must come before register_stone_stairs. Until it has run the path is none, and
    // register_stairs would do no more than log a warning.
    stair_path_ = choose_stair_path();
    register_stone_stairs(*this);
    register_craftitems();
    register_recipes();
}

void Gloamery::register_craftitems() {
    for (const auto& [name, description] : craftitems) {
        content.register_item(
            fmt::format("gloamery:{}", name),
            {.description = description, .inventory_image = fmt::format("gloamery_{}.png", name)});
    }
}

void Gloamery::register_recipes() {
    const std::string sand = "default:sand", clay = "default:clay_lump", straw = "farming:straw";
    const std::string cobble = "default:cobble", coal = "default:coal_lump", chalk = "gloamery:chalk_powder";
    const std::string dirt = "default:dirt", gravel = "default:gravel", sandstone = "default:sandstone";
    const std::string gneiss = "gloamery:gneiss", bricks = "gloamery:chalked_bricks";

    recipes.shaped("gloamery:adobe 4", {{sand, sand}, {clay, straw}});
    recipes.shaped("gloamery:basalt_rubble 4", {{cobble, cobble}, {coal, coal}});
    // Plaster goes on whichever side the powder lies.
    for (const std::string& base_material : {cobble, bricks}) {
        // The product follows from the base material, so both orientations below yield the same
        // node. Two of the base and two powders make two plastered nodes.
        const std::string plastered =
            base_material == cobble ? "gloamery:cobble_with_plaster" : "gloamery:chalked_bricks_with_plaster";
        recipes.shaped({plastered, 2}, {{base_material, chalk}, {base_material, chalk}});
        recipes.shaped({plastered, 2}, {{chalk, base_material}, {chalk, base_material}});
    }
    recipes.shaped("gloamery:darkdirt 4", {{dirt, dirt}, {gravel, gravel}});
    recipes.shaped("gloamery:mud 3", {{dirt, dirt}, {clay, "gloamery:silt_lump"}});
    recipes.shaped("gloamery:mud", square("gloamery:mud_lump", 2));
    recipes.shaped("gloamery:ors 4", {{sandstone, sandstone}, {"default:iron_lump", sandstone}});
    recipes.shaped("gloamery:silt 3", {{sand, sand}, {clay, clay}});
    recipes.shaped("gloamery:silt", square("gloamery:silt_lump", 2));
    // Nothing is lost in either recipe: four whole stones make four bricks, and nine make nine
    // blocks.
    for (const char* stone : {"basalt", "gneiss", "ors", "slate"}) {
        const std::string whole = fmt::format("gloamery:{}", stone);
        recipes.shaped({fmt::format("gloamery:{}_brick", stone), 4}, square(whole, 2));
        recipes.shaped({fmt::format("gloamery:{}_block", stone), 9}, square(whole, 3));
    }
    recipes.shaped("gloamery:marble_tile 2", square("gloamery:marble", 2));
    // Made from bricks and not from whole slate, at two bricks for each tile.
    recipes.shaped("gloamery:slate_tile 2", square("gloamery:slate_brick", 2));
    recipes.shaped("gloamery:stone_brick", {{"default:stone_block"}});
    recipes.shaped("gloamery:straw_bale", square(straw, 2));
    recipes.shaped("gloamery:iron_stick 4", {{"default:steel_ingot"}});
    recipes.shaped("gloamery:tuff 2", {{gneiss, "default:stone"}, {"default:stone", gneiss}});
    recipes.shaped("gloamery:tuff_bricks 4", square("gloamery:tuff", 2));
    recipes.shaped("gloamery:rhyolitic_tuff 2",
                   {{gneiss, "default:desert_stone"}, {"default:desert_stone", gneiss}});
    recipes.shaped("gloamery:rhyolitic_tuff_bricks 4", square("gloamery:rhyolitic_tuff", 2));

    // Pairs of input and output. Four firings lead from mud through shale, slate and schist to
    // gneiss, which is no input itself and so ends the chain. Slate rubble joins that chain at
    // slate.
    constexpr std::pair<const char*, const char*> firings[] = {
        {"gloamery:basalt_rubble", "gloamery:basalt"},
        {"gloamery:gneiss_rubble", "gloamery:gneiss"},
        {"gloamery:ors_rubble", "gloamery:ors"},
        {"gloamery:slate_rubble", "gloamery:slate"},
        {"gloamery:tuff_rubble", "gloamery:tuff"},
        {"gloamery:rhyolitic_tuff_rubble", "gloamery:rhyolitic_tuff"},
        {"gloamery:old_tuff_bricks", "gloamery:tuff"},
        // Each firing takes mud one step further down the road to gneiss.
        {"gloamery:mud", "gloamery:shale"},
        {"gloamery:shale", "gloamery:slate"},
        {"gloamery:slate", "gloamery:schist"},
        {"gloamery:schist", "gloamery:gneiss"},
        {"default:leaves", "gloamery:dry_leaves"},
        {"default:desert_stone", "gloamery:ors_brick"},
    };
    for (const auto& [input, output] : firings) {
        // The call takes the output first, the reverse of the order in the pairs.
        recipes.cooking(output, input);
    }
}

// The package with many shapes wins over plain stairs when both are present, and the second lookup
// is then skipped, leaving stairs_ null. The returned path therefore tells which of the two
// pointers may be used.
Gloamery::StairPath Gloamery::choose_stair_path() {
    if ((shapes_ = packages.find<StairShapes>())) {
        return StairPath::shapes;
    }
    if ((stairs_ = packages.find<stairs::Stairs>())) {
        return StairPath::stairs;
    }
    // Logged and not thrown, so the rest of the package still loads without stairs.
    log.error(
        "[gloamery] Gloamery requires at least moreblocks or stairs to be installed. Its not possible to "
        "register stairs.");
    return StairPath::none;
}

void Gloamery::register_stairs(const std::string& node_name) {
    // Checked before the node is looked up, so without a stair package even an unknown name gives
    // a warning and no exception.
    if (stair_path_ == StairPath::none) {
        log.warning("could not create stair of type {} because no compatible stairs mod is installed.",
                    node_name);
        return;
    }
    const NodeDef* node = content.find_node(node_name);
    if (!node) {
        throw Error("Error: {} is not registered", node_name);
    }
    // "gloamery:slate_brick" gives "slate_brick"; a name without a colon stays whole, because npos
    // + 1 is 0.
    const std::string subname = node_name.substr(node_name.find(':') + 1);
    if (stair_path_ == StairPath::shapes) {
        // The shapes drop themselves, not what the whole node drops.
        NodeDef shape = *node;
        // Done on a copy, so the whole node keeps its own drop, such as the rubble that slate
        // gives.
        shape.drop.reset();
        // These shapes are registered under "gloamery" directly, so this path needs no aliases.
        shapes_->register_all("gloamery", subname, node_name, shape);
        return;
    }
    stairs_->register_stair_and_slab(
        {
            .subname = "gloamery_" + subname,
            .recipeitem = node_name,
            .groups = node->groups,
            .images = node->tiles,
            .sounds = node->sounds,
        },
        node->description + " Stair", node->description + " Slab");
    // The stairs package keeps its nodes under its own prefix. The aliases offer the short names,
    // so "gloamery:stair_slate_brick" leads to "stairs:stair_gloamery_slate_brick", and the old
    // cobble names that point to a short name can be followed further.
    content.register_alias("gloamery:stair_" + subname, "stairs:stair_gloamery_" + subname);
    content.register_alias("gloamery:slab_" + subname, "stairs:slab_gloamery_" + subname);
}

}  // namespace tessalune::gloamery
