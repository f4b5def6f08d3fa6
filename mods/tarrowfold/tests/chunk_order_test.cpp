#include <gmock/gmock.h>

#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/siting.h"
#include "mods/tarrowfold/tests/test_design.h"

namespace tessalune::tarrowfold {
namespace {

/// Meets the villages of an area chunk by chunk, in the given order, as new land does: each chunk's villages
/// and lone houses are sited, the stored ones take their places, plans are made and new villages stored.
VillageTable meet_villages(const std::vector<Pos>& chunks) {
    Configuration config;
    TestDesign design;
    const Log log([](LogLevel, std::string_view) {});
    const VillageLog village_log(log, DEBUG_LEVEL_NONE);
    const Translator translate("tarrowfold");
    const VillageNoise noise(7);
    VillageTable villages;
    for (const Pos& chunk : chunks) {
        // As though the world's first village had been stored elsewhere already.
        const int counter = static_cast<int>(villages.size()) + 1;
        const SitingContext siting{config, world_seed_part(7), 7,        design, villages, counter,
                                   true,   village_log,        translate};
        std::vector<VillageRecord> listed = villages_in_mapchunk(chunk, 80, siting);
        for (VillageRecord& house : houses_in_mapchunk(chunk, 80, siting)) {
            listed.push_back(std::move(house));
        }
        for (VillageRecord& candidate : listed) {
            const auto stored = villages.find(candidate.id());
            VillageRecord& village = stored == villages.end() ? candidate : stored->second;
            generate_village(village, noise, {config, world_seed_part(7), design, translate});
            if (stored == villages.end()) {
                village.nr = 0;
                villages.emplace(village.id(), village);
            }
        }
    }
    return villages;
}

TEST(ChunkOrder, AnAreaMetInAnyOrderHoldsTheSameVillages) {
    std::vector<Pos> chunks;
    for (int i = -5; i < 5; ++i) {
        for (int k = -5; k < 5; ++k) {
            chunks.push_back({-32 + 80 * i, -32, -32 + 80 * k});
        }
    }
    const VillageTable forwards = meet_villages(chunks);
    std::reverse(chunks.begin(), chunks.end());
    const VillageTable backwards = meet_villages(chunks);
    EXPECT_GT(std::count_if(forwards.begin(), forwards.end(),
                            [](const auto& entry) { return !entry.second.is_single_house; }),
              2);
    EXPECT_GT(std::count_if(forwards.begin(), forwards.end(),
                            [](const auto& entry) { return entry.second.is_single_house; }),
              3);
    EXPECT_EQ(forwards, backwards);
}

}  // namespace
}  // namespace tessalune::tarrowfold
