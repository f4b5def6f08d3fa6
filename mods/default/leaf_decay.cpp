// Leaves that have lost their trunk wither within seconds, and let fall what they bore.

#include "mods/default/default.h"

namespace tessalune::default_ {
namespace {

// One instance serves all the nodes of a rule. It keeps its own copy of the rule and builds both
// node sets once, so the timers need not look the names up again.
class Decay : Services {
public:
    Decay(const Services& services, const LeafDecay& rule)
        : Services(services),
          rule_(rule),
          trunks_(content.node_set(rule.trunks)),
          leaves_(content.node_set(rule.leaves)),
          gravity_(settings.number("movement_gravity", gravity)) {}

    void start_around(Pos trunk) const {
        for (const Pos pos : world.find_nodes_in_area(Area::around(trunk, rule_.radius), leaves_)) {
            // Leaves set by a player stay. A timer already running is left alone, so felling a
            // trunk node by node does not keep putting off the decay.
            if (world.node(pos).param2 != placed_by_player && !world.is_timer_started(pos)) {
                // Whole tenths of a second from 2.0 to 12.0: a draw of 57 gives 5.7 seconds. The
                // spread keeps a crown from vanishing all at once.
                world.start_timer(pos, random.integer(20, 120) / 10.0);
            }
        }
    }

    void wither_if_alone(Pos pos) const {
        // Looked up when the timer ends, not when the trunk falls, so any trunk of this rule in
        // reach, even a neighbouring tree's, saves the leaf.
        if (world.find_node_near(pos, rule_.radius, trunks_)) {
            return;
        }
        // Read before the node is removed, since the drops and the particles both need it.
        const Node leaf = world.node(pos);
        drop_what_it_bore(pos, leaf);
        world.remove_node(pos);
        actions.check_for_falling(pos);
        effects.add_particles({
            .amount = 8,
            .time = 0.001,
            .pos = {pos + full_node_box.min, pos + full_node_box.max},
            .velocity = {{-0.5, -1, -0.5}, {0.5, 0, 0.5}},
            .acceleration = Vec3{0, -gravity_, 0},
            .size = 0,
            .node = leaf.id(),
        });
    }

private:
    void drop_what_it_bore(Pos pos, Node leaf) const {
        for (const ItemStack& drop : content.node_drops(leaf, random)) {
            // Saplings or fruit always fall, but the leaves themselves only if they are in the
            // group `leafdecay_drop`.
            const bool is_leaf = std::count(rule_.leaves.begin(), rule_.leaves.end(), drop.name()) > 0;
            if (!is_leaf || content.group(drop.name(), "leafdecay_drop") != 0) {
                objects.add_item(pos + full_node_box.min + Vec3{random.real(), random.real(), random.real()},
                                 drop);
            }
        }
    }

    LeafDecay rule_;
    NodeSet trunks_, leaves_;
    double gravity_;
};

}  // namespace

void Default::register_leafdecay(const LeafDecay& rule) {
    if (rule.trunks.empty() || rule.leaves.empty() || rule.radius <= 0) {
        throw Error("leaf decay needs trunks, leaves and a radius");
    }
    // Every callback below holds a share of this object, which keeps it alive after this call
    // returns.
    const auto decay = std::make_shared<const Decay>(*this, rule);
    for (const std::string& trunk : rule.trunks) {
        content.edit_node(trunk).after_destruct = [decay](Pos pos, Node) { decay->start_around(pos); };
    }
    for (const std::string& leaves : rule.leaves) {
        content.edit_node(leaves).on_timer = [decay](Pos pos, double) {
            decay->wither_if_alone(pos);
            return false;
        };
    }
}

}  // namespace tessalune::default_
