// Node names rewritten: a building's own replacement list, the package-wide table that turns discontinued
// and foreign names into ours, and the lookup of a name's definition after that table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/content.h"
#include "mods/plandrel/material_groups.h"

namespace tessalune::plandrel {

using NameMap = std::map<std::string, std::string, std::less<>>;

/// Every pair of the list whose old name is `old_name` gets `new_name`; without one, the pair is appended.
void set_replacement(ReplacementList& list, std::string_view old_name, std::string_view new_name);

/// A building's materials: ordered pairs of old and new names, and the same as a map in which a later pair
/// for one old name wins.
struct ReplacementTable {
    static ReplacementTable from_list(std::vector<std::pair<std::string, std::string>> list);

    std::vector<std::pair<std::string, std::string>> list;
    NameMap table;
};

/// The registered node of exactly that name: no alias, and no name that the world keeps but nobody defines.
const NodeDef* registered_node(const Content& content, std::string_view name);
/// The same for any item, nodes included.
const ItemDef* registered_item(const Content& content, std::string_view name);

/// The renames that apply to every building, and what they lead to.
class GlobalReplacements {
public:
    explicit GlobalReplacements(const Content& content) : content_(content) {}

    /// The name after the table, one step: what it yields is not looked up again.
    const std::string& apply(const std::string& name) const;
    /// The same, offered to other packages: nothing for no name.
    std::optional<std::string> replace_global(std::optional<std::string_view> name) const;
    /// The definition of the node that the name stands for after the table; null for an empty name or one
    /// that no package registers.
    const NodeDef* node_defined(std::string_view name) const;

    NameMap global_replacement_table;

private:
    const Content& content_;
};

/// Groups of names that change together. Each reader's names pass through `after_read_file`.
struct ReplacementGroups {
    /// An alias that schematic files may hold; the readers put the name that the groups expect.
    void replacements_revert_alias(std::string_view orig_node_name, std::string_view alias_name) {
        after_read_file.insert_or_assign(std::string(alias_name), std::string(orig_node_name));
    }
    /// Enters `value` for each registered node of `names` (an alias as its target), never for "ignore".
    void set_node_is_ground(const Content& content, const std::vector<std::string>& names, bool value);
    /// The material group of that name: "wood", "roof" or "farming"; null for any other.
    const MaterialGroup* material_group(std::string_view name) const;

    /// An old name that a file may hold, to the node that stands in its place.
    NameMap after_read_file;
    /// Whether a node counts as village ground, by content id; an absent entry is not classified yet.
    std::map<ContentId, bool> node_is_ground;
    MaterialGroup wood{MaterialGroup::Kind::wood};
    MaterialGroup farming{MaterialGroup::Kind::farming};
    MaterialGroup roof{MaterialGroup::Kind::roof};
};

}  // namespace tessalune::plandrel
