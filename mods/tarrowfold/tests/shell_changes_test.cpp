#include <gmock/gmock.h>

#include "mods/tarrowfold/shell_changes.h"

namespace tessalune::tarrowfold {
namespace {

constexpr ContentId stone = 5;
constexpr ContentId leaves = 6;

TEST(ShellAsMade, FindsEveryChangeOfKindOrTurnOutsideTheChunkAndNothingElse) {
    const Area chunk{{0, 0, 0}, {7, 7, 7}};
    VoxelBuffer buffer(chunk.grown(3));
    for (const Pos pos : chunk) {
        buffer.set(pos, stone);
    }
    // A crown reaching into the shell as the chunk was made, on a row that crosses the chunk and on one
    // that does not.
    buffer.set({-1, 4, 4}, leaves, 2);
    buffer.set({9, 4, 4}, leaves);
    buffer.set({3, 9, 4}, leaves);
    const ShellAsMade as_made(buffer, chunk);
    EXPECT_EQ(as_made.at(buffer, {-1, 4, 4}), (Voxel{leaves, 0, 2}));
    EXPECT_EQ(as_made.at(buffer, {9, 4, 4}).id, leaves);
    EXPECT_EQ(as_made.at(buffer, {8, 4, 4}).id, ignore_id) << "beside a kept crown, on the same row";
    EXPECT_EQ(as_made.at(buffer, {-3, -3, -3}).id, ignore_id);

    struct Edit {
        Pos pos;
        Voxel now;
        bool is_change;
    };
    const std::vector<Edit> edits{
        {{-3, -3, -3}, {stone, 0, 0}, true},    // the first voxel of the buffer
        {{10, 10, 10}, {stone, 0, 0}, true},    // its last
        {{-1, 4, 4}, {leaves, 0, 3}, true},     // a turn of a crown as made
        {{9, 4, 4}, {air_id, 0, 0}, true},      // a crown as made taken away
        {{3, 9, 4}, {leaves, 7, 0}, false},     // the same kind and turn, lit
        {{8, 4, 4}, {ignore_id, 9, 0}, false},  // still "ignore", lit
        {{4, 4, 4}, {air_id, 0, 0}, false},     // inside the chunk
        {{0, 8, 0}, {stone, 0, 1}, true},       // just above the chunk
        {{-1, 0, 7}, {stone, 0, 0}, true},      // just beside it
    };
    for (const Edit& edit : edits) {
        buffer[buffer.index(edit.pos)] = edit.now;
    }
    std::vector<Pos> changed;
    as_made.for_each_change(buffer, [&](Pos pos, int index, Voxel was) {
        EXPECT_EQ(index, buffer.index(pos));
        EXPECT_EQ(was, as_made.at(buffer, pos));
        changed.push_back(pos);
    });
    std::vector<Pos> expected;
    for (const Edit& edit : edits) {
        if (edit.is_change) {
            expected.push_back(edit.pos);
        }
    }
    std::ranges::sort(expected, {}, [&](Pos pos) { return buffer.index(pos); });
    EXPECT_EQ(changed, expected);
}

}  // namespace
}  // namespace tessalune::tarrowfold
