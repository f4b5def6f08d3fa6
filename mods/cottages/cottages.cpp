/*
 * Sets up the package object and then has its content registered. The constructor first fills the
 * translator, the sounds and the adaptions, and only then passes itself to the register functions,
 * which read these from that same object. facing_boxes gives them a common start for rotatable
 * nodes built from boxes, and fill completes a text after S has translated it.
 */
#include "mods/cottages/cottages.h"

#include "mods/cottages/modules.h"
#include "mods/default/sounds.h"
#include "mods/player_api/player_api.h"

namespace tessalune::cottages {

Cottages::Cottages(const Services& services)
    : Package(services), player_api_(packages.get<player_api::PlayerApi>()) {
    // The translator is looked up once, here, and the closure keeps the resulting pointer, which
    // may be null.
    S = [outside = packages.find<TextTranslation>()](std::string_view text) {
        return outside ? outside->gettext(text) : std::string(text);
    };
    sounds = {
        .wood = default_::node_sound_wood_defaults(),
        .dirt = default_::node_sound_dirt_defaults(),
        .stone = default_::node_sound_stone_defaults(),
        .leaves = default_::node_sound_leaves_defaults(),
    };
    // Whatever registers nodes or recipes reads the adaptions, so they come first.
    static_cast<Adaptions&>(*this) =
        adapt_to([this](std::string_view node) { return content.find_node(node) != nullptr; },
                 packages.is_installed("moreblocks"));
    register_aliases();
    register_anvil(*this);
    register_barrels(*this);
    register_chests(*this);
    register_doorlike(*this);
    register_roads(*this);
    register_fences(*this);
    register_furniture(*this);
    register_pitchfork(*this);
    register_hay(*this);
    register_historic(*this);
    register_mining(*this);
    register_roofs(*this);
    register_straw(*this);
    register_well(*this);
}

NodeDef facing_boxes(const Cottages& cottages, std::string_view description, Groups groups,
                     std::vector<Tile> tiles, std::vector<Box> boxes, std::optional<Box> selection) {
    NodeDef def;
    def.description = cottages.S(description);
    def.groups = std::move(groups);
    def.drawtype = DrawType::nodebox;
    def.tiles = std::move(tiles);
    def.holds_light = true;
    def.paramtype2 = Param2::facedir;
    def.node_box = fixed_boxes(std::move(boxes));
    // Without a selection the field keeps the default of NodeDef.
    if (selection) {
        def.selection_box = fixed_box(*selection);
    }
    def.is_ground_content = false;
    return def;
}

std::string Cottages::fill(std::string_view text, std::string_view value) {
    std::string filled(text);
    // Only the first "%s" is replaced: "a %s b %s" with "x" gives "a x b %s". A text without one
    // comes back unchanged.
    const auto at = filled.find("%s");
    if (at != std::string::npos) {
        filled.replace(at, 2, value);
    }
    return filled;
}

}  // namespace tessalune::cottages
