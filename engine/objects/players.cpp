/*
 * Brings players into the world, keeps them alive or harms them there, and stores them. join
 * builds a Player, fills it through load, hands its ownership to Objects and then lets listeners
 * hear of it; leave tells the listeners first, then retires the object and writes its record. In
 * between, step applies breath and harmful nodes. Connected players are held here as plain
 * pointers, so leave must run for a player before the object is destroyed. find_spawn has to be
 * set before a new player joins or anyone respawns.
 */
#include "engine/objects/players.h"

#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/objects/objects.h"
#include "engine/storage/database.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

// The first byte of a record. load refuses any other number, so a change to what save writes needs
// a new number and a load that matches it.
constexpr int record_version = 1;

constexpr double breath_loss_interval = 2;    // seconds
constexpr double breath_gain_interval = 0.5;  // seconds
constexpr double node_damage_interval = 1;    // seconds

constexpr double strongest_knockback = 8;    // nodes a second
constexpr double half_knockback_damage = 4;  // the damage that gives half of that

// Rises with damage but stays below the strongest: damage 4 gives 8 * 4 / 8 = 4 nodes a second,
// damage 12 gives 6. Negative damage counts as 0, which also keeps the divisor at 4 or more.
double default_knockback(Player&, const Punch& punch) {
    const double damage = std::max(punch.damage, 0.0);
    return strongest_knockback * damage / (damage + half_knockback_damage);
}

}  // namespace

Players::Players(Objects& objects, Database& database, const Settings& settings, const Clock& clock)
    : is_preparing_arrivals(objects.guard()),
      on_new(objects.guard()),
      on_join(objects.guard()),
      on_leave(objects.guard()),
      on_hp_change(objects.guard()),
      on_die(objects.guard()),
      on_respawn(objects.guard()),
      on_punch(objects.guard()),
      on_rightclick(objects.guard()),
      on_receive_fields(objects.guard()),
      calculate_knockback(default_knockback),
      objects_(objects),
      database_(database),
      clock_(clock),
      damage_enabled_(settings.flag("enable_damage", true)) {}

Player* Players::find(std::string_view name) const {
    const auto found = std::find_if(connected_.begin(), connected_.end(),
                                    [&](const Player* player) { return player->player_name() == name; });
    return found == connected_.end() ? nullptr : *found;
}

void Players::send_chat_to_all(std::string_view line) const {
    for (Player* player : connected_) {
        player->send_chat(line);
    }
}

void Players::send_chat(std::string_view name, std::string_view line) const {
    if (Player* player = find(name)) {
        player->send_chat(line);
    }
}

Player& Players::join(const std::string& name, PlayerLink& link, ClientInfo client,
                      const std::function<void(Player&)>& prepare) {
    // Checked before anything is made or loaded, so a refused login leaves the connected player as
    // it was.
    if (find(name)) {
        throw Error("{} is already in the game", name);
    }
    auto made =
        std::make_unique<Player>(*this, objects_.world().map().content(), name, link, std::move(client));
    Player& player = *made;
    // Comes before the adoption, which needs the position. A record that load rejects counts as a
    // first visit, with the spawn and on_new.
    const std::optional<Vec3> stored_position = load(player);
    objects_.adopt(std::move(made), stored_position ? *stored_position : find_spawn());
    // From here find knows the player, so prepare and the listeners can already look them up by
    // name.
    connected_.push_back(&player);

    if (!damage_enabled_) {
        player.hud.edit().flags.healthbar = false;
        player.hud.edit().flags.breathbar = false;
    }
    prepare(player);
    if (!stored_position) {
        on_new.emit(player);
    }
    on_join.emit(player);
    return player;
}

// The order matters: listeners still find the player by name, and what they change is still saved,
// because save follows on_leave. The player is read after retire, so that call must not destroy
// the object at once.
void Players::leave(Player& player) {
    player.dismiss_form();
    on_leave.emit(player);
    objects_.retire(player);
    save(player);
    std::erase(connected_, &player);
}

void Players::respawn(Player& player) {
    player.set_hp(player.properties->hp_max, {HpReason::Type::respawn});
    player.set_breath(player.properties->breath_max);
    // Done before the placing, so that listeners and the spawn alike place a player who is
    // attached to nothing.
    player.detach();
    if (!on_respawn.any(player)) {
        player.set_position(find_spawn());
    }
}

void Players::step() {
    for (Player* player : all()) {
        player->refresh_node_form();
        // Only breath and node damage depend on this; an open form is refreshed for dead and
        // immortal players too.
        if (!player->is_dead() && damage_enabled_ && player->armor_groups["immortal"] == 0) {
            breathe(*player);
            suffer_from_nodes(*player);
        }
    }
}

// Counts the steps of the shared clock, so an interval falls on the same step for every player. At
// 20 steps a second, say, 0.5 means each tenth step. The rounded product must not be 0, as it is
// the divisor.
bool Players::every(double seconds) const {
    return clock_.steps() % round_to_int(seconds * steps_per_second) == 0;
}

// Drowning is both the switch and the damage. With 3 breath in a node of drowning 2, breath falls
// to 2, 1 and 0 at two-second intervals, and the third loss already costs 2 hp. An ignore node at
// the eyes changes nothing.
void Players::breathe(Player& player) {
    const Node at_head = objects_.world().node(player.eye_position());
    const int drowning = at_head.def().drowning;
    if (drowning > 0 && every(breath_loss_interval)) {
        player.set_breath(player.breath() - 1);
        if (player.breath() == 0) {
            player.set_hp(player.hp() - drowning, {HpReason::Type::drown});
        }
    } else if (drowning == 0 && !at_head.is_ignore() && every(breath_gain_interval)) {
        player.set_breath(player.breath() + 1);
    }
}

void Players::suffer_from_nodes(Player& player) {
    if (!every(node_damage_interval)) {
        return;
    }
    constexpr double margin = 0.1;  // keeps the floor and the ceiling out of it
    // Standing on a floor whose top is at 0.5, with the head at 2.27, the heights 0.6 and 2.17
    // round to nodes 1 and 2, so the floor node 0 does no harm. Only the column at the player's
    // position is looked at, not the width of the box.
    const Vec3 feet = player.position().offset(0, margin, 0);
    const Vec3 head = feet.with_y(player.collision_box().max.y - margin);
    int damage = 0;
    for (const Pos pos : Area::between(feet.rounded(), head.rounded())) {
        // The worst node counts, not the sum. Starting from 0, a negative value heals nobody.
        damage = std::max(damage, objects_.world().node(pos).def().damage_per_second);
    }
    player.set_hp(player.hp() - damage, {HpReason::Type::node_damage});
}

void Players::save() {
    for (const Player* player : connected_) {
        save(*player);
    }
}

// The order and width of the fields are the format: load reads them back in the same sequence.
void Players::save(const Player& player) {
    ByteWriter writer;
    writer.u8(record_version);
    const Vec3 position = player.position();
    for (const double number : {position.x, position.y, position.z, player.yaw(), player.look_pitch()}) {
        writer.f64(number);
    }
    writer.u16(player.hp());
    writer.u16(player.breath());
    write_inventory(writer, player.inventory);
    write_metadata(writer, player.meta);
    database_.put(Table::players, player.player_name(), writer.take());
}

std::optional<Vec3> Players::load(Player& player) {
    const std::optional<std::string> bytes = database_.get(Table::players, player.player_name());
    if (!bytes) {
        return std::nullopt;
    }
    try {
        ByteReader reader(*bytes);
        if (reader.u8() != record_version) {
            throw BadData("it is of a newer format");
        }
        // Braces make the three reads run from left to right, which the order in the record relies
        // on.
        const Vec3 position{reader.f64(), reader.f64(), reader.f64()};
        if (!is_inside_world(position)) {
            throw BadData("its position lies outside the world");
        }
        player.set_yaw(reader.f64());
        player.pitch_ = reader.f64();
        player.store_hp(reader.u16());
        player.set_breath(reader.u16());
        read_inventory(reader, player.inventory);
        read_metadata(reader, player.meta);
        return position;
    } catch (const BadData& fault) {
        // Any BadData thrown while reading ends here, so one bad record does not keep its player
        // from joining.
        database_.set_aside(Table::players, player.player_name(), fault.what());
        return std::nullopt;
    }
}

}  // namespace tessalune
