// Families of reinforced blocks: a material under a frame of beams, as a block, a slope, an arrow and bars.

#include "mods/default/default.h"
#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

constexpr const char* rotation_hint = "\nHint: use the screwdriver to rotate.";
constexpr int cube_faces = 6;

/// Faces in the order top, bottom, right, left, back, front.
constexpr std::array<const char*, cube_faces> slope_overlays = {
    "^gloamery_reinforce_right.png", "^gloamery_reinforce_right.png", "^gloamery_reinforce_right.png",
    "^gloamery_reinforce_right.png", "^gloamery_reinforce_left.png",  "^gloamery_reinforce_left.png",
};
// Same order of faces. One arrow picture is turned for the right, left and back and used unturned
// on the front. The parentheses hold each turn to the arrow; without them the transform would turn
// the material's picture underneath as well.
constexpr std::array<const char*, cube_faces> arrow_overlays = {
    "",
    "",
    "^(gloamery_reinforce_arrow.png^[transformR90)",
    "^(gloamery_reinforce_arrow.png^[transformR270)",
    "^(gloamery_reinforce_arrow.png^[transformR180)",
    "^gloamery_reinforce_arrow.png",
};

// Works on its own copy of the tiles, so the caller's plain list can serve again for the next
// shape.
std::vector<Tile> overlaid(std::vector<Tile> tiles, std::string_view overlay) {
    for (Tile& tile : tiles) {
        tile.image += overlay;
    }
    return tiles;
}

/// Six faces, each on the material's own tile for that face where it has one, and otherwise on its first.
std::vector<Tile> overlaid_faces(const std::vector<Tile>& tiles,
                                 const std::array<const char*, cube_faces>& overlays) {
    std::vector<Tile> faces = tiles;
    // Fills up to six with the first tile: one tile becomes six alike, and two tiles t and b
    // become t, b, t, t, t, t. A list longer than six keeps its tail, which gets no overlay.
    // front() needs a list that is not empty, which register_reinforce makes sure of.
    faces.resize(std::max(faces.size(), overlays.size()), tiles.front());
    for (std::size_t face = 0; face < overlays.size(); ++face) {
        faces[face].image += overlays[face];
    }
    return faces;
}

std::string technical_name(std::string name) {
    for (char& letter : name) {
        // std::tolower is undefined for most negative values, which a plain char can hold, hence
        // the cast to unsigned char. "Chalked Bricks" becomes "chalked_bricks".
        letter = letter == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return name;
}

std::string listed(const std::vector<Tile>& tiles) {
    std::string text = "{";
    for (const Tile& tile : tiles) {
        // The opening brace is one character, so a longer text means that a tile came before and a
        // comma is due.
        text += fmt::format("{}\"{}\"", text.size() > 1 ? ", " : "", tile.image);
    }
    return text + "}";
}

}  // namespace

// The definition comes by value and is the pattern for the block, slope, arrow and bars. Their
// names begin with the package that is current at the call, so another package gets a family such
// as masonry:reinforced_red_clay.
void Gloamery::register_reinforce(const std::string& name, const std::string& craft_item, NodeDef nodedef) {
    // Comes before the first registration, so that a refused family leaves no nodes behind.
    if (nodedef.tiles.empty()) {
        throw Error("ERROR: {} requires at least 1 entry", listed(nodedef.tiles));
    }
    nodedef.groups = nodedef.groups.with({{"not_cuttable", 1}});
    const std::string node = fmt::format("{}:reinforced_{}", packages.current(), technical_name(name));
    const std::string c = craft_item, s = "group:stick";

    using Shape = std::vector<RecipeRow>;
    // Each member is made from the material and sticks, and crafted alone gives the material back.
    const auto register_member = [&](const std::string& member, std::string description,
                                     std::vector<Tile> tiles, bool turns, const std::vector<Shape>& shapes) {
        // A fresh copy for each member keeps one shape's tiles and facedir out of the next.
        NodeDef def = nodedef;
        def.description = std::move(description);
        def.tiles = std::move(tiles);
        if (turns) {
            def.paramtype2 = Param2::facedir;
        }
        content.register_node(member, def);
        for (const Shape& shape : shapes) {
            recipes.shaped(member, shape);
        }
        // One craft_item comes back however many the shape took: the block's recipe holds four,
        // the slope's six.
        recipes.shaped(c, {{member}});
    };

    register_member(node, "Reinforced " + name, overlaid(nodedef.tiles, "^gloamery_reinforce.png"), false,
                    {{{s, c, s}, {c, s, c}, {s, c, s}}});
    const std::string slope = node + "_slope";
    // The two recipes mirror each other, so the slope may lean either way in the crafting grid.
    register_member(slope, "Reinforced " + name + " Slope" + rotation_hint,
                    overlaid_faces(nodedef.tiles, slope_overlays), true,
                    {{{c, c, s}, {c, s, c}, {s, c, c}}, {{s, c, c}, {c, s, c}, {c, c, s}}});
    content.register_alias(node + "_right", slope);
    content.register_alias(node + "_left", slope);
    register_member(node + "_arrow", "Reinforced " + name + " Arrow " + rotation_hint,
                    overlaid_faces(nodedef.tiles, arrow_overlays), true, {{{c, s, c}, {s, c, s}, {s, c, s}}});
    register_member(node + "_bars", name + " Bars", overlaid(nodedef.tiles, "^gloamery_reinforce_bars.png"),
                    false, {{{s, c, s}, {s, c, s}, {s, c, s}}});
}

void register_reinforced_blocks(Gloamery& gloamery) {
    NodeDef chalk;
    chalk.tiles = {"gloamery_chalk.png"};
    chalk.groups = {{"cracky", 3}};
    chalk.sounds = default_::node_sound_stone_defaults();
    // The item for the recipes is given apart from the looks: here it is the powder, while the
    // tile shows chalk.
    gloamery.register_reinforce("Chalk", "gloamery:chalk_powder", chalk);

    NodeDef wood;
    wood.tiles = {"default_wood.png"};
    wood.groups = {{"snappy", 2}, {"choppy", 3}, {"flammable", 3}};
    wood.sounds = default_::node_sound_wood_defaults();
    gloamery.register_reinforce("Wood", "default:wood", wood);

    NodeDef bricks;
    bricks.tiles = {"gloamery_chalked_bricks.png"};
    bricks.groups = {{"cracky", 2}, {"stone", 1}};
    bricks.sounds = default_::node_sound_stone_defaults();
    gloamery.register_reinforce("Chalked Bricks", "gloamery:chalked_bricks", bricks);
}

}  // namespace tessalune::gloamery
