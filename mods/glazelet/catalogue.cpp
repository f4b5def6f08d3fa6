// The three kinds of pane, and the door and trapdoor that are made of bars.

#include "mods/doors/doors.h"
#include "mods/glazelet/glazelet.h"

namespace tessalune::glazelet {

void Glazelet::register_panes() {
    struct Kind {
        std::string name, description, face, edge, material;
        Groups groups;
        NodeSounds sounds;
    };
    const NodeSounds glass = default_::node_sound_glass_defaults();
    // Shared by both kinds of glass. Only the plain pane adds a third group, on a copy, so the
    // obsidian pane does not get it.
    const Groups brittle = {{"snappy", 2}, {"cracky", 3}};
    // The name becomes part of the node names: "bar" gives "glazelet:bar" and "glazelet:bar_flat".
    // Changing one would orphan the recipes below that ask for "glazelet:bar_flat".
    const Kind kinds[] = {
        {"pane", "Glass Pane", "default_glass.png", "glazelet_edge.png", "default:glass",
         brittle.with({{"oddly_breakable_by_hand", 3}}), glass},
        {"obsidian_pane", "Obsidian Glass Pane", "default_obsidian_glass.png", "glazelet_edge_obsidian.png",
         "default:obsidian_glass", brittle, glass},
        {"bar", "Steel Bars", "glazelet_bar.png", "glazelet_bar_top.png", "default:steel_ingot",
         Groups{{"cracky", 2}}, default_::node_sound_metal_defaults()},
    };
    for (const Kind& kind : kinds) {
        // The row is used twice, so six of the material make one batch: six steel ingots give
        // sixteen bars.
        const RecipeRow row = {kind.material, kind.material, kind.material};
        // The translucent flag is left at its default of false, so these textures are cut out and
        // not blended.
        register_pane(kind.name, {.description = translate(kind.description),
                                  .face_texture = kind.face,
                                  .edge_texture = kind.edge,
                                  .inventory_image = kind.face,
                                  .wield_image = kind.face,
                                  .sounds = kind.sounds,
                                  .groups = kind.groups,
                                  .recipe = {row, row}});
    }
}

// Runs only when the doors package is present, and after register_panes, which creates the bars
// that both recipes use.
void Glazelet::register_bar_doors(doors::Doors& doors) {
    // The door takes these groups as they are, while the trapdoor adds "door" to its own copy.
    const Groups groups = {{"node", 1}, {"cracky", 1}, {"level", 2}};
    const NodeSounds metal = default_::node_sound_metal_defaults();
    const doors::SwingSounds swing{{"glazelet_steel_bar_door_open", 0.15},
                                   {"glazelet_steel_bar_door_close", 0.13}};
    // Two bars to a row: three rows make the door from six bars, and two rows make the trapdoor
    // from four.
    const RecipeRow bars = {"glazelet:bar_flat", "glazelet:bar_flat"};

    doors.register_(
        "glazelet:door_steel_bar",
        {
            .node = {{.description = translate("Steel Bar Door"),
                      .inventory_image = "glazelet_item_steel_bar.png",
                      .groups = groups},
                     {.tiles = {Tile("glazelet_door_steel_bar.png").culled(true)}, .sounds = metal}},
            .is_protected = true,
            .swing = swing,
            .recipe = {bars, bars, bars},
        });

    const std::string grate = "glazelet_trapdoor_steel_bar.png";
    doors.register_trapdoor("glazelet:trapdoor_steel_bar",
                            {
                                .node = {{.description = translate("Steel Bar Trapdoor"),
                                          .inventory_image = grate,
                                          .wield_image = grate,
                                          .groups = groups.with({{"door", 1}})},
                                         {.sounds = metal}},
                                .tile_front = grate,
                                .tile_side = "glazelet_trapdoor_steel_bar_side.png",
                                .is_protected = true,
                                .swing = swing,
                            });
    // The door's recipe travels inside its definition, but the trapdoor's is registered here on
    // its own.
    recipes.shaped("glazelet:trapdoor_steel_bar", {bars, bars});
}

}  // namespace tessalune::glazelet
