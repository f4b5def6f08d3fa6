/*
 * Registers one wool block for each entry of dye::dyes, with a recipe that dyes any wool to that
 * colour.
 */
#include "mods/wool/wool.h"

#include "mods/default/sounds.h"
#include "mods/dye/dye.h"

namespace tessalune::wool {

Wool::Wool(const Services& services) : Package(services) {
    // The wool group is what lets each block serve as an ingredient in the recipes below.
    const Groups groups = {
        {"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}, {"wool", 1}};
    for (const auto& [color, description] : dye::dyes) {
        const std::string name = fmt::format("wool:{}", color);
        content.register_node(
            name, {.description = translate(fmt::format("{} Wool", description)), .groups = groups},
            {
                .tiles = {fmt::format("wool_{}.png", color)},
                .is_ground_content = false,
                .sounds = default_::node_sound_defaults(),
            });
        // The comma asks for a single item that is in both groups, a dye and of this colour.
        recipes.shapeless(name, {fmt::format("group:dye,color_{}", color), "group:wool"});
    }
    content.register_alias("wool:dark_blue", "wool:blue");
    content.register_alias("wool:gold", "wool:yellow");
}

}  // namespace tessalune::wool
