/*
 * Answers where a point, a facing or a collision box lies in the node grid, as free functions that
 * keep no state between calls. Nodes are centred on whole coordinates, so their edges lie at
 * halves, and lookups round a point with `get_node_pos` before they ask the world.
 * `get_terrain_height` climbs or descends over `get_node_height`, while the column functions list
 * what a box covers or enters. A single lookup in a place that is not loaded gives an empty
 * result, null or "ignore", which callers must handle.
 */
#include "mods/gantrell/spatial.h"

#include <algorithm>
#include <cmath>

#include "engine/content/shapes.h"
#include "engine/objects/entity.h"
#include "engine/objects/players.h"
#include "engine/world/world.h"

namespace tessalune::gantrell {
namespace {

// Feet that drift to 0.499 on a floor with its top at 0.5 would round into the floor node; lifted
// to 0.509 they round to the one above.
constexpr double stand_lift = 0.01;
constexpr double least_height = 0.1;
constexpr int most_edges = 50;
constexpr double level_units = 64;

std::optional<Node> node_at(const World& world, Vec3 pos) {
    const std::optional<Node> node = world.loaded_node(get_node_pos(pos));
    if (!node || !node->def().known) {
        return {};
    }
    return node;
}

int sign_of(double value) {
    return value < 0 ? -1 : 1;
}

/// The columns entered as the leading face crosses node edges along one axis, `across` being the other.
/// `along` and `across` pick x or z out of a point; `make` builds a column from the two.
template <class Along, class Across, class Make>
void cross_edges(std::vector<std::vector<Column>>& lists, Vec3 front, Vec3 movement, double across_offset,
                 Along along, Across across, Make make) {
    const int step = sign_of(along(movement));
    const double end = along(front) + along(movement);
    const int offset_step = sign_of(across_offset);
    int index = 0;
    // Runs from the first edge ahead to the end of the movement: a front at 0.3 moving 1.5 ends at
    // 1.8, crosses 0.5 and 1.5, and enters columns 1 and 2.
    for (double edge = std::floor(along(front) + 0.5) + step / 2.0; step > 0 ? edge <= end : edge >= end;
         edge += step) {
        // Edges past the fiftieth on an axis are dropped without notice to the caller.
        if (++index > most_edges) {
            return;
        }
        const double crossing =
            along(movement) == 0 ? across(front)
                                 : across(front) + (edge - along(front)) * across(movement) / along(movement);
        // Both axes fill the same lists: list n holds what the nth edge on x and the nth on z
        // bring in, which need not be the order along the path.
        if (lists.size() < static_cast<std::size_t>(index)) {
            lists.resize(index);
        }
        const int first = static_cast<int>(std::floor(crossing + 0.5));
        const int last = static_cast<int>(std::floor(crossing + across_offset + 0.5));
        const int column = static_cast<int>(std::lround(edge + step / 2.0));
        for (int other = first; offset_step > 0 ? other <= last : other >= last; other += offset_step) {
            lists[index - 1].push_back(make(column, other));
        }
    }
}

std::optional<TerrainHeight> terrain_height(const World& world, Vec3 pos, int steps, int direction,
                                            bool liquid) {
    const std::optional<NodeHeight> node = get_node_height(world, pos);
    if (!node) {
        return {};
    }
    liquid = liquid || node->liquid;
    if (node->kind == 0) {
        return TerrainHeight{node->height, liquid};
    }
    // A full node sends the search up, an open one down, until the kind changes. From open node 5
    // down to full node 4, or from 4 up to 5, the answer is their shared face at 4.5.
    if (direction == 0 || direction == node->kind) {
        // Counts the nodes looked at: with 3, the third may still answer, but no fourth is read.
        if (--steps <= 0) {
            return {};
        }
        return terrain_height(world, pos.offset(0, node->kind, 0), steps, node->kind, liquid);
    }
    return TerrainHeight{node->height, liquid};
}

}  // namespace

Vec3 pos_translate2d(Vec3 pos, double yaw, double distance) {
    return pos + yaw_to_dir(yaw) * distance;
}

Pos get_node_pos(Vec3 pos) {
    // Halves go up for negative values too: -0.5 gives 0, where std::round gives -1, so each node
    // owns its lower edge and not its upper one.
    const auto half_up = [](double value) { return static_cast<int>(std::floor(value + 0.5)); };
    return {half_up(pos.x), half_up(pos.y), half_up(pos.z)};
}

bool is_there_yet2d(Vec3 pos, Vec3 facing, Vec3 destination) {
    // Without a horizontal facing the product below would be 0 and count as arrival.
    if (facing.x == 0 && facing.z == 0) {
        return false;
    }
    const Vec3 ahead = destination - pos;
    // True once the destination is level with the position or behind it, however far it lies to
    // the side.
    return ahead.x * facing.x + ahead.z * facing.z <= 0;
}

Vec3 dir_to_rot(Vec3 dir, Vec3 fallback) {
    const double flat = std::hypot(dir.x, dir.z);
    const double pitch = dir == Vec3{} ? fallback.x : std::atan2(dir.y, flat);
    // Straight up or down has a pitch but no yaw of its own, so the fallback's yaw stands in.
    const double yaw = dir.x == 0 && dir.z == 0 ? fallback.y : dir_to_yaw(dir);
    return {pitch, yaw, fallback.z};
}

Vec3 rot_to_dir(Vec3 rotation) {
    // The tangent is the rise over a horizontal length of 1, so a pitch of pi / 4 rises 1. Keep
    // the pitch within a quarter turn either way, as the tangent changes sign beyond it.
    return yaw_to_dir(rotation.y).with_y(std::tan(rotation.x)).normalized();
}

std::vector<Column> get_box_intersect_cols(Vec3 pos, const Box& box) {
    std::vector<Column> columns;
    const Pos low = get_node_pos(box.min + pos);
    const Pos high = get_node_pos(box.max + pos);
    for (int x = low.x; x <= high.x; ++x) {
        for (int z = low.z; z <= high.z; ++z) {
            columns.push_back({x, z});
        }
    }
    return columns;
}

std::vector<std::vector<Column>> get_box_displace_cols(Vec3 pos, const Box& box, Vec3 movement,
                                                       std::optional<double> distance) {
    const Vec3 front = {pos.x + (movement.x < 0 ? box.min.x : box.max.x), pos.y,
                        pos.z + (movement.z < 0 ? box.min.z : box.max.z)};
    const double x_offset = movement.x < 0 ? box.max.x - box.min.x : box.min.x - box.max.x;
    const double z_offset = movement.z < 0 ? box.max.z - box.min.z : box.min.z - box.max.z;
    if (distance) {
        movement = movement.normalized() * *distance;
    }
    std::vector<std::vector<Column>> lists(1);
    const auto x_of = [](Vec3 v) { return v.x; };
    const auto z_of = [](Vec3 v) { return v.z; };
    cross_edges(lists, front, movement, z_offset, x_of, z_of, [](int x, int z) { return Column{x, z}; });
    cross_edges(lists, front, movement, x_offset, z_of, x_of, [](int z, int x) { return Column{x, z}; });
    return lists;
}

Vec3 get_stand_pos(const Object& thing) {
    return thing.position().offset(0, thing.properties->collision_box.min.y + stand_lift, 0);
}

double get_box_height(const Object& thing) {
    const double height = thing.properties->collision_box.size().y;
    // A flat box still gets a height above 0, so the result can serve as a divisor.
    return height > 0 ? height : least_height;
}

void set_acceleration(Object& thing, Vec3& acceleration, double limit) {
    // The caller's vector is changed too and holds the limited values afterwards. Each axis is
    // limited by itself, so the direction can shift.
    acceleration = {minmax(acceleration.x, limit), minmax(acceleration.y, limit),
                    minmax(acceleration.z, limit)};
    thing.set_acceleration(acceleration);
}

bool is_alive(const ObjectRef& thing) {
    if (!exists(thing)) {
        return false;
    }
    // Entities answer for their own health, as a kit entity keeps it in its own `hp` field; other
    // objects are judged by the engine's `hp()`.
    if (const auto* entity = thing.as<Entity>()) {
        return entity->health() > 0;
    }
    return thing->hp() > 0;
}

const NodeDef* nodeatpos(const World& world, Vec3 pos) {
    const std::optional<Node> node = node_at(world, pos);
    return node ? &node->def() : nullptr;
}

std::string get_nodename_off(const World& world, Vec3 pos, Vec3 offset) {
    const std::optional<Node> node = world.loaded_node(get_node_pos(pos_shift(pos, offset)));
    return node ? node->name() : "ignore";
}

bool is_liquid(const NodeDef& def) {
    return def.drawtype == DrawType::liquid;
}

std::optional<NodeHeight> get_node_height(const World& world, Vec3 pos) {
    const std::optional<Node> node = node_at(world, pos);
    if (!node) {
        return {};
    }
    const NodeDef& def = node->def();
    const double y = get_node_pos(pos).y;
    if (!def.walkable) {
        return NodeHeight{y - 0.5, -1, is_liquid(def)};
    }
    if (def.drawtype == DrawType::nodebox) {
        if (def.node_box.type == NodeBox::Type::fixed) {
            if (def.node_box.fixed.empty()) {
                return NodeHeight{y + 0.5, 1};
            }
            // The first box alone decides. A top of 0 in node 4 gives 4, a surface inside the
            // node, so kind 0 ends the terrain search there.
            return NodeHeight{y + def.node_box.fixed.front().max.y, 0};
        }
        if (def.node_box.type == NodeBox::Type::leveled) {
            // Level 32 of 64 in node 4 gives 0.5 - 0.5 + 4 = 4.
            return NodeHeight{node_level(*node) / level_units - 0.5 + y, 0};
        }
    }
    return NodeHeight{y + 0.5, 1};
}

std::optional<TerrainHeight> get_terrain_height(const World& world, Vec3 pos, int steps, int direction) {
    return terrain_height(world, pos, steps, direction, false);
}

std::vector<NodeAt> get_nodes_in_area(const World& world, const Players& players, Vec3 corner1,
                                      Vec3 corner2) {
    const Pos a = get_node_pos(corner1);
    const Pos b = get_node_pos(corner2);
    // The signs let the corners come in either order; the results start at `corner1`.
    const Pos step = {corner2.x < corner1.x ? -1 : 1, corner2.y < corner1.y ? -1 : 1,
                      corner2.z < corner1.z ? -1 : 1};
    const auto passed = [](int value, int end, int by) { return by > 0 ? value > end : value < end; };
    std::vector<NodeAt> found;
    int count = 0;
    for (int x = a.x; !passed(x, b.x, step.x); x += step.x) {
        for (int z = a.z; !passed(z, b.z, step.z); z += step.z) {
            for (int y = a.y; !passed(y, b.y, step.y); y += step.y) {
                const Pos pos = {x, y, z};
                if (const NodeDef* def = nodeatpos(world, pos.center())) {
                    found.push_back({pos, def});
                }
                // Positions count whether or not a node was found there, so an unloaded area
                // reaches the limit as well. The caller then gets the nodes found so far, with no
                // sign in the result that it was cut short.
                if (++count > area_read_limit) {
                    players.send_chat_to_all("get_nodes_in_area: area too big ");
                    return found;
                }
            }
        }
    }
    return found;
}

std::vector<const NodeDef*> get_node_kinds_in_area(const World& world, const Players& players, Vec3 corner1,
                                                   Vec3 corner2) {
    std::vector<const NodeDef*> kinds;
    for (const NodeAt& node : get_nodes_in_area(world, players, corner1, corner2)) {
        // Definitions are compared by address and kept in the order first met.
        if (std::find(kinds.begin(), kinds.end(), node.def) == kinds.end()) {
            kinds.push_back(node.def);
        }
    }
    return kinds;
}

}  // namespace tessalune::gantrell
