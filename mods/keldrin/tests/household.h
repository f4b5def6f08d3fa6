// A world to try the villagers' programs in: villagers that are bodies of the world, run by the package's
// engine at every step, and a way to build rooms from rows of characters.
#pragma once

#include "mods/keldrin/entity_body.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "tools/testing/test_world.h"

namespace tessalune::keldrin {

/// A villager of the size of the village's own, that falls, walks and runs its programs at every step.
class Walker : public Entity {
public:
    explicit Walker(Packages& packages) : keldrin_(packages.get<Keldrin>()) {
        properties.edit().physical = true;
        properties.edit().collision_box = {{-0.2, 0, -0.2}, {0.2, 1.8, 0.2}};
        record.body = &body_;
        record.npc_name = "Mira";
        record.npc_id = "1234:Mira";
    }
    void on_activate(const Value&, double) override { set_acceleration({0, -10, 0}); }
    void on_step(double dtime, const MoveResult&) override {
        if (running) {
            keldrin_.engine.monitor_routine(record, dtime);
            keldrin_.engine.execution_routine(record, dtime);
        }
    }

    VillagerRecord record;
    bool running = true;

private:
    Keldrin& keldrin_;
    EntityBody body_{*this};
};

/// Something to punch and right-click, which notes who did it and with what in hand.
class Target : public Entity {
public:
    struct Touch {
        std::string by;
        std::string holding;
        double seconds = 0;
    };
    bool on_punch(const Punch& punch) override {
        punches.push_back(
            {punch.puncher.player_name(), punch.puncher.wielded_item().name(), punch.time_from_last_punch});
        return true;
    }
    void on_rightclick(Actor& clicker) override {
        clicks.push_back({clicker.player_name(), clicker.wielded_item().name()});
    }
    std::vector<Touch> punches, clicks;
};

struct Household : Package {
    explicit Household(const Services& services) : Package(services) {
        objects.register_entity<Walker>("household:villager", std::ref(packages));
        objects.register_entity<Target>("household:target");
        // A box that notes who right-clicked it with what, and takes one of that.
        content.register_node(
            "household:box", {.description = "Box"},
            {.on_rightclick = [this](Pos pos, Node, Actor& clicker, ItemStack& stack, const PointedThing&) {
                world.meta(pos).set_string("clicked_by", clicker.player_name());
                world.meta(pos).set_string("holding", stack.to_string());
                stack.take(1);
            }});
        // And a villager of the mob framework, of the village's size.
        schedule.on_loaded.add([this] {
            packages.get<Keldrin>().register_villager("household:npc",
                                                      {{.type = "npc",
                                                        .owner = "",
                                                        .order = "follow",
                                                        .collisionbox = Box{{-0.2, 0, -0.2}, {0.2, 1.8, 0.2}},
                                                        .texture_list = mobs::TextureSets{{"npc_male1.png"}},
                                                        .stepheight = 0.6},
                                                       {}});
        });
    }
};

class HouseTest : public testing::Test {
protected:
    HouseTest() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:stone");
    }

    /// Layers from y = 0 up, rows along +z, characters along +x, from `corner`. A space leaves air.
    void build(Pos corner, const std::vector<std::vector<std::string>>& layers,
               const std::map<char, std::pair<std::string, int>>& legend) {
        for (std::size_t y = 0; y < layers.size(); ++y)
            for (std::size_t z = 0; z < layers[y].size(); ++z)
                for (std::size_t x = 0; x < layers[y][z].size(); ++x) {
                    const char c = layers[y][z][x];
                    if (c == ' ' || c == '.')
                        continue;
                    const auto& [name, param2] = legend.at(c);
                    game.set_node(corner.offset(int(x), int(y), int(z)), name, param2);
                }
    }

    Walker& villager(Vec3 at) { return *game.spawn("household:villager", at).as<Walker>(); }
    Value run(VillagerRecord& v, std::string_view instruction, Value args = Value::map()) {
        return keldrin.engine.execute_instruction(v, instruction, make_args(std::move(args)));
    }

    TestWorld game{{.settings = {"time_speed=0", "log_level=info"}},
                   game_with(package_entry<Household>("household"))};
    Keldrin& keldrin = game.package<Keldrin>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -6});
};

}  // namespace tessalune::keldrin
