// The hand, and four tools in each of six materials.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

struct Material {
    std::string_view word, title;
    const char* ingredient;
};

// The position in this table picks the row of `qualities` in each kind, so a material that is
// moved or inserted here needs the same change in the four tables below.
constexpr Material materials[] = {
    {"wood", "Wooden", "group:wood"},
    {"stone", "Stone", "group:stone"},
    {"bronze", "Bronze", "default:bronze_ingot"},
    {"steel", "Steel", "default:steel_ingot"},
    {"mese", "Mese", "default:mese_crystal"},
    {"diamond", "Diamond", "default:diamond"},
};

// Marks a rating that the tool cannot dig. `capabilities_of` leaves such a rating out of the
// times, so that it is not taken for a dig of zero seconds.
constexpr double never = 0;

struct Quality {
    double punch_interval;
    int drop_level;
    /// For nodes of rating 1, 2 and 3.
    double dig_seconds[3];
    int uses, max_level, damage;
};

// A material that has no row in `qualities` still compiles: its row is all zeros, which makes each
// rating `never`. `dig_group` is what the tool digs, while `group` is the one that the tool itself
// is in.
struct Kind {
    std::string_view word, title;
    const char* group;
    const char* dig_group;
    /// Rows of M for the material and S for a stick.
    std::array<std::string_view, 3> shape;
    /// Of the wooden one.
    double burn_seconds;
    /// In the order of `materials`.
    Quality qualities[std::size(materials)];
};

// clang-format off
constexpr Kind kinds[] = {
    {"pick", "Pickaxe", "pickaxe", "cracky", {"MMM", "-S-", "-S-"}, 6, {
        {1.2, 0, {never, never, 1.60}, 10, 1, 2},
        {1.3, 0, {never, 2.00,  1.00}, 20, 1, 3},
        {1.0, 1, {4.50,  1.80,  0.90}, 20, 2, 4},
        {1.0, 1, {4.00,  1.60,  0.80}, 20, 2, 4},
        {0.9, 3, {2.40,  1.20,  0.60}, 20, 3, 5},
        {0.9, 3, {2.00,  1.00,  0.50}, 30, 3, 5}}},
    {"shovel", "Shovel", "shovel", "crumbly", {"M", "S", "S"}, 4, {
        {1.2, 0, {3.00,  1.60,  0.60}, 10, 1, 2},
        {1.4, 0, {1.80,  1.20,  0.50}, 20, 1, 2},
        {1.1, 1, {1.65,  1.05,  0.45}, 25, 2, 3},
        {1.1, 1, {1.50,  0.90,  0.40}, 30, 2, 3},
        {1.0, 3, {1.20,  0.60,  0.30}, 20, 3, 4},
        {1.0, 1, {1.10,  0.50,  0.30}, 30, 3, 4}}},
    {"axe", "Axe", "axe", "choppy", {"MM", "MS", "-S"}, 6, {
        {1.0, 0, {never, 3.00,  1.60}, 10, 1, 2},
        {1.2, 0, {3.00,  2.00,  1.30}, 20, 1, 3},
        {1.0, 1, {2.75,  1.70,  1.15}, 20, 2, 4},
        {1.0, 1, {2.50,  1.40,  1.00}, 20, 2, 4},
        {0.9, 1, {2.20,  1.00,  0.60}, 20, 3, 6},
        {0.9, 1, {2.10,  0.90,  0.50}, 30, 3, 7}}},
    {"sword", "Sword", "sword", "snappy", {"M", "M", "S"}, 5, {
        {1.0, 0, {never, 1.60,  0.40},  10, 1, 2},
        {1.2, 0, {never, 1.40,  0.40},  20, 1, 4},
        {0.8, 1, {2.75,  1.30,  0.375}, 25, 2, 6},
        {0.8, 1, {2.50,  1.20,  0.35},  30, 2, 6},
        {0.7, 1, {2.00,  1.00,  0.35},  30, 3, 7},
        {0.7, 1, {1.90,  0.90,  0.30},  40, 3, 8}}},
};
// clang-format on

ToolCapabilities capabilities_of(const Kind& kind, const Quality& quality) {
    DigCapability digging{.uses = quality.uses, .max_level = quality.max_level};
    for (int rating = 1; rating <= 3; ++rating) {
        // Ratings count from 1 and the array from 0. The wooden pickaxe has {never, never, 1.60},
        // so its times come out as rating 3 in 1.60 seconds and nothing else.
        if (quality.dig_seconds[rating - 1] != never) {
            digging.times[rating] = quality.dig_seconds[rating - 1];
        }
    }
    return {quality.punch_interval,
            quality.drop_level,
            {{kind.dig_group, digging}},
            {{"fleshy", quality.damage}}};
}

// A stone axe, of shape "MM", "MS", "-S", gives the rows stone, stone; stone, stick; empty, stick.
std::vector<RecipeRow> recipe_of(const Kind& kind, const Material& material) {
    std::vector<RecipeRow> rows;
    for (const std::string_view letters : kind.shape) {
        std::vector<std::string> cells;
        for (const char letter : letters) {
            // A letter other than M and S, such as the dash, makes an empty cell. It cannot be
            // dropped, since it holds the stick in its column.
            cells.emplace_back(letter == 'M' ? material.ingredient : letter == 'S' ? "group:stick" : "");
        }
        rows.emplace_back(std::move(cells));
    }
    return rows;
}

void register_tool(Default& base, const Kind& kind, const Material& material, const Quality& quality) {
    // The kind comes first in the item name and last in the texture name: "default:pick_wood" is
    // drawn with "default_tool_woodpick.png".
    const std::string name = fmt::format("default:{}_{}", kind.word, material.word);
    ItemDef tool{
        .description = base.translate(fmt::format("{} {}", material.title, kind.title)),
        .inventory_image = fmt::format("default_tool_{}{}.png", material.word, kind.word),
        .groups = {{kind.group, 1}},
        .tool_capabilities = capabilities_of(kind, quality),
        .break_sound = {"default_tool_breaks"},
    };
    if (kind.word == "shovel") {
        // So that the blade points forward in the hand.
        tool.wield_image = tool.inventory_image + "^[transformR90";
    }
    // Of the six materials, wood alone gets a fuel recipe; `burn_seconds` is ignored for the
    // others.
    if (material.word == "wood") {
        tool.groups.set("flammable", 2);
        base.recipes.fuel(name, kind.burn_seconds);
    }
    // The definition is moved away here, so whatever reads or changes `tool` must come before.
    base.content.register_tool(name, std::move(tool));
    base.recipes.shaped(name, recipe_of(kind, material));
}

}  // namespace

void register_tools(Default& base) {
    ItemDef& hand = base.content.edit_item("");
    hand.wield_scale = {1, 1, 2.5};
    // Ratings left out here have no digging time by hand: crumbly 1 and snappy 1 and 2, for
    // example.
    hand.tool_capabilities = {
        .full_punch_interval = 0.9,
        .max_drop_level = 0,
        .dig_groups =
            {
                {"crumbly", {.times = {{2, 3.0}, {3, 0.7}}, .uses = 0}},
                {"snappy", {.times = {{3, 0.4}}, .uses = 0}},
                {"oddly_breakable_by_hand", {.times = {{1, 3.5}, {2, 2.0}, {3, 0.7}}, .uses = 0}},
            },
        .damage_groups = {{"fleshy", 1}},
    };

    for (const Kind& kind : kinds) {
        // Index 0 pairs wood with the first row of each kind, index 5 diamond with the last; four
        // kinds by six materials make 24 tools.
        for (std::size_t index = 0; index < std::size(materials); ++index) {
            register_tool(base, kind, materials[index], kind.qualities[index]);
        }
    }
}

}  // namespace tessalune::default_
