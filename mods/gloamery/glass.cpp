// Leaded window glass in three patterns, a glowing kind of each, and, where an outside package can dye it,
// a milky kind that takes any colour of its palette.

#include "mods/default/default.h"
#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

// Two steps dimmer than the lamp in the furniture.
constexpr int glow_light = default_::LIGHT_MAX - 3;

// One window pattern in its three kinds. The suffix ends both node names and image names, so
// "_round" leads to "gloamery:glass_round", "gloamery:glow_glass_round" and
// "gloamery:milk_glass_round".
struct Pattern {
    /// "" for the rhombus, which is the plain glass.
    const char* suffix;
    // The descriptions that players see; they take no part in any node name.
    const char *plain, *glowing, *milky;
};

constexpr Pattern patterns[] = {
    {"", "Clean Medieval Glass", "Medieval Glow Glass", "Milky Medieval Glass (Good for colorization)"},
    {"_round", "Round Glass", "Medieval Round Glow Glass",
     "Milky Medieval Round Glass (Good for colorization)"},
    {"_square", "Square Glass", "Medieval Square Glow Glass",
     "Milky Medieval Square Glass (Good for colorization)"},
};

// Shared by all three kinds; the milky one adds the group that marks it as dyeable.
const Groups glass_groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}, {"not_cuttable", 1}};

// What the kinds have in common. The clear and glowing kinds clip, so a pixel is either drawn or
// left out, while the milky kind blends and lets what lies behind shine through. Callers add light
// or a palette rotation to the returned value.
NodeTraits glass_traits(std::string image, Alpha alpha) {
    return {
        .drawtype = DrawType::glasslike,
        .tiles = {std::move(image)},
        .alpha = alpha,
        .holds_light = true,
        .sunlight_propagates = true,
        .sounds = default_::node_sound_glass_defaults(),
    };
}

void register_clear_glass(Gloamery& gloamery) {
    for (const Pattern& pattern : patterns) {
        gloamery.content.register_node(
            fmt::format("gloamery:glass{}", pattern.suffix),
            {.description = pattern.plain, .groups = glass_groups},
            glass_traits(fmt::format("gloamery_glass{}.png", pattern.suffix), Alpha::clip));
    }
    // A second pass, so that the three plain glasses are registered before any glowing one.
    for (const Pattern& pattern : patterns) {
        // Used for the inventory picture alone; a placed glowing glass wears the plain image. In
        // the format below a doubled brace stands for one brace and {0} for this name, so the name
        // appears three times, once for each visible face of the drawn cube.
        const std::string icon = fmt::format("gloamery_glow_glass{}.png", pattern.suffix);
        NodeTraits traits = glass_traits(fmt::format("gloamery_glass{}.png", pattern.suffix), Alpha::clip);
        traits.light_source = glow_light;
        gloamery.content.register_node(fmt::format("gloamery:glow_glass{}", pattern.suffix),
                                       {.description = pattern.glowing,
                                        .inventory_image = fmt::format("[inventorycube{{{0}{{{0}{{{0}", icon),
                                        .groups = glass_groups},
                                       traits);
    }
}

void register_glass_recipes(Recipes& recipes) {
    const std::string glass = "default:glass", steel = "default:steel_ingot", torch = "default:torch";
    // Five glass and four steel ingots make eight here and in the round pattern, with the two
    // materials changing places. The square pattern takes five steel and four glass instead.
    recipes.shaped("gloamery:glass 8", {{glass, steel, glass}, {steel, glass, steel}, {glass, steel, glass}});
    recipes.shaped("gloamery:glass_round 8",
                   {{steel, glass, steel}, {glass, glass, glass}, {steel, glass, steel}});
    recipes.shaped("gloamery:glass_square 8",
                   {{glass, steel, glass}, {steel, steel, steel}, {glass, steel, glass}});
    for (const Pattern& pattern : patterns) {
        const std::string plain = fmt::format("gloamery:glass{}", pattern.suffix);
        const std::string glowing = fmt::format("gloamery:glow_glass{}", pattern.suffix);
        // One torch turns one glass into a glowing one. The way back returns the glass without the
        // torch.
        recipes.shaped(glowing, {{plain}, {torch}});
        recipes.shaped(plain, {{glowing}});
    }
}

// Needs the plain glass to be registered, since it is both the material of the milky kind and what
// that kind turns back into.
void register_milky_glass(Gloamery& gloamery, ColorCrafts& colors) {
    for (const Pattern& pattern : patterns) {
        const std::string plain = fmt::format("gloamery:glass{}", pattern.suffix);
        const std::string milky = fmt::format("gloamery:milk_glass{}", pattern.suffix);
        NodeTraits traits =
            glass_traits(fmt::format("gloamery_milk_glass{}.png", pattern.suffix), Alpha::blend);
        // Makes param2 an index into the palette named in the item below, so one node covers all
        // the colours. Without it the palette would not be applied.
        traits.paramtype2 = Param2::color;
        gloamery.content.register_node(milky,
                                       {
                                           .description = pattern.milky,
                                           .palette = "unifieddyes_palette_extended.png",
                                           .groups = glass_groups.with({{"ud_param2_colorable", 1}}),
                                       },
                                       traits);
        // One glass and one white dye give one milky glass; the last recipe of the loop undoes
        // this, and the dye is lost.
        gloamery.recipes.shapeless(milky, {plain, "dye:white"});
        // Input and output are the same node, so dyeing changes param2 and not the name, and a
        // dyed glass can be dyed again.
        colors.register_color_craft({
            .output = milky,
            .palette = "extended",
            .type = "shapeless",
            .neutral_node = "",
            .recipe = {milky, "MAIN_DYE"},
        });
        gloamery.recipes.shaped(plain, {{milky}});
    }
}

}  // namespace

void register_glass(Gloamery& gloamery) {
    register_clear_glass(gloamery);
    register_glass_recipes(gloamery.recipes);
    // The lookup gives null when no package offers the dyeing, and then no milky glass and none of
    // its recipes exist.
    if (auto* colors = gloamery.packages.find<ColorCrafts>()) {
        register_milky_glass(gloamery, *colors);
    }
}

}  // namespace tessalune::gloamery
