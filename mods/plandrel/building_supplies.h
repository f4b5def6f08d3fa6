// What a player hands in for a node that a building wants: a bucket for a liquid, seeds for a crop, the
// item that a node drops, or the node itself where it can be made.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/content/content.h"

namespace tessalune::plandrel {

class GlobalReplacements;

class Supplies {
public:
    Supplies(const Content& content, const GlobalReplacements& replacements)
        : content_(content), replacements_(replacements) {}

    /// Fills both tables, and `ids` of the pairs that are both nodes, from the nodes registered so far.
    void load(std::map<ContentId, std::string>& ids);

    /// The item for the node: itself where it can be made, else its entry, else the one registered item it
    /// drops, the empty name where it drops nothing, or itself.
    std::string get_what_player_can_provide(std::string_view name) const;

    /// Nodes that a player makes by smelting or crafting although digging them gives something else.
    std::set<std::string, std::less<>> direct_instead_of_drop;
    /// A wanted node to the item that stands for it.
    std::map<std::string, std::string, std::less<>> player_can_provide;

private:
    const Content& content_;
    const GlobalReplacements& replacements_;
};

}  // namespace tessalune::plandrel
