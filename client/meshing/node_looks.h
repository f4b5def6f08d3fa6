// All that meshing needs to know about each kind of node, worked out once. Any thread may read it.
#pragma once

#include <vector>

#include "client/meshing/quad.h"
#include "engine/content/content.h"

namespace tessalune::client {

struct NodeLook {
    /// The last one serves for the rest.
    const TileLook& tile(std::size_t index) const { return tiles[std::min(index, tiles.size() - 1)]; }
    Color tint(int param2) const {
        return palette.empty() ? def->color.value_or(Color{}) : tint_from_palette(param2);
    }

    const NodeDef* def = nullptr;
    /// Empty for a node that is not drawn. A flowing liquid's are its special tiles.
    std::vector<TileLook> tiles;
    /// Of a rooted plant.
    TileLook plant;
    std::vector<Quad> mesh;
    std::vector<Color> palette;
    int rail_kind = 0;

private:
    Color tint_from_palette(int param2) const;
};

/// What the innermost loops ask, packed small.
struct NodeCover {
    /// Nothing can be seen through it. So it is with "ignore", too.
    bool opaque : 1 = false;
    bool drawn : 1 = false;
    /// Drawn as six whole sides.
    bool cube : 1 = false;
    bool has_param2 : 1 = false;
    bool liquid : 1 = false;
    bool holds_light : 1 = false;
    /// A cube with a tile that is seen from both sides.
    bool two_sided : 1 = false;
    /// How much it darkens the corners beside it, from 0 to 2.
    std::uint8_t occlusion = 0;
    /// No face is drawn between two nodes of one body, such as a pane of glass or a lake. 0 is none.
    ContentId body = 0;
};

struct MeshingOptions {
    /// Whether faces are drawn inside a crown of leaves, or only around it.
    bool inner_leaves = true;
    int max_sheet_layers = 256;
};

class NodeLooks {
public:
    NodeLooks(const Content& content, Assets& assets, MeshingOptions options = {});
    NodeLooks(const NodeLooks&) = delete;

    const Content& content() const { return content_; }
    const NodeLook& operator[](ContentId id) const { return looks_[id]; }
    NodeCover cover(ContentId id) const { return covers_[id]; }
    /// The tiles' pixels, which are needed only once.
    std::vector<TileSheet> take_sheets() { return std::move(sheets_); }

private:
    const Content& content_;
    std::vector<NodeLook> looks_;
    std::vector<NodeCover> covers_;
    std::vector<TileSheet> sheets_;
};

/// Whether a node's face that touches a neighbour need not be drawn.
inline bool is_hidden(NodeCover node, NodeCover neighbor) {
    return neighbor.opaque || (node.body != 0 && node.body == neighbor.body);
}

}  // namespace tessalune::client
