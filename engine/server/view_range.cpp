/*
 * Works out the view range: unset, it is 512 in singleplayer and 192 otherwise; a set 900 comes
 * out as 512.
 */
#include "engine/server/view_range.h"

namespace tessalune {

int max_view_range(const Settings& settings, const WorldInfo& info) {
    constexpr int farthest = 512;  // nodes
    constexpr int farthest_on_a_server = 192;
    return std::min(settings.integer("max_view_range", info.singleplayer ? farthest : farthest_on_a_server),
                    farthest);
}

}  // namespace tessalune
