// Rails, and the cart that runs on them. A rail network is any line of rail nodes of one rail type; at each
// node a cart chooses its way on: straight, a switch that its driver holds at a junction, up or down a
// slope, or back the way it came at a dead end.
#pragma once

#include <utility>

#include "engine/server/package.h"
#include "mods/player_api/player_api.h"

namespace tessalune::carts {

class Cart;

/// What a rail does to a cart that runs on it.
struct RailParams {
    /// Nodes a second squared. Any other value than 0 takes the place of coasting and braking.
    double acceleration = 0;
    /// Called at the end of each of the cart's steps on this rail.
    std::function<void(Cart&, double dtime)> on_step;
};

/// A rail node: what it has besides a rail's defaults.
struct RailDef {
    std::string description;
    /// Straight, curved, T-junction, crossing.
    std::vector<Tile> tiles;
    /// If empty, the first tile.
    std::string inventory_image;
    /// If absent, those of `get_rail_groups`.
    std::optional<Groups> groups;
    /// Has the last word on the definition.
    std::function<void(NodeDef&)> adjust;
};

/// The key taken at a junction: 1 for left, 2 for right. 0 takes neither, yet bars turning back.
using SwitchKey = std::optional<int>;
constexpr int left_switch = 1;
constexpr int right_switch = 2;

/// A direction along rails is an axis step: x or z is 1 or -1 and the other 0, and y is -1 down a slope,
/// 0 on the level and 1 up. Zero means no way on.
using RailDirection = Pos;

struct RailChoice {
    RailDirection direction;
    SwitchKey key;
};

struct PathFix {
    Vec3 position;
    RailDirection direction;
};

class Carts : public Package {
public:
    explicit Carts(const Services& services);

    /// Nodes a second.
    double speed_max = 7;
    /// A driver may push from inside up to this speed; -1 forbids it.
    double punch_speed_max = 5;
    /// The most rail nodes that the path correction walks in one step.
    int path_distance_max = 3;
    /// By rail node name.
    std::map<std::string, RailParams, std::less<>> railparams;

    static double get_sign(double number);
    /// The axis along which it mostly goes; ties go to z.
    static RailDirection velocity_to_dir(Vec3 velocity);
    /// Reads the node from storage if its block is not in memory. Without a rail type, any rail will do.
    bool is_rail(Pos pos, std::optional<int> railtype = {}) const;
    /// The first rail straight ahead, ahead and up (if asked), or ahead and down.
    std::optional<RailDirection> check_front_up_down(Pos pos, RailDirection dir, bool check_up,
                                                     std::optional<int> railtype) const;
    /// The way on from the node that holds `pos`. Without controls there is no driver.
    RailChoice get_rail_direction(Vec3 pos, RailDirection dir, std::optional<Controls> controls,
                                  SwitchKey old_switch, std::optional<int> railtype) const;
    /// Where a cart that has moved from `old_pos` by up to `distance` nodes in one step should be, if that
    /// is not where it is.
    std::optional<PathFix> pathfinder(Vec3 pos, Vec3 old_pos, RailDirection old_dir, double distance,
                                      std::optional<Controls> controls, SwitchKey pf_switch,
                                      std::optional<int> railtype) const;

    /// With parameters, even empty ones, the rail also goes into `railparams`.
    void register_rail(const std::string& name, RailDef def, std::optional<RailParams> params = {});
    Groups get_rail_groups(const Groups& extra = {}) const;
    /// The value of the group `connect_to_raillike` that rails of the same network share.
    int rail_type() const { return rail_type_; }

    /// Seats the player in the object, or without one stands them up.
    void manage_attachment(Player* player, Object* object);

    player_api::PlayerApi& player_api;

private:
    void register_rails();
    void register_cart();
    void place_cart(ItemStack& stack, Actor& placer, const PointedThing& pointed);

    int rail_type_ = 0;
};

}  // namespace tessalune::carts
