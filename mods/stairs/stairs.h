// Cuts a material into a stair, two corner stairs and a slab, each with its recipes. Whichever package asks,
// they are named "stairs:stair_", "stairs:stair_inner_", "stairs:stair_outer_" and "stairs:slab_" + subname.
#pragma once

#include "engine/server/package.h"

namespace tessalune::stairs {

struct Material {
    std::string subname;
    /// What the shapes are crafted from, and take their light and burn time from; register it and its fuel
    /// entry first. If empty, there are no recipes.
    std::string recipeitem;
    Groups groups;
    std::vector<Tile> images;
    NodeSounds sounds;
    /// Whether the images run on from node to node, however the shapes are turned.
    bool worldaligntex = false;
};

/// Descriptions are shown as they are given, so translate them first.
class Stairs : public Package {
public:
    using FullDescription = std::optional<std::string>;

    explicit Stairs(const Services& services);

    void register_stair(const Material& material, const std::string& description);
    void register_slab(const Material& material, const std::string& description);
    /// Without a full description, these put "Inner " or "Outer " before that of the straight stair.
    void register_stair_inner(const Material& material, const std::string& description,
                              const FullDescription& full_description = {});
    void register_stair_outer(const Material& material, const std::string& description,
                              const FullDescription& full_description = {});
    void register_stair_and_slab(const Material& material, const std::string& desc_stair,
                                 const std::string& desc_slab, const FullDescription& desc_stair_inner = {},
                                 const FullDescription& desc_stair_outer = {});

private:
    struct Shape;

    /// Returns the node's name.
    std::string register_shape(const Shape& shape, const Material& material, const std::string& description);
    void register_placeholder(const std::string& upright_name);
    void register_placeholder_replacement();

    const bool replaces_placeholders_;
};

}  // namespace tessalune::stairs
