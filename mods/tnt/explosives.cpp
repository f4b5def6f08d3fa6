// TNT and its burning form, gunpowder fuses, TNT sticks, and fire and lava setting them off.
#include "mods/fire/fire.h"
#include "mods/tnt/tnt.h"

namespace tessalune::tnt {
namespace {

constexpr const char* torch = "default:torch";
constexpr const char* gunpowder = "tnt:gunpowder";
constexpr const char* burning_gunpowder = "tnt:gunpowder_burning";
// The time from lighting a TNT node to its explosion.
constexpr double fuse_seconds = 4;
/// A fuse of gunpowder burns one node in this time.
constexpr double powder_seconds = 1;
constexpr int burning_light = 5;

const TileAnimation one_second_loop = {.aspect_w = 16, .aspect_h = 16, .length = 1};

/// A plate on the floor of the node.
const NodeBox powder_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -0.5 + 1.0 / 16, 0.5});

// Both on_punch callbacks ask this, so a punch with anything else in hand lights nothing.
bool wields_torch(const Actor& actor) {
    return actor.wielded_item().name() == torch;
}

/// The letters, digits and underscores that follow the package's prefix.
std::string short_word(std::string_view name) {
    // "tnt:big-bomb" gives "big": the prefix goes first, then the word ends at the hyphen. A name
    // without a colon is read from its start.
    const std::size_t colon = name.find(':');
    std::string_view word = colon == std::string_view::npos ? name : name.substr(colon + 1);
    const auto end = std::find_if(word.begin(), word.end(), [](char letter) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        return !(std::isalnum(static_cast<unsigned char>(letter)) || letter == '_');
    });
    return std::string(word.begin(), end);
}

}  // namespace

// Registers a pair of nodes, the plain one and its burning form. They are tied together only by
// the suffix "_burning", which light_fuse and burn add to find the second.
void Tnt::register_tnt(TntDef def) {
    // Refused at registration, since the radius feeds the size of the area that the explosion
    // reads and loops over.
    if (!def.radius || !std::isfinite(*def.radius)) {
        throw Error("the TNT \"{}\" needs a radius", def.name);
    }
    // A bare "big" becomes "tnt:big", with "tnt:big_burning" beside it, while a name that has a
    // prefix keeps it.
    const std::string name = def.name.find(':') == std::string::npos ? "tnt:" + def.name : def.name;
    const std::string word = short_word(def.name);
    const std::string burning = name + "_burning";
    // A tile left empty gets its name from the short word, so "tnt:tnt" has "tnt_top.png" on top.
    const auto image = [&word](std::string& given, std::string_view suffix) {
        return given.empty() ? word + std::string(suffix) : given;
    };
    const std::string top = image(def.tile_top, "_top.png");
    const std::string bottom = image(def.tile_bottom, "_bottom.png");
    const std::string side = image(def.tile_side, "_side.png");
    const std::string burning_top = image(def.tile_burning, "_top_burning_animated.png");
    ExplosionDef explosion = def.explosion;
    // The TNT's own radius replaces whatever the explosion definition held. The damage radius is
    // kept if given and is otherwise twice the radius, so 6 for 3.
    explosion.radius = *def.radius;
    explosion.damage_radius = explosion.damage_radius.value_or(2 * *def.radius);

    // The explosion is captured by value, since the callbacks run long after this function's
    // locals are gone.
    const auto explode = [this, explosion](Pos pos) { boom(pos, explosion); };
    // When TNT is disabled the plain node is not registered, but the burning form below still is.
    if (is_enabled_) {
        const auto light = [this](Pos pos) { light_fuse(pos); };
        content.register_node(
            name,
            {
                .description = def.description,
                .groups = {{"dig_immediate", 2}, {"mesecon", 2}, {"tnt", 1}, {"flammable", 5}},
                .slots =
                    {
                        OnBlast([this, name, burning, explode](Pos pos, double) {
                            // Not inside this explosion: its callbacks may not start another.
                            schedule.after(0.1, [this, name, burning, explode, pos] {
                                // Unless it has gone, or has joined an explosion already.
                                const Node now = world.node(pos);
                                // The burning name counts too, because a torch or fire may have
                                // lit the node during that tenth of a second. TNT gathered into
                                // another blast is air by now and fails both tests.
                                if (now.is(name) || now.is(burning)) {
                                    explode(pos);
                                }
                            });
                            // It drops nothing, because the node is still standing and goes off by
                            // itself shortly. TNT three nodes from a blast of radius 3, beyond the
                            // gathering reach, follows this way.
                            return std::vector<ItemStack>{};
                        }),
                        OnBurn(light),
                        OnIgnite([light](Pos pos, Actor&) { light(pos); }),
                        SignalReceiver{explode},
                    },
            },
            {
                .tiles = {top, bottom, side},
                .is_ground_content = false,
                .sounds = default_::node_sound_wood_defaults(),
                .after_place_node =
                    [this](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
                        // The name is kept in the metadata, where boom looks for it to decide
                        // whose protected nodes may go. TNT placed by something other than a
                        // player has no owner.
                        if (placer.is_player()) {
                            world.meta(pos).set_string("owner", placer.player_name());
                        }
                        return false;
                    },
                .on_punch =
                    [this](Pos pos, Node node, Actor& puncher, const PointedThing&) {
                        if (wields_torch(puncher)) {
                            light_fuse(pos);
                            // The log still names the unlit TNT, because the node was passed in
                            // before light_fuse swapped it.
                            base_.log_player_action(puncher, "ignites", node.name(), "at", pos);
                        }
                    },
            });
    }
    content.register_node(burning,
                          {
                              .groups = {{"falling_node", 1}, {"not_in_creative_inventory", 1}},
                              .slots = {withstand_blasts()},
                          },
                          {
                              .tiles = {Tile(burning_top).animated(one_second_loop), bottom, side},
                              .light_source = burning_light,
                              .drop = "",
                              .sounds = default_::node_sound_wood_defaults(),
                              .on_construct =
                                  [this](Pos pos) {
                                      effects.play_sound({"tnt_ignite"}, {.pos = pos});
                                      // The fuse belongs to the burning node, so whatever places
                                      // that node and runs this callback starts the countdown.
                                      world.start_timer(pos, fuse_seconds);
                                      actions.check_for_falling(pos);
                                  },
                              .on_timer =
                                  [explode](Pos pos, double) {
                                      explode(pos);
                                      // Returning false keeps the timer from running again.
                                      return false;
                                  },
                          });
}

// Swaps the node for its burning form. A node that is burning already has no form with a second
// suffix, so lighting it again does nothing and its fuse is not restarted.
void Tnt::light_fuse(Pos pos) {
    const Node node = world.node(pos);
    const NodeDef* burning = content.find_node(node.name() + "_burning");
    if (!burning) {
        return;
    }
    // A swap keeps the metadata, so the owner is still there when the fuse runs out. It runs no
    // construct callback, hence the call below, without which there would be no timer.
    world.swap_node(pos, Node(*burning, node.param2));
    if (burning->on_construct) {
        burning->on_construct(pos);
    }
}

void Tnt::burn(Pos pos) {
    burn(pos, world.node(pos).name());
}

// The common way in for fire, lava and burning gunpowder. A node's own OnIgnite goes first. One
// without it must be in the tnt group and have a burning form, and other nodes are left alone.
void Tnt::burn(Pos pos, std::string_view node_name) {
    const NodeDef* def = content.find_node(node_name);
    if (!def || !def->known) {
        return;
    }
    if (const OnIgnite* on_ignite = def->find<OnIgnite>()) {
        (*on_ignite)(pos, Actor::nobody());
    } else if (def->group("tnt") > 0) {
        const NodeDef* burning = content.find_node(def->name + "_burning");
        if (!burning) {
            return;
        }
        // Here the construct callback is not run, so the sound and the timer are set directly,
        // with one second on the timer instead of the four of light_fuse.
        world.swap_node(pos, Node(*burning, world.node(pos).param2));
        effects.play_sound({"tnt_ignite"}, {.pos = pos});
        world.start_timer(pos, powder_seconds);
    }
}

void Tnt::light_gunpowder(Pos pos) {
    // Setting the node, unlike swapping it, runs the construct callback, and that starts the timer
    // which carries the flame on.
    world.set_node(pos, burning_gunpowder);
}

void Tnt::register_gunpowder() {
    // Plain and burning powder share this group, so a trail stays joined while part of it burns.
    const int trail = content.raillike_group("gunpowder");
    // Fills the shape into the file name, as in "tnt_gunpowder_straight.png". The order of the
    // shapes is fixed, since the raillike drawtype picks its tiles by position.
    const auto shapes = [](std::string_view format) {
        std::vector<Tile> tiles;
        for (const char* shape : {"straight", "curved", "t_junction", "crossing"}) {
            tiles.emplace_back(fmt::format(fmt::runtime(format), shape));
        }
        return tiles;
    };
    const auto light = [this](Pos pos) { light_gunpowder(pos); };
    content.register_node(gunpowder,
                          {
                              .description = translate("Gun Powder"),
                              .inventory_image = "tnt_gunpowder_inventory.png",
                              .wield_image = "tnt_gunpowder_inventory.png",
                              .groups = {{"dig_immediate", 2},
                                         {"attached_node", 1},
                                         {"flammable", 5},
                                         {"connect_to_raillike", trail}},
                              .slots =
                                  {
                                      OnBlast([light](Pos pos, double) {
                                          // A blast lights the powder instead of destroying it,
                                          // and the trail can lead the fire on from there.
                                          light(pos);
                                          return std::vector<ItemStack>{};
                                      }),
                                      OnBurn(light),
                                      OnIgnite([light](Pos pos, Actor&) { light(pos); }),
                                  },
                          },
                          {
                              .drawtype = DrawType::raillike,
                              .tiles = shapes("tnt_gunpowder_{}.png"),
                              .holds_light = true,
                              .sunlight_propagates = true,
                              .selection_box = powder_box,
                              .walkable = false,
                              .is_ground_content = false,
                              .sounds = default_::node_sound_leaves_defaults(),
                              .on_punch =
                                  [this](Pos pos, Node, Actor& puncher, const PointedThing&) {
                                      if (wields_torch(puncher)) {
                                          light_gunpowder(pos);
                                          base_.log_player_action(puncher, "ignites tnt:gunpowder at", pos);
                                      }
                                  },
                          });

    std::vector<Tile> burning_tiles = shapes("tnt_gunpowder_burning_{}_animated.png");
    for (Tile& tile : burning_tiles) {
        tile = tile.animated(one_second_loop);
    }
    content.register_node(
        burning_gunpowder,
        {
            .groups = {{"dig_immediate", 2},
                       {"attached_node", 1},
                       {"connect_to_raillike", trail},
                       {"not_in_creative_inventory", 1}},
            .slots = {withstand_blasts()},
        },
        {
            .drawtype = DrawType::raillike,
            .tiles = std::move(burning_tiles),
            .holds_light = true,
            .sunlight_propagates = true,
            .light_source = burning_light,
            .selection_box = powder_box,
            .walkable = false,
            .is_ground_content = false,
            .drop = "",
            .sounds = default_::node_sound_leaves_defaults(),
            .on_construct =
                [this](Pos pos) {
                    effects.play_sound({"tnt_gunpowder_burning"}, {.pos = pos});
                    // Each node burns for this long before lighting the next. Three nodes of
                    // powder leading to TNT take 3 seconds, and the fuse adds 4, so it explodes
                    // after 7.
                    world.start_timer(pos, powder_seconds);
                },
            .on_timer =
                [this](Pos pos, double) {
                    // Along the floor, one node up or down, and never diagonally.
                    for (const Pos step : {Pos{-1, 0, 0}, Pos{0, 0, -1}, Pos{0, 0, 1}, Pos{1, 0, 0}}) {
                        // Four directions at three heights make twelve places to light. That lets
                        // a trail climb or descend a step of one node.
                        for (const int height : {-1, 0, 1}) {
                            burn(pos + step.above(height));
                        }
                    }
                    // The powder is used up once its neighbours are lit, which ends the burning
                    // here.
                    world.remove_node(pos);
                    return false;
                },
        });
}

void Tnt::register_sticks_and_recipes() {
    const std::string stick = "tnt:tnt_stick";
    content.register_item(stick, {
                                     .description = translate("TNT Stick"),
                                     .inventory_image = "tnt_tnt_stick.png",
                                     .groups = {{"flammable", 5}},
                                 });
    recipes.shapeless("tnt:gunpowder 5", {"default:coal_lump", "default:gravel"});
    // Gunpowder and the stick item exist either way, but the recipes that lead to TNT need it
    // enabled. Two sticks take six gunpowder and one paper, so the nine for one TNT mean five
    // crafts, with one stick left over.
    if (is_enabled_) {
        recipes.shaped("tnt:tnt_stick 2", {
                                              {gunpowder, "", gunpowder},
                                              {gunpowder, "default:paper", gunpowder},
                                              {gunpowder, "", gunpowder},
                                          });
        recipes.shaped("tnt:tnt", {{stick, stick, stick}, {stick, stick, stick}, {stick, stick, stick}});
    }
}

void Tnt::register_ignition() {
    // With a chance of 1, each matching node beside fire or lava is lit at the next run, four
    // seconds apart. The burning forms registered here are not in the tnt group, so they are not
    // picked again.
    world.register_periodic_action({
        .label = "TNT ignition",
        .nodes = {"group:tnt", gunpowder},
        .neighbors = {fire::basic_flame, "default:lava_source", "default:lava_flowing"},
        .interval = 4,
        .chance = 1,
        .action = [this](Pos pos, Node node) { burn(pos, node.name()); },
    });
}

}  // namespace tessalune::tnt
