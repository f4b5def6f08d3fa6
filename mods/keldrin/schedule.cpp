/*
 * Edits the schedules kept in a villager's record and starts the programs that fall due in them. A
 * day has to be created before its hours can be filled, and edits to a day or hour that is not
 * there are dropped without an error. The functions keep no state of their own: the days, the hour
 * last handled and the remembered day of the job all live in the record. Whatever alters a
 * schedule first has that remembered day forgotten, so that it does not outlast the entries it
 * came from. The hourly run copies the due entries, selects among them and passes the selection to
 * the engine's queue.
 */
#include "mods/keldrin/schedule.h"

#include <cmath>

namespace tessalune::keldrin::schedule {
namespace {

/// Schedule entries as the log shows them: written out only when the log takes the line.
struct EntriesDump {
    // Only borrowed, so the vector and the entries it points to must outlive the log call. Both
    // uses below pass locals of the running function.
    const std::vector<const ScheduleEntry*>& entries;
};

}  // namespace
}  // namespace tessalune::keldrin::schedule

// The specialization has to stand outside the schedule namespace and ahead of the first log call
// that formats an EntriesDump, which is why the namespace is closed above and opened again below.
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
        // The function's name is qualified because the parameter called dump hides it here.
        return fmt::format_to(context.out(), "{}", tessalune::keldrin::dump(shown));
    }
};

namespace tessalune::keldrin::schedule {

namespace {

// The date must hold the alternative that fits the type, a number for generic and text for
// date-based; a mismatch gives null, just as a missing day does. The pointer leads into the
// record, so callers change the day in place.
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
        // The numbers 0 to 7 are eight, but only seven days fit: once 0 to 6 exist, 7 is refused.
        // A day that exists keeps its hours, as try_emplace does not overwrite.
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
    // The hour is created if the day lacks it, so its range is checked here. The new list starts
    // with an empty check, dropping one recorded earlier; put_check therefore has to come after
    // this call.
    if (DaySchedule* day = find_day(self, type, date); day && hour >= 0 && hour <= 23)
        (*day)[hour] = {std::move(entries), {}};
}

void put_check(VillagerRecord& self, Type type, const Date& date, int hour, Value check) {
    self.schedules.known_day_of_job.forget();
    // Looks the hour up with find, since indexing would add an empty list for an hour that has
    // none.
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
    // The cast lets find_day serve readers too; nothing is changed through it, and the caller gets
    // a const pointer.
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
    const double hours = std::clamp(time_of_day, 0.0, 1.0) * 24;
    // A time of 0.25 gives hour 6. A time of exactly 1 gives 24, which the cap turns into 23, the
    // last hour a list can have.
    const int hour = std::min(static_cast<int>(std::floor(hours)), 23);
    // Goes on only while the fraction of the hour gone by is below dtime: with 0.1, 6.06 passes
    // and 6.12 does not.
    if (hours - hour >= dtime)
        return;
    // Every hour that is not the one last handled counts: after a night skipped in bed, or the time set back,
    // the villager still gets up.
    if (hour == schedules.lock)
        return;
    engine.log.write(KeldrinLog::INFO, "Time: {}", hour);
    // The hour counts as handled from here on, even if there is no list or the current process
    // does not allow schedules; later steps in it do not try again.
    schedules.lock = hour;

    const auto day = schedules.generic.find(0);
    if (day == schedules.generic.end())
        return;
    const auto list = day->second.find(hour);
    if (list == day->second.end())
        return;
    if (const ProcessRef current = engine.get_current_process(self);
        current && !current->interrupt_options.allow_schedule)
        return;

    // Copied first: a program started below may change the schedule.
    const std::vector<ScheduleEntry> entries = list->second.entries;
    std::vector<bool> taken(entries.size(), false);
    std::vector<Engine::ProgramEntry> selection;
    std::vector<const ScheduleEntry*> taken_entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ScheduleEntry& entry = entries[i];
        // Drawn for each entry, even one without a chance. A chance of 30 passes draws 1 to 30,
        // and an entry without one always passes.
        const int draw = random.integer(1, 100);
        if (entry.chance && *entry.chance < draw)
            continue;
        if (entry.depends) {
            const auto& positions = *entry.depends;
            // Positions count from 1 and only the first is consulted. It must name an earlier
            // entry that was taken: for the third entry, i is 2, so 1 and 2 can be met but 3
            // cannot. An empty list is never met. The test for at least 1 precedes the cast, which
            // would turn a negative number into a huge one.
            const bool met = !positions.empty() && positions.front() >= 1 &&
                             static_cast<std::size_t>(positions.front()) <= i && taken[positions.front() - 1];
            if (!met) {
                const std::vector<const ScheduleEntry*> skipped{&entry};
                engine.log.write(KeldrinLog::DEBUG, "Skipping schedule entry for time {}: {}", hour,
                                 EntriesDump{skipped});
                continue;
            }
        }
        // Marked only after both tests, so a skipped entry also holds back those that depend on
        // it.
        taken[i] = true;
        selection.push_back(
            {entry.program_name, entry.arguments, entry.interrupt_options, entry.is_state_program});
        taken_entries.push_back(&entry);
    }
    if (selection.empty())
        return;
    // The programs may change the argument records that they are given.
    schedules.known_day_of_job.forget();
    engine.log.write(KeldrinLog::INFO,
                     "Enqueueing the following programs into process queue for time: {}\n{}", hour,
                     EntriesDump{taken_entries});
    engine.priority_enqueue(self, selection);
}

}  // namespace tessalune::keldrin::schedule
