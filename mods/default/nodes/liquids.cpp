// Water, river water and lava, each as a source and as a flow. The engine moves them.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

/// What both forms of a liquid share, apart from what all liquids do.
struct Fluid {
    const char* word;
    const char* title;
    /// Seconds for one cycle of the animation.
    double source_cycle, flowing_cycle;
    Groups groups;
    NodeTraits traits;
};

/// The surface can also be seen from below; the sides cannot be seen from within.
std::vector<Tile> moving_faces(const std::string& image, double cycle) {
    const Tile face = Tile(image).animated({.length = cycle});
    return {face.culled(false), face.culled(true)};
}

void register_fluid(Default& base, const Fluid& fluid) {
    NodeDef source{
        {.description = base.translate(fmt::format("{} Source", fluid.title)), .groups = fluid.groups},
        fluid.traits};
    source.drawtype = DrawType::liquid;
    source.tiles =
        moving_faces(fmt::format("default_{}_source_animated.png", fluid.word), fluid.source_cycle);
    source.holds_light = source.buildable_to = true;
    source.walkable = source.pointable = source.diggable = source.is_ground_content = false;
    source.liquid.type = LiquidType::source;
    source.liquid.source = fmt::format("default:{}_source", fluid.word);
    source.liquid.flowing = fmt::format("default:{}_flowing", fluid.word);
    source.drowning = 1;
    source.drop = "";
    base.content.register_node(source.liquid.source, source);

    NodeDef flowing = source;
    flowing.description = base.translate(fmt::format("Flowing {}", fluid.title));
    flowing.groups.set("not_in_creative_inventory", 1);
    flowing.drawtype = DrawType::flowing_liquid;
    flowing.tiles = {fmt::format("default_{}.png", fluid.word)};
    flowing.special_tiles =
        moving_faces(fmt::format("default_{}_flowing_animated.png", fluid.word), fluid.flowing_cycle);
    flowing.paramtype2 = Param2::flowing_liquid;
    flowing.liquid.type = LiquidType::flowing;
    base.content.register_node(flowing.liquid.flowing, flowing);
}

}  // namespace

void register_liquid_nodes(Default& base) {
    const Groups water = {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}};
    register_fluid(base, {"water",
                          "Water",
                          2.0,
                          0.5,
                          water,
                          {
                              .alpha = Alpha::blend,
                              .waving = Waving::liquid,
                              .post_effect_color = {30, 60, 90, 103},
                              .sounds = node_sound_water_defaults(),
                          }});
    // It neither renews nor reaches far, so that a sloping river does not flood its banks.
    register_fluid(base, {"river_water",
                          "River Water",
                          2.0,
                          0.5,
                          water,
                          {
                              .alpha = Alpha::blend,
                              .post_effect_color = {30, 76, 90, 103},
                              .liquid = {.renewable = false, .range = 2},
                              .sounds = node_sound_water_defaults(),
                          }});
    register_fluid(base, {"lava",
                          "Lava",
                          3.0,
                          3.3,
                          {{"lava", 3}, {"liquid", 2}, {"igniter", 1}},
                          {
                              .post_effect_color = {255, 64, 0, 191},
                              .light_source = LIGHT_MAX - 1,
                              .liquid = {.viscosity = 7, .renewable = false},
                              .damage_per_second = 8,
                          }});
}

}  // namespace tessalune::default_
