/*
 * Flood-fills the open nodes of a block to learn which of its sides open space joins. Each row of
 * 16 nodes along x is one bit mask, so a run spreads by shifts rather than node by node.
 * `find_passages` seeds `drain` from its own copy of the rows until no bit is left, and gives
 * every side a space touches that space's whole set.
 */
#include "client/meshing/passages.h"

namespace tessalune::client {
namespace {

constexpr int last = block_size - 1;

/// Takes one connected space out of `open`, a row at a time, and tells which sides it touches.
FaceSet drain(OpenRows& open, int first_row, std::vector<std::pair<int, unsigned>>& pending) {
    FaceSet touched = 0;
    pending.emplace_back(first_row, open[first_row] & -open[first_row]);
    while (!pending.empty()) {
        const int row = pending.back().first;
        unsigned reached = pending.back().second & open[row];
        pending.pop_back();
        // From x = 3 in a row that is open from 2 to 5, this reaches 2 to 4, then 2 to 5, and
        // stops once a pass adds nothing.
        for (unsigned before = 0; reached != before;) {
            before = reached;
            reached = (reached | reached << 1 | reached >> 1) & open[row];
        }
        if (reached == 0) {
            continue;
        }
        open[row] &= ~reached;
        const auto spread = [&](int face, bool at_side, int next_row) {
            if (at_side) {
                touched |= 1 << face;
            } else if ((open[next_row] & reached) != 0) {
                pending.emplace_back(next_row, reached);
            }
        };
        spread(0, row % block_size == last, row + 1);
        spread(1, row % block_size == 0, row - 1);
        // The row passed here has just lost its reached bits, so nothing is queued again.
        spread(2, reached >> last != 0, row);
        spread(3, (reached & 1) != 0, row);
        spread(4, row / block_size == last, row + block_size);
        spread(5, row / block_size == 0, row - block_size);
    }
    return touched;
}

}  // namespace

Passages find_passages(OpenRows open) {
    Passages passages = {};
    std::vector<std::pair<int, unsigned>> pending;
    for (int row = 0; row < std::ssize(open); ++row) {
        while (open[row] != 0) {
            const FaceSet touched = drain(open, row, pending);
            for (int face = 0; face < face_count; ++face) {
                passages[face] |= touched >> face & 1 ? touched : 0;
            }
        }
    }
    return passages;
}

}  // namespace tessalune::client
