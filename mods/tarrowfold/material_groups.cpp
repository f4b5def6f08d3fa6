/*
 * Groups five woods and seven roofs into families of matching nodes, and swaps one family for
 * another in a village's replacement list. The constructor records the family of every listed kind
 * but offers for drawing only those whose key node is registered; replace_material then walks two
 * families side by side and edits the list. Renames live in a table that the caller owns:
 * add_global_replacement writes it, and apply_global_replacements turns it into pairs.
 * get_content_id_replaced finds the id to place for a name, taking the list first and the renames
 * after it.
 */
#include "mods/tarrowfold/material_groups.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/core.h>

namespace tessalune::tarrowfold {
namespace {

/// A wood of the world base: its kind as the stairs and fences name it, and its planks, trunk, leaves and
/// sapling.
struct Wood {
    std::string_view kind, planks, trunk, leaves, sapling;
};
constexpr Wood woods[] = {
    {"wood", "default:wood", "default:tree", "default:leaves", "default:sapling"},
    {"junglewood", "default:junglewood", "default:jungletree", "default:jungleleaves",
     "default:junglesapling"},
    {"pine_wood", "default:pine_wood", "default:pine_tree", "default:pine_needles", "default:pine_sapling"},
    {"acacia_wood", "default:acacia_wood", "default:acacia_tree", "default:acacia_leaves",
     "default:acacia_sapling"},
    {"aspen_wood", "default:aspen_wood", "default:aspen_tree", "default:aspen_leaves",
     "default:aspen_sapling"},
};

constexpr std::string_view roofs[] = {"straw", "reet", "wood", "slate", "red", "brown", "black"};

// The place in this list is what links two woods: place 4 holds stairs:stair_wood for one and
// stairs:stair_pine_wood for another. A new node has to go in at the same place for every wood.
std::vector<std::string> wood_family(const Wood& wood) {
    const std::string kind(wood.kind);
    return {
        std::string(wood.planks),     std::string(wood.trunk),          std::string(wood.leaves),
        std::string(wood.sapling),    "stairs:stair_" + kind,           "stairs:slab_" + kind,
        "stairs:stair_inner_" + kind, "stairs:stair_outer_" + kind,     "default:fence_" + kind,
        "default:fence_rail_" + kind, "doors:gate_" + kind + "_closed", "doors:gate_" + kind + "_open",
    };
}

// The connector has to stay at place 1, since the constructor takes that entry as the roof's key
// and tests it for being registered.
std::vector<std::string> roof_family(std::string_view roof) {
    return {fmt::format("cottages:roof_{}", roof), fmt::format("cottages:roof_connector_{}", roof),
            fmt::format("cottages:roof_flat_{}", roof)};
}

}  // namespace

bool is_registered_node(const Content& content, std::string_view name) {
    // An alias is refused even when it leads to a node, so a caller that accepts aliases resolves
    // the name first.
    if (content.aliases().contains(name)) {
        return false;
    }
    const NodeDef* node = content.find_node(name);
    return node && node->known;
}

ContentId get_content_id_replaced(const Content& content, const MaterialGroups& groups, std::string_view name,
                                  const ReplacementList& replacements) {
    std::string result(name);
    // Searched from the back, so that a later step can overrule an earlier one just by appending a
    // pair.
    const auto pair = std::ranges::find_if(replacements.rbegin(), replacements.rend(),
                                           [&](const auto& entry) { return entry.first == name; });
    if (pair != replacements.rend()) {
        result = pair->second;
    }
    result = content.resolve(result);
    // A replacement that is no node gives way to the original name, not to an earlier pair for it.
    if (!is_registered_node(content, result) && is_registered_node(content, content.resolve(name))) {
        result = content.resolve(name);
    }
    // Looked up once, by the resolved name; a rename whose new name is renamed in turn is not
    // followed further here.
    const auto& renames = groups.global_replacement_table();
    if (const auto renamed = renames.find(result); renamed != renames.end()) {
        result = renamed->second;
    }
    if (is_registered_node(content, content.resolve(result))) {
        return content.find_node(result)->id;
    }
    // The content must have a node named air, as the pointer is used without a test.
    return content.find_node("air")->id;
}

BaseMaterialGroups::BaseMaterialGroups(
    const Content& content, std::map<std::string, std::string, std::less<>>& global_replacement_table)
    : content_(content), global_(global_replacement_table) {
    Group& wood = groups_["wood"];
    wood.placeholder = "default:wood";
    for (const Wood& kind : woods) {
        if (is_registered_node(content, kind.planks)) {
            wood.found.emplace_back(kind.planks);
        }
        // Kept even for a wood whose planks are missing, so that it can still be found as the old
        // material.
        wood.families.emplace(kind.planks, wood_family(kind));
    }
    Group& roof = groups_["roof"];
    roof.placeholder = "cottages:roof_connector_straw";
    for (const std::string_view kind : roofs) {
        std::vector<std::string> family = roof_family(kind);
        if (is_registered_node(content, family[1])) {
            roof.found.push_back(family[1]);
        }
        // The pair copies its key from the vector before it takes the vector over.
        roof.families.emplace(family[1], std::move(family));
    }
}

const BaseMaterialGroups::Group* BaseMaterialGroups::group(std::string_view name) const {
    const auto found = groups_.find(name);
    return found == groups_.end() ? nullptr : &found->second;
}

const std::vector<std::string>& BaseMaterialGroups::found(std::string_view name) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<std::string> none;
    const Group* found = group(name);
    return found ? found->found : none;
}

std::string BaseMaterialGroups::replace_material(ReplacementList& list, std::string_view group_name,
                                                 std::optional<std::string_view> old_material,
                                                 std::string_view new_material) const {
    const Group* materials = group(group_name);
    if (!materials) {
        return std::string(old_material.value_or(""));
    }
    std::string old_name(old_material.value_or(materials->placeholder));
    if (new_material.empty() || new_material == old_name) {
        return old_name;
    }
    const auto old_family = materials->families.find(old_name);
    const auto new_family = materials->families.find(new_material);
    // A material that is not one of the group's changes nothing.
    if (old_family == materials->families.end() || new_family == materials->families.end() ||
        std::ranges::find(materials->found, new_material) == materials->found.end()) {
        return old_name;
    }
    // Both families are indexed by the old one's length, so all families of a group must be
    // equally long. From straw to slate the three places are the roof, its connector and its flat
    // form. Where the counterpart is not registered, the old node keeps whatever pair it had.
    for (std::size_t place = 0; place < old_family->second.size(); ++place) {
        const std::string& old_node = old_family->second[place];
        const std::string& new_node = new_family->second[place];
        if (!is_registered_node(content_, new_node)) {
            continue;
        }
        bool is_rewritten = false;
        // The search goes on after a match: were a second pair for the same node left as it was,
        // lookups that take the first pair and lookups that take the last would disagree.
        for (auto& [from, to] : list) {
            if (from == old_node) {
                to = new_node;
                is_rewritten = true;
            }
        }
        if (!is_rewritten) {
            list.emplace_back(old_node, new_node);
        }
    }
    return std::string(new_material);
}

void BaseMaterialGroups::add_global_replacement(std::string old_name, std::string new_name) {
    global_[std::move(old_name)] = std::move(new_name);
}

ReplacementList BaseMaterialGroups::apply_global_replacements(ReplacementList list) const {
    // The first pair of each old name, by name. With room made first the names stay where they are.
    list.reserve(list.size() + global_.size());
    // The keys are views into the list's own strings, which a reallocation would leave dangling.
    // At most one pair is appended for each rename, and the room reserved above covers that.
    std::unordered_map<std::string_view, std::size_t> first_of;
    for (std::size_t index = 0; index < list.size(); ++index) {
        first_of.try_emplace(list[index].first, index);
    }
    for (const auto& [old_name, new_name] : global_) {
        if (first_of.contains(old_name)) {
            continue;
        }
        // If default:river_water_source is renamed to default:water_source and the list already
        // turns default:water_source into another node, the new pair leads straight to that node.
        const auto onward = first_of.find(new_name);
        list.emplace_back(old_name, onward == first_of.end() ? new_name : list[onward->second].second);
        // Entered as well, so that a rename later in name order can lead on through this one.
        first_of.emplace(list.back().first, list.size() - 1);
    }
    return list;
}

}  // namespace tessalune::tarrowfold
