// More of the underground: stones and soils that lie in strata of their own, with their rubble, bricks,
// blocks and tiles; plastered walls, leaded glass, furniture, reinforced blocks, stairs and walls.
#pragma once

#include "engine/forms/form.h"
#include "engine/server/package.h"

namespace tessalune::default_ {
class Default;
}
namespace tessalune::stairs {
class Stairs;
}

namespace tessalune::gloamery {

/// An outside package that cuts a node into many shapes: micro blocks, panels, slopes and the like. Absent
/// in the shipped game.
class StairShapes {
public:
    /// Registers the shapes of `recipeitem` as "modname:" + a shape name made from `subname`.
    virtual void register_all(std::string_view modname, std::string_view subname, std::string_view recipeitem,
                              const NodeDef& def) = 0;

protected:
    ~StairShapes() = default;
};

/// What an outside package that dyes nodes by their param2 is told of a dyeable node.
struct ColorCraft {
    std::string output;
    std::string palette;
    std::string type;
    std::string neutral_node;
    /// "MAIN_DYE" stands for the dye.
    std::vector<std::string> recipe;
};

/// An outside package that dyes nodes in the colours of a palette. Absent in the shipped game.
class ColorCrafts {
public:
    /// Crafting the node with a dye then gives the node whose param2 picks that dye's colour.
    virtual void register_color_craft(const ColorCraft& craft) = 0;

protected:
    ~ColorCrafts() = default;
};

class Gloamery : public Package {
public:
    explicit Gloamery(const Services& services);

    /// Turns a material into a reinforced block, a slope, an arrow and bars, with their recipes from the
    /// material and sticks and back. The nodes carry the name of the package that is loading. Throws Error
    /// if the definition has no tiles.
    void register_reinforce(const std::string& name, const std::string& craft_item, NodeDef nodedef);
    /// Cuts a registered node into stairs and a slab, named after it with "gloamery_" before its subname.
    /// Throws Error if the node is not registered.
    void register_stairs(const std::string& node_name);

    default_::Default& base;
    /// Closes the package's forms.
    const Form formbg;

private:
    enum class StairPath { shapes, stairs, none };

    StairPath choose_stair_path();
    void register_craftitems();
    void register_recipes();

    StairShapes* shapes_ = nullptr;
    stairs::Stairs* stairs_ = nullptr;
    StairPath stair_path_ = StairPath::none;
};

}  // namespace tessalune::gloamery
