// Every dragon under its id, wherever it is: loaded, unloaded with its land, or held in a binder. Tools and
// forged metal stay bound to a dragon while its entry lasts.
//
// A loaded dragon rewrites its entry at every step; the text of its saved state is made only when someone
// reads it, when the entry is saved, and when the dragon unloads, and it is what a rebuild at the dragon's
// last step would give.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/object_ref.h"
#include "engine/core/value.h"

namespace tessalune::ostervane {

class Dragon;

struct DragonEntry {
    /// Where it was at its last step or activation.
    Vec3 last_pos;
    /// Empty for a wild one.
    std::string owner;
    /// Its name tag; empty if it has none.
    std::string name;
    /// Places where outdated copies without a copy number may still lie in the saved world.
    std::vector<Vec3> removal_queue;
    bool stored_in_item = false;
    /// Of the copies made from the entry's state, the current one. A copy with a lower number is outdated.
    int copy = 0;

    /// Its saved state, the framework's saved creature state as text.
    std::string staticdata() const;
    void set_staticdata(std::string text);

private:
    friend class Registry;

    std::string staticdata_;
    /// The loaded dragon whose state the text follows, if any.
    ObjectRef source_;
};

class Registry {
public:
    /// Null if there is none.
    DragonEntry* find(std::string_view id);
    const DragonEntry* find(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    /// Made afresh if missing.
    DragonEntry& entry(const std::string& id) { return dragons_[id]; }
    void erase(std::string_view id);
    const std::map<std::string, DragonEntry, std::less<>>& dragons() const { return dragons_; }

    /// The entry's state now follows this dragon.
    void follow(DragonEntry& entry, const Dragon& dragon) const;
    /// Keeps the text of the dragon's state in its entry, if the entry follows it.
    void settle(std::string_view id, const Dragon& dragon);

    /// The state of a new copy of the dragon, numbered as the current one: for a summons or a release.
    /// Nothing if there is no such entry.
    std::optional<Value> make_copy(std::string_view id);

    // The loaded creatures that carry each id, the oldest first, as `Objects::all` lists them.

    void note_loaded(const std::string& id, const ObjectRef& dragon);
    void note_unloaded(std::string_view id, const ObjectRef& dragon);
    /// The oldest loaded creature of the id; empty if none.
    ObjectRef loaded(std::string_view id) const;
    /// Whether a loaded creature but this one carries the id.
    bool loaded_elsewhere(std::string_view id, const ObjectRef& dragon) const;

    /// Owner's name to the ids of the dragons bonded to them.
    std::map<std::string, std::vector<std::string>, std::less<>> bonded_dragons;
    /// Takes every occurrence of the id off the owner's list; the others keep their order.
    void unbond(std::string_view owner, std::string_view id);

    // The stored forms. Reading is forgiving: a record that makes no sense is passed over.

    Value dragons_value() const;
    void read_dragons(const Value& stored);
    Value bonded_value() const;
    void read_bonded(const Value& stored);

private:
    std::map<std::string, DragonEntry, std::less<>> dragons_;
    std::map<std::string, std::vector<ObjectRef>, std::less<>> loaded_;
};

}  // namespace tessalune::ostervane
