// Placeholders in building schematics for the chests of villagers. The building placement writes a chest of
// the base package in their place and fills it by the kind of placeholder; players cannot craft them.

#include "mods/cottages/modules.h"
#include "mods/default/default.h"

namespace tessalune::cottages {

void register_chests(Cottages& cottages) {
    constexpr std::pair<std::string_view, std::string_view> kinds[] = {
        // The possessions of one inhabitant.
        {"cottages:chest_private", "private NPC chest"},
        // What an inhabitant needs for the work.
        {"cottages:chest_work", "chest for work utils and kitchens"},
        // Stored food reserves.
        {"cottages:chest_storage", "storage chest"},
    };
    const std::vector<Tile> tiles(cottages.texture_chest.begin(), cottages.texture_chest.end());
    for (const auto& [name, description] : kinds) {
        cottages.content.register_node(
            name,
            {
                .description = cottages.S(description),
                .groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}},
            },
            {
                .tiles = tiles,
                .paramtype2 = Param2::facedir,
                .is_ground_content = false,
                .on_construct =
                    [&cottages](Pos pos) {
                        NodeMeta& meta = cottages.world.meta(pos);
                        meta.set_string("formspec", default_::Chests::get_chest_formspec(pos).text());
                        meta.inventory.set_size("main", 32);
                    },
                .can_dig = [&cottages](
                               Pos pos,
                               Actor&) { return cottages.world.meta(pos).inventory.is_empty("main"); },
            });
    }
}

}  // namespace tessalune::cottages
