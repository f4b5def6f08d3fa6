/*
 * Keeps settings as text and turns a value into a flag, number or position only when a getter
 * asks. Text read in goes line by line through assign to set, so a later line for the same key
 * replaces an earlier one. Flags and numbers with a fallback go through parsed_or, which builds on
 * parsed, which builds on text. Every lookup of a key also reaches note_asked, which records it
 * while a map shared by all Settings is installed.
 */
#include "engine/core/settings.h"

#include <atomic>
#include <mutex>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace tessalune {
namespace {

// Null unless keys are being recorded, so a getter then costs an atomic load and no lock. The
// mutex guards the map behind the pointer.
std::atomic<Settings::AskedKeys*> asked_keys = nullptr;
std::mutex asked_keys_mutex;
/// Settings are read from more than one thread, and reports are rare.
std::mutex reported_mutex;

// A number that is_yes does not accept reads as false: parse_number is tested for having a result,
// not for its value. A word like "maybe" gives nothing, which lets parsed_or report it.
std::optional<bool> to_flag(std::string_view text) {
    const std::string word = to_lower(text);
    if (is_yes(word)) {
        return true;
    }
    if (word == "false" || word == "no" || word == "n" || parse_number(word)) {
        return false;
    }
    return std::nullopt;
}

}  // namespace

// Because of the lock, no getter is still writing to the old map once this returns, so the caller
// may then destroy it.
void Settings::record_asked(AskedKeys* asked) {
    const std::scoped_lock lock(asked_keys_mutex);
    asked_keys = asked;
}

void Settings::note_asked(std::string_view key, const std::optional<std::string>& fallback) const {
    if (asked_keys.load(std::memory_order_relaxed) == nullptr) {
        return;
    }
    const std::scoped_lock lock(asked_keys_mutex);
    // Loaded again under the lock, since recording may have stopped after the first check.
    if (AskedKeys* asked = asked_keys.load()) {
        // This creates the entry even without a fallback, so the key is still recorded, with an
        // empty set.
        Keys& fallbacks = (*asked)[this][std::string(key)];
        if (fallback) {
            fallbacks.insert(*fallback);
        }
    }
}

template <class Value>
void Settings::note_fallback(std::string_view key, const Value& fallback) const {
    // Checked here too, to spare formatting the fallback when nothing is recorded.
    if (asked_keys.load(std::memory_order_relaxed) != nullptr) {
        note_asked(key, fmt::format("{}", fallback));
    }
}

// Lines take effect one by one, so those before a faulty line stay set when this throws.
void Settings::read(std::string_view text) {
    int line_number = 0;
    for (const std::string& raw_line : split(text, '\n')) {
        ++line_number;
        const std::string_view line = trim(raw_line);
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        try {
            assign(line);
        } catch (const BadData& fault) {
            throw BadData("line {}: {}", line_number, fault.what());
        }
    }
}

void Settings::assign(std::string_view assignment) {
    // The first "=" divides, so "motd = a = b" sets motd to "a = b".
    const std::size_t sign = assignment.find('=');
    const std::string_view key = trim(assignment.substr(0, sign));
    if (sign == std::string_view::npos || key.empty()) {
        throw BadData("\"{}\" is not of the form KEY=VALUE", assignment);
    }
    set(key, trim(assignment.substr(sign + 1)));
}

void Settings::set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool Settings::has(std::string_view key) const {
    note_asked(key);
    return values_.contains(key);
}

std::optional<std::string> Settings::text(std::string_view key) const {
    note_asked(key);
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

std::string Settings::text(std::string_view key, std::string_view fallback) const {
    // A key set to an empty value gives that empty text, not the fallback, unlike in parsed_or.
    note_fallback(key, fallback);
    return text(key).value_or(std::string(fallback));
}

template <class Parse>
auto Settings::parsed(std::string_view key, Parse parse) const -> decltype(parse(std::string_view())) {
    const std::optional<std::string> value = text(key);
    if (!value || trim(*value).empty()) {
        return std::nullopt;
    }
    return parse(*value);
}

template <class Value, class Parse>
Value Settings::parsed_or(std::string_view key, Parse parse, std::string_view kind, Value fallback) const {
    note_fallback(key, fallback);
    if (const auto value = parsed(key, parse)) {
        return *value;
    }
    // Tells an unreadable value from an absent or blank one, which takes the fallback silently.
    const auto found = values_.find(key);
    if (log_ && found != values_.end() && !trim(found->second).empty()) {
        const std::scoped_lock lock(reported_mutex);
        // True only for the key's first report, whichever getter asks. Without a log nothing is
        // marked, so a log given later still hears of it.
        if (reported_.emplace(key).second) {
            log_->warning("The setting {} = \"{}\" is {}, so its default {} holds.", key, found->second, kind,
                          fallback);
        }
    }
    return fallback;
}

std::optional<bool> Settings::flag(std::string_view key) const {
    return parsed(key, to_flag);
}

bool Settings::flag(std::string_view key, bool fallback) const {
    return parsed_or(key, to_flag, "neither true nor false", fallback);
}

std::optional<double> Settings::number(std::string_view key) const {
    return parsed(key, parse_number);
}

double Settings::number(std::string_view key, double fallback) const {
    return parsed_or(key, parse_number, "not a number", fallback);
}

int Settings::integer(std::string_view key, int fallback) const {
    // A double holds every int exactly, so the fallback survives the detour through number.
    return round_to_int(number(key, fallback));
}

std::optional<Vec3> Settings::position(std::string_view key) const {
    return parsed(key, parse_pos);
}

}  // namespace tessalune
