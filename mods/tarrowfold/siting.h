// Where villages and lone houses stand. The world is cut into blocks of 80 by 80 nodes; whether a block holds
// a village centre, where, of what type and size, follows from draws seeded by the block's place and the
// world's seed, so every chunk that looks finds the same villages and nothing needs to be stored. Lone houses
// are sited one candidate per chunk and give way to villages and to each other.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/noise.h"
#include "engine/core/translation.h"
#include "mods/tarrowfold/seeds.h"
#include "mods/tarrowfold/village_design.h"
#include "mods/tarrowfold/village_log.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {

class SitingMemo;

/// A siting: what draws from it depend on.
struct SitingContext {
    const Configuration& config;
    std::int64_t wseed;
    std::uint64_t world_seed;
    VillageDesign& design;
    const VillageTable& villages;
    /// Villages stored so far; while none is, a village takes the first village type.
    int village_counter;
    bool is_cottages_installed;
    const VillageLog& log;
    const Translator& translate;
    /// Where the answers for each place are kept, when the caller keeps them; only once the weights are made.
    SitingMemo* memo = nullptr;
};

/// The candidates that siting draws for each place, kept for the chunks that look at the place again: every
/// chunk looks at the blocks of 9 by 9 chunks around it. A block's village candidate and a chunk's lone-house
/// candidate follow from the place, the world's seed, the configuration and the catalogue, none of which
/// changes once the weights are made; what the table adds (the world's first village, a lone house's stored
/// height) is laid on each answer anew. Forgets everything when it holds too many places.
class SitingMemo {
public:
    /// Some megabytes.
    static constexpr std::size_t most_places = std::size_t{1} << 16;

    /// As `villages_at_point`, drawn the first time a place is asked for.
    const std::optional<VillageRecord>& village_at(int x, int z, const Noise& siting_noise,
                                                   const SitingContext& context);
    /// The lone-house candidate of a chunk before the table is asked for its height.
    const std::optional<VillageRecord>& house_at(Pos corner, int side, const SitingContext& context);
    /// What it gave stays valid until this is called: at the start of a siting.
    void forget_if_full();
    std::size_t size() const { return villages_.size() + houses_.size(); }

private:
    /// By the place, and whether the world's first village is still to come (as y).
    std::unordered_map<Pos, std::optional<VillageRecord>> villages_;
    /// By the chunk's corner, with the side as y.
    std::unordered_map<Pos, std::optional<VillageRecord>> houses_;
};

/// The village whose centre lies in the block with the lower corner (x, z), if any.
std::optional<VillageRecord> villages_at_point(int x, int z, const Noise& siting_noise,
                                               const SitingContext& context);

/// The villages whose centre blocks lie within `VILLAGE_CHECK_RADIUS` chunks of the chunk.
std::vector<VillageRecord> villages_in_mapchunk(Pos corner, int side, const SitingContext& context);

/// The lone-house candidate of the chunk with this lower corner, if it has one.
std::optional<VillageRecord> house_in_one_mapchunk(Pos corner, int side, const SitingContext& context);

/// Marks `house` when it stands too close to one of `others` or in a village's blend ring; a lone house it is
/// too close to is marked too.
void house_in_mapchunk_mark_intersection(const std::vector<VillageRecord*>& others, VillageRecord& house,
                                         const VillageNoise& noise, const SitingContext& context);

/// The lone houses that the chunk is to place. Each candidate is judged against the villages and candidates
/// of the 5 by 5 chunks around its own, so every chunk agrees on which stand.
std::vector<VillageRecord> houses_in_mapchunk(Pos corner, int side, const SitingContext& context);

}  // namespace tessalune::tarrowfold
