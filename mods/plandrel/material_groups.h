// Families of nodes that change together: a wood with its trunk, leaves, stairs, fences, gates and doors; a
// roof material with its shapes; a crop with its seed and growth stages. A building drawn in plain wood,
// straw and cotton is rebuilt in any material of the world by swapping one key for another.
//
//     plandrel.replace_material(list, "wood", std::nullopt, "default:junglewood");
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessalune {
class Content;
}

namespace tessalune::plandrel {

class GlobalReplacements;
using ReplacementList = std::vector<std::pair<std::string, std::string>>;

struct MaterialGroup {
    enum class Kind { wood, roof, farming };

    /// The wood's slots, from 0: what each holds in a building drawn in plain wood.
    enum WoodSlot {
        base_name,
        prefix,
        planks,
        trunk,
        leaves,
        sapling,
        stair,
        slab,
        fence,
        gate_open,
        gate_closed,
        ladder,
        old_door_top_1,
        old_door_top_2,
        old_door_bottom_1,
        old_door_bottom_2,
        bookshelf,
        chest,
        chest_locked,
        stair_upside_down,
        slab_upside_down,
        trapdoor_open,
        trapdoor,
        stair_inner,
        stair_outer,
        door_a,
        door_b,
        door_top,
        wood_slot_count,
    };

    /// The material that buildings are drawn in, which a swap without an old material starts from.
    std::string_view default_old_material() const;
    /// Sets in `list` the replacements of the old material's family by the new one's, member by member,
    /// where the new material has that member as a node; nothing where either key is unknown.
    void replace_material(ReplacementList& list, std::string_view old_key, std::string_view new_key,
                          const GlobalReplacements& replacements) const;

    Kind kind;
    /// The keys of the materials that this world offers, in catalogue order.
    std::vector<std::string> found;
    /// Every key of the catalogue, offered or not; a key may come twice.
    std::vector<std::string> all;
    /// Each key's node names, one a role. An empty name is no member.
    std::map<std::string, std::vector<std::string>, std::less<>> data;
    /// The word that a crop's stages are named after, by its key.
    std::map<std::string, std::string, std::less<>> fruit;
    /// The trader of each material in the outside trader package, where that is installed.
    std::map<std::string, std::string, std::less<>> traders;
};

/// The outside trader package, where it is installed: a lumberjack for each wood of the world and a farmer
/// for each crop, who trade in their material.
class TraderPackage {
public:
    /// Each row of `goods` is what the trader offers, then what it takes in payment, as item strings.
    virtual void add_trader(std::string_view description, std::string_view name,
                            const std::vector<std::vector<std::string>>& goods,
                            const std::vector<std::string>& occupations,
                            const std::vector<std::string>& textures) = 0;

protected:
    ~TraderPackage() = default;
};

/// The catalogues, built from the nodes registered so far.
MaterialGroup construct_wood_type_list(const GlobalReplacements& replacements, bool moreblocks_installed);
MaterialGroup construct_roof_type_list(const GlobalReplacements& replacements);
MaterialGroup construct_farming_type_list(const Content& content, const GlobalReplacements& replacements);

}  // namespace tessalune::plandrel
