// Occupations: a villager's job, which decides its look, its first items, its lines, its trader status, what
// it does when nothing else is queued, its day, and the buildings in which it can live. Registered at load;
// a second registration under a name replaces the first.
//
//     occupations.register_occupation("tarrowfold_npc:farmer", {
//         .textures = {{"npc_male_farmer1.png", {"male", "adult", "tarrowfold_npc:farmer"}}},
//         .building_types = {"farm_tiny", "farm_full"},
//         .state_program = StateProgram{"keldrin:wander"},
//     });
#pragma once

#include "mods/keldrin/dialogue.h"
#include "mods/keldrin/schedule.h"

namespace tessalune::keldrin {

struct TextureEntry {
    std::string name;
    Tags tags;
};

/// The lines that come with the job.
struct DialogueSet {
    /// "given": the lines of `data`; "tags": those found by `tags`; "mix": both. Anything else: none.
    std::string type;
    /// Registered with the job, which adds its name to their tags.
    std::vector<Dialogue> data;
    /// Lines carrying all of these are found at initialisation.
    Tags tags;
    /// The most lines a villager gets; 0 for `Dialogues::MAX_DIALOGUES`.
    int max_count = 0;
    /// Clears the villager's hints at its gifts.
    bool disable_gift_item_dialogues = false;
    /// The keys of `data`, set at registration.
    std::vector<int> keys;
};

/// A neighbour's workplace of this building type makes the job fit homes of these types.
struct SurroundingBuildingType {
    std::string type;
    std::vector<std::string> origin_building_types;
};

/// An item to start with: `count` of it, or with `random` a count from `min` to `max`.
struct InventoryEntry {
    std::string name;
    std::optional<int> count;
    bool random = false;
    std::optional<int> min, max;
};

/// A good that a trader of a job deals in: its trade list entry's limits and the amount it keeps back.
struct TradeGood {
    std::string name;
    std::optional<int> buy, sell, keep;
};

struct OccupationProperties {
    /// "none", "casual" or "trader".
    std::optional<std::string> initial_trader_status;
    std::optional<bool> enable_gift_items_hints;
};

struct StateProgram {
    std::string name;
    /// Copied for each villager.
    Value args = Value::map();
    Value interrupt_options;
};

struct OccupationDef {
    /// None: the texture comes from all those of the villager's gender and age.
    std::vector<TextureEntry> textures;
    std::optional<DialogueSet> dialogues;
    /// None: any building.
    std::vector<std::string> building_types;
    std::vector<SurroundingBuildingType> surrounding_building_types;
    /// What the villager may walk through at its workplace.
    std::vector<std::string> walkable_nodes;
    std::optional<bool> allow_multiple_npcs_at_workplace;
    std::vector<InventoryEntry> initial_inventory;
    /// The goods its traders deal in from the first day on: the villager's trade list at initialisation, so
    /// that one drawn a dedicated trader has offers before any hour of its day has set a list.
    std::vector<TradeGood> trade_goods;
    std::optional<OccupationProperties> properties;
    std::optional<StateProgram> state_program;
    /// Hours 0 to 23 of the villager's every day. The entries' arguments are copied for each villager.
    JobDay schedules_entries;
};

/// A workplace of a neighbouring building, as the spawner sees it.
struct SurroundingWorkplace {
    std::string type;
    /// The type of the home whose neighbour it is.
    std::string origin_building_type;
};

class Occupations {
public:
    static constexpr std::string_view basic_name = "default_basic";

    Occupations(const KeldrinLog& log, Engine& engine, InfoRegistry& info, Dialogues& dialogues)
        : log_(log), engine_(engine), info_(info), dialogues_(dialogues) {}

    /// A template for a basic job; nothing registers it.
    const OccupationDef basic_def{};

    /// Refused, with an ERROR, when its state program is not registered; its textures and lines stay
    /// registered then.
    void register_occupation(const std::string& name, OccupationDef def);
    const OccupationDef* find(std::string_view name) const;
    /// The jobs' days, by which the villagers' records save theirs.
    JobDays job_days() const {
        return [this](std::string_view name) -> const JobDay* {
            const OccupationDef* def = find(name);
            return def ? &def->schedules_entries : nullptr;
        };
    }
    /// In the order first registered.
    const std::vector<std::pair<std::string, OccupationDef>>& registered_occupations() const {
        return registered_;
    }

    /// The jobs that fit a home: once for its type, and once more for each neighbour's workplace that
    /// makes it fit.
    std::vector<std::string> get_for_building(std::string_view building_type,
                                              const std::vector<SurroundingWorkplace>& surrounding) const;

    /// Applies the job to a villager that has just been given its record.
    void initialize_occupation_values(Villager& villager, std::string_view name) const;

private:
    const KeldrinLog& log_;
    Engine& engine_;
    InfoRegistry& info_;
    Dialogues& dialogues_;
    std::vector<std::pair<std::string, OccupationDef>> registered_;
};

}  // namespace tessalune::keldrin
