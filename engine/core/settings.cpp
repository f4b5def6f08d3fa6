#include "engine/core/settings.h"

#include <atomic>
#include <mutex>

#include "engine/core/error.h"
#include "engine/core/text.h"

namespace tessalune {
namespace {

std::atomic<Settings::AskedKeys*> asked_keys = nullptr;
std::mutex asked_keys_mutex;

}  // namespace

void Settings::record_asked(AskedKeys* asked) {
    const std::scoped_lock lock(asked_keys_mutex);
    asked_keys = asked;
}

void Settings::note_asked(std::string_view key) const {
    if (asked_keys.load(std::memory_order_relaxed) == nullptr) {
        return;
    }
    const std::scoped_lock lock(asked_keys_mutex);
    if (AskedKeys* asked = asked_keys.load()) {
        (*asked)[this].emplace(key);
    }
}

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
    return text(key).value_or(std::string(fallback));
}

std::optional<bool> Settings::flag(std::string_view key) const {
    const std::string word = to_lower(text(key, ""));
    if (is_yes(word)) {
        return true;
    }
    if (word == "false" || word == "no" || word == "n" || parse_number(word)) {
        return false;
    }
    return std::nullopt;
}

std::optional<double> Settings::number(std::string_view key) const {
    return parse_number(text(key, ""));
}

std::optional<Vec3> Settings::position(std::string_view key) const {
    return parse_pos(text(key, ""));
}

}  // namespace tessalune
