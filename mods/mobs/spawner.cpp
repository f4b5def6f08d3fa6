// The mob spawner: a node that keeps a few mobs of one kind about it, as its one line of settings says.
#include "engine/core/text.h"
#include "engine/forms/form.h"
#include "mods/default/sounds.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

constexpr std::string_view spawner = "mobs:spawner";
/// Names a mob that no package registers, and spawns none, until the owner sets it up.
constexpr std::string_view unset_command = "hestrow:tuskel 10 15 0 0 0";
/// Mobs of its kind within this distance count against the amount.
constexpr double counting_radius = 9;
/// The spawn layer reaches this far from the spawner on x and z.
constexpr int layer_reach = 5;
// With a chance of one in 4 at each interval of 10 seconds, a spawner runs about once in 40
// seconds on average.
constexpr double spawner_interval = 10;
constexpr int spawner_chance = 4;

// The optionals keep a missing or unreadable number apart from a real 0. spawner_input refuses the
// first and accepts the second.
struct SpawnerCommand {
    std::string name;
    std::optional<double> min_light, max_light, amount, player_distance;
    /// 0 when absent or no number.
    double y_offset = 0;
};

// Reads the words by position, and ignores those after the sixth. "hestrow:tuskel 10 15 0 0 0"
// gives light from 10 to 15, amount 0, player distance 0 and y offset 0. Both the check on input
// and each run go through here, so they agree on the meaning.
SpawnerCommand parse_command(std::string_view text) {
    const std::vector<std::string> words = split_words(text);
    const auto number = [&](std::size_t index) {
        return index < words.size() ? parse_number(words[index]) : std::nullopt;
    };
    SpawnerCommand command;
    command.name = words.empty() ? "" : words[0];
    command.min_light = number(1);
    command.max_light = number(2);
    command.amount = number(3);
    command.player_distance = number(4);
    command.y_offset = number(5).value_or(0);
    return command;
}

// Both ends count as inside. An absent number fails, which is how spawner_input insists on the
// four numbers after the name.
bool within(std::optional<double> number, double low, double high) {
    return number && *number >= low && *number <= high;
}

}  // namespace

void Mobs::register_spawner() {
    const auto form = [this](std::string_view command) {
        return Form({10, 3.5})
            .label({0.5, 0.5},
                   translate("(mob name) (min light) (max light) (amount) (player distance) (Y offset)"))
            .field({0.5, 1.8, 9, 1}, "text", translate("Command:"), std::string(command))
            .text();
    };
    content.register_node(spawner,
                          {
                              .description = translate("Mob Spawner"),
                              .groups = {{"cracky", 1}},
                          },
                          {
                              .drawtype = DrawType::glasslike,
                              .tiles = {"mob_spawner.png"},
                              .holds_light = true,
                              .walkable = true,
                              .sounds = default_::node_sound_stone_defaults(),
                              .on_construct =
                                  [this, form](Pos pos) {
                                      // A new spawner gets a stored command at once, so the form
                                      // has something to show. Its amount is 0, which makes
                                      // spawner_run return early.
                                      NodeMeta& meta = world.meta(pos);
                                      meta.set_string("command", unset_command);
                                      meta.set_string("infotext",
                                                      translate("Spawner Not Active (enter settings)"));
                                      meta.set_string("formspec", form(unset_command));
                                  },
                              .on_receive_fields =
                                  [this, form](Pos pos, const Fields& fields, Player& sender) {
                                      spawner_input(pos, fields, sender);
                                      // The form shows what is stored.
                                      NodeMeta& meta = world.meta(pos);
                                      // Rebuilt after refused input as well, so text that failed
                                      // the check is replaced by the last accepted command.
                                      meta.set_string("formspec", form(meta.get_string("command")));
                                  },
                          });
    world.register_periodic_action({
        .label = "Mob spawner node",
        .nodes = std::string(spawner),
        .interval = spawner_interval,
        .chance = spawner_chance,
        .catch_up = false,
        .action = [this](Pos pos, Node) { spawner_run(pos); },
    });
}

// Stores a new command only after three gates: some text, the right to build here, and settings
// that pass the check. A failure leaves the old command working; empty text and protection end
// without a chat message from here.
void Mobs::spawner_input(Pos pos, const Fields& fields, Player& sender) {
    const std::string text = fields.get("text");
    if (text.empty()) {
        return;
    }
    if (world.is_protected(pos, sender.player_name())) {
        world.record_protection_violation(pos, sender.player_name());
        return;
    }
    const SpawnerCommand command = parse_command(text);
    // The name must already be a key of spawning_mobs. An amount of 0 is valid and switches the
    // spawner off. The y offset may be left out, since it then reads as 0, and its limits of -10
    // and 10 are themselves excluded.
    const bool valid = !command.name.empty() && spawning_mobs.contains(command.name) &&
                       within(command.amount, 0, 10) && within(command.min_light, 0, 15) &&
                       within(command.max_light, 0, 15) && within(command.player_distance, 0, 20) &&
                       command.y_offset > -10 && command.y_offset < 10;
    if (!valid) {
        sender.send_chat(translate("Mob Spawner settings failed!"));
        sender.send_chat(translate("Syntax: “name min_light[0-14] max_light[0-14] max_mobs_in_area[0 to "
                                   "disable] player_distance[1-20] y_offset[-10 to 10]”"));
        return;
    }
    NodeMeta& meta = world.meta(pos);
    // The text is kept as typed and parsed again at each run, so parse_command must go on reading
    // commands already stored in worlds.
    meta.set_string("command", text);
    meta.set_string("infotext", translate("Spawner Active (@1)", command.name));
}

// One attempt to add a single mob. Tests of the stored settings and the surroundings come first,
// and failing one ends the run until the next turn.
void Mobs::spawner_run(Pos pos) {
    if (objects.crowd_at(pos).around >= config.max_objects_per_block) {
        return;
    }
    const NodeMeta* meta = world.find_meta(pos);
    if (!meta) {
        return;
    }
    const SpawnerCommand command = parse_command(meta->get_string("command"));
    const double amount = command.amount.value_or(0);
    const MobDef* def = find_mob(command.name);
    // The name is looked up again although input checked it, because a stored command can outlast
    // the package that registered its mob.
    if (amount == 0 || !def || !spawning_mobs.contains(command.name)) {
        return;
    }
    int count = 0;
    for (const ObjectRef& ref : objects.in_radius(pos.center(), counting_radius)) {
        if (ref && ref->entity_name() == command.name) {
            ++count;
        }
    }
    // The amount may be a fraction: 2.5 still admits a third mob, as 2 is below it, and then
    // stops.
    if (count >= amount) {
        return;
    }
    // A distance of 0 drops the need for a player nearby. Otherwise one player within reach of the
    // spawner's centre is enough.
    if (const double reach = command.player_distance.value_or(0); reach > 0) {
        const bool near = std::ranges::any_of(players.all(), [&](const Player* player) {
            return distance(player->position(), pos.center()) <= reach;
        });
        if (!near) {
            return;
        }
    }
    // The kind's own medium comes first, then the default of all mobs, then air, so a swimmer is
    // looked for a place in its water.
    const Names medium = def->fly_in ? *def->fly_in : mob_class.fly_in.value_or(Names{"air"});
    const int layer = pos.y + round_to_int(command.y_offset);
    // The layer is one node thick and 11 by 11 wide, at most 121 places. A spawner at y 20 with an
    // offset of 2 searches only y 22.
    const std::vector<Pos> places =
        world.find_nodes_in_area({{pos.x - layer_reach, layer, pos.z - layer_reach},
                                  {pos.x + layer_reach, layer, pos.z + layer_reach}},
                                 medium);
    if (places.empty()) {
        return;
    }
    const Pos place = random.pick(places);
    // Unknown light counts as 0, so it passes only when the minimum is 0. Both limits are
    // inclusive.
    const int light = world.light(place).value_or(0);
    if (light < command.min_light.value_or(0) || light > command.max_light.value_or(0)) {
        return;
    }
    // The mob is put half a node above the centre of the chosen place.
    objects.add_entity(command.name, place.center().offset(0, 0.5, 0));
}

}  // namespace tessalune::mobs
