// Flowers, mushrooms and waterlilies: where they grow in new land, and how they spread afterwards.
#pragma once

#include "engine/server/package.h"

namespace tessalune::flowers {

/// A selection box that stands in the middle of the node's floor, in sixteenths of a node from its centre.
struct Outline {
    int half_width = 0, top = 0;
};

struct Flower {
    std::string_view name, description;
    Outline outline;
    /// Which dye it gives.
    std::string_view color_group;
    /// Of the noise that says where it grows.
    int seed = 0;
    bool grows_in_v6 = true;
};

constexpr Flower datas[] = {
    {"rose", "Red Rose", {2, 5}, "color_red", 436},
    {"tulip", "Orange Tulip", {2, 3}, "color_orange", 19822},
    {"dandelion_yellow", "Yellow Dandelion", {4, -2}, "color_yellow", 1220999},
    {"chrysanthemum_green", "Green Chrysanthemum", {4, -1}, "color_green", 800081, false},
    {"geranium", "Blue Geranium", {2, 2}, "color_blue", 36662},
    {"viola", "Viola", {5, -1}, "color_violet", 1133},
    {"dandelion_white", "White Dandelion", {5, -2}, "color_white", 73133},
    {"tulip_black", "Black Tulip", {2, 3}, "color_black", 42, false},
};

class Flowers : public Package {
public:
    explicit Flowers(const Services& services);

    // The constructor calls the one that suits the map generator.
    void register_decorations();
    void register_mgv6_decorations();

    /// What the two periodic actions do. Other packages may replace them.
    std::function<void(Pos, Node)> flower_spread, mushroom_spread;

private:
    void register_flowers();
    void register_mushrooms();
    void register_old_names();
    void register_spreading();
    void register_waterlilies();
    void place_waterlily(ItemStack& stack, Actor& placer, const PointedThing& pointed);
};

}  // namespace tessalune::flowers
