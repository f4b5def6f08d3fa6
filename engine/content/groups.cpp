/*
 * Keeps ratings in one flat vector, sorted by name and with each name at most once. Additions all
 * go through `set`, which finds the place by binary search, while lookups simply scan. Because the
 * order does not depend on how entries were added, the defaulted comparison of two vectors is a
 * comparison of their contents.
 */
#include "engine/content/groups.h"

#include <algorithm>

namespace tessalune {
namespace {

template <class Entries>
auto find_group(Entries& entries, std::string_view name) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto& entry) { return entry.first == name; });
}

}  // namespace

Groups::Groups(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    // Going through `set` sorts the entries, and the last rating given for a repeated name wins.
    for (const auto& [name, rating] : entries) {
        set(name, rating);
    }
}

int Groups::operator[](std::string_view name) const {
    const auto found = find_group(entries_, name);
    return found == entries_.end() ? 0 : found->second;
}

bool Groups::lists(std::string_view name) const {
    return find_group(entries_, name) != entries_.end();
}

void Groups::set(std::string_view name, int rating) {
    // Finds the first name not below the new one: "b" goes in before "c" in a, c.
    const auto place = std::partition_point(entries_.begin(), entries_.end(),
                                            [&](const Entry& entry) { return entry.first < name; });
    if (place != entries_.end() && place->first == name) {
        place->second = rating;
    } else {
        entries_.emplace(place, std::string(name), rating);
    }
}

void Groups::erase(std::string_view name) {
    if (const auto found = find_group(entries_, name); found != entries_.end()) {
        entries_.erase(found);
    }
}

Groups Groups::with(const Groups& more) const {
    Groups all = *this;
    for (const auto& [name, rating] : more) {
        all.set(name, rating);
    }
    return all;
}

}  // namespace tessalune
