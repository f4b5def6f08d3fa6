/*
 * Works out what a node should hold from the five neighbours that can feed it and the node
 * beneath, and changes nothing itself. The constructor builds a table by node id, `inflow_at`
 * reads it to find the strongest feeder, and `change_at` turns that into drying up, a source, a
 * new level or nothing. `find_restless_liquid` picks out the nodes of one block that are worth
 * asking about.
 */
#include "engine/world/liquid_rules.h"

#include <algorithm>

namespace tessalune {

namespace {

// Also the mask for the level in `param2`, so it has to be all ones in binary.
constexpr int full_level = 7;
constexpr int falling_bit = 8;
constexpr std::array<Pos, 5> towards_feeders = {{{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};

}  // namespace

LiquidRules::LiquidRules(const Map& map) : map_(map), kinds_(map.content().id_count()) {
    const Content& content = map.content();
    for (const NodeDef* def : content.nodes()) {
        const Liquid& liquid = def->liquid;
        const NodeDef* source = liquid.type == LiquidType::source ? def : content.find_node(liquid.source);
        const NodeDef* flowing = liquid.type == LiquidType::flowing ? def : content.find_node(liquid.flowing);
        // A liquid without both halves of its pair keeps the default and feeds nothing. The lowest
        // level comes from the range: 3 gives 5, leaving levels 7, 6 and 5.
        if (def->is_liquid() && source && flowing && source != flowing) {
            kinds_[def->id] = {.source = source->id,
                               .flowing = flowing->id,
                               .viscosity = std::max(liquid.viscosity, 1),
                               .lowest_level = std::max(full_level + 1 - liquid.range, 0),
                               .renewable = liquid.renewable};
        }
    }
}

std::optional<LiquidRules::Change> LiquidRules::change_at(Pos pos) const {
    const Voxel here = map_.voxel(pos);
    const bool is_flowing = here.id != ignore_id && kinds_[here.id].flowing == here.id;
    if (!is_flowing && !is_open_to_liquid(here.id, map_.content())) {
        return std::nullopt;
    }
    const Inflow inflow = inflow_at(pos, is_flowing ? here.id : ignore_id);
    // The unloaded neighbour may be what feeds this node, so it neither sinks nor dries up yet: at
    // level 5 with a known inflow of 3 it waits.
    if (is_flowing && inflow.uncertain && inflow.level < (here.param2 & full_level)) {
        return std::nullopt;
    }
    if (!inflow.kind) {
        return is_flowing ? std::optional(Change{air_id, 0, kinds_[here.id].viscosity}) : std::nullopt;
    }

    const Kind& kind = *inflow.kind;
    const ContentId below = map_.voxel(pos.below()).id;
    const bool pours = pours_into(kind, below);
    // Two sources beside make a third, but not over a drop. The liquid's own source below counts
    // as pouring too, hence the exception for it.
    if (kind.renewable && inflow.sources >= 2 && (!pours || below == kind.source)) {
        return Change{kind.source, 0, kind.viscosity};
    }
    const int param2 = inflow.level | (pours ? falling_bit : 0);
    if (is_flowing && here.param2 == param2) {
        return std::nullopt;
    }
    return Change{kind.flowing, param2, kind.viscosity};
}

/// Liquids do not mix: a node that is flowing already takes in only its own kind.
LiquidRules::Inflow LiquidRules::inflow_at(Pos pos, ContentId present) const {
    Inflow inflow;
    for (const Pos direction : towards_feeders) {
        const Voxel feeder = map_.voxel(pos + direction);
        const Kind& kind = kinds_[feeder.id];
        inflow.uncertain |= feeder.id == ignore_id;
        if (kind.flowing == ignore_id || (present != ignore_id && kind.flowing != present)) {
            continue;
        }
        const bool is_beside = direction.y == 0;
        int level = full_level;
        // A flowing neighbour at level 5 passes on 4. One that pours passes on nothing, as -1 is
        // below any lowest level.
        if (is_beside && feeder.id == kind.flowing) {
            const bool pours = pours_into(kind, map_.voxel((pos + direction).below()).id);
            level = pours ? -1 : (feeder.param2 & full_level) - 1;
        }
        if (level >= kind.lowest_level && level > inflow.level) {
            inflow.kind = &kind;
            inflow.level = level;
        }
        // A source beside that may flow at all has just set the full level, which no later feeder
        // exceeds, so the kind stays the same while its sources are counted.
        if (is_beside && inflow.kind && feeder.id == inflow.kind->source) {
            ++inflow.sources;
        }
    }
    return inflow;
}

// Unloaded land counts as a drop, so flowing liquid above it feeds nothing sideways.
bool LiquidRules::pours_into(const Kind& kind, ContentId below) const {
    return below == ignore_id || kinds_[below].flowing == kind.flowing ||
           is_open_to_liquid(below, map_.content());
}

bool holds_liquid(const std::vector<ContentId>& ids, const Content& content) {
    return std::any_of(ids.begin(), ids.end(), [&](ContentId id) { return content.flags(id).liquid; });
}

std::vector<int> find_restless_liquid(const Block& block, const Content& content) {
    const auto is_flowing = [&](ContentId id) {
        return content.flags(id).liquid && content.node(id).liquid.type == LiquidType::flowing;
    };
    // Looks inside the block only; `LiquidQueue::note_seam` covers feeders across a face.
    const auto is_fed = [&](Pos pos) {
        return std::any_of(towards_feeders.begin(), towards_feeders.end(), [&](Pos direction) {
            return block_of(pos + direction) == Pos{} &&
                   content.flags(block.get(index_in_block(pos + direction)).id).liquid;
        });
    };

    std::vector<int> restless;
    if (block.is_uniform() && !is_flowing(block.get(0).id)) {
        return restless;
    }
    for (int index = 0; index < block_volume; ++index) {
        const ContentId id = block.get(index).id;
        if (is_open_to_liquid(id, content) ? is_fed(node_in_block({}, index)) : is_flowing(id)) {
            restless.push_back(index);
        }
    }
    return restless;
}

}  // namespace tessalune
