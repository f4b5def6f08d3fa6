/*
 * Stores every value as text: the typed getters parse what get_string returns, and the typed
 * setters format and go through set_string. There and in set_entries, empty texts are kept out of
 * the map and the revision is raised.
 */
#include "engine/core/metadata.h"

#include <limits>

#include "engine/core/text.h"

namespace tessalune {

std::string Metadata::get_string(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? std::string() : found->second;
}

int Metadata::get_int(std::string_view key) const {
    using Limits = std::numeric_limits<int>;
    // Clamped first, because casting a double that no int can hold is undefined: 3e9 reads as
    // 2147483647.
    return static_cast<int>(std::clamp<double>(get_number(key), Limits::min(), Limits::max()));
}

double Metadata::get_number(std::string_view key) const {
    return parse_number(get_string(key)).value_or(0);
}

Value Metadata::get_value(std::string_view key) const {
    std::optional<Value> value = deserialize(get_string(key));
    return value ? std::move(*value) : Value();
}

void Metadata::set_string(std::string_view key, std::string_view text) {
    const auto found = entries_.find(key);
    // Nothing would change, so the revision stays. Past this point an empty text means that the
    // key exists, which makes the erase below valid.
    if (found == entries_.end() ? text.empty() : found->second == text) {
        return;
    }
    if (text.empty()) {
        entries_.erase(found);
    } else {
        entries_.insert_or_assign(std::string(key), std::string(text));
    }
    ++revision_;
}

void Metadata::set_int(std::string_view key, std::int64_t number) {
    set_string(key, std::to_string(number));
}

void Metadata::set_number(std::string_view key, double number) {
    set_string(key, fmt::format("{}", number));
}

void Metadata::set_value(std::string_view key, const Value& value) {
    set_string(key, serialize(value));
}

void Metadata::set_entries(Entries entries) {
    std::erase_if(entries, [](const auto& entry) { return entry.second.empty(); });
    entries_ = std::move(entries);
    // Raised even if the new entries equal the old ones.
    ++revision_;
}

}  // namespace tessalune
