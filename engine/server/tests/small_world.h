// A world with a handful of nodes and one kind of entity, to try the engine without the game.
#pragma once

#include <gmock/gmock.h>

#include "tools/harness/harness.h"

namespace tessalune {

/// Remembers its state as it is given, and counts its steps in it.
/// Counts the steps of all Counters, so that each can tell when it took its last.
inline int counter_turns = 0;
/// Whether each removal of a Counter, in turn, belonged to a clear of all entities.
inline std::vector<bool> counter_removals_in_clear;

// Misbehaves on request: a test puts "stillborn", "faulty" or "faulty_save" into the state at the
// spawn, and the Counter then removes itself when activated, throws in its step or throws while it
// is saved.
class Counter : public Entity {
public:
    Counter() { properties.set({.physical = true, .collision_box = {-0.4, 0, -0.4, 0.4, 1, 0.4}}); }

    void on_activate(const Value& saved, double) override {
        state = saved;
        if (state.has("stillborn")) {
            remove();
        }
    }
    void on_step(double, const MoveResult&) override {
        // A missing count reads as 0, so the first step makes it 1. A restored state goes on from
        // its old count.
        state.set("steps", state["steps"].int_or(0) + 1);
        state.set("turn", ++counter_turns);
        // Thrown after the counts are set, so a faulty Counter has still taken its turn.
        if (state.has("faulty")) {
            throw Error("out of order");
        }
    }
    // Going to sleep or shutting down also deactivates an entity, but is no removal and is not
    // recorded.
    void on_deactivate(bool removal) override {
        if (removal) {
            counter_removals_in_clear.push_back(habitat().clearing());
        }
    }
    Value save() const override { return state; }
    void write_save(ValueWriter& out) const override {
        if (state.has("faulty_save")) {
            out.begin_map();
            // Leaves an open map and a key without a value behind, so the caller has to throw away
            // what was written.
            out.key("half");
            throw Error("cannot save");
        }
        Entity::write_save(out);
    }

    Value state;
};

// Each item here is made for a rule the tests try, and they rely on its numbers: changing a dig
// time, a use count or a damage value changes what they expect.
class Kit : public Package {
public:
    explicit Kit(const Services& services) : Package(services) {
        const Groups soft = {{"soft", 1}};
        // The empty name is the bare hand. It digs soft nodes in 1.0 s and has no entry for hard
        // ones, so rock needs the pick.
        content.edit_item("").tool_capabilities = {.dig_groups = {{"soft", {{{1, 1.0}}, 0}}},
                                                   .damage_groups = {{"fleshy", 2}}};
        content.register_tool(
            "kit:pick", {.tool_capabilities = ToolCapabilities{.dig_groups = {{"hard", {{{1, 2.0}}, 2}}}}});
        content.register_node("kit:rock", {.groups = {{"hard", 1}}}, {});
        content.register_node("kit:clay", {.groups = soft}, {});
        // with() adds to the soft group, so sand and reed can still be dug by hand.
        content.register_node("kit:sand", {.groups = soft.with({{"falling_node", 1}})}, {});
        content.register_node("kit:reed", {.groups = soft.with({{"attached_node", 1}})}, {.walkable = false});
        // Without groups, so neither the hand nor the pick has a dig time for it.
        content.register_node("kit:brine", {}, {.walkable = false, .drowning = 3});
        content.register_node("kit:embers", {}, {.walkable = false, .damage_per_second = 4});
        content.register_node(
            "kit:box", {.groups = soft},
            {
                .on_construct =
                    [this](Pos pos) {
                        world.meta(pos).inventory.set_size("shown", 2);
                        world.meta(pos).inventory.set_size("hidden", 1);
                        world.meta(pos).set_string(
                            "formspec",
                            Form({8, 4}).list(context_node, "shown", {}, {2, 1}).label({}, "${note}").text());
                    },
                .on_receive_fields = [this](
                                         Pos pos, const Fields& fields,
                                         Player&) { world.meta(pos).set_string("note", fields.get("note")); },
                .inventory_hooks = {.allow_put =
                                        [](const Transfer& put) {
                                            // Returns how many items may go in: none of the sand,
                                            // up to 10 of anything else.
                                            return put.stack.name() == "kit:sand" ? 0 : 10;
                                        }},
            });
        recipes.shaped("kit:rock 4", {{"kit:clay"}});
        // Stored Counters are found again by this name; in a world without this package they stay
        // asleep in storage.
        objects.register_entity<Counter>("kit:counter");
    }
};

struct SmallWorld : Harness {
    explicit SmallWorld(const HarnessOptions& options = {})
        : Harness({package_entry<Kit>("kit")}, options, [](LogLevel, std::string_view) {}) {
        // A floor of 17 by 17 nodes. Nodes are centred on whole coordinates, so its top lies at y
        // = -0.5, where the tests put feet and entities.
        fill({{-8, -1, -8}, {8, -1, 8}}, "kit:rock");
    }
    // A test that provokes a fault has to take it itself, or it fails here; so an unexpected fault
    // fails any test that uses this world.
    ~SmallWorld() { EXPECT_THAT(take_faults(), testing::IsEmpty()); }
};

}  // namespace tessalune
