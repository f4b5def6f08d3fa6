/*
 * Holds one entry per dragon id and, apart from the entries, a sorted list of the loaded creatures
 * that carry each id; both tables of ids can be turned into stored values and read back. An entry
 * answers for its state either from the dragon that `follow` tied to it or, once `settle` or
 * `set_staticdata` has cut that tie, from its own text. `make_copy` builds on the same text and
 * raises the copy number by which outdated copies are told apart. Erasing an entry or reading the
 * dragons anew leaves the loaded lists as they are.
 */
#include "mods/ostervane/registry.h"

#include <algorithm>
#include <cmath>

#include "mods/ostervane/dragon.h"

namespace tessalune::ostervane {
namespace {

/// Ids are six digits, and a few more after a collision; anything longer is no id of ours.
constexpr std::size_t longest_id = 6 * 21;
// Applied while reading only: positions past the 256th are dropped, and the rest of the record is
// kept.
constexpr std::size_t longest_removal_queue = 256;

bool is_id(std::string_view id) {
    return !id.empty() && id.size() <= longest_id &&
           std::ranges::all_of(id, [](char digit) { return digit >= '0' && digit <= '9'; });
}

// Turns away NaN and infinities as well as values that are no position, so that stored text cannot
// bring them into the distances and places worked out later.
std::optional<Vec3> finite_position(const Value& value) {
    const std::optional<Vec3> pos = value.position();
    if (pos && std::isfinite(pos->x) && std::isfinite(pos->y) && std::isfinite(pos->z)) {
        return pos;
    }
    return std::nullopt;
}

}  // namespace

// While the source is a loaded dragon the text is made anew at each call, so a caller that needs
// it twice should keep it. Otherwise the text kept last is the answer.
std::string DragonEntry::staticdata() const {
    if (const auto* dragon = source_.as<Dragon>()) {
        return dragon->staticdata();
    }
    return staticdata_;
}

void DragonEntry::set_staticdata(std::string text) {
    staticdata_ = std::move(text);
    // Without this the accessor would go on answering from the followed dragon and hide the text
    // just set.
    source_ = {};
}

DragonEntry* Registry::find(std::string_view id) {
    const auto found = dragons_.find(id);
    return found == dragons_.end() ? nullptr : &found->second;
}

const DragonEntry* Registry::find(std::string_view id) const {
    const auto found = dragons_.find(id);
    return found == dragons_.end() ? nullptr : &found->second;
}

void Registry::erase(std::string_view id) {
    if (const auto found = dragons_.find(id); found != dragons_.end()) {
        dragons_.erase(found);
    }
}

void Registry::follow(DragonEntry& entry, const Dragon& dragon) const {
    entry.source_ = dragon.ref();
}

void Registry::settle(std::string_view id, const Dragon& dragon) {
    // Of several loaded creatures with one id, only the one that the entry follows may write its
    // state; another that unloads leaves the entry alone.
    if (DragonEntry* entry = find(id); entry && entry->source_ == dragon.ref()) {
        entry->set_staticdata(dragon.staticdata());
    }
}

std::optional<Value> Registry::make_copy(std::string_view id) {
    DragonEntry* entry = find(id);
    if (!entry) {
        return std::nullopt;
    }
    std::optional<Value> state = deserialize(entry->staticdata());
    // A state that is empty or unreadable still gives a copy, one that carries nothing but its
    // number.
    if (!state || !state->is_map()) {
        state = Value::map();
    }
    Value perm_data = (*state)["perm_data"].is_map() ? (*state)["perm_data"] : Value::map();
    // The entry and the new state get the same number in one step: an entry at 2 goes to 3, the
    // state says 3, and a creature still numbered 2 is outdated from then on. The number is used
    // up even if the caller adds no creature.
    perm_data.set("copy", ++entry->copy);
    state->set("perm_data", std::move(perm_data));
    return state;
}

void Registry::note_loaded(const std::string& id, const ObjectRef& dragon) {
    std::vector<ObjectRef>& loaded = loaded_[id];
    // Inserting at the upper bound keeps the list sorted, which `loaded` relies on to find the
    // oldest first.
    loaded.insert(std::ranges::upper_bound(loaded, dragon), dragon);
}

void Registry::note_unloaded(std::string_view id, const ObjectRef& dragon) {
    const auto found = loaded_.find(id);
    if (found == loaded_.end()) {
        return;
    }
    std::erase(found->second, dragon);
    if (found->second.empty()) {
        loaded_.erase(found);
    }
}

ObjectRef Registry::loaded(std::string_view id) const {
    const auto found = loaded_.find(id);
    if (found != loaded_.end()) {
        // A reference can outlive its creature, so those that have gone empty are passed over
        // until one still holds.
        for (const ObjectRef& dragon : found->second) {
            if (dragon) {
                return dragon;
            }
        }
    }
    return {};
}

bool Registry::loaded_elsewhere(std::string_view id, const ObjectRef& dragon) const {
    const auto found = loaded_.find(id);
    return found != loaded_.end() && std::ranges::any_of(found->second, [&](const ObjectRef& other) {
               return other && other != dragon;
           });
}

void Registry::unbond(std::string_view owner, std::string_view id) {
    // An owner whose last id goes keeps an empty list, which is stored and read back as such.
    if (const auto found = bonded_dragons.find(owner); found != bonded_dragons.end()) {
        std::erase(found->second, std::string(id));
    }
}

Value Registry::dragons_value() const {
    Value stored = Value::map();
    for (const auto& [id, entry] : dragons_) {
        Value queue = Value::list();
        for (const Vec3 pos : entry.removal_queue) {
            queue.push(pos);
        }
        Value record = Value::map({
            {"last_pos", entry.last_pos},
            {"staticdata", entry.staticdata()},
            {"removal_queue", std::move(queue)},
            {"stored_in_item", entry.stored_in_item},
        });
        // Owner, name and copy number are left out at their defaults; `read_dragons` fills in the
        // same defaults for missing keys.
        if (!entry.owner.empty()) {
            record.set("owner", entry.owner);
        }
        if (!entry.name.empty()) {
            record.set("name", entry.name);
        }
        if (entry.copy > 0) {
            record.set("copy", entry.copy);
        }
        stored.set(id, std::move(record));
    }
    return stored;
}

void Registry::read_dragons(const Value& stored) {
    // Cleared before the check, so a value that is no map leaves the table empty. Entries read
    // here follow no dragon until `follow` is called.
    dragons_.clear();
    if (!stored.is_map()) {
        return;
    }
    for (const auto& [id, record] : stored.entries()) {
        if (!is_id(id) || !record.is_map()) {
            continue;
        }
        DragonEntry& entry = dragons_[id];
        // A bad field costs only itself: a missing or infinite position becomes the origin, and a
        // negative copy number becomes 0.
        entry.last_pos = finite_position(record["last_pos"]).value_or(Vec3{});
        entry.owner = record["owner"].text_or("");
        entry.name = record["name"].text_or("");
        entry.staticdata_ = record["staticdata"].text_or("");
        entry.stored_in_item = record["stored_in_item"].flag_or(false);
        entry.copy = std::max(record["copy"].int_or(0), 0);
        if (record["removal_queue"].is_list()) {
            for (const Value& pos : record["removal_queue"].items()) {
                if (const auto queued = finite_position(pos);
                    queued && entry.removal_queue.size() < longest_removal_queue) {
                    entry.removal_queue.push_back(*queued);
                }
            }
        }
    }
}

Value Registry::bonded_value() const {
    Value stored = Value::map();
    for (const auto& [owner, ids] : bonded_dragons) {
        Value list = Value::list();
        for (const std::string& id : ids) {
            list.push(id);
        }
        stored.set(owner, std::move(list));
    }
    return stored;
}

void Registry::read_bonded(const Value& stored) {
    bonded_dragons.clear();
    if (!stored.is_map()) {
        return;
    }
    for (const auto& [owner, ids] : stored.entries()) {
        if (owner.empty() || !ids.is_list()) {
            continue;
        }
        std::vector<std::string>& list = bonded_dragons[owner];
        for (const Value& id : ids.items()) {
            // Ids are checked for their form alone, not for having an entry, so the two tables can
            // be read in either order.
            if (const std::optional<std::string> text = id.text(); text && is_id(*text)) {
                list.push_back(*text);
            }
        }
    }
}

}  // namespace tessalune::ostervane
