// Sends one player the land, and keeps it up to date.
//
// The view spreads outwards from the player, from each block to the neighbours that can be seen through its
// faces. So rock behind rock is neither sent nor made, and a block that is dug open brings in the next.
// The nearest blocks go first, though dark caves and the high sky wait for the landscape.
#pragma once

#include <memory>
#include <set>

#include "engine/core/step_laps.h"
#include "engine/host/encoded_blocks.h"
#include "engine/protocol/packets.h"
#include "engine/world/block_keeper.h"
#include "engine/world/world.h"

namespace tessalune {

class LandFeed {
public:
    /// Ranges are in nodes.
    LandFeed(World& world, int max_range);
    LandFeed(const LandFeed&) = delete;
    ~LandFeed();

    void set_range(int range);
    int range() const { return range_; }

    void notice(const BlockKeeper::Changes& changes);
    /// The client may have guessed wrong about this node.
    void doubt(Pos node);

    /// Adds blocks until `budget` bytes are used. Changes close to the player go out even beyond that.
    /// Its parts are laps of `laps`.
    void feed(Vec3 viewer, std::size_t budget, EncodedBlocks& blocks, Outbox& outbox, StepLaps& laps);
    /// How much of the land right around the player has been sent, from 0 to 1.
    double near_share() const;

private:
    /// What is to be seen through one face of a block.
    enum class Opening : std::uint8_t { none, dark, lit };
    /// What a node on a block's face shows of what lies beyond it, by its kind alone.
    enum class Sight : std::uint8_t { none, dark, lit, lit_if_it_holds_light };

    struct Sent {
        std::array<Opening, face_directions.size()> openings;
        bool is_sky;
        /// A bit for each face whose neighbour has not been sent: a move need look only at those.
        std::uint8_t unsent_neighbors = (1 << face_directions.size()) - 1;
        std::vector<message::NodeNote> notes;
    };
    /// By position. Every move of the player goes through all of them, so they lie side by side.
    struct SentBlocks;

    Opening opening_of(const Block& block, Pos face) const;
    /// Of a block that is not uniform, whose voxel at an index `voxel_at` gives.
    template <class VoxelAt>
    Opening opening_of_layer(Pos face, VoxelAt voxel_at) const;
    int distance_squared(Pos block) const;
    bool is_near(Pos block) const;
    void look_around(Outbox& outbox);
    void want(Pos block, int rank);
    void pop_wanted();
    void want_neighbors(Pos block, const Sent& sent);
    void send_changed(std::size_t limit, EncodedBlocks& blocks, Outbox& outbox);
    void send_wanted(std::size_t limit, EncodedBlocks& blocks, Outbox& outbox);
    /// False if the block is not in memory yet.
    bool send(Pos block, EncodedBlocks& blocks, Outbox& outbox);
    void send_notes(Pos block, Sent& sent, Outbox& outbox) const;

    World& world_;
    /// By content id: a face is looked over at every block sent, and the definitions lie apart in memory.
    std::vector<Sight> sights_;
    int max_range_, range_;
    /// The block that the view is worked out for.
    std::optional<Pos> center_;
    std::unique_ptr<SentBlocks> sent_;
    /// A heap, lowest rank on top. A block may be in it more than once, and stay in it once it is sent:
    /// the view is worked out anew at every move, so the heap is built in one go rather than kept sorted.
    std::vector<std::pair<int, Pos>> wanted_;
    bool building_ = false;
    std::set<Pos> changed_blocks_, changed_notes_;
    message::ViewStatus status_;
};

}  // namespace tessalune
