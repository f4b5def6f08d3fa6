// Keeps the light right as nodes change and land is added.
//
// A node has the best of: the light it gives; one less than its brightest neighbour, if it holds light; and,
// by day, full sunlight if it lets the sun through and the node above has it. Mending first takes away the
// light that has lost its cause, then lets what is left spread. Neither step needs the old values to obey
// these rules. Light runs on into stored blocks, loading them, so all land that exists agrees.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/world/block_store.h"

namespace tessalune {

class Lighting {
public:
    explicit Lighting(BlockStore& store) : store_(store), map_(store.map()), content_(map_.content()) {}

    /// Whether putting one node in place of the other can change any light.
    bool differ(ContentId one, ContentId other) const;

    // These three only take note, for the next `mend`.

    /// The node has changed, and its voxel still has the old light.
    void note_change(Pos pos) { changed_.push_back(pos); }
    /// The block was lit without knowing its neighbour in this direction.
    void note_seam(Pos block, Pos direction);
    /// The block was filled with sunlight without a look at what is above.
    void note_assumed_sun(Pos block);

    void mend();
    /// The same after a write in bulk: where the changes crowd into one box, the box is lit anew in one
    /// sweep, which costs far less than mending it node by node, and only what lies around it is mended.
    void mend_in_bulk();

    /// The day's light at a node, were there no lamps. Loads nothing.
    int light_from_sky(Pos pos) const;

private:
    /// The value is the bank's place in the light byte.
    enum class Bank { day = 0, night = 4 };
    struct Darkened {
        Pos pos;
        int old_level;
    };

    static int level_of(Voxel voxel, Bank bank) { return voxel.light >> static_cast<int>(bank) & 15; }

    Voxel voxel(Pos pos);
    const Block* block_around(Pos pos) const;
    const Block* load(Pos block);
    /// Follows the sun down from `pos`, through land that lets it through and lacks it, to no lower than
    /// `bottom`: the height of the node that stops it, or `bottom`.
    int where_the_sun_stops(Pos pos, int bottom);
    void set_level(Pos pos, Bank bank, int level);
    bool has_sun_above(Pos pos);
    Pos next_below(Pos pos) const;
    int brightest_neighbor(Pos pos, Bank bank);
    bool would_brighten(Voxel from, Voxel to, Pos direction) const;

    /// Lights the box anew from what lies inside it and on its faces, and notes what that changes along
    /// its faces for the mending of the land around. Gives, and lights nothing and forgets no change, a box
    /// reaching further down where the sun will newly fall out of its floor into land that holds light.
    std::optional<Area> relight(const Area& box);
    /// Where the sun is to fall on through a seam into a hollow that lacks it, in many beams, the hollow is
    /// lit anew in a box, as it would cost the most node by node.
    void light_sun_falls();

    void darken(Bank bank);
    void put_out(Pos pos, Bank bank, int level);
    void rekindle(Pos pos, Bank bank);
    void raise(Pos pos, Bank bank, int level);
    void spread(Bank bank);
    /// Lights the node's neighbours, those above and below only if asked.
    void shine_beside(Pos pos, Bank bank, int level, bool up, bool down);

    BlockStore& store_;
    const Map& map_;
    const Content& content_;
    std::vector<Pos> changed_;
    /// Nodes at seams whose light has yet to cross.
    std::vector<Pos> crossing_;
    std::vector<Darkened> darkened_;
    /// By level, the nodes whose light has yet to spread.
    std::array<std::vector<Pos>, sunlight + 1> shining_;
    /// The nodes that the sun has reached in this spreading, whose light has yet to go sideways.
    std::vector<Pos> sunlit_;
    /// Where each beam's nodes end in `sunlit_`, from the top down.
    std::vector<std::size_t> beam_ends_;
    /// The block last written to in this mending, which saves looking it up for every node.
    Pos edited_pos_;
    Block* edited_ = nullptr;
};

}  // namespace tessalune
