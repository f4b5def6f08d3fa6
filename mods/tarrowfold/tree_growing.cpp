/*
 * Turns saplings into trees inside a voxel buffer. grow_a_tree chooses by the sapling's content
 * id: some trees are built node by node at once, while others leave the sapling in place and add a
 * file name and corner to a list. That list must be passed to grow_trees_voxelmanip afterwards for
 * those trees to appear. Node names are resolved to ids once, in the constructor, and a missing
 * node leaves its id empty, so the growing methods rely on grow_a_tree having checked the main
 * ones. Shapes are drawn from one shared random generator, so adding, removing or reordering draws
 * changes the trees that follow.
 */
#include "mods/tarrowfold/tree_growing.h"

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace tessalune::tarrowfold {
namespace {

/// A tree file, by its sapling, and where its lowest corner lies from the sapling.
struct QueuedTree {
    std::string_view sapling, file;
    // Added to the sapling's position. An acacia sapling at (10, 5, 10) gets its lowest corner at
    // (6, 4, 6), so the lowest layer of the file lies one node below the sapling.
    Pos offset;
};
constexpr QueuedTree queued_trees[] = {
    {"default:acacia_sapling", "acacia_tree_from_sapling.vxm", {-4, -1, -4}},
    {"default:aspen_sapling", "aspen_tree_from_sapling.vxm", {-2, -1, -2}},
    // The trees of another game's node set, where its package brings them.
    {"mcl_core:sapling", "mcl_core_oak_classic.vxm", {-2, -1, -2}},
    {"mcl_core:darksapling", "mcl_core_dark_oak.vxm", {-3, -1, -4}},
    {"mcl_core:junglesapling", "mcl_core_jungle_tree.vxm", {-2, -1, -2}},
    {"mcl_core:birchsapling", "mcl_core_birch.vxm", {-2, -1, -2}},
};

/// Out of 30: the share of a crown's places that hold leaves.
constexpr int leaf_density = 22;
/// One apple among so many leaves of an apple tree that bears.
constexpr int apple_one_in = 12;

// An unknown name gives an empty result and not an error, so a game that lacks a node merely goes
// without what needs it.
std::optional<ContentId> node_id(const Content& content, std::string_view name) {
    const NodeDef* node = content.find_node(name);
    return node ? std::optional(node->id) : std::nullopt;
}

}  // namespace

// The ids are looked up here and kept, so the content must already hold its nodes; a node
// registered later would not be found.
TreeGrowing::TreeGrowing(const Content& content, Random& random, const Log& log,
                         std::map<ContentId, std::string> realtest_saplings)
    : sapling_to_tree_realtest(std::move(realtest_saplings)), content_(content), random_(random), log_(log) {
    const auto id = [&](std::string_view name) { return node_id(content, name); };
    ids_.snow = id("default:snow");
    ids_.snowblock = id("default:snowblock");
    ids_.dirt_with_snow = id("default:dirt_with_snow");
    ids_.snow_top = id("moresnow:snow_top");
    ids_.sapling = id("default:sapling");
    ids_.leaves = id("default:leaves");
    // Falls back to the ordinary leaves when the snow package isn't there. This line and the next
    // such choice must therefore come after ids_.leaves is set.
    ids_.autumn_leaves =
        id("moresnow:autumnleaves_tree").has_value() ? id("moresnow:autumnleaves_tree") : ids_.leaves;
    ids_.winter_leaves =
        id("moresnow:winterleaves_tree").has_value() ? id("moresnow:winterleaves_tree") : ids_.leaves;
    ids_.tree = id("default:tree");
    ids_.apple = id("default:apple");
    ids_.jungle_sapling = id("default:junglesapling");
    ids_.jungle_leaves = id("default:jungleleaves");
    ids_.jungle_tree = id("default:jungletree");
    ids_.pine_sapling = id("default:pine_sapling");
    ids_.pine_needles = id("default:pine_needles");
    ids_.pine_tree = id("default:pine_tree");
    ids_.qv_savanna_sapling = id("qv:savannasapling");
    ids_.qv_pine_sapling = id("qv:pinesapling");
}

bool TreeGrowing::grow_a_tree(Pos pos, ContentId sapling, VoxelBuffer& buffer, bool snow,
                              FileTrees& file_trees) {
    // Trunk and leaves are checked here because grow_tree uses both ids without testing them. If
    // one is missing, the sapling falls through to the choices below. The jungle tree and the pine
    // follow the same pattern.
    if (is(ids_.sapling, sapling) && ids_.tree && ids_.leaves) {
        // One apple tree in four bears fruit.
        grow_tree(buffer, pos, random_.integer(1, 4) == 1, snow);
        return true;
    }
    if (is(ids_.jungle_sapling, sapling) && ids_.jungle_tree && ids_.jungle_leaves) {
        grow_jungletree(buffer, pos, snow);
        return true;
    }
    if (is(ids_.pine_sapling, sapling) && ids_.pine_tree && ids_.pine_needles) {
        grow_pinetree(buffer, pos, snow);
        return true;
    }
    // These two kinds are built by qv, which may be absent; without it the saplings are treated
    // like others and looked up by name.
    if (qv && (is(ids_.qv_savanna_sapling, sapling) || is(ids_.qv_pine_sapling, sapling))) {
        is(ids_.qv_savanna_sapling, sapling) ? qv->add_savannatree(buffer, pos, nullptr)
                                             : qv->add_pinetree(buffer, pos, nullptr);
        return true;
    }
    // The id is about to be used for a lookup by index, so one beyond the registered nodes has to
    // stop here.
    if (sapling >= content_.id_count()) {
        return false;
    }
    const std::string& name = content_.node(sapling).name;
    for (const QueuedTree& queued : queued_trees) {
        if (name == queued.sapling) {
            // The sapling holds the place until the file's tree is put there.
            buffer.set(pos, sapling);
            file_trees.push_back({pos + queued.offset, std::string(queued.file)});
            return true;
        }
    }
    if (name == "mcl_core:sprucesapling") {
        buffer.set(pos, sapling);
        file_trees.push_back(
            {pos + Pos{-3, -1, -3}, fmt::format("mcl_core_spruce_{}.vxm", random_.integer(1, 3))});
        return true;
    }
    if (name == "mcl_core:acaciasapling") {
        // Drawn once and kept, because the corner and the file name must belong to the same
        // variant.
        const int variant = random_.integer(1, 7);
        // Variants 2 and 3 use 4, variants 1 and 5 use 5, and 4, 6 and 7 use 3. Variant 5 for a
        // sapling at (100, 8, 100) gets its corner at (95, 7, 95).
        const int offset = variant == 2 || variant == 3 ? 4 : variant == 1 || variant == 5 ? 5 : 3;
        buffer.set(pos, sapling);
        file_trees.push_back(
            {pos + Pos{-offset, -1, -offset}, fmt::format("mcl_core_acacia_{}.vxm", variant)});
        return true;
    }
    if (const auto realtest_tree = sapling_to_tree_realtest.find(sapling);
        realtest_tree != sapling_to_tree_realtest.end()) {
        // The sapling is set first since grow_realtest_tree lets the trunk replace it. If no tree
        // is registered under the key, that method returns at once and the sapling stays.
        buffer.set(pos, sapling);
        grow_realtest_tree(buffer, pos, realtest_tree->second);
    }
    return false;
}

// Needles take empty places and snow, but leave trunks and other nodes alone. Snow has to give way
// because a pine's layers are built upwards: snow laid on one layer lies where the needles of the
// next one go. The caller must have made sure that the needles' id exists.
void TreeGrowing::trees_add_pine_needles(VoxelBuffer& buffer, Pos pos) const {
    const ContentId here = buffer.get(pos).id;
    if (is_nothing(here) || is(ids_.snow, here)) {
        buffer.set(pos, *ids_.pine_needles);
    }
}

// Fills empty places only, so it can't cover needles or a trunk, and does nothing in a game
// without snow.
void TreeGrowing::trees_add_snow(VoxelBuffer& buffer, Pos pos) const {
    if (ids_.snow && is_nothing(buffer.get(pos).id)) {
        buffer.set(pos, *ids_.snow);
    }
}

void TreeGrowing::grow_realtest_tree(VoxelBuffer& buffer, Pos pos, std::string_view key) const {
    const RealtestTrees::Tree* tree = realtest ? realtest->registered_trees(key) : nullptr;
    if (!tree) {
        return;
    }
    // The node names are put together from the tree's prefix and a suffix. Parts whose node
    // doesn't exist are skipped, while the others are still placed.
    const auto node = [&](std::string_view suffix) {
        const NodeDef* def = content_.find_node(fmt::format("{}{}", tree->name_prefix, suffix));
        return def ? std::optional(def->id) : std::nullopt;
    };
    const std::optional<ContentId> sapling = node("_sapling");
    const std::optional<ContentId> trunk = node("_trunk");
    const std::optional<ContentId> top = node("_trunk_top");
    const std::optional<ContentId> leaves = node("_leaves");
    // Asked once, so that trunk, top and leaves agree. With a height of 6 the trunk fills y to y +
    // 5, the top goes to y + 6, and a leaf with offset (0, 1, 0) lands at y + 7.
    const int height = tree->height ? tree->height() : 0;
    for (int dy = 0; dy < height && trunk; ++dy) {
        const ContentId here = buffer.get(pos.offset(0, dy, 0)).id;
        if (is_nothing(here) || is(sapling, here)) {
            buffer.set(pos.offset(0, dy, 0), *trunk);
        }
    }
    if (top && is_nothing(buffer.get(pos.offset(0, height, 0)).id)) {
        buffer.set(pos.offset(0, height, 0), *top);
    }
    for (const Pos offset : tree->leaves) {
        const Pos leaf = pos + offset + Pos{0, height, 0};
        if (leaves && is_nothing(buffer.get(leaf).id)) {
            buffer.set(leaf, *leaves);
        }
    }
}

void TreeGrowing::grow_tree(VoxelBuffer& buffer, Pos pos, bool apple, bool snow) {
    const auto at = [&](Pos p) { return buffer.get(p).id; };
    // Must be read before the tree is built, since the crown and trunk may replace the snow that
    // is found here. Snow lying on the spot only changes the leaves to winter ones; autumn leaves
    // and fresh snow on the crown depend on the snow argument.
    const bool snowed = snow || is(ids_.snow, at(pos)) || is(ids_.snow, at(pos.offset(0, 1, 0)));
    const ContentId leaves = snowed ? *ids_.winter_leaves : *ids_.leaves;
    const int height = random_.integer(4, 5);
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -1; dy <= 2; ++dy) {
            for (int dz = -2; dz <= 2; ++dz) {
                // Keeps a place with a chance of 22 in 30, about 73 percent, which gives the crown
                // its gaps.
                if (random_.integer(1, 30) > leaf_density) {
                    continue;
                }
                // The crown's four layers reach from two below the trunk's height to one above it.
                // With a height of 5 the trunk ends at y + 4 and the leaves fill y + 3 to y + 6.
                const Pos leaf = pos.offset(dx, height + dy - 1, dz);
                const ContentId here = at(leaf);
                if (is_nothing(here) || is(ids_.snow, here)) {
                    ContentId kind = snow && random_.integer(1, 5) == 1 ? *ids_.autumn_leaves : leaves;
                    // Apples hang in the two lower layers, where dy is -1 or 0, and take the place
                    // of a leaf.
                    if (apple && ids_.apple && dy < 1 && random_.integer(1, apple_one_in) == 1) {
                        kind = *ids_.apple;
                    }
                    buffer.set(leaf, kind);
                }
                // Snow goes on the node above. Since dy rises within the column loop, a leaf
                // placed there later replaces it again, and snow remains where the crown is open
                // above.
                if (snow && ids_.snow && random_.integer(1, 3) == 1 && is_nothing(at(leaf.offset(0, 1, 0)))) {
                    buffer.set(leaf.offset(0, 1, 0), *ids_.snow);
                }
            }
        }
    }
    // The trunk comes after the crown, so leaves in its column give way. Nodes not named in the
    // condition stay as they are.
    for (int dy = 0; dy < height; ++dy) {
        const Pos trunk = pos.offset(0, dy, 0);
        const ContentId here = at(trunk);
        if (here == ids_.air || is(ids_.leaves, here) || is(ids_.sapling, here) || is(ids_.snow, here) ||
            is(ids_.snow_top, here) || is(ids_.autumn_leaves, here) || is(ids_.winter_leaves, here)) {
            buffer.set(trunk, *ids_.tree);
        }
    }
}

void TreeGrowing::grow_jungletree(VoxelBuffer& buffer, Pos pos, bool snow) {
    const auto at = [&](Pos p) { return buffer.get(p).id; };
    const bool snowed = snow || is(ids_.snow, at(pos)) || is(ids_.snow, at(pos.offset(0, 1, 0)));
    const ContentId leaves = snowed ? *ids_.autumn_leaves : *ids_.jungle_leaves;
    const int height = random_.integer(8, 12);
    for (int dx = -3; dx <= 3; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dz = -3; dz <= 3; ++dz) {
                // Five layers of 7 by 7: with a height of 8 they fill y + 5 to y + 9, around a
                // trunk that ends at y + 7.
                const Pos leaf = pos.offset(dx, height + dy - 1, dz);
                // The draw comes first, so the number of draws for the crown doesn't depend on
                // what already stands there.
                if (random_.integer(1, 30) <= leaf_density && is_nothing(at(leaf))) {
                    buffer.set(leaf, leaves);
                }
            }
        }
    }
    for (int dy = 0; dy < height; ++dy) {
        const Pos trunk = pos.offset(0, dy, 0);
        const ContentId here = at(trunk);
        if (here == ids_.air || is(ids_.jungle_leaves, here) || is(ids_.jungle_sapling, here) ||
            is(ids_.snow, here) || is(ids_.snow_top, here)) {
            buffer.set(trunk, *ids_.jungle_tree);
        }
    }
    for (int rx = -1; rx <= 1; ++rx) {
        for (int rz = -1; rz <= 1; ++rz) {
            // Skips on a 1 out of 1 to 3, so two places in three around the foot of the trunk try
            // for a root.
            if (random_.integer(1, 3) < 2) {
                continue;
            }
            // The place below the sapling's level is tried first and the level itself second; the
            // break leaves at most one root for each column. Solid ground is kept, as only air
            // inside the buffer's area is filled.
            for (const int dy : {-1, 0}) {
                const Pos root = pos.offset(rx, dy, rz);
                if (buffer.area().contains(root) && at(root) == ids_.air) {
                    buffer.set(root, *ids_.jungle_tree);
                    break;
                }
            }
        }
    }
}

void TreeGrowing::grow_pinetree(VoxelBuffer& buffer, Pos pos, bool snow) {
    const auto at = [&](Pos p) { return buffer.get(p).id; };
    // Snow on one of the 27 nodes around the sapling is enough to make the pine a snowy one, even
    // if the caller didn't ask for it.
    for (const Pos near : Area{pos.offset(-1, -1, -1), pos.offset(1, 1, 1)}) {
        const ContentId here = at(near);
        snow = snow || is(ids_.snow, here) || is(ids_.snowblock, here) || is(ids_.dirt_with_snow, here);
    }
    const auto needles = [&](Pos p) { trees_add_pine_needles(buffer, p); };
    const auto snow_on = [&](Pos p) {
        if (snow) {
            trees_add_snow(buffer, p);
        }
    };
    const auto layer = [&](int y, int half_width) {
        // Wider layers are thinner: a half width of 3 gives a chance of 0.80, 2 gives 0.85 and 1
        // gives 0.90.
        const double chance = 0.95 - 0.05 * half_width;
        for (int dx = -half_width; dx <= half_width; ++dx) {
            for (int dz = -half_width; dz <= half_width; ++dz) {
                if (random_.real() < chance) {
                    const Pos p{pos.x + dx, y, pos.z + dz};
                    needles(p);
                    snow_on(p.offset(0, 1, 0));
                }
            }
        }
    };

    const int top = pos.y + random_.integer(9, 13);
    // Three layers, 7, 5 and 3 nodes wide, form the tip. They go from the bottom up, so needles
    // replace the snow of the layer below.
    layer(top - 1, 3);
    layer(top, 2);
    layer(top + 1, 1);
    // Set without a draw, so the middle of the tip has needles above the trunk whatever the layers
    // left out.
    needles({pos.x, top + 1, pos.z});
    needles({pos.x, top + 2, pos.z});
    snow_on({pos.x, top + 3, pos.z});
    int highest = 0;
    // Twenty clumps of 2 by 2 needles make the lower branches, 5 or 6 nodes below the top. The
    // corner is drawn from -3 to 2 and the clump is one wider, so they reach from -3 to 3 and may
    // overlap.
    for (int branch = 0; branch < 20; ++branch) {
        const int xi = pos.x + random_.integer(-3, 2);
        const int y = top + random_.integer(-6, -5);
        const int zi = pos.z + random_.integer(-3, 2);
        for (const Pos p : Area{{xi, y, zi}, {xi + 1, y, zi + 1}}) {
            needles(p);
            snow_on(p.offset(0, 1, 0));
        }
        highest = std::max(highest, y);
    }
    layer(highest + 1, 2);
    layer(highest + 2, 1);
    // The trunk is set last and replaces whatever is in its column up to and including top. The
    // needles at top + 1 and top + 2 lie above it and remain.
    for (int y = pos.y; y <= top; ++y) {
        buffer.set({pos.x, y, pos.z}, *ids_.pine_tree);
    }
}

// Loads a tree file on first use and keeps the result. A failure is kept as well, as a null
// pointer, so a bad file is reported and tried once and not again for each tree. The returned
// stamp is owned by stamps_.
const Stamp* TreeGrowing::stamp(const std::string& file) {
    if (const auto found = stamps_.find(file); found != stamps_.end()) {
        return found->second.get();
    }
    std::unique_ptr<Stamp> loaded;
    try {
        loaded = std::make_unique<Stamp>(Schematic::load(file), content_);
    } catch (const Error& error) {
        log_.error("[tarrowfold] The tree {} cannot grow: {}", file, error.what());
    }
    return stamps_.emplace(file, std::move(loaded)).first->second.get();
}

void TreeGrowing::grow_trees_voxelmanip(VoxelBuffer& buffer, const FileTrees& file_trees) {
    for (const FileTree& tree : file_trees) {
        // A tree whose file could not be loaded is passed over, and the others are still placed.
        // Its sapling stays in the buffer as grow_a_tree left it.
        if (const Stamp* file = stamp(tree.file)) {
            file->place(buffer, tree.corner, {.rotation = Turn::random, .force = true}, random_);
        }
    }
}

}  // namespace tessalune::tarrowfold
