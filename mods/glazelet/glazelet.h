// Panes of glass and steel bars. Each kind is two nodes: the flat sheet "glazelet:<name>_flat", which is also
// the item, and "glazelet:<name>" for corners and crossings. Building and digging swap one for the other.
#pragma once

#include "engine/server/package.h"

namespace tessalune::doors {
class Doors;
}

namespace tessalune::glazelet {

struct PaneDef {
    std::string description;
    std::string face_texture, edge_texture;
    std::string inventory_image, wield_image;
    NodeSounds sounds;
    Groups groups;
    /// For sixteen.
    std::vector<RecipeRow> recipe;
    /// Whether the textures are blended rather than cut out.
    bool translucent = false;
};

class Glazelet : public Package {
public:
    explicit Glazelet(const Services& services);

    void register_pane(const std::string& name, const PaneDef& pane);

private:
    void register_panes();
    void register_bar_doors(doors::Doors& doors);
    void update_pane(Pos pos);
    void update_neighbors(Pos pos);
};

}  // namespace tessalune::glazelet
