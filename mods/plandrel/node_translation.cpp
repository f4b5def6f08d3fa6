/*
 * Decides for one cell at a time which node and param2 to write, from the building's cell, its
 * translated name and the node already on the map. The rules run in a fixed order, each working on
 * the content that the ones before it chose: keep the ground, keep markers, accept a near match,
 * pick a torch shape. The flag `kept` records that the map's node stays with its own param2;
 * otherwise the stored param2 is mapped, turned and mirrored.
 */
#include "mods/plandrel/node_translation.h"

namespace tessalune::plandrel {
namespace {

using Class = TranslatedNode::Class;

bool counts_as_air(ContentId id, const DecisionContext& context) {
    return id == context.cid.c_air || std::ranges::any_of(context.scaffolding, [id](auto scaffolding) {
               return ContentIdTable::is(scaffolding, id);
           });
}

std::uint8_t turned_param2(const TranslatedNode& node, int stored, const DecisionContext& context) {
    int value = stored;
    if (const auto mapped = node.param2_map.find(value); mapped != node.param2_map.end()) {
        value = mapped->second;
    }
    // Mirrored along both axes, a building is turned by a half, and so are its nodes.
    const bool both = context.mirror_x && context.mirror_z;
    // With brotate 1 and both mirrors this looks up 3 turns and takes the plain turned value, not
    // a mirrored one.
    const int turns = context.brotate + (both ? 2 : 0);
    if (const RotatedParam2* rotated = context.rotation_table.find(node.rotation_kind, value, turns)) {
        if (context.mirror_x && !both) {
            return rotated->x_mirrored;
        }
        if (context.mirror_z && !both) {
            return rotated->z_mirrored;
        }
        return rotated->turned;
    }
    // Without a row in the rotation table the value, already mapped, is written unturned.
    return static_cast<std::uint8_t>(value);
}

}  // namespace

bool ContentIdTable::is_chest(ContentId id) const {
    for (const auto entry : {c_chest, c_bookshelf, c_chest_locked, c_chest_shelf, c_chest_ash, c_chest_aspen,
                             c_chest_birch, c_chest_maple, c_chest_chestnut, c_chest_pine, c_chest_spruce}) {
        if (is(entry, id)) {
            return true;
        }
    }
    return false;
}

CellDecision generate_building_what_to_place_here_and_how(std::optional<village_records::CellGrid::Cell> cell,
                                                          Voxel current,
                                                          const std::vector<TranslatedNode>& translated,
                                                          const DecisionContext& context) {
    const ContentIdTable& cid = context.cid;
    const CellDecision air = {cid.c_air, 0, nullptr};
    if (!cell) {
        const bool marker = ContentIdTable::is(cid.c_plotmarker, current.id);
        const bool snow_top = ContentIdTable::is(context.snow_top, current.id);
        return marker || snow_top ? CellDecision{current.id, current.param2, nullptr} : air;
    }
    if (cell->name >= translated.size()) {
        return air;
    }
    const TranslatedNode& node = translated[cell->name];
    if (!node.new_content && !node.ignore) {
        return air;
    }

    // Where the map's node stays, so does its param2.
    bool kept = node.ignore;
    ContentId content = kept ? current.id : *node.new_content;
    if (node.node_class == Class::is_grass && context.keep_ground && context.ground) {
        content = *context.ground;
    } else if (node.node_class == Class::is_dirt && !counts_as_air(current.id, context)) {
        // Whatever ground is there stays under a dirt cell; only air and scaffolding are filled.
        content = current.id;
        kept = true;
    }
    const bool is_marker =
        ContentIdTable::is(cid.c_plotmarker, current.id) || ContentIdTable::is(cid.c_mob_spawner, current.id);
    if (current.id != cid.c_ignore && current.id != cid.c_air && is_marker) {
        content = current.id;
        kept = true;
    }
    // Looks up the content as the rules above left it. Where it already equals the map's node,
    // `kept` stays as it was, so a node of the same kind can still get a new param2.
    if (content != cid.c_ignore && current.id != cid.c_ignore && content != current.id) {
        const auto acceptable = context.also_acceptable.find(content);
        if (acceptable != context.also_acceptable.end() && acceptable->second.is_ok.contains(current.id)) {
            content = current.id;
            kept = true;
        }
    }
    // The stored param2 picks the shape before it is turned: 0 the ceiling, 1 the floor, anything
    // else, such as 3, a wall. Clearing `kept` makes the param2 come from the cell and not from
    // the map's node.
    if (node.node_class == Class::is_torch) {
        content = cell->param2 == 0   ? cid.c_torch_ceiling
                  : cell->param2 == 1 ? cid.c_torch
                                      : cid.c_torch_wall;
        kept = false;
    }

    if (kept) {
        return {content, current.param2, &node};
    }
    std::uint8_t param2 = turned_param2(node, cell->param2, context);
    if (node.node_class == Class::rotation_cleared) {
        param2 = 0;
    }
    return {content, param2, &node};
}

}  // namespace tessalune::plandrel
