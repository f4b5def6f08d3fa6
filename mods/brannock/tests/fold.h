// Small creatures of the layer for the tests, on a stone field whose top lies at y = -0.5.
#pragma once

#include <gmock/gmock.h>

#include "mods/brannock/brannock.h"
#include "tools/testing/test_world.h"

namespace tessalune::brannock {

// Declared ahead because `Fleeting` keeps a reference to the package, while the package registers
// `Fleeting`.
class Fold;

/// A creature that can never be made: it is gone again as it activates.
class Fleeting : public Creature {
public:
    // The layer supplies the first five arguments; the last is the extra one handed over at
    // registration.
    Fleeting(gantrell::Gantrell& kit, const gantrell::KitDef& def, Brannock& layer,
             const CreatureDef& layer_def, const Conduct& conduct, Fold& fold)
        : Creature(kit, def, layer, layer_def, conduct), fold(fold) {}

    // Defined after `Fold`, since it touches a member of it and needs the complete type.
    void on_activate(const Value& state, double seconds_away) override;

    Fold& fold;
};

// Registers the creatures and nodes the tests work with and counts what happens to them. The
// counters live here because handlers and creatures reach the package by pointer or reference, and
// a test reads them through game.package<Fold>().
class Fold : public Package {
public:
    explicit Fold(const Services& services) : Package(services) {
        content.register_node("fold:embers", {.description = "Embers", .groups = {{"igniter", 2}}},
                              {.drawtype = DrawType::plantlike, .walkable = false});
        content.register_node(
            "fold:bell", {.description = "Bell"},
            {.on_rightclick = [this](Pos, Node, Actor&, ItemStack&, const PointedThing&) { ++rung; }});
        // Nodes are registered at once, but creatures wait for this signal because they are
        // registered through another package, fetched here by its type.
        schedule.on_loaded.add([this] { register_creatures(packages.get<Brannock>()); });
    }

    int rung = 0;
    /// Punches of the hunters, counted by their definition's own handler.
    int bites = 0;
    /// Attempts to make a `Fleeting`.
    int fleeting = 0;

    // The box reaches 0.5 below the position, so a creature at y = 0 stands exactly on stone whose
    // top is at -0.5.
    static ObjectProperties body() {
        return {.physical = true, .collision_box = {{-0.3, -0.5, -0.3}, {0.3, 0.5, 0.3}}};
    }

private:
    void register_creatures(Brannock& layer) {
        // An empty brain leaves the queue alone, so whatever a test finds there came from its own
        // calls or from a handler, not from the creature's logic.
        const gantrell::Brain waits = [](gantrell::KitEntity& /*self*/) {};
        // Runs the vitals and nothing else. The cast relies on this brain being given to creatures
        // of the layer alone.
        const gantrell::Brain lives = [](gantrell::KitEntity& self) { vitals(static_cast<Creature&>(self)); };
        layer.register_creature("fold:plain", {.properties = body()}, {});
        // std::ref makes the creature count on this very package; the constructor takes a
        // reference and must not be bound to a copy.
        layer.register_creature<Fleeting>("fold:fleeting", {.properties = body()}, {}, std::ref(*this));
        layer.register_creature("fold:wraith", {.properties = body(), .kind = Mob::Kind::monster}, {});
        // The general subject of the tests. Some of its numbers are relied on elsewhere: with 16
        // max_hp, one of five feedings heals 16 / 5 = 3.2, and the apple in follow is what the
        // feeding test offers.
        layer.register_creature("fold:sheep",
                                {.properties = body(),
                                 .logic = waits,
                                 .view_range = 10,
                                 .max_hp = 16,
                                 .max_speed = 2,
                                 .sounds = {{"hurt", {{"fold_hurt", gantrell::Draw(0.5, 1)}}},
                                            {"death", {"fold_death"}},
                                            {"random", {"fold_random"}}}},
                                {.female_textures = {"fold_f1.png", "fold_f2.png", "fold_f3.png"},
                                 .male_textures = {"fold_m1.png", "fold_m2.png", "fold_m3.png"},
                                 .child_textures = {"fold_c1.png", "fold_c2.png"},
                                 .alter_child_pitch = true,
                                 .reach = 2,
                                 .follow = {"default:apple"},
                                 .drops = {{.name = "default:dirt", .chance = 1, .min = 3, .max = 6}},
                                 .on_punch = on_punch});
        layer.register_creature(
            "fold:walker",
            {.properties = body(), .logic = lives, .max_hp = 16, .lung_capacity = 3, .buoyancy = 1}, {});
        layer.register_creature("fold:mourner",
                                {.properties = body(), .logic = waits, .animation = {{"death", {{{1, 10}}}}}},
                                {});
        // Differs from the sheep in defend_owner, which the test of the owner's punch depends on.
        layer.register_creature("fold:guard", {.properties = body(), .logic = waits, .view_range = 10},
                                {.defend_owner = true});
        layer.register_creature("fold:pusher", {.properties = body(), .logic = waits},
                                {.push_on_collide = true});
        layer.register_creature("fold:scaled",
                                {.properties = body(), .logic = waits, .textures = {"fold_t1.png"}},
                                {.scale_stage2 = 0.6});
        // Hunts the nearest player whenever it has nothing else to do.
        const gantrell::Brain hunts = [](gantrell::KitEntity& self) {
            // Without this check a further hunt would be queued at each run of the brain while one
            // is still going on.
            if (self.is_queue_empty_high()) {
                logic_attack_player(static_cast<Creature&>(self), 10);
            }
        };
        // Damage 3 and the counting handler belong together: a test compares the health lost with
        // 3 times `bites`. The view range of 16 lets it notice a player who stands 8 away.
        layer.register_creature("fold:wolf",
                                {.properties = body(),
                                 .kind = Mob::Kind::monster,
                                 .logic = hunts,
                                 .view_range = 16,
                                 .max_speed = 3,
                                 .animation = {{"stand", {{{1, 10}, 20}}}, {"walk", {{{21, 40}, 20}}}}},
                                {.reach = 1.5,
                                 .damage = 3,
                                 .knockback = 2,
                                 .punch_cooldown = 1,
                                 .custom_punch = [this](Behaving& /*self*/) { ++bites; }});
        // Carries a rider who steers it, turned a quarter and shrunk a little.
        const gantrell::Brain rides = [](gantrell::KitEntity& self) {
            // The riding behaviour is queued once and again after it has ended, not on top of
            // itself.
            if (self.is_queue_empty_high()) {
                hq_mount_logic(static_cast<Creature&>(self), 5);
            }
        };
        layer.register_creature("fold:horse",
                                {.properties = body(),
                                 .logic = rides,
                                 .jump_height = 2,
                                 .animation = {{"stand", {{{1, 10}, 20}}}, {"walk", {{{21, 40}, 20}}}}},
                                {.turn_rate = 100,
                                 .player_rotation = {0, 90, 0},
                                 .driver_attach_at = {0, 5, 0},
                                 .driver_eye_offset = {{0, 3, 0}, {0, 4, 0}},
                                 .driver_scale = {0.8, 0.8, 0.8},
                                 .max_speed_forward = 6,
                                 .max_speed_reverse = 2});
        layer.register_spawn_egg("fold:sheep", "89db52", "66a43d112233");
        layer.register_set("fold:sheep", "fold_sheep.png", true);
        // No creature of this name is registered here, and a test expects that no set item comes
        // of it.
        layer.register_set("fold:nothing", "fold_nothing.png");
    }
};

// Counts before removing itself, so the attempt stays on record although no creature remains.
inline void Fleeting::on_activate(const Value& /*state*/, double /*seconds_away*/) {
    ++fold.fleeting;
    remove();
}

// The common fixture: a stone field, one player and shorthands for making creatures. Members are
// built in the order of their declaration, so `game` must stay first, as the player and the layer
// are taken from it.
struct Meadow : testing::Test {
    // The body runs after the members are built, so the player has already joined when the stone
    // is laid. Nodes at y = -1 reach up to -0.5.
    Meadow() { game.fill({{-40, -4, -40}, {40, -1, 40}}, "default:stone"); }

    // The result is dereferenced unchecked, so use it for creatures that outlive their activation,
    // unlike `Fleeting`.
    Creature& spawn(std::string_view name, Vec3 pos = {0, 0, 0}, const Value& state = {}) {
        return *game.spawn(name, pos, state).as<Creature>();
    }
    /// The same creature after an unload and a reload, as its saved state brings it back.
    Creature& reload(Creature& creature) {
        // State, name and position are all taken before the removal. The reference passed in must
        // not be used afterwards; go on with the returned one.
        const Value state = creature.save();
        const std::string name(creature.entity_name());
        const Vec3 pos = creature.position();
        creature.remove();
        return spawn(name, pos, state);
    }

    // With time_speed 0 the time of day stands still, so daylight does not change during a long
    // test.
    TestWorld game{{.settings = {"time_speed=0"}}, game_with(package_entry<Fold>("fold"))};
    // She starts 12 from the origin, outside the sheep's view range of 10, and tests that need her
    // closer move her.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -12});
    Brannock& layer = game.package<Brannock>();
};

}  // namespace tessalune::brannock
