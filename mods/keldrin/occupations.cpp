/*
 * Turns job definitions into stored entries and later writes a chosen one into a villager's
 * record. Registration hands textures and lines to the shared registries, keeps the returned line
 * keys in the definition and then stores it under its name. Initialisation looks the definition up
 * again and works through look, items, trade list, lines, properties, state program and schedule,
 * reading back from the same registries. Programs therefore have to be registered before the jobs
 * that name them, and jobs before the villagers that receive them.
 */
#include "mods/keldrin/occupations.h"

#include <algorithm>

#include "mods/keldrin/inventory.h"
#include "mods/keldrin/villager.h"

namespace tessalune::keldrin {

void Occupations::register_occupation(const std::string& name, OccupationDef def) {
    for (const TextureEntry& texture : def.textures)
        info_.register_texture(texture.name, texture.tags);
    if (def.dialogues) {
        DialogueSet& set = *def.dialogues;
        // Keys that came in with the definition are dropped, so the list holds only what this call
        // registers; for type "tags" it stays empty.
        set.keys.clear();
        if (set.type == "given" || set.type == "mix")
            for (Dialogue dialogue : set.data) {
                // The loop works on a copy, so `data` keeps its own tags. A line tagged
                // {"greeting"} is registered with {"greeting", name}, and one without tags with
                // {name}.
                if (!dialogue.tags)
                    dialogue.tags = Tags{};
                dialogue.tags->push_back(name);
                if (set.type == "given")
                    log_.write(KeldrinLog::INFO, "Registering dialogue for occupation {}: {}",
                               dump(Value(name)), dump(Value(dialogue.text)));
                set.keys.push_back(dialogues_.register_dialogue(std::move(dialogue)));
            }
    }
    // Checked before `registered_` is touched: a refused second definition leaves the earlier one
    // under that name in force. A job without a state program passes.
    if (def.state_program && !engine_.is_registered_program(def.state_program->name)) {
        log_.write(KeldrinLog::ERROR, "Unable to find program with name: {}",
                   dump(Value(def.state_program->name)));
        return;
    }
    const auto found = std::find_if(registered_.begin(), registered_.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (found == registered_.end())
        registered_.emplace_back(name, std::move(def));
    else
        found->second = std::move(def);
    log_.write(KeldrinLog::INFO, "Successfully registered occupation with name: {}", dump(Value(name)));
}

// The pointer leads into the vector's storage, and registering a further name can move that
// storage. Use it at once rather than keeping it across registrations.
const OccupationDef* Occupations::find(std::string_view name) const {
    const auto found = std::find_if(registered_.begin(), registered_.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    return found == registered_.end() ? nullptr : &found->second;
}

// A job is listed once per match, without merging. With no `building_types` and one surrounding
// entry that fits two of the given workplaces, its name comes back three times. An empty
// `building_types` fits any home, but an empty `origin_building_types` fits none.
std::vector<std::string> Occupations::get_for_building(
    std::string_view building_type, const std::vector<SurroundingWorkplace>& surrounding) const {
    std::vector<std::string> result;
    for (const auto& [name, def] : registered_) {
        const auto& types = def.building_types;
        if (types.empty() || std::find(types.begin(), types.end(), building_type) != types.end())
            result.push_back(name);
        for (const SurroundingWorkplace& workplace : surrounding)
            for (const SurroundingBuildingType& entry : def.surrounding_building_types) {
                const auto& origins = entry.origin_building_types;
                if (entry.type == workplace.type &&
                    std::find(origins.begin(), origins.end(), workplace.origin_building_type) !=
                        origins.end())
                    result.push_back(name);
            }
    }
    return result;
}

void Occupations::initialize_occupation_values(Villager& villager, std::string_view name) const {
    const OccupationDef* def = find(name);
    if (!def) {
        log_.write(KeldrinLog::WARNING, "No definition found for occupation name: {}", dump(Value(name)));
        return;
    }
    VillagerRecord& self = villager.record;
    Random& random = villager.random;
    log_.write(KeldrinLog::INFO, "Overriding NPC values using occupation '{}' values", dump(Value(name)));

    // Its look.
    if (!def->textures.empty()) {
        // All three tags must match, the job's name among them. If nothing does, the record keeps
        // the texture it already had.
        const auto found =
            info_.get_textures({self.gender, self.age, std::string(name)}, SearchCriterion::all_match);
        if (!found.empty())
            self.selected_texture = random.pick(found);
    } else if (info_.has_textures()) {
        const auto found = info_.get_textures({self.gender, self.age}, SearchCriterion::all_match);
        // Without a match the name is built from the gender: "male" gives "default_male.png".
        self.selected_texture = found.empty() ? "default_" + self.gender + ".png" : random.pick(found);
    } else {
        self.selected_texture = "default_" + self.gender + ".png";
    }
    log_.engine().info("Result: {}", dump(Value(self.selected_texture)));
    const mobs::TextureSet textures =
        self.selected_texture ? mobs::TextureSet{*self.selected_texture} : mobs::TextureSet{};
    villager.own.textures = textures;
    villager.own.base_texture = textures;
    villager.apply_record();

    // Its first items; what finds no room is left out.
    for (const InventoryEntry& entry : def->initial_inventory) {
        // The drawn count replaces the fixed one only if both bounds are set. With count 1, min 2
        // and max 5 a random entry gives 2 to 5; without max it gives 1. An entry left with no
        // count adds nothing.
        std::optional<int> count = entry.count;
        if (entry.random && entry.min && entry.max)
            count = random.integer(*entry.min, *entry.max);
        if (count)
            add_item_to_inventory(self, entry.name, *count);
    }

    // The goods it deals in, whatever its status now: a later change of status finds them too.
    for (const TradeGood& good : def->trade_goods)
        self.trader_data.trade_list[good.name] = {
            .max_item_buy_count = good.buy, .max_item_sell_count = good.sell, .amount_to_keep = good.keep};

    // Its lines.
    if (const auto& set = def->dialogues) {
        if (set->disable_gift_item_dialogues)
            self.dialogues.hints = {};
        // The job's own lines go in ahead of those found by tags, so the cut below drops found
        // lines first. With 3 own lines, 4 found and a limit of 5, all 3 own and the first 2 found
        // remain.
        std::vector<int> keys;
        if (set->type == "given" || set->type == "mix")
            keys = set->keys;
        if (set->type == "mix" || set->type == "tags")
            for (int key : dialogues_.search_dialogue_by_tags(set->tags, true))
                keys.push_back(key);
        const std::size_t limit =
            static_cast<std::size_t>(set->max_count > 0 ? set->max_count : Dialogues::MAX_DIALOGUES);
        // With no keys at all the villager keeps the normal lines it had. The `min` matters
        // because `resize` alone would pad a short list with zeros, which would then be taken for
        // keys.
        if (!keys.empty()) {
            keys.resize(std::min(keys.size(), limit));
            self.dialogues.normal = std::move(keys);
        }
    }

    if (const auto& properties = def->properties) {
        log_.engine().info(
            "def.properties: {}",
            dump(Value::map({{"initial_trader_status", properties->initial_trader_status},
                             {"enable_gift_items_hints", properties->enable_gift_items_hints}})));
        // Unset and false differ here: an unset property leaves the record's value alone, while
        // false overwrites it.
        if (properties->initial_trader_status)
            self.trader_data.trader_status = *properties->initial_trader_status;
        if (properties->enable_gift_items_hints)
            self.gift_data.enable_gift_items_hints = *properties->enable_gift_items_hints;
    } else {
        log_.engine().info("def.properties: {}", dump(Value()));
    }

    if (const auto& program = def->state_program) {
        engine_.set_state_program(self, program->name, make_args(program->args), program->interrupt_options);
        log_.write(KeldrinLog::INFO, "Successfully set state program {}", dump(Value(program->name)));
    }

    // The schedule is created before its hours are filled, and a job without entries leaves the
    // villager's schedules untouched.
    if (!def->schedules_entries.empty()) {
        schedule::create(self, schedule::Type::generic, 0);
        for (const auto& [hour, entries] : def->schedules_entries) {
            // Each villager its own argument records: what one villager's program changes in them is its own.
            std::vector<ScheduleEntry> own = entries;
            // Copying the vector alone is not enough, since `arguments` is a handle to a record.
            // An entry without arguments gets an empty map.
            for (ScheduleEntry& entry : own)
                entry.arguments = make_args(entry.arguments ? *entry.arguments : Value::map());
            schedule::put_entries(self, schedule::Type::generic, 0, hour, std::move(own));
        }
    }
    log_.write(KeldrinLog::INFO, "Successfully initialized NPC with occupation values");
}

}  // namespace tessalune::keldrin
