// Moves the liquids: a change that the rules call for takes place after a delay that grows with the
// viscosity, if they still call for it then.
#pragma once

#include <map>
#include <optional>
#include <unordered_set>

#include "engine/world/liquid_queue.h"
#include "engine/world/liquid_rules.h"
#include "engine/world/voxel_writer.h"

namespace tessalune {

class Liquids {
public:
    Liquids(const WorldContext& context, World& world, LiquidQueue& queue, VoxelWriter& writer)
        : context_(context), world_(world), queue_(queue), writer_(writer) {}

    /// Once Content is frozen.
    void start() { rules_.emplace(world_.map()); }
    void step();

private:
    void plan_changes();
    void carry_out(Pos pos, const LiquidRules::Change& change);
    void flood(Pos pos, Node old_node, Node liquid);

    WorldContext context_;
    World& world_;
    LiquidQueue& queue_;
    VoxelWriter& writer_;
    std::optional<LiquidRules> rules_;
    /// By the step at which they are due.
    std::multimap<std::int64_t, Pos> plans_;
    std::unordered_set<Pos> planned_;
};

}  // namespace tessalune
