/*
 * Holds data of one kind at a time in a variant and answers questions about the wrong kind with an
 * empty result. A map is a vector of pairs, searched from the front, in which no key repeats and
 * no value is nothing. `map` and `set` keep these two rules, and `operator==` depends on them.
 */
#include "engine/core/value.h"

#include <unordered_map>

namespace tessalune {
namespace {

template <class Kind, class Data>
std::optional<Kind> read_as(const Data& data) {
    const Kind* held = std::get_if<Kind>(&data);
    return held ? std::optional<Kind>(*held) : std::nullopt;
}

/// Leaves each key at its first place with its last value: in linear time, or for a small map, as most are,
/// by looking back over the keys before it, which costs less than a table.
void merge_repeated_keys(Value::Map& entries) {
    constexpr std::size_t small_map = 16;
    if (entries.size() <= small_map) {
        // The search starts at the front, so a third value for a key also lands at the first
        // place. The emptied entry stays until `map` erases it, so that no elements shift
        // meanwhile.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            for (std::size_t first = 0; first < i; ++first) {
                if (entries[first].first == entries[i].first) {
                    entries[first].second = std::exchange(entries[i].second, Value());
                    break;
                }
            }
        }
        return;
    }
    // Views and pointers into `entries` stay good because nothing is added or removed during the
    // loop.
    std::unordered_map<std::string_view, Value*> first_places;
    first_places.reserve(entries.size());
    for (auto& [key, value] : entries) {
        const auto [place, is_first] = first_places.try_emplace(key, &value);
        if (!is_first) {
            *place->second = std::exchange(value, Value());
        }
    }
}

}  // namespace

Value Value::list(List items) {
    Value value;
    value.data_ = std::move(items);
    return value;
}

Value Value::map(Map entries) {
    merge_repeated_keys(entries);
    // Must follow the merge: in {"a", 1}, {"a", nothing} the last value wins and the key goes.
    // Erased first, the nothing would leave 1 behind.
    std::erase_if(entries, [](const auto& entry) { return entry.second.is_nothing(); });
    Value value;
    value.data_ = std::move(entries);
    return value;
}

// The order of a map's keys does not make it another map.
bool Value::operator==(const Value& other) const {
    if (!is_map() || !other.is_map()) {
        return data_ == other.data_;
    }
    const Map& mine = entries();
    const Map& theirs = other.entries();
    // Different sizes end it at once. Keys in the same order are compared side by side, and others
    // are looked up. An absent key yields nothing, which equals no held value, so one direction is
    // enough.
    return std::equal(
        mine.begin(), mine.end(), theirs.begin(), theirs.end(), [&](const auto& entry, const auto& opposite) {
            return entry.second == (entry.first == opposite.first ? opposite.second : other[entry.first]);
        });
}

std::optional<bool> Value::flag() const {
    return read_as<bool>(data_);
}

std::optional<double> Value::number() const {
    return read_as<double>(data_);
}

std::optional<std::string> Value::text() const {
    return read_as<std::string>(data_);
}

std::optional<Vec3> Value::position() const {
    const auto x = (*this)["x"].number();
    const auto y = (*this)["y"].number();
    const auto z = (*this)["z"].number();
    // On anything but a map the three lookups find no number, and the held position is tried. A
    // map lacking a coordinate gives none.
    return x && y && z ? Vec3{*x, *y, *z} : read_as<Vec3>(data_);
}

const Value::List& Value::items() const {
    // One shared empty list lets a reference be returned for every kind.
    static const List none;
    return is_list() ? std::get<List>(data_) : none;
}

void Value::push(Value item) {
    // A value of another kind is dropped here, not kept as the first item.
    if (!is_list()) {
        data_ = List();
    }
    std::get<List>(data_).push_back(std::move(item));
}

const Value::Map& Value::entries() const {
    static const Map none;
    return is_map() ? std::get<Map>(data_) : none;
}

// The reference points into the map and holds only until the map changes.
const Value& Value::operator[](std::string_view key) const {
    static const Value nothing;
    for (const auto& [name, value] : entries()) {
        if (name == key) {
            return value;
        }
    }
    return nothing;
}

void Value::set(std::string_view key, Value value) {
    // This comes before the look at `value`, so erasing from a number or a text leaves an empty
    // map.
    if (!is_map()) {
        data_ = Map();
    }
    Map& map = std::get<Map>(data_);
    const auto found =
        std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == key; });
    if (found == map.end()) {
        if (!value.is_nothing()) {
            map.emplace_back(std::string(key), std::move(value));
        }
    } else if (value.is_nothing()) {
        map.erase(found);
    } else {
        // Replaced in place, so the key keeps its position in the order.
        found->second = std::move(value);
    }
}

}  // namespace tessalune
