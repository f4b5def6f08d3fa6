/*
 * Turns a sign's positions, menu path and replacement list into serialized text in its node
 * metadata and back. Writers store what they are given; readers check it again on the way in. A
 * position fails as a whole, while the two lists drop unusable entries and keep the rest.
 */
#include "mods/plandrel/sign_meta.h"

#include <cmath>

namespace tessalune::plandrel::sign_meta {
namespace {

/// More than any building holds names, and more than any menu is deep.
constexpr std::size_t max_entries = 65535;
constexpr std::size_t max_text_bytes = 1024;

}  // namespace

std::optional<Pos> pos(const NodeMeta& meta, std::string_view key) {
    const auto stored = deserialize(meta.get_string(key));
    const auto position = stored ? stored->position() : std::nullopt;
    if (!position) {
        return std::nullopt;
    }
    // Checked before rounding, so that the result fits a node position. NaN needs the isfinite
    // test, as it compares false with the limit.
    for (const double coordinate : {position->x, position->y, position->z}) {
        if (!std::isfinite(coordinate) || std::abs(coordinate) > world_limit) {
            return std::nullopt;
        }
    }
    return position->rounded();
}

void set_pos(NodeMeta& meta, std::string_view key, Pos pos) {
    meta.set_string(key, serialize(Value(pos)));
}

std::vector<std::string> path(const NodeMeta& meta) {
    std::vector<std::string> texts;
    const auto stored = deserialize(meta.get_string("current_path"));
    if (!stored) {
        return texts;
    }
    for (const Value& item : stored->items()) {
        // An unusable text is skipped rather than ending the path, so later ones move up. Beyond
        // 64 texts the rest is ignored.
        if (const auto text = item.text(); text && text->size() <= max_text_bytes && texts.size() < 64) {
            texts.push_back(*text);
        }
    }
    return texts;
}

void set_path(NodeMeta& meta, const std::vector<std::string>& path) {
    Value::List items(path.begin(), path.end());
    meta.set_string("current_path", serialize(Value::list(std::move(items))));
}

std::optional<ReplacementList> replacements_from_text(std::string_view text) {
    const auto stored = deserialize(text);
    if (!stored || !stored->is_list()) {
        return std::nullopt;
    }
    ReplacementList list;
    for (const Value& pair : stored->items()) {
        const auto& two = pair.items();
        // Too long a list is cut off here, not refused.
        if (list.size() == max_entries) {
            break;
        }
        if (two.size() == 2 && two[0].text() && two[1].text()) {
            list.emplace_back(*two[0].text(), *two[1].text());
        }
    }
    return list;
}

std::string replacements_text(const ReplacementList& list) {
    Value::List pairs;
    for (const auto& [from, to] : list) {
        pairs.push_back(Value::list({from, to}));
    }
    return serialize(Value::list(std::move(pairs)));
}

std::optional<ReplacementList> replacements(const NodeMeta& meta) {
    const std::string text = meta.get_string("replacements");
    // No stored text gives nothing, whereas a stored empty list gives an empty list; callers can
    // tell the two apart.
    return text.empty() ? std::nullopt : replacements_from_text(text);
}

void set_replacements(NodeMeta& meta, const ReplacementList& list) {
    meta.set_string("replacements", replacements_text(list));
}

}  // namespace tessalune::plandrel::sign_meta
