// What the base package's plants have in common. Each function gives a definition for its caller to finish.
#pragma once

#include "mods/default/default.h"

namespace tessalune::default_ {

/// A pointing box that stands on the node's floor. Both measures are in sixteenths from the node's centre.
constexpr Box upright_box(int half_width, int top) {
    return {{-half_width / 16.0, -0.5, -half_width / 16.0},
            {half_width / 16.0, top / 16.0, half_width / 16.0}};
}

/// "default:papyrus" has the image "default_papyrus.png".
std::string own_image(std::string_view item_name);

/// Crossed quads that light and bodies pass through.
NodeDef plant_node(std::string description, const std::string& image, Groups groups, Box pointing_box);

/// A see-through cube that burns and is easily cut.
NodeDef foliage_node(std::string description, const std::string& image);
/// Foliage that yields a sapling one time in `rarity`, and is marked when a player places it.
NodeDef leaves_node(Default& base, const std::string& name, std::string description, const std::string& image,
                    const std::string& sapling, int rarity);

/// The room that a grown plant may fill, relative to where it is planted.
struct GrowingRoom {
    Pos min, max;
    /// The greatest spacing of the protection tests in it, in nodes.
    int interval = 4;
};

ItemHandler sapling_placement(Default& base, const std::string& name, GrowingRoom room);
NodeDef sapling_node(Default& base, const std::string& name, std::string description, Box pointing_box,
                     GrowingRoom room);

/// Puts `bare` where fruit was picked, with the timer that will bring the fruit back.
void await_fruit(Default& base, Pos pos, std::string_view bare);
/// When that timer fires: sets `ripe` if there is light enough, and else waits a while longer.
void ripen(World& world, Pos pos, std::string_view ripe);

}  // namespace tessalune::default_
