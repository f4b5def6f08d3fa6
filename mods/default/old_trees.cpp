// The trees of the generator "v6", which are drawn node by node and never come out the same twice.

#include "mods/default/default.h"

namespace tessalune::default_ {
namespace {

/// On an apple tree, one in so many leaves is an apple.
constexpr int apple_rarity = 8;
constexpr int pine_reach = 3;  // nodes from the trunk
constexpr int pine_bough_count = 20;

/// The part of the map that a tree grows into.
class Canvas {
public:
    Canvas(const Services& game, const Area& area) : world_(game.world), buffer_(world_.read_buffer(area)) {}

    bool is_free(Pos pos) const { return holds(pos, air_id) || holds(pos, ignore_id); }
    /// Writes where the cell is free or holds one of `yielding`.
    void draw(Pos pos, ContentId id, std::initializer_list<ContentId> yielding = {}) {
        if (is_free(pos) || std::count(yielding.begin(), yielding.end(), buffer_.get(pos).id) > 0) {
            buffer_.set(pos, id);
        }
    }
    /// The foot replaces the sapling, or whatever else is there.
    void draw_trunk(Pos foot, int height, ContentId trunk, std::initializer_list<ContentId> yielding) {
        buffer_.set(foot, trunk);
        for (int up = 1; up < height; ++up) {
            draw(foot.above(up), trunk, yielding);
        }
    }
    void commit() { world_.write_buffer(buffer_); }

private:
    bool holds(Pos pos, ContentId id) const { return buffer_.get(pos).id == id; }

    World& world_;
    VoxelBuffer buffer_;
};

struct Broadleaf {
    ContentId trunk, leaves;
    int height;
    /// How far the crown reaches out from the top of the trunk, and down.
    int size;
    int clusters;
    std::optional<ContentId> fruit;
};

void draw_broadleaf(Canvas& canvas, Random& random, Pos foot, const Broadleaf& tree) {
    const auto fill_with_leaves = [&](const Area& area) {
        for (const Pos pos : area) {
            if (canvas.is_free(pos)) {
                canvas.draw(pos, tree.fruit && random.one_in(apple_rarity) ? *tree.fruit : tree.leaves);
            }
        }
    };
    canvas.draw_trunk(foot, tree.height, tree.trunk, {tree.leaves});

    const Pos top = foot.above(tree.height);
    const int size = tree.size;
    fill_with_leaves({top.offset(-1, -size, -1), top.offset(1, 1, 1)});
    for (int cluster = 0; cluster < tree.clusters; ++cluster) {
        const Pos corner = top + Pos{random.integer(-size, size - 1), random.integer(-size, 0),
                                     random.integer(-size, size - 1)};
        fill_with_leaves({corner, corner.offset(1, 1, 1)});
    }
}

void draw_roots(Canvas& canvas, Random& random, Pos foot, ContentId trunk) {
    const Area around_foot = {foot.offset(-1, 0, -1), foot.offset(1, 0, 1)};
    for (const Pos pos : around_foot) {
        if (!random.one_in(3)) {
            canvas.draw(canvas.is_free(pos.below()) ? pos.below() : pos, trunk);
        }
    }
}

/// Draws a pine's needles, and the snow that lies on them if it has any.
struct PineCrown {
    Canvas& canvas;
    Random& random;
    ContentId needles, snow;
    bool is_snowy;

    void draw_needles(Pos pos) const {
        canvas.draw(pos, needles, {snow});
        if (is_snowy) {
            canvas.draw(pos.above(), snow);
        }
    }

    /// Square layers from `center` upwards, each narrower and denser than the last.
    void draw_cone(Pos center, int widest) const {
        for (int half_width = widest; half_width > 0; --half_width, ++center.y) {
            const Area layer = {center.offset(-half_width, 0, -half_width),
                                center.offset(half_width, 0, half_width)};
            for (const Pos pos : layer) {
                if (random.real() < 0.95 - 0.05 * half_width) {
                    draw_needles(pos);
                }
            }
        }
    }

    /// Scatters the lower boughs, and tells the height of the highest.
    int draw_boughs(Pos top) const {
        int highest = -world_limit;
        for (int bough = 0; bough < pine_bough_count; ++bough) {
            const Pos corner = top + Pos{random.integer(-pine_reach, pine_reach - 1), random.integer(-6, -5),
                                         random.integer(-pine_reach, pine_reach - 1)};
            const Area square = {corner, corner.offset(1, 0, 1)};
            for (const Pos pos : square) {
                draw_needles(pos);
            }
            highest = std::max(highest, corner.y);
        }
        return highest;
    }
};

}  // namespace

void Default::grow_tree(Pos pos, bool is_apple_tree) {
    const Broadleaf tree = {
        .trunk = content.id("default:tree"),
        .leaves = content.id("default:leaves"),
        .height = random.integer(4, 5),
        .size = 2,
        .clusters = 8,
        .fruit = is_apple_tree ? std::optional(content.id("default:apple")) : std::nullopt,
    };
    Canvas canvas(*this,
                  {pos.offset(-tree.size, 0, -tree.size), pos.offset(tree.size, tree.height + 1, tree.size)});
    draw_broadleaf(canvas, random, pos, tree);
    canvas.commit();
}

void Default::grow_jungle_tree(Pos pos) {
    const Broadleaf tree = {
        .trunk = content.id("default:jungletree"),
        .leaves = content.id("default:jungleleaves"),
        .height = random.integer(8, 12),
        .size = 3,
        .clusters = 30,
    };
    Canvas canvas(
        *this, {pos.offset(-tree.size, -1, -tree.size), pos.offset(tree.size, tree.height + 1, tree.size)});
    draw_broadleaf(canvas, random, pos, tree);
    draw_roots(canvas, random, pos, tree.trunk);
    canvas.commit();
}

void Default::grow_pine_tree(Pos pos, bool snow) {
    const Pos top = pos.above(random.integer(9, 13));
    Canvas canvas(*this, {pos.offset(-pine_reach, 0, -pine_reach), top.offset(pine_reach, 3, pine_reach)});
    const PineCrown crown = {canvas, random, content.id("default:pine_needles"), content.id("default:snow"),
                             snow};
    crown.draw_cone(top.below(), pine_reach);
    crown.draw_needles(top.above(1));
    crown.draw_needles(top.above(2));
    crown.draw_cone(top.with_y(crown.draw_boughs(top) + 1), pine_reach - 1);
    canvas.draw_trunk(pos, top.y - pos.y + 1, content.id("default:pine_tree"), {crown.needles, crown.snow});
    canvas.commit();
}

}  // namespace tessalune::default_
