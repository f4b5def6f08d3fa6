/*
 * Each step carries out the plans that are due, mends the light once for all of them, and then
 * turns queued positions into new plans. The rules are asked when planning and again when the plan
 * is due, because the neighbours may have changed in between. `start` must have run before the
 * first step.
 */
#include "engine/world/liquids.h"

#include "engine/core/clock.h"

namespace tessalune {

namespace {

/// Water moves on four nodes a second, and lava one in nearly two seconds.
constexpr int steps_per_viscosity = 5;
constexpr int looks_per_step = 4000;
constexpr int changes_per_step = 400;

}  // namespace

void Liquids::step() {
    const std::int64_t now = context_.clock.steps();
    // Whatever exceeds the limit stays at the front of the plans, so it goes first in the next
    // step.
    for (int left = changes_per_step; left > 0 && !plans_.empty() && plans_.begin()->first <= now; --left) {
        const Pos pos = plans_.begin()->second;
        plans_.erase(plans_.begin());
        planned_.erase(pos);
        if (const auto change = rules_->change_at(pos)) {
            carry_out(pos, *change);
        }
    }
    writer_.mend_light();
    plan_changes();
}

void Liquids::plan_changes() {
    for (int left = looks_per_step; left > 0; --left) {
        const std::optional<Pos> pos = queue_.take();
        if (!pos) {
            return;
        }
        const auto change = rules_->change_at(*pos);
        // A position already planned keeps its earlier due step. Viscosity 3 falls due 15 steps
        // from now.
        if (change && planned_.insert(*pos).second) {
            plans_.emplace(context_.clock.steps() + change->viscosity * steps_per_viscosity, *pos);
        }
    }
}

void Liquids::carry_out(Pos pos, const LiquidRules::Change& change) {
    const Node old_node = world_.node(pos);
    if (!old_node.is_air() && !old_node.def().is_liquid()) {
        flood(pos, old_node, {context_.content.node(change.id), change.param2});
        return;
    }
    writer_.write(pos, change.id, change.param2);
    if (change.id == air_id) {
        world_.on_liquid_drained.emit(pos);
    }
}

void Liquids::flood(Pos pos, Node old_node, Node liquid) {
    bool kept_out = false;
    if (const auto& on_flood = old_node.def().on_flood) {
        context_.guard.run(old_node.name(), [&] { kept_out = on_flood(pos, old_node, liquid); });
    }
    // The handler may have put something else here, so the node is looked up again.
    if (!kept_out && is_open_to_liquid(world_.node(pos).id(), context_.content)) {
        world_.set_node(pos, liquid);
    }
}

}  // namespace tessalune
