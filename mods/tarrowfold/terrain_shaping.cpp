#include "mods/tarrowfold/terrain_shaping.h"

#include <cmath>

#include "mods/plandrel/replacements.h"

namespace tessalune::tarrowfold {
namespace {

/// Groups of what is never ground, whatever else it is.
constexpr std::string_view never_ground[] = {
    "leaves", "sapling", "tree",   "leafdecay",     "grass", "dry_grass", "flora",  "plant", "growing",
    "choppy", "snappy",  "fleshy", "attached_node", "rail",  "water",     "liquid", "lava"};
constexpr std::string_view ground_groups[] = {"stone",  "sand",    "soil",
                                              "cracky", "crumbly", "spreading_dirt_type"};

/// How far the chunk above a village looks for air to tell a ring column from a hill.
constexpr int air_probe = 17;
/// The lowest layers of the chunk above that the clearing left to the chunk below.
constexpr int kept_layers = 15;
/// The deepest fill under a raised column.
constexpr int fill_depth = 40;
/// Above the village height, anything this high over it slid there.
constexpr int mudflow_height = 14;
/// How far from a cut trunk the rest of its tree may reach: branches and the widest crowns.
constexpr int crown_reach = 5;  // nodes
/// A trunk this near along each axis holds a leaf up, as in leaf decay.
constexpr int leaf_hold = 3;  // nodes

std::optional<ContentId> node_id(const Content& content, std::string_view name) {
    const NodeDef* node = plandrel::registered_node(content, name);
    return node ? std::optional(node->id) : std::nullopt;
}

}  // namespace

GroundIds GroundIds::resolve(const Content& content, bool ethereal_installed) {
    const auto id = [&](std::string_view name) { return node_id(content, name); };
    return {
        .dirt = id("default:dirt"),
        .dirt_with_grass = id("default:dirt_with_grass"),
        .dirt_with_snow = id("default:dirt_with_snow"),
        .snow = id("default:snow"),
        .snowblock = id("default:snowblock"),
        .ice = id("default:ice"),
        .stone = id("default:stone"),
        .stone_with_coal = id("default:stone_with_coal"),
        .sand = id("default:sand"),
        .sandstone = id("default:sandstone"),
        .desert_sand = id("default:desert_sand"),
        .desert_stone = id("default:desert_stone"),
        .silver_sand = id("default:silver_sand"),
        .silver_sandstone = id("default:silver_sandstone"),
        .water = id("default:water_source"),
        .clay_red = ethereal_installed ? id("bakedclay:red") : std::nullopt,
        .clay_orange = ethereal_installed ? id("bakedclay:orange") : std::nullopt,
    };
}

GroundTest::GroundTest(const Content& content, const std::map<ContentId, bool>& known)
    : content_(content),
      verdicts_(content.id_count(), -1),
      tree_parts_(content.id_count(), -1),
      trunks_(content.id_count(), -1) {
    for (const auto& [id, verdict] : known) {
        if (id < verdicts_.size()) {
            verdicts_[id] = verdict ? 1 : 0;
        }
    }
    verdicts_[air_id] = 0;
    verdicts_[ignore_id] = 0;
}

namespace {

/// A yes or no about a kind of node, worked out the first time it is asked: -1 not yet, else 0 or 1.
template <typename Decide>
bool remembered(std::vector<std::int8_t>& verdicts, const Content& content, ContentId id, Decide decide) {
    if (id >= content.id_count()) {
        return false;
    }
    if (id >= verdicts.size()) {
        verdicts.resize(content.id_count(), -1);
    }
    if (verdicts[id] < 0) {
        verdicts[id] = decide() ? 1 : 0;
    }
    return verdicts[id] == 1;
}

/// Visits each column of a part of the working area that lies inside one of the listed villages, with that
/// village's height.
template <typename Visit>
void for_each_village_column(const std::vector<VillageRecord*>& villages, const Area& part,
                             const VillageAreaMap& map, Visit visit) {
    for (int z = part.min.z; z <= part.max.z; ++z) {
        for (int x = part.min.x; x <= part.max.x; ++x) {
            const AreaEntry& entry = map.at(x, z);
            if (entry.is_inside() && entry.list_position <= static_cast<int>(villages.size())) {
                visit(x, z, villages[entry.list_position - 1]->vh);
            }
        }
    }
}

}  // namespace

bool GroundTest::check_if_ground(ContentId id) const {
    return remembered(verdicts_, content_, id, [&] { return classify(id); });
}

bool GroundTest::is_tree_part(ContentId id) const {
    return remembered(tree_parts_, content_, id, [&] {
        const Groups& groups = content_.node(id).groups;
        return groups.lists("tree") || groups.lists("leaves") || groups.lists("leafdecay");
    });
}

bool GroundTest::is_trunk(ContentId id) const {
    return remembered(trunks_, content_, id, [&] { return content_.node(id).groups.lists("tree"); });
}

bool GroundTest::classify(ContentId id) const {
    const NodeDef& node = content_.node(id);
    if (!plandrel::registered_node(content_, node.name) || !node.walkable || node.groups.empty()) {
        return false;
    }
    const auto lists = [&](std::string_view group) { return node.groups.lists(group); };
    if (std::ranges::any_of(never_ground, lists) || node.drawtype != DrawType::normal) {
        return false;
    }
    const std::string* drop = node.drop ? node.drop->single_name() : nullptr;
    return std::ranges::any_of(ground_groups, lists) || (drop && *drop == "default:dirt") ||
           (node.is_ground_content && node.node_box.type == NodeBox::Type::regular);
}

TerrainShaping::TerrainShaping(const GroundIds& ids, const GroundTest& ground,
                               std::map<ContentId, ContentId> trunks, TreeGrowing& trees, Random& random,
                               int water_level, bool terrain_blend,
                               std::function<int(int x, int z)> ground_level)
    : ground_level_(std::move(ground_level)),
      ids_(ids),
      ground_(ground),
      trunks_(std::move(trunks)),
      trees_(trees),
      random_(random),
      water_level_(water_level),
      terrain_blend_(terrain_blend) {}

TerrainShaping::Layers TerrainShaping::layers_for(ContentId surface, const ColumnShape& column) const {
    if (column.forced_ground && column.forced_underground) {
        return {*column.forced_ground, *column.forced_ground, *column.forced_underground};
    }
    const auto is = [&](std::optional<ContentId> entry) { return GroundIds::is(entry, surface); };
    if (is(ids_.desert_sand)) {
        return {surface, surface, or_air(ids_.desert_stone)};
    }
    if (is(ids_.silver_sand)) {
        return {surface, surface, or_air(ids_.silver_sandstone)};
    }
    if (is(ids_.sand)) {
        return {surface, surface, or_air(ids_.sandstone)};
    }
    if (is(ids_.clay_red) || is(ids_.clay_orange)) {
        return {surface, or_air(ids_.clay_orange), or_air(ids_.clay_orange)};
    }
    if (is(ids_.sandstone)) {
        return {surface, surface, surface};
    }
    return {surface, or_air(ids_.dirt), or_air(ids_.stone)};
}

void TerrainShaping::lower_or_raise_terrain_at_point(const ColumnShape& column, const Area& chunk,
                                                     VoxelBuffer& buffer) const {
    const int x = column.x;
    const int z = column.z;
    const int min_y = chunk.min.y;
    const int max_y = chunk.max.y;
    // Every height read or written lies in the chunk, which the buffer holds: one column, stepped through.
    const int stride = buffer.y_stride();
    const int bottom = buffer.index({x, min_y, z});
    const auto at = [&](int y) { return buffer[bottom + (y - min_y) * stride].id; };
    const auto set = [&](int y, ContentId id) {
        Voxel& voxel = buffer[bottom + (y - min_y) * stride];
        if (column.cut_tree_parts && ground_.is_tree_part(voxel.id) && !ground_.is_tree_part(id)) {
            column.cut_tree_parts->push_back({x, y, z});
        }
        voxel.id = id;
        voxel.param2 = 0;
    };

    // The chunk above the village. A ring column is eased to the same height as the chunk below eases
    // it, from the land's own height, so that no part of a hill is left hanging over the eased land.
    if (min_y > column.vh) {
        if (column.blend > 0) {
            ease_from_above(column, chunk, buffer);
            return;
        }
        int air = 0;
        for (int y = min_y; y < min_y + air_probe; ++y) {
            air += at(y) == air_id ? 1 : 0;
        }
        if (air > 3 || column.blend == 0) {
            for (int y = min_y + kept_layers; y <= max_y; ++y) {
                set(y, air_id);
            }
            // The chunk below shapes only its own layers: without this a hill, and the trees on it, would
            // float here over the village. Buildings are written again after the shaping.
            for (int y = min_y; y < min_y + kept_layers; ++y) {
                if (ground_.check_if_ground(at(y)) || ground_.is_tree_part(at(y))) {
                    set(y, air_id);
                }
            }
        }
        return;
    }

    const bool look_for_snow = ids_.has_snow();
    bool snowy = column.artificial_snow;
    std::optional<ContentId> replant;
    std::optional<ContentId> old_surface;
    int old_height = max_y;
    // The land fills the chunk to its top and goes on above: the chunk above clears its share of the hill.
    bool land_goes_on = false;
    for (int y = max_y; y > min_y; --y) {
        const ContentId here = at(y);
        if (look_for_snow && (GroundIds::is(ids_.snow, here) || GroundIds::is(ids_.ice, here) ||
                              GroundIds::is(ids_.snowblock, here))) {
            snowy = true;
        } else if (const auto trunk = trunks_.find(here); trunk != trunks_.end() && at(y - 1) == here) {
            replant = trunk->second;
        } else if (!old_surface && here != ignore_id && ground_.check_if_ground(here)) {
            old_surface = here;
            // Land that goes on above the chunk is eased from its own height, as the chunk above eases it.
            land_goes_on = y == max_y && column.target == max_y;
            old_height = land_goes_on ? std::max(y, ground_level_(x, z)) : y;
            snowy = snowy || (look_for_snow && GroundIds::is(ids_.dirt_with_snow, here));
        }
        if (y > column.target) {
            set(y, air_id);
        } else if (old_surface) {
            break;
        }
    }
    // Nothing above the lowest layer, which the scan does not look at: the land ends there. Above the sea's
    // chunks too, or a ring column would keep the chunk's top as its height and be filled from there down,
    // a pillar of stone in the air over land that lies at the chunk's bottom.
    if (!old_surface && old_height == max_y) {
        old_height = at(min_y) == air_id ? column.vh - 2 : min_y;
    }

    ContentId surface = old_surface.value_or(or_air(ids_.dirt_with_grass));
    // Inside a hill the node at the chunk's top is no surface: eased land gets grass, as the chunk above
    // gives it.
    if (GroundIds::is(ids_.dirt, surface) || (land_goes_on && GroundIds::is(ids_.stone, surface))) {
        surface = or_air(ids_.dirt_with_grass);
    }
    if (look_for_snow && snowy && GroundIds::is(ids_.dirt_with_grass, surface) && column.target > 1 &&
        ids_.dirt_with_snow) {
        surface = *ids_.dirt_with_snow;
    }
    const Layers layers = layers_for(surface, column);

    int target = column.target;
    if (target == max_y && (old_height < max_y || (land_goes_on && column.blend > 0))) {
        int start = old_height;
        if (column.blend > 0) {
            target = eased_height(column, old_height);
            if (target >= max_y) {
                // The chunk above eases this column; here it keeps its land.
                return;
            }
            start = target - 1;
        } else {
            target = old_height;
        }
        for (int y = std::max(min_y, start); y <= max_y; ++y) {
            if (y <= water_level_) {
                if (!GroundIds::is(ids_.ice, at(y))) {
                    set(y, or_air(ids_.water));
                }
            } else {
                set(y, air_id);
            }
        }
    }

    if (target >= min_y && target < max_y) {
        if (target >= 1) {
            if (replant && column.trees) {
                set(target + 1, *replant);
                column.trees->push_back({{x, target + 1, z}, *replant, column.artificial_snow});
            } else if (snowy && ids_.snow) {
                set(target + 1, *ids_.snow);
            }
        }
        set(target, layers.surface);
        if (target - 1 >= min_y) {
            set(target - 1, layers.below);
        }
    }

    const int coal_a = random_.integer(min_y, max_y);
    const int coal_b = random_.integer(min_y, max_y);
    // Under a village higher than the chunk, the fill begins at the chunk's top; it goes down to the chunk's
    // lowest layer, which the chunk below fills no more, so no hollow layer is left between the two.
    for (int y = std::min(target - 2, max_y); y >= min_y && y > target - fill_depth; --y) {
        const ContentId here = at(y);
        if (here != air_id && !GroundIds::is(ids_.water, here)) {
            break;
        }
        set(y, (y == coal_a || y == coal_b) && ids_.stone_with_coal ? *ids_.stone_with_coal : layers.fill);
    }
}

int TerrainShaping::eased_height(const ColumnShape& column, int old_height) {
    return static_cast<int>(std::floor(column.vh + column.blend * (old_height - column.vh) - 0.5)) + 1;
}

void TerrainShaping::ease_from_above(const ColumnShape& column, const Area& chunk,
                                     VoxelBuffer& buffer) const {
    const int eased = eased_height(column, ground_level_(column.x, column.z));
    if (eased >= chunk.max.y) {
        return;
    }
    const auto at = [&](int y) { return buffer.get({column.x, y, column.z}).id; };
    const ContentId ground = at(std::max(eased, chunk.min.y));
    for (int y = std::max(chunk.min.y, eased + 1); y <= chunk.max.y; ++y) {
        const Pos pos{column.x, y, column.z};
        if (column.cut_tree_parts && ground_.is_tree_part(at(y))) {
            column.cut_tree_parts->push_back(pos);
        }
        buffer.set(pos, y <= water_level_ ? or_air(ids_.water) : air_id);
    }
    if (eased >= chunk.min.y && ground_.check_if_ground(ground)) {
        const ContentId surface = GroundIds::is(ids_.dirt, ground) || GroundIds::is(ids_.stone, ground)
                                      ? or_air(ids_.dirt_with_grass)
                                      : ground;
        const Layers layers = layers_for(surface, column);
        buffer.set({column.x, eased, column.z}, layers.surface);
        if (eased - 1 >= chunk.min.y) {
            buffer.set({column.x, eased - 1, column.z}, layers.below);
        }
    }
}

std::vector<Pos> TerrainShaping::flatten_village_area(const std::vector<VillageRecord*>& villages,
                                                      const std::vector<VillageGround>& grounds,
                                                      const Area& chunk, VoxelBuffer& buffer,
                                                      const VillageAreaMap& map,
                                                      FileTrees& file_trees) const {
    std::vector<TreeToRegrow> trees;
    std::vector<Pos> cut_tree_parts;
    const Area& held = buffer.area();
    for (int z = chunk.min.z; z <= chunk.max.z; ++z) {
        for (int x = chunk.min.x; x <= chunk.max.x; ++x) {
            const AreaEntry& entry = map.at(x, z);
            if (entry.list_position <= 0 || entry.list_position > static_cast<int>(villages.size())) {
                continue;
            }
            const VillageRecord& village = *villages[entry.list_position - 1];
            const VillageGround& ground = grounds[entry.list_position - 1];
            ColumnShape column{
                .x = x,
                .z = z,
                .cut_tree_parts = &cut_tree_parts,
                .artificial_snow = ground.artificial_snow,
                .forced_ground = ground.forced_ground,
                .forced_underground = ground.forced_underground,
            };
            if (entry.code == area_code::kept_height && entry.kept_height) {
                column.target = *entry.kept_height;
                column.vh = *entry.kept_height;
                lower_or_raise_terrain_at_point(column, chunk, buffer);
                continue;
            }
            if (entry.code == 0) {
                continue;
            }
            // Land not made yet at the village's height is left to the chunk that makes it.
            const bool height_held = village.vh >= held.min.y && village.vh <= held.max.y;
            if (height_held && buffer.get({x, village.vh, z}).id == ignore_id) {
                continue;
            }
            column.vh = village.vh;
            if (entry.code > 0) {
                column.target = village.vh;
                lower_or_raise_terrain_at_point(column, chunk, buffer);
            } else if (terrain_blend_) {
                column.target = chunk.max.y;
                column.trees = &trees;
                column.blend = -entry.code;
                lower_or_raise_terrain_at_point(column, chunk, buffer);
            }
        }
    }
    std::vector<Pos> removed = remove_cut_trees(cut_tree_parts, buffer);
    for (const TreeToRegrow& tree : trees) {
        trees_.grow_a_tree(tree.pos, tree.sapling, buffer, tree.snow, file_trees);
    }
    return removed;
}

std::vector<Pos> TerrainShaping::remove_cut_trees(const std::vector<Pos>& cut_tree_parts,
                                                  VoxelBuffer& buffer) const {
    const Area& held = buffer.area();
    const auto id_at = [&](Pos pos) { return held.contains(pos) ? buffer.get(pos).id : ignore_id; };
    // A trunk that still stands on the ground, perhaps on more trunk, belongs to a tree that stays.
    const auto stands = [&](Pos pos) {
        Pos below = pos.below();
        while (held.contains(below) && ground_.is_trunk(id_at(below))) {
            below = below.below();
        }
        return ground_.check_if_ground(id_at(below));
    };

    // What of the cut trees is left, found from the parts taken away through what touches them. Each
    // position's distance from them, plus one, is kept in a table over the buffer, cleared afterwards.
    reached_.resize(static_cast<std::size_t>(held.volume()), 0);
    std::vector<Pos> queue;
    const auto reach = [&](Pos pos, int distance) {
        std::uint8_t& mark = reached_[static_cast<std::size_t>(buffer.index(pos))];
        if (mark != 0) {
            return false;
        }
        mark = static_cast<std::uint8_t>(distance + 1);
        queue.push_back(pos);
        return true;
    };
    for (const Pos pos : cut_tree_parts) {
        if (held.contains(pos)) {
            reach(pos, 0);
        }
    }
    std::vector<Pos> removed;
    std::vector<Pos> leaves;
    for (std::size_t next_in_queue = 0; next_in_queue < queue.size(); ++next_in_queue) {
        const Pos pos = queue[next_in_queue];
        const int distance = reached_[static_cast<std::size_t>(buffer.index(pos))] - 1;
        // A trunk still there stands, and belongs to another tree: nothing is looked for beyond it.
        if (distance >= crown_reach || ground_.is_trunk(buffer.get(pos).id)) {
            continue;
        }
        for (const Pos next : Area::around(pos, 1).intersection(held)) {
            const ContentId id = buffer.get(next).id;
            if (!ground_.is_tree_part(id) || !reach(next, distance + 1)) {
                continue;
            }
            if (!ground_.is_trunk(id)) {
                leaves.push_back(next);
            } else if (!stands(next)) {
                buffer.set(next, air_id);
                removed.push_back(next);
            }
        }
    }
    for (const Pos pos : queue) {
        reached_[static_cast<std::size_t>(buffer.index(pos))] = 0;
    }
    // Leaves that a standing trunk still holds stay, as leaf decay would leave them.
    for (const Pos pos : leaves) {
        bool held_up = false;
        for (const Pos near : Area::around(pos, leaf_hold)) {
            if (ground_.is_trunk(id_at(near))) {
                held_up = true;
                break;
            }
        }
        if (!held_up) {
            removed.push_back(pos);
        }
    }
    for (const Pos pos : removed) {
        buffer.set(pos, air_id);
    }
    return removed;
}

void TerrainShaping::fill_cavegen_holes_in_outer_shell(const std::vector<VillageRecord*>& villages,
                                                       const Area& box, VoxelBuffer& buffer,
                                                       const VillageAreaMap& map) const {
    const Area part = box.intersection(buffer.area());
    for_each_village_column(villages, part, map, [&](int x, int z, int vh) {
        if (vh < buffer.area().min.y || vh > buffer.area().max.y) {
            return;
        }
        const ContentId top = buffer.get({x, vh, z}).id;
        if (top != air_id && !GroundIds::is(ids_.water, top)) {
            return;
        }
        for (int y = vh - 1; y > part.min.y; --y) {
            const ContentId here = buffer.get({x, y, z}).id;
            std::optional<ContentId> fill;
            if (GroundIds::is(ids_.desert_stone, here) || GroundIds::is(ids_.desert_sand, here)) {
                fill = ids_.desert_sand;
            } else if (GroundIds::is(ids_.sand, here)) {
                fill = ids_.sand;
            } else if (GroundIds::is(ids_.silver_sand, here) || GroundIds::is(ids_.silver_sandstone, here)) {
                fill = ids_.silver_sand;
            } else if (here == ignore_id) {
                break;
            } else if (here != air_id && !GroundIds::is(ids_.water, here) && ground_.check_if_ground(here)) {
                fill = ids_.dirt_with_grass;
            } else {
                continue;
            }
            buffer.set({x, vh, z}, or_air(fill));
            break;
        }
    });
}

void TerrainShaping::undo_mudflow(const std::vector<VillageRecord*>& villages, const Area& box,
                                  VoxelBuffer& buffer, const VillageAreaMap& map) const {
    const Area part = box.intersection(buffer.area());
    for_each_village_column(villages, part, map, [&](int x, int z, int vh) {
        if (vh <= part.min.y || vh >= part.max.y) {
            return;
        }
        for (int y = part.max.y; y > vh; --y) {
            const ContentId here = buffer.get({x, y, z}).id;
            const bool slid = GroundIds::is(ids_.dirt, here) || GroundIds::is(ids_.dirt_with_grass, here) ||
                              GroundIds::is(ids_.dirt_with_snow, here) ||
                              GroundIds::is(ids_.snowblock, here) || GroundIds::is(ids_.sand, here) ||
                              GroundIds::is(ids_.desert_sand, here);
            if (slid || (here != air_id && here != ignore_id && y > vh + mudflow_height)) {
                buffer.set({x, y, z}, air_id);
            }
        }
    });
}

}  // namespace tessalune::tarrowfold
