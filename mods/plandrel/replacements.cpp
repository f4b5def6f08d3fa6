#include "mods/plandrel/replacements.h"

namespace tessalune::plandrel {

ReplacementTable ReplacementTable::from_list(std::vector<std::pair<std::string, std::string>> list) {
    ReplacementTable replacements{.list = std::move(list)};
    for (const auto& [old_name, new_name] : replacements.list) {
        replacements.table[old_name] = new_name;
    }
    return replacements;
}

const NodeDef* registered_node(const Content& content, std::string_view name) {
    if (name.empty() || content.aliases().contains(name)) {
        return nullptr;
    }
    const NodeDef* node = content.find_node(name);
    return node && node->known ? node : nullptr;
}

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
