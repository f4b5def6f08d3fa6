// Node names rewritten: a building's own replacement list, the package-wide table that turns discontinued
// and foreign names into ours, and the lookup of a name's definition after that table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/content.h"

namespace tessalune::plandrel {

using NameMap = std::map<std::string, std::string, std::less<>>;

/// A building's materials: ordered pairs of old and new names, and the same as a map in which a later pair
/// for one old name wins.
struct ReplacementTable {
    static ReplacementTable from_list(std::vector<std::pair<std::string, std::string>> list);

    std::vector<std::pair<std::string, std::string>> list;
    NameMap table;
};

/// The registered node of exactly that name: no alias, and no name that the world keeps but nobody defines.
const NodeDef* registered_node(const Content& content, std::string_view name);

/// The renames that apply to every building, and what they lead to.
class GlobalReplacements {
public:
    explicit GlobalReplacements(const Content& content) : content_(content) {}

    /// The name after the table.
    const std::string& apply(const std::string& name) const;
    /// The definition of the node that the name stands for after the table; null for an empty name or one
    /// that no package registers.
    const NodeDef* node_defined(std::string_view name) const;

    NameMap global_replacement_table;

private:
    const Content& content_;
};

/// Groups of names that change together. Each reader's names pass through `after_read_file`.
struct ReplacementGroups {
    /// An old name that a file may hold, to the node that stands in its place.
    NameMap after_read_file;
};

}  // namespace tessalune::plandrel
