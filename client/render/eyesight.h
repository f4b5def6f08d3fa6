// What the viewer's eyes make of their surroundings: whether there is any sky to see, and how far they have
// adapted to the dark. It feels its way through the map with a few rays instead of reading pixels back.
#pragma once

#include "client/meshing/node_looks.h"
#include "client/render/view.h"
#include "engine/map/map.h"

namespace tessalune::client {

class Eyesight {
public:
    /// What eyes that have adapted to the dark multiply colours by, at most.
    static constexpr double brightest_exposure = 2;

    Eyesight(const Map& map, const NodeLooks& looks) : map_(map), looks_(looks) {}

    void adapt(const View& view, const Exposure& exposure, double daylight, double seconds);

    /// 1 wherever sunlight is in sight, 0 deep underground.
    float outdoors() const { return float(outdoors_); }
    /// A factor for all colours.
    float exposure() const { return float(exposure_); }

private:
    struct Sighting {
        bool sunlight = false;
        /// The last node on the way that holds light.
        Voxel end;
    };

    Sighting look_along(Vec3 from, Vec3 direction) const;

    const Map& map_;
    const NodeLooks& looks_;
    double outdoors_ = 1;
    /// Stops.
    double luminance_ = -3;
    double exposure_ = 1;
};

}  // namespace tessalune::client
