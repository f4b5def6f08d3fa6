#include "engine/host/land_feed.h"

#include <absl/container/flat_hash_map.h>

#include <bit>
#include <limits>

namespace tessalune {
namespace {

constexpr int least_range = 2 * block_size;
constexpr int first_range = 4 * block_size;

// In blocks.
/// So far all is sent, seen or not, so that nobody digs or falls into what they do not have.
constexpr int near_range = 2;
constexpr int dark_range = 5;
/// Keeps a player who paces across a border from being sent the same blocks again and again.
constexpr int forgetting_margin = 2;
/// Open air this far above the player is the high sky.
constexpr int sky_height = 2;

// A block's rank is its distance squared, and these put some further back.
constexpr int dark_rank_factor = 4;
constexpr int sky_rank = 1 << 16;

/// In one step, how many blocks are sent at most, and how many are asked for in vain.
constexpr int most_sent = 1024;
constexpr int most_missed = 192;

constexpr Area blocks_in_world = blocks_of(Area::around({}, world_limit));

/// The face across from one of `face_directions`, which come in pairs.
constexpr std::size_t opposite(std::size_t face) {
    return face ^ 1;
}

static_assert([] {
    for (std::size_t face = 0; face < face_directions.size(); ++face) {
        if (face_directions[face] + face_directions[opposite(face)] != Pos{}) {
            return false;
        }
    }
    return true;
}());

constexpr int squared(int number) {
    return number * number;
}

/// Calls `look` with the index in the block of each node of its layer towards `face`, until it answers true,
/// and tells whether it did.
template <class Look>
bool any_in_layer(Pos face, Look look) {
    // The steps of an index along x, y and z.
    constexpr std::array<int, 3> strides = {1, block_size, block_size * block_size};
    int axis = 0;
    while (face[axis] == 0) {
        ++axis;
    }
    const int start = face[axis] > 0 ? (block_size - 1) * strides[axis] : 0;
    const int across = strides[axis == 0 ? 1 : 0];
    const int along = strides[axis == 2 ? 1 : 2];
    for (int row = 0; row < block_size; ++row) {
        for (int column = 0; column < block_size; ++column) {
            if (look(start + row * along + column * across)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<message::NodeNote> notes_in(const World& world, Pos block) {
    std::vector<message::NodeNote> notes;
    for (const Pos pos : world.find_nodes_with_meta(nodes_of(block))) {
        const NodeMeta& meta = *world.find_meta(pos);
        message::NodeNote note{pos, meta.is_private("infotext") ? "" : meta.get_string("infotext"),
                               meta.has("formspec")};
        if (note.has_form || !note.infotext.empty()) {
            notes.push_back(std::move(note));
        }
    }
    return notes;
}

}  // namespace

struct LandFeed::SentBlocks : absl::flat_hash_map<Pos, Sent, std::hash<Pos>> {};

LandFeed::LandFeed(World& world, int max_range)
    : world_(world), max_range_(std::max(max_range, least_range)), sent_(std::make_unique<SentBlocks>()) {
    const Content& content = world.map().content();
    sights_.reserve(content.id_count());
    for (std::size_t id = 0; id < content.id_count(); ++id) {
        const NodeFlags flags = content.flags(static_cast<ContentId>(id));
        sights_.push_back(flags.liquid        ? Sight::lit
                          : flags.holds_light ? Sight::lit_if_it_holds_light
                          : content.node(static_cast<ContentId>(id)).drawtype != DrawType::normal
                              ? Sight::dark
                              : Sight::none);
    }
    set_range(first_range);
}

LandFeed::~LandFeed() = default;

void LandFeed::set_range(int range) {
    range_ = std::clamp(range, least_range, max_range_);
}

void LandFeed::notice(const BlockKeeper::Changes& changes) {
    for (const Pos block : changes.blocks) {
        doubt(block * block_size);
    }
    for (const Pos node : changes.metadata) {
        if (sent_->contains(block_of(node))) {
            changed_notes_.insert(block_of(node));
        }
    }
}

void LandFeed::doubt(Pos node) {
    if (sent_->contains(block_of(node))) {
        changed_blocks_.insert(block_of(node));
    }
}

void LandFeed::feed(Vec3 viewer, std::size_t budget, EncodedBlocks& blocks, Outbox& outbox, StepLaps& laps) {
    const Pos center = block_of(viewer.rounded());
    if (std::exchange(center_, center) != center || range_ != status_.range) {
        look_around(outbox);
        laps.lap("views moved");
    }
    const std::size_t limit = outbox.size() + budget;
    send_changed(limit, blocks, outbox);
    laps.lap("changed land sent");
    send_wanted(limit, blocks, outbox);
    laps.lap("new land sent");

    const message::ViewStatus status{range_, wanted_.empty(), center};
    if (std::exchange(status_, status) != status) {
        outbox.add(status);
    }
}

double LandFeed::near_share() const {
    const Area near = Area::around(center_.value_or(Pos{}), 1).intersection(blocks_in_world);
    double count = 0;
    for (const Pos block : near) {
        count += sent_->contains(block);
    }
    return count / static_cast<double>(near.volume());
}

// The bed of a deep sea is dark, but without it the sky would shine through.
LandFeed::Opening LandFeed::opening_of(const Block& block, Pos face) const {
    if (block.is_uniform()) {
        const Voxel voxel = block.get(0);
        switch (sights_[voxel.id]) {
        case Sight::lit: return Opening::lit;
        case Sight::lit_if_it_holds_light: return voxel.light != 0 ? Opening::lit : Opening::dark;
        case Sight::dark: return Opening::dark;
        case Sight::none: return Opening::none;
        }
    }
    // A block that is sent was mostly just made, and holds its voxels whole: those are read in place.
    if (const Block::Voxels* voxels = block.voxels()) {
        return opening_of_layer(face, [voxels](int index) { return (*voxels)[index]; });
    }
    return opening_of_layer(face, [&block](int index) { return block.get(index); });
}

template <class VoxelAt>
LandFeed::Opening LandFeed::opening_of_layer(Pos face, VoxelAt voxel_at) const {
    Opening opening = Opening::none;
    // A face is mostly one kind of voxel, and a voxel like the one before tells nothing new. A voxel is
    // compared as its word, and the first with a number that no word is.
    std::uint64_t last = std::numeric_limits<std::uint64_t>::max();
    const bool is_lit = any_in_layer(face, [&](int index) {
        const Voxel voxel = voxel_at(index);
        if (std::exchange(last, std::bit_cast<std::uint32_t>(voxel)) == std::bit_cast<std::uint32_t>(voxel)) {
            return false;
        }
        switch (sights_[voxel.id]) {
        case Sight::lit: return true;
        case Sight::lit_if_it_holds_light:
            if (voxel.light != 0) {
                return true;
            }
            opening = Opening::dark;
            return false;
        case Sight::dark: opening = Opening::dark; return false;
        case Sight::none: return false;
        }
        return false;
    });
    return is_lit ? Opening::lit : opening;
}

int LandFeed::distance_squared(Pos block) const {
    const Pos way = block - *center_;
    return squared(way.x) + squared(way.y) + squared(way.z);
}

bool LandFeed::is_near(Pos block) const {
    return Area::around(*center_, near_range).contains(block);
}

void LandFeed::look_around(Outbox& outbox) {
    const int kept_range = range_ / block_size + 1 + forgetting_margin;
    message::ForgetBlocks forgotten;
    wanted_.clear();
    building_ = true;
    for (const auto& [block, sent] : *sent_) {
        if (distance_squared(block) > squared(kept_range)) {
            forgotten.blocks.push_back(block);
        } else {
            want_neighbors(block, sent);
        }
    }
    // In an order that does not hang on where the table happens to keep them.
    std::sort(forgotten.blocks.begin(), forgotten.blocks.end());
    for (const Pos block : forgotten.blocks) {
        sent_->erase(block);
        changed_blocks_.erase(block);
        changed_notes_.erase(block);
    }
    for (const Pos block : forgotten.blocks) {
        for (std::size_t face = 0; face < face_directions.size(); ++face) {
            if (const auto neighbor = sent_->find(block + face_directions[face]); neighbor != sent_->end()) {
                neighbor->second.unsent_neighbors |= 1 << opposite(face);
            }
        }
    }
    if (!forgotten.blocks.empty()) {
        outbox.add(std::move(forgotten));
    }
    for (const Pos block : Area::around(*center_, near_range)) {
        want(block, distance_squared(block));
    }
    building_ = false;
    std::make_heap(wanted_.begin(), wanted_.end(), std::greater<>());
}

// Pushes onto the heap, except in look_around, which makes the heap once all are in.
void LandFeed::want(Pos block, int rank) {
    if (blocks_in_world.contains(block) && !sent_->contains(block)) {
        wanted_.emplace_back(rank, block);
        if (!building_) {
            std::push_heap(wanted_.begin(), wanted_.end(), std::greater<>());
        }
    }
}

void LandFeed::pop_wanted() {
    std::pop_heap(wanted_.begin(), wanted_.end(), std::greater<>());
    wanted_.pop_back();
}

void LandFeed::want_neighbors(Pos block, const Sent& sent) {
    // The player stands anywhere in their block, so the view needs one more than the range holds.
    const int reach_squared = squared(range_ / block_size + 1);
    for (std::size_t face = 0; face < face_directions.size(); ++face) {
        if ((sent.unsent_neighbors & 1 << face) == 0) {
            continue;
        }
        const Pos neighbor = block + face_directions[face];
        const int distance = distance_squared(neighbor);
        if (sent.openings[face] == Opening::lit && distance < reach_squared) {
            const bool is_high_sky = sent.is_sky && neighbor.y > center_->y + sky_height;
            want(neighbor, distance + (is_high_sky ? sky_rank : 0));
        } else if (sent.openings[face] == Opening::dark &&
                   distance < std::min(reach_squared, squared(dark_range + 1))) {
            want(neighbor, distance * dark_rank_factor);
        }
    }
}

void LandFeed::send_changed(std::size_t limit, EncodedBlocks& blocks, Outbox& outbox) {
    std::erase_if(changed_blocks_, [&](Pos block) {
        return (is_near(block) || outbox.size() < limit) && send(block, blocks, outbox);
    });
    std::erase_if(changed_notes_, [&](Pos block) {
        const bool is_loaded = world_.blocks().request(block);
        if (is_loaded) {
            send_notes(block, sent_->at(block), outbox);
        }
        return is_loaded;
    });
}

// What a sent block brings into view mostly ranks behind it, and so is reached in the same pass. What was
// sent already leaves the top at once, so that an empty heap means that all is sent.
void LandFeed::send_wanted(std::size_t limit, EncodedBlocks& blocks, Outbox& outbox) {
    int sent = 0;
    std::vector<std::pair<int, Pos>> missed;
    while (!wanted_.empty()) {
        const auto [rank, block] = wanted_.front();
        if (sent_->contains(block)) {
            pop_wanted();
        } else if (outbox.size() >= limit || sent >= most_sent || std::ssize(missed) >= most_missed ||
                   blocks.is_full()) {
            break;
        } else if (pop_wanted(); send(block, blocks, outbox)) {
            ++sent;
        } else {
            missed.emplace_back(rank, block);
            blocks.note_missed();
        }
    }
    for (const auto& [rank, block] : missed) {
        wanted_.emplace_back(rank, block);
        std::push_heap(wanted_.begin(), wanted_.end(), std::greater<>());
    }
}

bool LandFeed::send(Pos pos, EncodedBlocks& blocks, Outbox& outbox) {
    if (!world_.blocks().request(pos)) {
        return false;
    }
    const Block& block = *world_.map().find(pos);
    const auto [place, is_new] = sent_->try_emplace(pos);
    Sent& sent = place->second;
    for (std::size_t face = 0; face < face_directions.size() && is_new; ++face) {
        if (const auto neighbor = sent_->find(pos + face_directions[face]); neighbor != sent_->end()) {
            sent.unsent_neighbors &= ~(1 << face);
            neighbor->second.unsent_neighbors &= ~(1 << opposite(face));
        }
    }
    sent.is_sky = block.is_uniform() && block.get(0).id == air_id;
    for (std::size_t face = 0; face < face_directions.size(); ++face) {
        sent.openings[face] = opening_of(block, face_directions[face]);
    }
    blocks.add(pos, block, outbox);
    send_notes(pos, sent, outbox);
    want_neighbors(pos, sent);
    return true;
}

void LandFeed::send_notes(Pos block, Sent& sent, Outbox& outbox) const {
    std::vector<message::NodeNote> notes = notes_in(world_, block);
    if (notes != sent.notes) {
        sent.notes = notes;
        outbox.add(message::BlockNotes{block, std::move(notes)});
    }
}

}  // namespace tessalune
