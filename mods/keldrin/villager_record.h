// The record of one villager: everything it is and does beside the mob framework's fields, saved whole with
// its entity as the villager's own section (villager.h). The process engine (process_engine.h) runs on
// `execution`, permanent variables live in `data`, its inventory and flags are inventory.h's.
//
// Argument records are shared, not copied: a program's arguments and an instruction's arguments are the very
// records their callers passed, so an instruction that grows a radius grows it for every queued entry that
// holds the same record. Process entries are shared too: the state process can at once be `state_process`,
// a queue member and another process's `interrupted_process`. Saving keeps both kinds of sharing.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/object_ref.h"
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

class Villager;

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
    /// The entity itself, when the body is one; none in tests that need only a place.
    virtual Villager* villager() { return nullptr; }

    /// What its path searches need: its collision box about its position, and how far below its feet the
    /// ground may lie for it to walk on (WalkingBody::fear_height).
    virtual Box collision_box() const { return {{-0.2, 0, -0.2}, {0.2, 1.8, 0.2}}; }
    virtual int fear_height() const { return 2; }
    /// How high a ledge it walks up without jumping.
    virtual void set_step_height(double /*nodes*/) {}
    /// The object, for sounds that follow it and for the searches that must leave it out; none without one.
    virtual ObjectRef object() const { return {}; }
    /// What it holds in its hand, which its punches and right-clicks use; nothing unless told.
    virtual ItemStack wielded_item() const { return {}; }
    /// A sink: an override keeps the stack.
    virtual void set_wielded_item(ItemStack /*stack*/) {}  // NOLINT(performance-unnecessary-value-param)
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

/// A job's day as the job registers it: hours to their entries, whose arguments each villager copies.
using JobDay = std::map<int, std::vector<ScheduleEntry>>;
/// The day of a job by its name; none for a job that is not registered.
using JobDays = std::function<const JobDay*(std::string_view job)>;
/// The job's day as a villager's own: its hours from 0 to 23, each entry with its own copy of its arguments.
DaySchedule day_of_job(const JobDay& job);
/// Whether a villager's day is still exactly its job's, arguments included.
bool is_day_of_job(const DaySchedule& day, const JobDay& job);

/// Not saved, nor taken by a copy: the job's day that a villager's day 0 was last found to be exactly, which
/// spares comparing the two at every save. Whatever writes the schedule forgets it (schedule.h), and so does
/// handing an hour's argument records to a program. The entries whose records another held when the days were
/// compared are watched: each save compares those alone, until one finds it no longer held and still the
/// job's. The jobs' days are registered before any villager lives, so a job's day stays where it was found.
class KnownDayOfJob {
public:
    /// An entry of the day: its hour and its place in the hour's list.
    using Entry = std::pair<int, std::size_t>;

    KnownDayOfJob() = default;
    KnownDayOfJob(const KnownDayOfJob&) {}
    KnownDayOfJob& operator=(const KnownDayOfJob& other) {
        // Another day comes in; a record given itself keeps what it knew.
        if (&other != this)
            forget();
        return *this;
    }

    const JobDay* job() const { return job_; }
    void remember(const JobDay* job, std::vector<Entry> watched) const {
        job_ = job;
        watched_ = std::move(watched);
    }
    void forget() const {
        job_ = nullptr;
        watched_.clear();
    }
    /// The entries that may have changed since the days were found alike.
    std::vector<Entry>& watched() const { return watched_; }

private:
    mutable const JobDay* job_ = nullptr;
    mutable std::vector<Entry> watched_;
};

struct Schedules {
    bool enabled = true;
    /// The last hour handled, -1 for none.
    int lock = -1;
    /// Kept for whoever writes them; nothing reads them yet.
    Value dependency_queue = Value::list();
    Value current_check_params = Value::map();
    /// By day number: 0 for every day, 1 (Monday) to 7.
    std::map<int, DaySchedule> generic;
    /// By date, "MM:DD".
    std::map<std::string, DaySchedule> date_based;
    KnownDayOfJob known_day_of_job;
};

/// One step of a path that a villager walks: where its feet go, and what stands there.
struct PathStep {
    Vec3 pos;
    /// 2 walkable, 3 a door or gate to open, 4 not walkable.
    int type = 2;

    bool operator==(const PathStep&) const = default;
};

struct Walking {
    bool is_walking = false;
    std::optional<Vec3> target_pos;
    std::vector<PathStep> path;

    bool operator==(const Walking&) const = default;
};

struct Movement {
    bool is_idle = false;
    bool is_sitting = false;
    bool is_laying = false;
    Walking walking;

    bool operator==(const Movement&) const = default;
};

struct InDialogue {
    bool is_in_dialogue = false;
    std::string in_dialogue_with;
    std::string in_dialogue_with_name;

    bool operator==(const InDialogue&) const = default;
};

struct Interaction {
    InDialogue dialogues;
    double yaw_before_interaction = 0;

    bool operator==(const Interaction&) const = default;
};

struct PunchState {
    /// Game time in whole seconds.
    double last_punch_time = 0;

    bool operator==(const PunchState&) const = default;
};

struct Following {
    bool is_following = false;
    std::string following_obj;
    std::string following_obj_name;

    bool operator==(const Following&) const = default;
};

struct NpcState {
    Interaction interaction;
    PunchState punch;
    Movement movement;
    Following following;

    bool operator==(const NpcState&) const = default;
};

/// The items that a villager likes or dislikes as gifts; none where nothing is registered.
struct GiftData {
    std::optional<std::string> fav1, fav2;
    std::optional<std::string> dis1, dis2;
    bool enable_gift_items_hints = true;

    bool operator==(const GiftData&) const = default;
};

/// What one player and the villager are to each other.
struct Relationship {
    std::string name;
    double points = 0;
    /// "phase1" to "phase6".
    std::string phase = "phase1";
    double gift_interval = 360;
    double gift_timer_value = 0;
    double relationship_decrease_interval = 720;
    double relationship_decrease_timer_value = 0;
    double talk_timer_value = 0;

    bool operator==(const Relationship&) const = default;
};

/// The villager's own lines, as keys of the dialogue registry.
struct DialogueSelection {
    std::vector<int> normal;
    /// Slots 1 and 2 hint at the liked items, 3 and 4 at the disliked ones.
    std::array<std::optional<int>, 4> hints;

    bool operator==(const DialogueSelection&) const = default;
};

/// One offer: the goods and what they cost, each as item strings. The prompts are a custom offer's.
struct TradeOffer {
    /// "buy" or "sell".
    std::string offer_type;
    std::string item;
    std::vector<std::string> price;
    std::string option_prompt, dialogue_prompt, button_prompt;

    bool operator==(const TradeOffer&) const = default;
};

/// How a trader deals in one item.
struct TradeListEntry {
    std::optional<int> max_item_buy_count, max_item_sell_count, amount_to_keep;
    std::optional<int> item_bought_count, item_sold_count;
    /// "buy" or "sell".
    std::optional<std::string> last_offer_type;

    bool operator==(const TradeListEntry&) const = default;
};

struct TraderData {
    /// "none", "casual" or "trader".
    std::string trader_status = "none";
    std::vector<TradeOffer> buy_offers, sell_offers;
    double change_offers_timer = 0;
    double change_offers_timer_interval = 60;
    std::map<std::string, TradeListEntry, std::less<>> trade_list;
    std::vector<TradeOffer> custom_trades;

    bool operator==(const TraderData&) const = default;
};

/// One of the villager's places: its bed, its seat, its home's door.
struct Place {
    std::string type;
    Pos pos;
    /// Where it stands to use it.
    Pos access_node;
    /// "owned" or "shared".
    std::string status;

    bool operator==(const Place&) const = default;
};

/// Not saved: a part of the record in its stored form, with a copy of what it was written from, so that a
/// save writes the part again only once it differs from that copy.
template <class Part>
struct StoredPart {
    std::optional<Part> written_from;
    std::string stored;
};

constexpr std::size_t inventory_size = 16;
/// Item strings, "name count"; an empty text for an empty slot.
using VillagerInventory = std::array<std::string, inventory_size>;

/// Everything a villager is and does, beside the mob framework's own fields.
struct VillagerRecord {
    /// The hook of right-clicks listens only while this is on.
    bool enable_rightclick_interaction = true;
    /// "male" or "female".
    std::string gender;
    /// "adult" or "child".
    std::string age;
    std::optional<bool> is_child;
    /// The texture chosen, which the child's correction puts back.
    std::optional<std::string> selected_texture;
    GiftData gift_data;
    bool can_have_relationship = false;
    bool can_receive_gifts = false;
    /// In the order met.
    std::vector<Relationship> relationships;
    std::optional<std::string> is_married_to;
    DialogueSelection dialogues;
    VillagerInventory inventory;
    /// Named values that dialogues and programs set and test.
    std::map<std::string, Value, std::less<>> flags;
    TraderData trader_data;
    Execution execution;
    /// Permanent variables, kept for good.
    Variables data;
    NpcState npc_state;
    std::map<std::string, Place, std::less<>> places_map;
    Schedules schedules;
    std::optional<std::string> occupation_name;
    std::string npc_name;
    /// Four digits, ":" and the name.
    std::string npc_id;
    /// False until the villager has been given its life.
    bool initialized = false;
    /// The yaw before the last right-click, which it takes again when it comes back.
    std::optional<double> yaw_before_interaction;

    /// Not saved: the entity sets it when it activates.
    Body* body = nullptr;

    /// Not saved: the parts that seldom change as the last save wrote them, which most saves write alike.
    struct StoredParts {
        StoredPart<GiftData> gift_data;
        StoredPart<std::vector<Relationship>> relationships;
        StoredPart<DialogueSelection> dialogues;
        StoredPart<VillagerInventory> inventory;
        StoredPart<TraderData> trader_data;
        StoredPart<NpcState> npc_state;
        StoredPart<std::map<std::string, Place, std::less<>>> places_map;
    };
    mutable StoredParts stored_parts;

    /// A generic day that is still exactly its job's is saved by the job's name, not copied, where
    /// `job_days` knows the job.
    Value save(const JobDays& job_days = {}) const;
    /// The same in its stored form, written straight, as the world's save asks for it.
    void write(ValueWriter& out, const JobDays& job_days = {}) const;
    /// Damaged parts read as their initial values. A day saved by its job's name is the job's day now; it is
    /// left out when `job_days` does not know the job.
    static VillagerRecord load(const Value& saved, const JobDays& job_days = {});
};

/// Processes in the form the record saves them, with the argument records and state processes that they
/// share beside them: how the log shows a queue or one entry.
Value saved_processes(std::span<const ProcessRef> processes);

/// "female" when a texture of its base set has "female" in its name, else "male".
std::string assign_gender_from_texture(const std::vector<std::string>& base_texture);

}  // namespace tessalune::keldrin
