#include "mods/keldrin/schedule.h"

#include <algorithm>
#include <cmath>

namespace tessalune::keldrin::schedule {
namespace {

constexpr int hours_a_day = 24;
constexpr std::string_view property_change = "keldrin:internal_property_change";

/// Of what several hours queued at once, what still counts by the last of them: each program's last run, the
/// last state program and every change of the villager's properties, all in their order. A villager whose
/// clock jumped from noon to night goes to bed, rather than first sitting down and getting up again.
std::vector<Engine::ProgramEntry> latest_of_each(const std::vector<Engine::ProgramEntry>& selection) {
    std::vector<Engine::ProgramEntry> kept;
    for (auto entry = selection.begin(); entry != selection.end(); ++entry) {
        const bool superseded =
            entry->program_name != property_change &&
            std::any_of(std::next(entry), selection.end(), [&](const Engine::ProgramEntry& later) {
                return entry->is_state_program
                           ? later.is_state_program
                           : !later.is_state_program && later.program_name == entry->program_name;
            });
        if (!superseded)
            kept.push_back(*entry);
    }
    return kept;
}

/// Schedule entries as the log shows them: written out only when the log takes the line.
struct EntriesDump {
    const std::vector<const ScheduleEntry*>& entries;
};

}  // namespace
}  // namespace tessalune::keldrin::schedule

template <>
struct fmt::formatter<tessalune::keldrin::schedule::EntriesDump> {
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    auto format(const tessalune::keldrin::schedule::EntriesDump& dump, format_context& context) const {
        using tessalune::Value;
        Value shown = Value::list();
        for (const tessalune::keldrin::ScheduleEntry* entry : dump.entries) {
            Value depends;
            if (entry->depends) {
                depends = Value::list();
                for (int position : *entry->depends)
                    depends.push(position);
            }
            Value one = Value::map({{"program_name", entry->program_name},
                                    {"is_state_program", entry->is_state_program},
                                    {"chance", entry->chance}});
            one.set("arguments", entry->arguments ? *entry->arguments : Value());
            one.set("interrupt_options", entry->interrupt_options);
            one.set("depends", std::move(depends));
            shown.push(std::move(one));
        }
        return fmt::format_to(context.out(), "{}", tessalune::keldrin::dump(shown));
    }
};

namespace tessalune::keldrin::schedule {

namespace {

DaySchedule* find_day(VillagerRecord& self, Type type, const Date& date) {
    Schedules& schedules = self.schedules;
    if (type == Type::generic) {
        const int* day = std::get_if<int>(&date);
        if (!day)
            return nullptr;
        const auto found = schedules.generic.find(*day);
        return found == schedules.generic.end() ? nullptr : &found->second;
    }
    const std::string* text = std::get_if<std::string>(&date);
    if (!text)
        return nullptr;
    const auto found = schedules.date_based.find(*text);
    return found == schedules.date_based.end() ? nullptr : &found->second;
}

}  // namespace

void create(VillagerRecord& self, Type type, const Date& date) {
    Schedules& schedules = self.schedules;
    schedules.known_day_of_job.forget();
    if (type == Type::generic) {
        const int* day = std::get_if<int>(&date);
        if (day && *day >= 0 && *day <= 7 && schedules.generic.size() < 7)
            schedules.generic.try_emplace(*day);
    } else if (const std::string* text = std::get_if<std::string>(&date)) {
        schedules.date_based.try_emplace(*text);
    }
}

void remove_day(VillagerRecord& self, Type type, const Date& date) {
    self.schedules.known_day_of_job.forget();
    if (type == Type::generic) {
        if (const int* day = std::get_if<int>(&date))
            self.schedules.generic.erase(*day);
    } else if (const std::string* text = std::get_if<std::string>(&date)) {
        self.schedules.date_based.erase(*text);
    }
}

void put_entries(VillagerRecord& self, Type type, const Date& date, int hour,
                 std::vector<ScheduleEntry> entries) {
    self.schedules.known_day_of_job.forget();
    if (DaySchedule* day = find_day(self, type, date); day && hour >= 0 && hour <= 23)
        (*day)[hour] = {std::move(entries), {}};
}

void put_check(VillagerRecord& self, Type type, const Date& date, int hour, Value check) {
    self.schedules.known_day_of_job.forget();
    if (DaySchedule* day = find_day(self, type, date))
        if (const auto found = day->find(hour); found != day->end())
            found->second.check = std::move(check);
}

void set_entries(VillagerRecord& self, Type type, const Date& date, int hour,
                 std::vector<ScheduleEntry> entries) {
    self.schedules.known_day_of_job.forget();
    if (DaySchedule* day = find_day(self, type, date))
        if (const auto found = day->find(hour); found != day->end())
            found->second = {std::move(entries), {}};
}

const HourList* get(const VillagerRecord& self, Type type, const Date& date, int hour) {
    DaySchedule* day = find_day(const_cast<VillagerRecord&>(self), type, date);
    if (!day)
        return nullptr;
    const auto found = day->find(hour);
    return found == day->end() ? nullptr : &found->second;
}

void remove(VillagerRecord& self, Type type, const Date& date, int hour) {
    self.schedules.known_day_of_job.forget();
    if (DaySchedule* day = find_day(self, type, date))
        day->erase(hour);
}

void execution_routine(Engine& engine, VillagerRecord& self, double dtime, double time_of_day,
                       Random& random) {
    Schedules& schedules = self.schedules;
    if (!schedules.enabled)
        return;
    const double hours = std::clamp(time_of_day, 0.0, 1.0) * hours_a_day;
    const int hour = std::min(static_cast<int>(std::floor(hours)), hours_a_day - 1);
    if (hour == schedules.lock)
        return;
    const bool in_window = hours - hour < dtime;
    // A new villager begins with the first hour that it sees start.
    if (schedules.lock < 0 && !in_window)
        return;
    // Every hour since the last one handled is due, in order. In a day that runs on, that is the hour just
    // begun; when the clock was set, a night was skipped in bed or the villager was away, the hours jumped
    // over come late, at once, so that a villager in bed still gets up. Only what still counts is queued.
    std::vector<int> due;
    for (int next = schedules.lock < 0 ? hour : (schedules.lock + 1) % hours_a_day;;
         next = (next + 1) % hours_a_day) {
        due.push_back(next);
        if (next == hour)
            break;
    }
    for (const int next : due)
        engine.log.write(KeldrinLog::INFO, "Time: {}", next);
    schedules.lock = hour;

    const auto day = schedules.generic.find(0);
    if (day == schedules.generic.end())
        return;
    if (const ProcessRef current = engine.get_current_process(self);
        current && !current->interrupt_options.allow_schedule)
        return;

    std::vector<Engine::ProgramEntry> selection;
    for (const int next : due) {
        const auto list = day->second.find(next);
        if (list == day->second.end())
            continue;
        // Copied first: a program started below may change the schedule.
        const std::vector<ScheduleEntry> entries = list->second.entries;
        std::vector<bool> taken(entries.size(), false);
        std::vector<const ScheduleEntry*> taken_entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ScheduleEntry& entry = entries[i];
            const int draw = random.integer(1, 100);
            if (entry.chance && *entry.chance < draw)
                continue;
            if (entry.depends) {
                const auto& positions = *entry.depends;
                const bool met = !positions.empty() && positions.front() >= 1 &&
                                 static_cast<std::size_t>(positions.front()) <= i &&
                                 taken[positions.front() - 1];
                if (!met) {
                    const std::vector<const ScheduleEntry*> skipped{&entry};
                    engine.log.write(KeldrinLog::DEBUG, "Skipping schedule entry for time {}: {}", next,
                                     EntriesDump{skipped});
                    continue;
                }
            }
            taken[i] = true;
            selection.push_back(
                {entry.program_name, entry.arguments, entry.interrupt_options, entry.is_state_program});
            taken_entries.push_back(&entry);
        }
        if (!taken_entries.empty())
            engine.log.write(KeldrinLog::INFO,
                             "Enqueueing the following programs into process queue for time: {}\n{}", next,
                             EntriesDump{taken_entries});
    }
    if (selection.empty())
        return;
    // The programs may change the argument records that they are given.
    schedules.known_day_of_job.forget();
    // One selection for all the hours due, so that they stay in their order behind the current process.
    engine.priority_enqueue(self, due.size() > 1 ? latest_of_each(selection) : selection);
}

}  // namespace tessalune::keldrin::schedule
