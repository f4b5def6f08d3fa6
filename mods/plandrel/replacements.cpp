/*
 * Turns material names into node and item definitions and keeps the pairs by which buildings
 * rename them. A list holds pairs in order, and its table form answers lookups with the last pair
 * for a name. Global renames apply a single step, never a chain, before a definition is sought.
 */
#include "mods/plandrel/replacements.h"

namespace tessalune::plandrel {

// The list keeps duplicates and order; in the table a later pair overwrites an earlier one, so a
// to b, then a to c, gives c.
ReplacementTable ReplacementTable::from_list(std::vector<std::pair<std::string, std::string>> list) {
    ReplacementTable replacements{.list = std::move(list)};
    for (const auto& [old_name, new_name] : replacements.list) {
        replacements.table[old_name] = new_name;
    }
    return replacements;
}

// Aliases are refused, so only a node's own name passes; callers that accept aliases must resolve
// them first.
const NodeDef* registered_node(const Content& content, std::string_view name) {
    if (name.empty() || content.aliases().contains(name)) {
        return nullptr;
    }
    const NodeDef* node = content.find_node(name);
    return node && node->known ? node : nullptr;
}

const ItemDef* registered_item(const Content& content, std::string_view name) {
    if (name.empty() || content.aliases().contains(name)) {
        return nullptr;
    }
    const ItemDef* item = content.find_item(name);
    // An item that places a node must also pass the stricter node test.
    if (item && item->type == ItemType::node) {
        return registered_node(content, name);
    }
    return item;
}

void set_replacement(ReplacementList& list, std::string_view old_name, std::string_view new_name) {
    bool found = false;
    for (auto& [old, replacement] : list) {
        // No stop at the first match: all duplicates must agree, since the last decides.
        if (old == old_name) {
            replacement = new_name;
            found = true;
        }
    }
    if (!found) {
        list.emplace_back(old_name, new_name);
    }
}

std::optional<std::string> GlobalReplacements::replace_global(std::optional<std::string_view> name) const {
    if (!name) {
        return std::nullopt;
    }
    const auto found = global_replacement_table.find(*name);
    return found == global_replacement_table.end() ? std::string(*name) : found->second;
}

void ReplacementGroups::set_node_is_ground(const Content& content, const std::vector<std::string>& names,
                                           bool value) {
    for (const std::string& name : names) {
        // Resolved first, because `registered_node` refuses aliases.
        const NodeDef* node = registered_node(content, content.resolve(name));
        if (node && node->id != ignore_id) {
            node_is_ground[node->id] = value;
        }
    }
}

const MaterialGroup* ReplacementGroups::material_group(std::string_view name) const {
    if (name == "wood") {
        return &wood;
    }
    if (name == "roof") {
        return &roof;
    }
    if (name == "farming") {
        return &farming;
    }
    return nullptr;
}

// Returns a reference to the argument itself when there is no rename, so the name must outlive the
// result.
const std::string& GlobalReplacements::apply(const std::string& name) const {
    const auto found = global_replacement_table.find(name);
    return found == global_replacement_table.end() ? name : found->second;
}

const NodeDef* GlobalReplacements::node_defined(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    const auto found = global_replacement_table.find(name);
    return registered_node(content_, found == global_replacement_table.end() ? name : found->second);
}

}  // namespace tessalune::plandrel
