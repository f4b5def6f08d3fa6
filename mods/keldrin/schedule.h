// A villager's day: at the start of each in-game hour the entries of that hour of its schedule are drawn by
// chance and dependency and queued right behind the running process. Only the generic schedule of day 0 is
// run; the others are kept.
//
//     schedule::create(villager, schedule::Type::generic, 0);
//     schedule::put_entries(villager, schedule::Type::generic, 0, 22, {{.program_name = "keldrin:use_bed",
//     ...}}); schedule::execution_routine(engine, villager, dtime, clock.time_of_day(), random);  // at every
//     step
#pragma once

#include "engine/core/random.h"
#include "mods/keldrin/process_engine.h"

namespace tessalune::keldrin::schedule {

enum class Type { generic, date_based };

/// What the program "keldrin:internal_property_change" may change, when an hour starts it.
constexpr std::string_view schedule_properties[] = {
    "put_item", "put_multiple_items",      "take_item",     "trader_status", "can_receive_gifts",
    "flag",     "enable_gift_items_hints", "set_trade_list"};

/// A day number (0 to 7) for a generic schedule, "MM:DD" for a date-based one.
using Date = std::variant<int, std::string>;

/// Adds an empty day schedule; refused quietly for a taken date, an eighth generic day or a date of the
/// wrong form.
void create(VillagerRecord& self, Type type, const Date& date);
void remove_day(VillagerRecord& self, Type type, const Date& date);

/// Replaces the hour's list, when the day exists.
void put_entries(VillagerRecord& self, Type type, const Date& date, int hour,
                 std::vector<ScheduleEntry> entries);
/// Records a check on the hour's list and keeps its entries, when it has one.
void put_check(VillagerRecord& self, Type type, const Date& date, int hour, Value check);
/// As `put_entries`, only where the hour has a list.
void set_entries(VillagerRecord& self, Type type, const Date& date, int hour,
                 std::vector<ScheduleEntry> entries);
/// Nothing when the day or the hour has none.
const HourList* get(const VillagerRecord& self, Type type, const Date& date, int hour);
void remove(VillagerRecord& self, Type type, const Date& date, int hour);

/// The hourly run, at every step. `time_of_day` runs from 0 up to 1.
void execution_routine(Engine& engine, VillagerRecord& self, double dtime, double time_of_day,
                       Random& random);

}  // namespace tessalune::keldrin::schedule
