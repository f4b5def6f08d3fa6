// The kit's geometry and its reading of the land: positions, yaws, boxes, node heights and the columns
// that a moving box enters. Yaw a faces (-sin a, 0, cos a); the node of a point is each coordinate rounded
// half up, and a liquid is a node drawn as one (a source; flowing liquid does not count).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/node_def.h"
#include "engine/objects/object.h"

namespace tessalune {
class Players;
class World;
}  // namespace tessalune

namespace tessalune::gantrell {

/// The kit's `dot` is the engine's.
using tessalune::dot;

/// v with its magnitude limited to m, keeping its sign.
constexpr double minmax(double value, double limit) {
    const double magnitude = value < 0 ? -value : value;
    const double limited = magnitude < limit ? magnitude : limit;
    return value < 0 ? -limited : limited;
}
constexpr Vec3 pos_shift(Vec3 pos, Vec3 offset) {
    return pos + offset;
}
Vec3 pos_translate2d(Vec3 pos, double yaw, double distance);
/// Strictly inside on every axis.
constexpr bool is_pos_in_box(Vec3 pos, Vec3 box_pos, const Box& box) {
    const Box placed = box.moved(box_pos);
    return pos.x > placed.min.x && pos.x < placed.max.x && pos.y > placed.min.y && pos.y < placed.max.y &&
           pos.z > placed.min.z && pos.z < placed.max.z;
}
/// Each coordinate rounded half up.
Pos get_node_pos(Vec3 pos);
/// Whether both the x and the z distance are below the threshold.
constexpr bool isnear2d(Vec3 a, Vec3 b, double threshold) {
    return (a.x > b.x ? a.x - b.x : b.x - a.x) < threshold && (a.z > b.z ? a.z - b.z : b.z - a.z) < threshold;
}
constexpr bool isnear3d(Vec3 a, Vec3 b, double threshold) {
    return isnear2d(a, b, threshold) && (a.y > b.y ? a.y - b.y : b.y - a.y) < threshold;
}
/// Whether the destination lies on or behind the line through the position across the facing direction;
/// false for a facing with no horizontal part.
bool is_there_yet2d(Vec3 pos, Vec3 facing, Vec3 destination);
/// Pitch, yaw and roll; the fallback's pitch for the zero vector, its yaw for a vertical one, its roll.
Vec3 dir_to_rot(Vec3 dir, Vec3 fallback = {});
/// The pitch must lie strictly between -pi/2 and pi/2.
Vec3 rot_to_dir(Vec3 rotation);

struct Column {
    int x = 0, z = 0;

    bool operator==(const Column&) const = default;
};
/// Every node column under the box placed at the position, x in the outer order.
std::vector<Column> get_box_intersect_cols(Vec3 pos, const Box& box);
/// List i holds the columns that the box's leading faces enter as they cross their i-th node edge along
/// x and along z, at most 50 edges on each axis. With a distance, the movement is scaled to that length.
std::vector<std::vector<Column>> get_box_displace_cols(Vec3 pos, const Box& box, Vec3 movement,
                                                       std::optional<double> distance = {});

// Things: an object, a kit entity among them.

/// Raised by its collision box's lowest y and 0.01 more.
Vec3 get_stand_pos(const Object& thing);
/// The collision box's height; 0.1 when that is not above 0.
double get_box_height(const Object& thing);
/// Limits each component to the limit, writes them back, and gives the vector to the object.
void set_acceleration(Object& thing, Vec3& acceleration, double limit = 100);
inline bool exists(const ObjectRef& thing) {
    return thing.get() != nullptr && !thing->is_removed();
}
/// A player's health, or the health that an entity answers with, above 0.
bool is_alive(const ObjectRef& thing);

// The land. An unloaded node reads as nothing.

/// The node's definition; null where nothing is loaded or the name has no definition.
const NodeDef* nodeatpos(const World& world, Vec3 pos);
/// "ignore" where nothing is loaded.
std::string get_nodename_off(const World& world, Vec3 pos, Vec3 offset);
bool is_liquid(const NodeDef& def);

struct NodeHeight {
    double height = 0;
    /// 0: a walkable top inside this node. 1: a full node, the ground lies above. -1: an open node, the
    /// ground lies below.
    int kind = 0;
    /// Whether an open node is a liquid.
    bool liquid = false;
};
std::optional<NodeHeight> get_node_height(const World& world, Vec3 pos);

struct TerrainHeight {
    double height = 0;
    /// Whether liquid lies above the height found.
    bool liquid = false;
};
/// From inside the ground up to its top, from the open down to the first walkable top, examining at most
/// `steps` nodes. `direction` is the search's own.
std::optional<TerrainHeight> get_terrain_height(const World& world, Vec3 pos, int steps = 3,
                                                int direction = 0);

/// The nodes of the box between the rounded corners, x outermost, then z, then y, each from corner 1
/// toward corner 2. At most 126 positions are read; a larger area says so in chat to everyone.
struct NodeAt {
    Pos pos;
    const NodeDef* def;
};
constexpr int area_read_limit = 125;
std::vector<NodeAt> get_nodes_in_area(const World& world, const Players& players, Vec3 corner1, Vec3 corner2);
/// The distinct kinds of the same reading, in the order first met.
std::vector<const NodeDef*> get_node_kinds_in_area(const World& world, const Players& players, Vec3 corner1,
                                                   Vec3 corner2);

}  // namespace tessalune::gantrell
