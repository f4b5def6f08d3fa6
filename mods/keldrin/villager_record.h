// The record of one villager: everything it is and does, saved whole with its entity. The process engine
// (process_engine.h) runs on `execution`, permanent variables live in `data`.
//
// Argument records are shared, not copied: a program's arguments and an instruction's arguments are the very
// records their callers passed, so an instruction that grows a radius grows it for every queued entry that
// holds the same record. Process entries are shared too: the state process can at once be `state_process`,
// a queue member and another process's `interrupted_process`. Saving keeps both kinds of sharing.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace tessalune::keldrin {

using Args = std::shared_ptr<Value>;

inline Args make_args(Value value = Value::map()) {
    return std::make_shared<Value>(std::move(value));
}

/// A named value of a process or of the villager itself.
struct Variable {
    Value value;
    /// Only exactly true makes the variable read-only.
    std::optional<bool> readonly;
};
using Variables = std::map<std::string, Variable, std::less<>>;

struct InterruptOptions {
    bool allow_punch = true;
    bool allow_rightclick = true;
    bool allow_schedule = true;

    bool operator==(const InterruptOptions&) const = default;
};

/// Each option that the record does not hold is true; other fields are ignored.
InterruptOptions create_interrupt_options(const Value& options);

enum class ProcessState { INACTIVE, EXECUTING, RUNNING, PAUSED, WAITING_USER_INPUT, READY };
enum class InstructionState { INACTIVE, EXECUTING, INTERRUPTED };

std::string_view name_of(ProcessState state);

struct InstructionEntry {
    std::string name;
    Args args;
    /// The process variable that receives the instruction's result; empty for none.
    std::string var_name;
};
/// Entries are held by identity: the entry being executed is removed only where it still stands first.
using InstructionRef = std::shared_ptr<InstructionEntry>;

struct ExecutionContext {
    double instr_interval = 1;
    double instr_timer = 0;
    Variables variables;
};

struct CurrentInstruction {
    InstructionRef entry;
    InstructionState state = InstructionState::INACTIVE;
    /// Where the villager stood when the entry last ran; kept for reference.
    std::optional<Vec3> pos;
};

struct Process;
using ProcessRef = std::shared_ptr<Process>;

struct Process {
    /// Normal processes only.
    std::optional<int> id;
    std::string program_name;
    Args arguments;
    ProcessState state = ProcessState::INACTIVE;
    /// False until the program has run once: a process made ready before it ever started is started then.
    bool started = false;
    ExecutionContext execution_context;
    std::deque<InstructionRef> instruction_queue;
    CurrentInstruction current_instruction;
    InterruptOptions interrupt_options;
    /// The process that this one paused, which continues after it.
    ProcessRef interrupted_process;
    bool is_state_process = false;
    /// State processes only: from the villager's own counter, so a later state program always has a larger
    /// number, whatever the clock does.
    int state_process_id = 0;
};

/// A timer started on one villager.
struct ActiveTimer {
    double value = 0;
    double interval = 0;
    Args args;
    bool remove = false;
};

struct PendingCallback {
    std::string name;
    std::string type;
    std::string subtype;
    bool operator==(const PendingCallback&) const = default;
};

struct MonitorState {
    /// In the order started.
    std::vector<std::pair<std::string, ActiveTimer>> timer;
    std::vector<PendingCallback> to_execute;
    bool enabled = true;
};

struct Execution {
    /// The last process id handed out.
    int process_id = 0;
    /// The first is the current process.
    std::vector<ProcessRef> process_queue;
    ProcessRef state_process;
    bool state_process_changed = false;
    bool enable = true;
    double scheduler_interval = 1;
    double scheduler_timer = 0;
    /// The last `state_process_id` handed out.
    int state_process_counter = 0;
    MonitorState monitor;
};

/// Where the villager is in the world; the record alone has no body. Tests and the entity provide one.
/// Beyond its place, a body that does not say otherwise stands still and shows no animation.
class Body {
public:
    virtual ~Body() = default;
    virtual Vec3 position() const = 0;
    virtual void move_to(Vec3 position) = 0;

    virtual Vec3 velocity() const { return {}; }
    virtual void set_velocity(Vec3 /*velocity*/) {}
    /// Radians; 0 faces +z.
    virtual double yaw() const { return 0; }
    virtual void set_yaw(double /*yaw*/) {}
    /// `speed` in frames a second, `blend` in seconds.
    virtual void set_animation(int /*start_frame*/, int /*end_frame*/, double /*speed*/, double /*blend*/,
                               bool /*loop*/) {}
    /// The frames a second of the villager's own animations.
    virtual double animation_speed() const { return 30; }
    /// The turn of the model against the yaw, which the mob framework adds when it moves the body along
    /// its facing; the programs set it to 0 whenever they turn the villager to a direction.
    virtual void set_model_rotation(double /*radians*/) {}
};

/// One program that an hour of the day starts.
struct ScheduleEntry {
    std::string program_name;
    Args arguments;
    Value interrupt_options;
    bool is_state_program = false;
    /// A percentage; none: always taken.
    std::optional<int> chance;
    /// Taken only if the entry at the first of these positions (from 1) was taken before it in the same hour;
    /// none: no condition. An empty list is never met.
    std::optional<std::vector<int>> depends;
};

struct HourList {
    std::vector<ScheduleEntry> entries;
    /// Kept for whoever wrote it; the hourly run does not read it.
    Value check;
};
/// Hours 0 to 23 to their lists.
using DaySchedule = std::map<int, HourList>;

struct Schedules {
    bool enabled = true;
    /// The last hour handled, -1 for none.
    int lock = -1;
    /// By day number: 0 for every day, 1 (Monday) to 7.
    std::map<int, DaySchedule> generic;
    /// By date, "MM:DD".
    std::map<std::string, DaySchedule> date_based;
};

struct Walking {
    bool is_walking = false;
    std::optional<Vec3> target_pos;
};

struct Movement {
    bool is_idle = false;
    bool is_sitting = false;
    bool is_laying = false;
    Walking walking;
};

struct NpcState {
    Movement movement;
};

/// A place of the villager's own or shared with others: its bed, a seat, a door, where to stand outside.
struct Place {
    /// A place type such as "bed_primary" (places.h).
    std::string type;
    Pos pos;
    /// Where the villager stands to use it; `pos` unless said otherwise.
    Pos access_node;
    /// "owned" or "shared".
    std::string status;

    bool operator==(const Place&) const = default;
};
/// By place name, which is the place type itself or the type and a number.
using PlacesMap = std::map<std::string, Place, std::less<>>;

/// Which gifts a villager likes and dislikes, and whether it hints at them.
struct GiftData {
    /// `fav1`, `fav2` to item names.
    Value favorite_items = Value::map();
    /// `dis1`, `dis2` to item names.
    Value disliked_items = Value::map();
    bool enable_gift_items_hints = true;
};

/// The least of the villager's record that its processes need; the rest of it joins here.
struct VillagerRecord {
    std::string npc_name;
    std::string npc_id;
    /// Whether a right-click starts a talk or a gift.
    bool enable_rightclick_interaction = true;
    Execution execution;
    /// Permanent variables, kept for good.
    Variables data;
    NpcState npc_state;
    Schedules schedules;
    PlacesMap places_map;
    /// Named switches and counters that dialogues and programs read.
    std::map<std::string, Value, std::less<>> flags;
    bool can_receive_gifts = false;
    GiftData gift_data;

    /// Not saved: the entity sets it when it activates.
    Body* body = nullptr;

    Value save() const;
    /// Damaged parts read as their initial values.
    static VillagerRecord load(const Value& saved);
};

}  // namespace tessalune::keldrin
