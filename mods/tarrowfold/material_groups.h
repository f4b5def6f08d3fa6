// What a village's materials are drawn from: the kinds of wood and of roof that stand in for the plain wood
// and the straw roof of the buildings, with the nodes that change along with each, and the renames that
// every building gets. The schematic package keeps the full groups; `BaseMaterialGroups` is the least that
// the village generator needs of them, made from the woods of the world base and the cottages' roofs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "mods/village_records/village.h"

namespace tessalune::tarrowfold {

using village_records::ReplacementList;

class MaterialGroups {
public:
    virtual ~MaterialGroups() = default;

    /// The materials of a group ("wood", "roof", "farming") that are there, in a fixed order; empty for a
    /// group that does not exist.
    virtual const std::vector<std::string>& found(std::string_view group) const = 0;
    /// Turns every node of the old material's family into the new material's counterpart, where that is
    /// a node: a pair for the old node is rewritten, or one appended. Gives the material used, which is the
    /// old one when nothing could change. Without an old material, the group's placeholder counts.
    virtual std::string replace_material(ReplacementList& list, std::string_view group,
                                         std::optional<std::string_view> old_material,
                                         std::string_view new_material) const = 0;
    /// Renames for every building, set at load.
    virtual void add_global_replacement(std::string old_name, std::string new_name) = 0;
    /// Appends a pair for every rename whose old node has none yet, leading on through the list's own pair
    /// for the new node where it has one.
    virtual ReplacementList apply_global_replacements(ReplacementList list) const = 0;
    virtual const std::map<std::string, std::string, std::less<>>& global_replacement_table() const = 0;
};

/// The woods of the world base and the roofs of the cottages, as far as they are registered.
class BaseMaterialGroups : public MaterialGroups {
public:
    /// Renames go into `global_replacement_table`, which placement reads as well.
    BaseMaterialGroups(const Content& content,
                       std::map<std::string, std::string, std::less<>>& global_replacement_table);

    const std::vector<std::string>& found(std::string_view group) const override;
    std::string replace_material(ReplacementList& list, std::string_view group,
                                 std::optional<std::string_view> old_material,
                                 std::string_view new_material) const override;
    void add_global_replacement(std::string old_name, std::string new_name) override;
    ReplacementList apply_global_replacements(ReplacementList list) const override;
    const std::map<std::string, std::string, std::less<>>& global_replacement_table() const override {
        return global_;
    }

private:
    struct Group {
        /// What a missing old material stands for.
        std::string placeholder;
        std::vector<std::string> found;
        /// By material: its family, each place the counterpart of the same place in another's.
        std::map<std::string, std::vector<std::string>, std::less<>> families;
    };

    const Group* group(std::string_view name) const;

    const Content& content_;
    std::map<std::string, Group, std::less<>> groups_;
    std::map<std::string, std::string, std::less<>>& global_;
};

/// The node that placement puts for `name` with a village's materials: the list's last pair for it, where
/// that is a node, then the renames; air for what is still no node.
ContentId get_content_id_replaced(const Content& content, const MaterialGroups& groups, std::string_view name,
                                  const ReplacementList& replacements);

/// Whether a node of exactly that name is registered: no alias, and no name that only the world remembers.
bool is_registered_node(const Content& content, std::string_view name);

}  // namespace tessalune::tarrowfold
