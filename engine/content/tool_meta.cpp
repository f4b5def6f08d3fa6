/*
 * Turns tool capabilities into text and back, and keeps that text in a stack's metadata. Writing
 * builds a tree of Values and serializes it. Reading runs the other way, but checks each number
 * against a limit as it goes and gives up on the whole text at the first one that fails, so a
 * caller gets complete capabilities or nothing.
 */
#include "engine/content/tool_meta.h"

#include <cmath>

#include "engine/core/value.h"

namespace tessalune {
namespace {

constexpr std::size_t longest_text = 8192;
constexpr std::size_t most_groups = 32;
constexpr std::size_t most_ratings = 8;
constexpr double most_seconds = 1e6;
constexpr double most_damage = 1e6;
// The limit, 16,777,216, fits an int, which the cast in whole() relies on.
constexpr int most_count = 1 << 24;

// Gives the number if it lies from 0 to `most`, both ends included. NaN needs the test for
// finiteness, because it would pass both comparisons.
std::optional<double> bounded(const Value& value, double most) {
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number) || *number < 0 || *number > most) {
        return std::nullopt;
    }
    return number;
}

// Accepts 20.0 but not 20.5. The range is checked first, so the cast cannot overflow.
std::optional<int> whole(const Value& value) {
    const std::optional<double> number = bounded(value, most_count);
    if (!number || *number != std::floor(*number)) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// Reads one entry of `groupcaps`. One bad time or rating refuses the entry, and with it the whole
// text in parse_tool_capabilities.
std::optional<DigCapability> parse_dig(const Value& value) {
    const Value& times = value["times"];
    const std::optional<int> uses = whole(value["uses"]);
    const std::optional<int> max_level = whole(value["max_level"]);
    if (!times.is_map() || times.entries().size() > most_ratings || !uses || !max_level) {
        return std::nullopt;
    }
    DigCapability dig{.uses = *uses, .max_level = *max_level};
    for (const auto& [rating, seconds] : times.entries()) {
        const std::optional<double> time = bounded(seconds, most_seconds);
        // Three digits at most keep the rating within 999, so the sum below cannot overflow.
        if (!time || rating.empty() || rating.size() > 3 ||
            !std::isdigit(static_cast<unsigned char>(rating[0]))) {
            return std::nullopt;
        }
        int number = 0;
        for (const char digit : rating) {
            if (!std::isdigit(static_cast<unsigned char>(digit))) {
                return std::nullopt;
            }
            // Builds the rating digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. Since "3" and
            // "03" both give 3, the later of two such entries replaces the earlier.
            number = number * 10 + (digit - '0');
        }
        dig.times[number] = *time;
    }
    return dig;
}

}  // namespace

// Uses the key names that parse_tool_capabilities looks up, so a key renamed here must be renamed
// there too.
std::string tool_capabilities_text(const ToolCapabilities& tool) {
    Value groups = Value::map();
    for (const auto& [name, dig] : tool.dig_groups) {
        Value times = Value::map();
        for (const auto& [rating, seconds] : dig.times) {
            // Ratings are ints in the tool but text keys in the map; parse_dig turns them back.
            times.set(std::to_string(rating), seconds);
        }
        groups.set(
            name,
            Value::map({{"times", std::move(times)}, {"uses", dig.uses}, {"max_level", dig.max_level}}));
    }
    Value damage = Value::map();
    for (const auto& [name, amount] : tool.damage_groups) {
        damage.set(name, amount);
    }
    Value text = Value::map({
        {"full_punch_interval", tool.full_punch_interval},
        {"max_drop_level", tool.max_drop_level},
        {"groupcaps", std::move(groups)},
        {"damage_groups", std::move(damage)},
        {"looting_level", tool.looting_level},
    });
    // Written only if set, so that an absent count is still absent after reading and punch_uses
    // goes on deriving it from the first dig group. A count of 0 is written, because it means no
    // wear.
    if (tool.punch_attack_uses) {
        text.set("punch_attack_uses", *tool.punch_attack_uses);
    }
    return serialize(text);
}

std::optional<ToolCapabilities> parse_tool_capabilities(std::string_view text) {
    // The length is checked before deserialize, so an overlong text costs no parsing.
    if (text.empty() || text.size() > longest_text) {
        return std::nullopt;
    }
    const std::optional<Value> value = deserialize(text);
    if (!value || !value->is_map()) {
        return std::nullopt;
    }
    const std::optional<double> interval = bounded((*value)["full_punch_interval"], most_seconds);
    const std::optional<int> drop_level = whole((*value)["max_drop_level"]);
    const std::optional<int> looting = whole((*value)["looting_level"]);
    const Value& groups = (*value)["groupcaps"];
    const Value& damage = (*value)["damage_groups"];
    // The sizes are checked before the loops below copy any group.
    if (!interval || !drop_level || !looting || !groups.is_map() || !damage.is_map() ||
        groups.entries().size() > most_groups || damage.entries().size() > most_groups) {
        return std::nullopt;
    }
    ToolCapabilities tool{
        .full_punch_interval = *interval, .max_drop_level = *drop_level, .looting_level = *looting};
    for (const auto& [name, dig] : groups.entries()) {
        std::optional<DigCapability> capability = parse_dig(dig);
        if (!capability) {
            return std::nullopt;
        }
        tool.dig_groups[name] = std::move(*capability);
    }
    for (const auto& [name, amount] : damage.entries()) {
        const std::optional<double> hit = bounded(amount, most_damage);
        if (!hit) {
            return std::nullopt;
        }
        tool.damage_groups[name] = *hit;
    }
    // A missing count leaves the field unset, while one that is present but not a valid whole
    // number refuses the text.
    if (const Value& uses = (*value)["punch_attack_uses"]; !uses.is_nothing()) {
        const std::optional<int> count = whole(uses);
        if (!count) {
            return std::nullopt;
        }
        tool.punch_attack_uses = *count;
    }
    return tool;
}

std::optional<ToolCapabilities> stack_tool_capabilities(const ItemStack& stack) {
    if (stack.empty() || !stack.meta.has(tool_capabilities_key)) {
        return std::nullopt;
    }
    return parse_tool_capabilities(stack.meta.get_string(tool_capabilities_key));
}

// Replaces the whole text under the key. The limits above are applied on reading, not here, so a
// tool must keep within them to be read back.
void set_stack_tool_capabilities(ItemStack& stack, const ToolCapabilities& tool) {
    stack.meta.set_string(tool_capabilities_key, tool_capabilities_text(tool));
}

}  // namespace tessalune
