// What the villagers' programs and instructions agree on: the eight directions with their facing and step,
// the codes for doors, beds and seats, the walking speeds, the sources of what is placed or crafted, and the
// names of the common instructions.
//
// A direction is a number 0 to 7, as `Direction` numbers them: the four orthogonal ones first, in the order
// of a node's facing (+z, +x, -z, -x), then the diagonals NE, NW, SE, SW.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/geometry.h"

namespace tessalune::keldrin {

struct DirectionData {
    /// The facing angle.
    double yaw;
    /// One step, not normalised: a diagonal moves one node along x and one along z.
    Vec3 vel;
};

/// By direction number.
constexpr DirectionData dir_data[8] = {
    {0, {0, 0, 1}},             // north
    {3 * pi / 2, {1, 0, 0}},    // east
    {pi, {0, 0, -1}},           // south
    {pi / 2, {-1, 0, 0}},       // west
    {7 * pi / 4, {1, 0, 1}},    // north-east
    {pi / 4, {-1, 0, 1}},       // north-west
    {5 * pi / 4, {1, 0, -1}},   // south-east
    {3 * pi / 4, {-1, 0, -1}},  // south-west
};

constexpr bool is_direction(int dir) {
    return dir >= 0 && dir < 8;
}

/// Operation codes and states, as numbers because programs' arguments carry them. A door command and the
/// state it leaves carry the same number, so a command is carried out only where it differs from the state.
namespace node_ops {
namespace doors::command {
constexpr int OPEN = 1;
constexpr int CLOSE = 2;
}  // namespace doors::command
namespace doors::state {
constexpr int OPEN = 1;
constexpr int CLOSED = 2;
}  // namespace doors::state
namespace beds {
constexpr int LAY = 1;
constexpr int GET_UP = 2;
}  // namespace beds
namespace sittable {
constexpr int SIT = 1;
constexpr int GET_UP = 2;
}  // namespace sittable
}  // namespace node_ops

/// Nodes per second. A single step and wandering go at one, a found path at two.
namespace speeds {
constexpr double one_nps_speed = 1;
constexpr double one_half_nps_speed = 1.5;
constexpr double two_nps_speed = 2;
}  // namespace speeds

/// Where the node that the place instruction puts comes from.
namespace place_src {
/// One from the villager's inventory; nothing is placed without it.
constexpr std::string_view take_from_inventory = "take_from_inventory";
/// One from the inventory if it is there, and placed in any case.
constexpr std::string_view take_from_inventory_forced = "take_from_inventory_forced";
/// Placed without touching the inventory.
constexpr std::string_view force_place = "force_place";
}  // namespace place_src

/// Where the ingredients of the craft instruction come from.
namespace craft_src {
constexpr std::string_view take_from_inventory = "take_from_inventory";
/// Missing ingredients are added first.
constexpr std::string_view take_from_inventory_forced = "take_from_inventory_forced";
/// The crafted item without any ingredients.
constexpr std::string_view force_craft = "force_craft";
}  // namespace craft_src

/// What "keldrin:internal_property_change" may change: the texts that its property records carry. The
/// hourly schedules name the same ones, the trader status under the key `trader_status`.
namespace internal_properties {
constexpr std::string_view put_item = "put_item";
constexpr std::string_view put_multiple_items = "put_multiple_items";
constexpr std::string_view take_item = "take_item";
constexpr std::string_view change_trader_status = "trader_status";
constexpr std::string_view can_receive_gifts = "can_receive_gifts";
constexpr std::string_view flag = "flag";
constexpr std::string_view enable_gift_items_hints = "enable_gift_items_hints";
constexpr std::string_view set_trade_list = "set_trade_list";
}  // namespace internal_properties

/// The names of the common instructions, which other packages' programs use.
namespace instr {
constexpr std::string_view SET_INTERVAL = "keldrin:set_instruction_interval";
constexpr std::string_view WAIT = "keldrin:wait";
constexpr std::string_view SET_PROCESS_INTERVAL = "keldrin:set_process_interval";
constexpr std::string_view FREEZE = "keldrin:freeze";
constexpr std::string_view INTERRUPT = "keldrin:interrupt";
constexpr std::string_view DIG = "keldrin:dig";
constexpr std::string_view PLACE = "keldrin:place";
constexpr std::string_view ROTATE = "keldrin:rotate";
constexpr std::string_view WALK_STEP = "keldrin:walk_step";
constexpr std::string_view STAND = "keldrin:stand";
constexpr std::string_view SIT = "keldrin:sit";
constexpr std::string_view LAY = "keldrin:lay";
constexpr std::string_view PUT_ITEM = "keldrin:external_inventory_put";
constexpr std::string_view TAKE_ITEM = "keldrin:external_inventory_take";
constexpr std::string_view CHECK_ITEM = "keldrin:external_inventory_contains";
constexpr std::string_view USE_OPENABLE = "keldrin:use_openable_node";
}  // namespace instr

}  // namespace tessalune::keldrin
