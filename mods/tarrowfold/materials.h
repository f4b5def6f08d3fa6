// A village's materials: the list of node names that its buildings are placed with, each old name as the
// schematics hold it and the new one to place instead. Every village type draws its walls, floors, roofs,
// stairs and woods from its own candidates with the village's seeded source, in a fixed order of draws, so a
// village gets the same list wherever its first chunk is. The list is made once and kept with the village.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "mods/tarrowfold/configuration.h"
#include "mods/tarrowfold/material_groups.h"
#include "mods/tarrowfold/village_type.h"

namespace tessalune::tarrowfold {

/// The list and, for lookups, the same as a map in which a later pair for one old name wins.
using ReplacementMap = std::map<std::string, std::string, std::less<>>;

/// What the materials ask of the game around them.
struct MaterialWorld {
    std::function<bool(std::string_view node)> is_registered;
    std::function<bool(std::string_view package)> is_installed;
    /// The world is one of the outside game whose own woods and stones stand in for ours.
    bool is_realtest = false;
    /// The outside tree package's kinds of tree, where it is installed: the first element of each names one.
    std::optional<std::vector<std::vector<std::string>>> moretrees_treelist;
};

class Materials {
public:
    using Names = std::vector<std::string>;

    /// Sets the renames for every building and the candidate lists.
    Materials(const Configuration& config, MaterialWorld world, MaterialGroups& groups);

    /// A new list for a village of the type, drawn from `source`. A type without record or without
    /// function of its own gets only the entries that every village gets.
    ReplacementList get_replacement_list(std::string_view village_type, Random& source,
                                         const std::map<std::string, VillageType, std::less<>>& types) const;
    /// Appends the tame lava, and the cold torch where it is wanted, where `list` lacks them, and gives the
    /// list as a map.
    ReplacementMap get_replacement_table(ReplacementList& list) const;

    /// One choice of material for the nodes `sources`: prefix plus candidate must be a node for each
    /// prefix. Appends a pair for each source and gives the new material; gives `old_material` when the
    /// draw equals it, and nothing, without a draw, when no candidate is a node.
    std::optional<std::string> replace_materials(ReplacementList& list, Random& source, const Names& sources,
                                                 const Names& prefixes, const Names& candidates,
                                                 std::string_view old_material) const;
    /// A material of the group, drawn from `source`; nothing, without a draw, when the group has none.
    std::optional<std::string> get_group_replacement(std::string_view group, Random& source) const;

    // The types' own choices; each appends to the list and gives it back.
    ReplacementList replacements_velm(Random& source, ReplacementList list) const;
    ReplacementList replacements_pruvo(Random& source, ReplacementList list) const;
    ReplacementList replacements_medieval(Random& source, ReplacementList list) const;
    ReplacementList replacements_lumberjack(Random& source, ReplacementList list) const;
    ReplacementList replacements_logcabin(Random& source, ReplacementList list) const;
    ReplacementList replacements_chateau(Random& source, ReplacementList list) const;
    ReplacementList replacements_tent(Random& source, ReplacementList list) const;
    ReplacementList replacements_grasshut(Random& source, ReplacementList list) const;
    ReplacementList replacements_claytrader(Random& source, ReplacementList list) const;
    ReplacementList replacements_charachoal(Random& source, ReplacementList list) const;
    ReplacementList replacements_tower(Random& source, ReplacementList list) const;

    /// The stone, wood stair and brick materials, without their package prefix.
    const Names stonebrick_stair_replacements;
    const Names wood_stair_replacements;
    const Names brick_stair_replacements;

private:
    /// A choice for "stairs:stair_" plus m, "stairs:slab_" plus m and "default:" plus m.
    std::optional<std::string> stair_choice(ReplacementList& list, Random& source, std::string_view material,
                                            const Names& candidates, std::string_view old_material) const;
    void wood_step(ReplacementList& list, Random& source) const;
    void roof_step(ReplacementList& list, Random& source) const;
    void add_bell_stand_in(ReplacementList& list) const;

    const Configuration& config_;
    MaterialWorld world_;
    MaterialGroups& groups_;
    /// The woods of outside packages that join any candidate list holding the plain planks.
    Names extra_woods_;
    Names realtest_stairs_;
};

}  // namespace tessalune::tarrowfold
