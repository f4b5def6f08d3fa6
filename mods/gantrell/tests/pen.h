// Small kit creatures for the tests, on a stone field whose top lies at y = -0.5.
#pragma once

#include <gmock/gmock.h>

#include "mods/gantrell/gantrell.h"
#include "tools/testing/test_world.h"

namespace tessalune::gantrell {

/// The kinds of kit entity that the tests use, and two nodes with tops inside them.
class Pen : public Package {
public:
    // The nodes can be registered right away, but the creatures need the kit's own package, so
    // they wait until loading is done.
    explicit Pen(const Services& services) : Package(services) {
        // Fills the lower half of its node, so its top lies at the node's centre: one placed at y
        // = 4 has its top at 4.
        content.register_node(
            "pen:slab", {.description = "Slab"},
            {.drawtype = DrawType::nodebox, .node_box = fixed_box({{-0.5, -0.5, -0.5}, {0.5, 0, 0.5}})});
        // Its height comes from param2, not from the box's own top: with 32 it is half full, with
        // its top at the node's centre like the slab's.
        content.register_node(
            "pen:drift", {.description = "Drift"},
            {.drawtype = DrawType::nodebox,
             .paramtype2 = Param2::leveled,
             .node_box = {.type = NodeBox::Type::leveled, .fixed = {{{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}}}}});
        schedule.on_loaded.add([this] { register_creatures(packages.get<Gantrell>()); });
    }

    // The position is the middle of a box one node high, so a creature standing on the field's top
    // at -0.5 has y = 0, the height at which the tests spawn most of them.
    static ObjectProperties body(bool physical = true) {
        return {.physical = physical, .collision_box = {{-0.3, -0.5, -0.3}, {0.3, 0.5, 0.3}}};
    }

private:
    static void register_creatures(Gantrell& kit) {
        const Brain waits = [](KitEntity& /*self*/) {};
        // Used for "stand" alone; "leap" is left out of the walker's list, and a test relies on
        // its absence.
        const AnimationSpec stand{{1, 20}, 5};
        // A brain that does nothing, so that the tests fill its queues.
        kit.register_entity("pen:walker", {.properties = body(),
                                           .logic = waits,
                                           .view_range = 12,
                                           .max_speed = 2,
                                           .jump_height = 1,
                                           .attack = Attack{{.damage_groups = {{"fleshy", 3}}}, 1.5},
                                           .animation = {{"stand", {stand}}, {"walk", {{{21, 40}, 20}}}},
                                           .sounds = {{"scared", {"pen_scared"}},
                                                      {"warn", {"pen_warn"}},
                                                      {"charge", {"pen_charge"}},
                                                      {"attack", {"pen_attack"}}}});
        // Has no view range, so it never scans its surroundings and roams without noticing
        // anything.
        kit.register_entity("pen:roamer", {.properties = body(), .logic = default_brain});
        // Moved by nothing but its velocity and the tests.
        kit.register_entity(
            "pen:ghost",
            {.properties = body(false), .logic = waits, .physics = no_physics, .attack = Attack{{}, 1.5}});
        // Its brain only looks after breath and impacts and queues nothing.
        kit.register_entity(
            "pen:diver",
            {.properties = body(), .logic = [](KitEntity& self) { self.vitals(); }, .lung_capacity = 3});
        kit.register_entity("pen:swimmer", {.properties = body(), .logic = waits, .view_range = 2});
        // The three variants replace the texture given in the properties. The positive timeout of
        // 1200 s spares a creature with memories, unlike the negative one of the plain kind below.
        kit.register_entity("pen:painted", {.properties = {.textures = {"pen_plain.png"}},
                                            .logic = waits,
                                            .timeout = 1200,
                                            .textures = {"pen_a.png", "pen_b.png", "pen_c.png"}});
        kit.register_entity("pen:plain", {.properties = {.textures = {"pen_plain.png"}}, .timeout = -60});
    }
};

struct Field : testing::Test {
    // The stone's highest nodes are at y = -1 and reach half a node further up. A test that goes
    // more than 24 nodes out along x or z has to lay its own ground.
    Field() { game.fill({{-24, -4, -24}, {24, -1, 24}}, "default:stone"); }

    KitEntity& spawn(std::string_view name, Vec3 pos, const Value& state = {}) {
        // The name must be that of a kit entity, since the result is dereferenced without a check.
        // The reference is good only while the entity lives; take its ref() to ask about it after
        // a removal.
        return *game.spawn(name, pos, state).as<KitEntity>();
    }
    /// Steps until the entity's low-level queue has run dry, for at most so long.
    bool settle(const KitEntity& self, double seconds) {
        return game.step_until([&] { return self.is_queue_empty_low(); }, seconds);
    }

    // Must stay the first member: the player and the kit below are both taken from it, and members
    // are built in the order written. The setting holds the time of day still.
    TestWorld game{{.settings = {"time_speed=0"}}, game_with(package_entry<Pen>("pen"))};
    // Twenty nodes from the origin, beyond the walker's view range of 12, so ann plays no part
    // until a test moves her closer.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -20});
    Gantrell& kit = game.package<Gantrell>();
};

}  // namespace tessalune::gantrell
