// What a liquid does at one node, given its neighbours.
//
// Sources never change. A flowing node is full below any node of its liquid or beside a source, and
// otherwise one level lower than its highest neighbour. One that can pour downwards feeds nothing sideways.
#pragma once

#include <optional>
#include <vector>

#include "engine/map/map.h"

namespace tessalune {

class LiquidRules {
public:
    struct Change {
        ContentId id;
        int param2;
        int viscosity;
    };

    /// Content must be frozen.
    explicit LiquidRules(const Map& map);

    /// Nothing if the node stays as it is.
    std::optional<Change> change_at(Pos pos) const;

private:
    /// Nodes that are no liquid have "ignore" for both.
    struct Kind {
        ContentId source = ignore_id, flowing = ignore_id;
        int viscosity = 1;
        int lowest_level = 0;
        bool renewable = false;
    };
    struct Inflow {
        const Kind* kind = nullptr;
        int level = -1;
        int sources = 0;
        /// Whether a neighbour that is not loaded might add to it.
        bool uncertain = false;
    };

    Inflow inflow_at(Pos pos, ContentId present) const;
    bool pours_into(const Kind& kind, ContentId below) const;

    const Map& map_;
    std::vector<Kind> kinds_;
};

/// Whether a liquid may flow into the node.
inline bool is_open_to_liquid(ContentId id, const Content& content) {
    return id == air_id || content.flags(id).floodable;
}

bool holds_liquid(const std::vector<ContentId>& ids, const Content& content);
/// The indices of a block's flowing nodes, and of its open nodes beside or below a liquid. For any thread.
std::vector<int> find_restless_liquid(const Block& block, const Content& content);

}  // namespace tessalune
