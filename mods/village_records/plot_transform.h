// Where a place inside a building lands once the building stands on its plot: turned by the plot's quarter
// turns and, for a mirrored plot, mirrored first. Beds, workplaces, front doors and the paths between them
// are kept in the building's own coordinates; this gives them in the world's. Placement writes each cell of a
// building to the same place.
#pragma once

#include <functional>
#include <optional>

#include "mods/village_records/village.h"

namespace tessalune::village_records {

/// A place inside a building's schematic, counted from 1, with a facing value that turns with the building.
struct BuildingPosition {
    int x = 0, y = 0, z = 0;
    /// A facing value (0 to 23), or a marker that is turned as one.
    std::optional<int> facing;
    /// The first entry of a path out of a building also keeps the facing of the bed's node as it is stored,
    /// which tells where the bed's foot lies. It is not turned.
    std::optional<int> param2;

    bool operator==(const BuildingPosition&) const = default;
};

/// What the transform reads of a building record.
struct BuildingFrame {
    /// How deep the building is set into the ground: added to every layer.
    int yoff = 0;
    /// The first of its allowed quarter turns: the side its front faces as stored. It does not decide the
    /// mirror: `axis` does, as it does for placement.
    int front = 0;
    /// 1 when the building is stored turned, so that it mirrors along its own x rather than z; 3 along both.
    int axis = 0;
};

enum class Mirror { none, x, z };

/// The way a building's facing values are mirrored on this plot, as placement mirrors its nodes. Mirrored
/// along both axes (`axis` 3), a building is turned a half more instead.
Mirror facing_mirror(const PlotEntry& plot, const BuildingFrame& building);

/// A facing value after `quarter_turns`, mirrored first as asked: the schematic package's rotation table.
using FacedirTurn = std::function<int(int facing, int quarter_turns, Mirror mirror)>;

struct WorldPosition {
    Pos pos;
    /// Only where the building position had a facing value from 0 to 23.
    std::optional<int> p2;

    bool operator==(const WorldPosition&) const = default;
};

/// Where `place` of the building lands on `plot`. `turn` is asked only for a facing value.
WorldPosition transform_coordinates(const BuildingPosition& place, const PlotEntry& plot,
                                    const BuildingFrame& building, const FacedirTurn& turn = {});

}  // namespace tessalune::village_records
