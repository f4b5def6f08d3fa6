// Small creatures for the behaviour tests: a hound that walks and hunts, a bat that flies, a fish that
// swims, on a stone field whose top lies at y = -0.5.
#pragma once

#include <gmock/gmock.h>

#include <map>

#include "mods/brannock/hq_lq.h"
#include "tools/testing/test_world.h"

namespace tessalune::brannock {

/// A creature of the tests: its floor sensor counts nodes down, it follows apples, and stone is land.
class Beast : public Behaving {
public:
    Beast(gantrell::Gantrell& kit, const gantrell::KitDef& def, const Conduct& conduct)
        : Behaving(kit, def, conduct) {}

    // Returns 0 when the creature's own node is walkable, else the count of nodes down to the
    // first one that stops it, else range itself. The search runs one node past range, so with
    // range 2, ground 3 nodes down gives 3, but ground 4 down gives 2. A result equal to range can
    // thus mean ground at that depth or none found.
    int sensor_floor(int range, bool water) const override {
        const auto stops = [&](const NodeDef* node) {
            return node && (node->walkable || (water && gantrell::is_liquid(*node)));
        };
        Pos pos = gantrell::get_node_pos(position());
        // With water set, the own node is left out: a swimmer's own node is liquid and would stop
        // the count at 0 at once.
        if (!water && stops(gantrell::nodeatpos(world, pos.center()))) {
            return 0;
        }
        for (int count = 1; count <= range + 1; ++count) {
            if (stops(gantrell::nodeatpos(world, pos.below(count).center()))) {
                return count;
            }
        }
        return range;
    }
    bool follow_holding(const ObjectRef& player) const override {
        const auto* holder = player.as<Player>();
        return holder && !holder->is_removed() && holder->wielded_item().name() == "default:apple";
    }
    NodeSet walkable_nodes() const override { return content.node_set({"default:stone", "default:dirt"}); }
};

class Zoo : public Package {
public:
    explicit Zoo(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] { register_beasts(packages.get<gantrell::Gantrell>()); });
    }

    // The box is one node tall and centred on the position, so a creature at y = 0 has its feet at
    // -0.5, on top of the stone field.
    static ObjectProperties body(double half_width = 0.3) {
        return {.physical = true,
                .collision_box = {{-half_width, -0.5, -half_width}, {half_width, 0.5, half_width}}};
    }

private:
    void register_beasts(gantrell::Gantrell& kit) {
        const gantrell::Brain waits = [](gantrell::KitEntity& /*self*/) {};
        // The conduct moves into the member map, and the entity type gets a reference to that
        // entry. A second call with the same name would overwrite the conduct the first
        // registration refers to.
        const auto beast = [&](const std::string& name, gantrell::KitDef def, Conduct conduct) {
            kit.register_entity<Beast>(name, std::move(def), std::cref(conducts[name] = std::move(conduct)));
        };
        beast("zoo:hound",
              {.properties = body(),
               .logic = waits,
               .view_range = 12,
               .max_speed = 3,
               .animation = {{"stand", {{{1, 10}, 20}}},
                             {"walk", {{{21, 40}, 20}}},
                             {"punch", {{{41, 50}, 20}}}},
               .sounds = {{"scared", {"zoo_scared"}}}},
              {.damage = 3, .knockback = 2, .punch_cooldown = 1, .reach = 1.5, .max_fall = 3});
        beast("zoo:otter", {.properties = body(), .logic = waits, .view_range = 12, .max_speed = 2},
              {.max_fall = 1, .ignore_liquidflag = true});
        beast(
            "zoo:bat",
            {.properties = body(),
             .logic = waits,
             .view_range = 20,
             .max_speed = 6,
             .animation = {{"fly", {{{1, 10}, 10}}}, {"soar", {{{11, 20}, 10}}}, {"land", {{{21, 30}, 10}}}}},
            {});
        beast("zoo:fish",
              {.properties = body(),
               .logic = waits,
               .view_range = 8,
               .buoyancy = 1,
               .max_speed = 2,
               .animation = {{"swim", {{{1, 10}, 10}}}, {"swim_idle", {{{11, 20}, 10}}}},
               .sounds = {{"scared", {"zoo_scared"}}}},
              {.damage = 2, .surface_avoidance_range = 1, .reach = 1});
    }

    // Owns the conducts that the registered types refer to. Map entries keep their address when
    // others are added, so earlier references hold; erasing one would leave its type with a
    // dangling reference.
    std::map<std::string, Conduct, std::less<>> conducts;
};

struct Enclosure : testing::Test {
    // Members are built before this body runs, so ann has already joined when the stone goes in.
    // The fill comes before the step so that time passes with ground under her.
    Enclosure() {
        game.fill({{-24, -4, -24}, {24, -1, 24}}, "default:stone");
        game.step(0.5);
    }

    Beast& spawn(std::string_view name, Vec3 pos) { return *game.spawn(name, pos).as<Beast>(); }
    /// Steps until the low-level queue has run dry, for at most so long.
    bool settle(const Beast& self, double seconds) {
        return game.step_until([&] { return self.is_queue_empty_low(); }, seconds);
    }
    // Counts from the time ann joined, as nothing here clears the list: a test with two cries
    // expects 1 and then 2.
    int heard(std::string_view sound) const {
        return static_cast<int>(std::ranges::count(ann.sounds, sound));
    }

    TestWorld game{{.settings = {"time_speed=0"}}, game_with(package_entry<Zoo>("zoo"))};
    // Must stay below game, which has to exist before ann can join it.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -20});
};

}  // namespace tessalune::brannock
