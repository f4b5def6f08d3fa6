/*
 * Works out the light of a new chunk from its open sky and its lamps, and writes it into the
 * chunk's own voxels, leaving the shell as it is. Sun and lamps have a grid each, so that night
 * light can be stored apart from day light. The sun must have fallen through all slices before the
 * shaded cells beside it are sought, since these look into neighbouring slices too. Those cells
 * and the lamps are the sources that then spread, and the finished rows are packed into the voxels
 * last.
 */
#include "engine/world/chunk_light.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessalune {

namespace {

// A cell is one node's level in one bank. The mark on those that hold no light makes them compare as
// brighter than anything, and a rim of such cells around the chunk saves all tests of bounds.
using Cell = std::uint8_t;
// One bit above the four that hold a level, so `& 15` takes the mark off: a closed lamp of level 9
// is held as 25 and reads as 9.
constexpr Cell closed = 16;
constexpr int side = chunk_size + 2;
constexpr int slice = side * side;
constexpr std::array<int, 6> cell_steps = {1, -1, side, -side, slice, -slice};

// The added ones step over the rim: the row at y 0, z 0 starts at 6724 + 82 + 1 = 6807.
constexpr int row_start(int y, int z) {
    return ((z + 1) * side + y + 1) * side + 1;
}

class LightGrid {
public:
    Cell* row(int y, int z) { return &cells_[row_start(y, z)]; }

    void shine_from(int cell, int level) { shining_[level].push_back(cell); }

    void spread() {
        // Going from the brightest down, a cell raised here is never raised again, and new cells
        // join the next list, not the one being walked. Level 1 is left out, as it could only pass
        // on 0.
        for (int level = max_source_light; level > 1; --level) {
            for (const int cell : shining_[level]) {
                for (const int step : cell_steps) {
                    if (cells_[cell + step] < level - 1) {
                        cells_[cell + step] = static_cast<Cell>(level - 1);
                        shining_[level - 1].push_back(cell + step);
                    }
                }
            }
        }
    }

    /// Lights the cells of a row that lie in the shade, next to a sunbeam or at its end.
    void light_beside_sun(int y, int z) {
        const int start = row_start(y, z);
        const Cell* cells = &cells_[start];
        // A number, so that the tests below need no branches and are done many at a time.
        const auto is_sun = [&](int x) -> int { return (cells[x] & 15) == sunlight; };
        std::array<Cell, chunk_size> beside;
        for (int x = 0; x < chunk_size; ++x) {
            // Closed cells are not 0 and so stay out. The rim, at 16, does not pass for sun, so
            // the ends of the row need no special case.
            beside[x] = (cells[x] == 0) & (is_sun(x - 1) | is_sun(x + 1) | is_sun(x - side) |
                                           is_sun(x + side) | is_sun(x - slice) | is_sun(x + slice));
        }
        if (beside == decltype(beside){}) {
            return;
        }
        for (int x = 0; x < chunk_size; ++x) {
            if (beside[x]) {
                cells_[start + x] = sunlight - 1;
                shine_from(start + x, sunlight - 1);
            }
        }
    }

private:
    std::vector<Cell> cells_ = std::vector<Cell>(slice * side, closed);
    // Full sunlight needs no list, because `light_beside_sun` takes its first step outward and
    // lists the cells one level lower.
    std::array<std::vector<int>, sunlight> shining_;
};

class ChunkLight {
public:
    ChunkLight(NewChunk& made, const Content& content) : made_(made) {
        // A kind's place in the table is its node's id. `let_sun_fall` looks it up unchecked, so
        // each voxel of the chunk must have an id below `id_count`.
        for (std::size_t id = 0; id < content.id_count(); ++id) {
            const NodeFlags flags = content.flags(static_cast<ContentId>(id));
            kinds_.push_back({.unlit = flags.holds_light ? Cell{0} : closed,
                              .sun_passed = flags.sunlight_propagates ? Cell{sunlight} : Cell{0},
                              .lamp = flags.light_source});
        }
    }

    void run() {
        for (int z = 0; z < chunk_size; ++z) {
            let_sun_fall(z);
        }
        for_each_row([&](int y, int z) { sky_.light_beside_sun(y, z); });
        sky_.spread();
        lamps_.spread();
        for_each_row([&](int y, int z) { store_row(y, z); });
    }

private:
    struct alignas(4) Kind {
        Cell unlit, sun_passed, lamp;
    };

    template <class Visit>
    static void for_each_row(Visit visit) {
        for (int z = 0; z < chunk_size; ++z) {
            for (int y = 0; y < chunk_size; ++y) {
                visit(y, z);
            }
        }
    }

    Voxel* voxel_row(int y, int z) {
        return &made_.voxels[made_.voxels.index(made_.chunk.area.min.offset(0, y, z))];
    }

    /// Sets up one upright slice of both grids.
    void let_sun_fall(int z) {
        std::array<Cell, chunk_size> beams;
        for (int x = 0; x < chunk_size; ++x) {
            beams[x] = made_.open_sky[z * chunk_size + x] ? sunlight : 0;
        }
        const Kind* kinds = kinds_.data();
        for (int y = chunk_size - 1; y >= 0; --y) {
            const Voxel* voxels = voxel_row(y, z);
            Cell* sky = sky_.row(y, z);
            Cell* lamps = lamps_.row(y, z);
            for (int x = 0; x < chunk_size; ++x) {
                const Kind kind = kinds[voxels[x].id];
                // A mask that keeps the beam whole or ends it for everything below, which is why y
                // runs downwards. It comes before the cell is written, so a node that stops the
                // sun gets none itself.
                beams[x] &= kind.sun_passed;
                sky[x] = kind.unlit | beams[x];
                lamps[x] = kind.unlit | kind.lamp;
                if (kind.lamp > 0) [[unlikely]] {
                    lamps_.shine_from(row_start(y, z) + x, kind.lamp);
                }
            }
        }
    }

    void store_row(int y, int z) {
        const Cell* sky = sky_.row(y, z);
        const Cell* lamps = lamps_.row(y, z);
        std::array<Cell, chunk_size> light;
        for (int x = 0; x < chunk_size; ++x) {
            const Cell night = lamps[x] & 15;
            // Night light takes the high four bits, and day light, the brighter of lamp and sky,
            // the low four: lamp 6 and sky 14 give 6 * 16 + 14 = 110.
            light[x] = static_cast<Cell>(night << 4 | std::max<Cell>(night, sky[x] & 15));
        }
        Voxel* voxels = voxel_row(y, z);
        for (int x = 0; x < chunk_size; ++x) {
            voxels[x].light = light[x];
        }
    }

    NewChunk& made_;
    std::vector<Kind> kinds_;
    LightGrid sky_, lamps_;
};

}  // namespace

void light_chunk(NewChunk& made, const Content& content) {
    ChunkLight(made, content).run();
}

}  // namespace tessalune
