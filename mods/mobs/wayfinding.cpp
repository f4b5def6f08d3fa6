// How a chaser finds its way to a target that it cannot walk to straight: it searches a path when it has
// lost sight or been stuck a while, a slice of the search at each step so that a crowd of chasers never
// stalls one, and chases on meanwhile. One that may dig and build makes its own way where none is found.
#include <cmath>

#include "engine/physics/grid_path.h"
#include "engine/physics/rays.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

/// A chaser that follows no path searches after so many seconds stuck; one that follows a path, after more.
constexpr double stuck_seconds = 3;
constexpr double stuck_on_path_seconds = 5;
/// Moving less than this, across x and z, between two calls is being stuck.
constexpr double stuck_distance = 0.5;
constexpr int search_distance = 16;
/// Cells that one chaser's search may reach in a step.
constexpr std::size_t cells_per_step = 200;
constexpr int ground_probe = 4;
constexpr int default_drop = 6;
constexpr double forget_path_seconds = 1;

double across(Vec3 a, Vec3 b) {
    return std::abs(a.x - b.x) + std::abs(a.z - b.z);
}

Pos rounded_half_up(Vec3 v) {
    return {static_cast<int>(std::floor(v.x + 0.5)), static_cast<int>(std::floor(v.y + 0.5)),
            static_cast<int>(std::floor(v.z + 0.5))};
}

}  // namespace

/// A search under way, with what the chaser is to do once it ends.
class PathSearch {
public:
    PathSearch(GridPathSearch search, Vec3 start, Pos goal)
        : search(std::move(search)), start(start), goal(goal) {}

    GridPathSearch search;
    Vec3 start;
    Pos goal;
};

void MobClass::smart_mobs(Vec3& pos, Vec3 goal, double dtime) {
    PathRecord& path = path_record();
    if (search_) {
        if (search_->search.advance(world.map(), cells_per_step)) {
            std::optional<std::vector<Vec3>> way;
            if (const auto& cells = search_->search.result()) {
                way.emplace(cells->begin(), cells->end());
            }
            const Vec3 start = search_->start;
            const Pos target = search_->goal;
            search_.reset();
            follow_found_path(std::move(way), start, target);
        }
        return;
    }

    if (across(path.lastpos, pos) < stuck_distance) {
        path.stuck_timer += dtime;
    } else {
        path.stuck_timer = 0;
    }
    path.lastpos = pos;

    const bool sight = tessalune::line_of_sight(world.map(), pos.offset(0, 0.5, 0), goal.offset(0, 1.5, 0));
    bool search = false;
    const auto forget_path_later = [&] {
        schedule.after(forget_path_seconds, [self = ref()] {
            if (auto* mob = self.as<MobClass>(); mob && mob->own.path) {
                mob->own.path->following = false;
            }
        });
    };
    if (!sight) {
        if (sight_switch_) {
            search = true;
            sight_switch_ = false;
        }
    } else if (!sight_switch_) {
        sight_switch_ = true;
        forget_path_later();
    }
    const double stuck_limit = path.following ? stuck_on_path_seconds : stuck_seconds;
    if (path.stuck_timer > stuck_limit) {
        search = true;
        path.stuck_timer = 0;
        if (sight) {
            forget_path_later();
        }
    }
    if (std::abs(pos.y - goal.y) > value(&MobFields::stepheight)) {
        if (height_switch_) {
            search = true;
            height_switch_ = false;
        } else {
            search = false;
            height_switch_ = true;
        }
    }
    if (!search || !attack) {
        return;
    }

    pos.x = std::floor(pos.x + 0.5);
    pos.z = std::floor(pos.z + 0.5);
    if (const auto ground = first_obstruction(world.map(), pos, pos.offset(0, -ground_probe, 0))) {
        pos.y = ground->y + 1;
    }
    const Pos target = rounded_half_up(attack->position());
    const int fear = value(&MobFields::fear_height);
    const double jump_height = value(&MobFields::jump_height);
    int jump = 0;
    if (value(&MobFields::jump) && jump_height >= 4) {
        jump = std::min(static_cast<int>(std::ceil(jump_height / 4)), 4);
    } else if (value(&MobFields::stepheight) > 0.5) {
        jump = 1;
    }
    const PathLimits limits = {
        .search_distance = search_distance, .max_jump = jump, .max_drop = fear != 0 ? fear : default_drop};
    if (package.pathfinder) {
        follow_found_path(package.pathfinder->find_path(pos, Vec3(target), *this, dtime), pos, target);
        return;
    }
    search_ = std::make_shared<PathSearch>(GridPathSearch(world.map(), rounded_half_up(pos), target, limits),
                                           pos, target);
    if (search_->search.advance(world.map(), cells_per_step)) {
        std::optional<std::vector<Vec3>> way;
        if (const auto& cells = search_->search.result()) {
            way.emplace(cells->begin(), cells->end());
        }
        search_.reset();
        follow_found_path(std::move(way), pos, target);
    }
}

void MobClass::follow_found_path(std::optional<std::vector<Vec3>> way, Vec3 start, Pos goal) {
    PathRecord& path = path_record();
    const bool found = way.has_value();
    path.way = way ? std::move(*way) : std::vector<Vec3>{};
    own.state = "";
    if (attack) {
        do_attack(attack);
    }
    if (!found) {
        path.following = false;
        if (value(&MobFields::pathfinding) == 2 && package.config.mobs_griefing) {
            make_way(start, goal);
        }
        path.stuck_timer = 1;
        return;
    }
    if (start.y < goal.y && !value(&MobFields::fly)) {
        do_jump();
        path.following = true;
        return;
    }
    mob_sound(attack ? value(&MobFields::sounds).war_cry : value(&MobFields::sounds).random);
    set_velocity(value(&MobFields::walk_velocity));
    path.following = true;
}

void MobClass::make_way(Vec3 start, Pos goal) {
    const Pos s = start.rounded();
    const Box& box = value(&MobFields::collisionbox);
    if (goal.y > s.y + 1) {
        const NodeDef& in = package.node_ok(s, &package.air);
        if (!world.is_protected(s, "") && (in.buildable_to || in.is_liquid())) {
            world.set_node(s, package.fallback_node);
        }
        const int head_room = static_cast<int>(std::ceil(box.max.y)) + 1;
        package.can_dig_drop(s.offset(0, head_room, 0));
        set_position(Vec3(s).offset(0, 2, 0));
    } else if (goal.y < s.y - 1) {
        package.can_dig_drop(Vec3(s).offset(0, -(box.max.x + 0.2), 0).rounded());
    } else {
        const double facing = yaw();
        const Pos door =
            Vec3{s.x - std::sin(facing), static_cast<double>(s.y), s.z + std::cos(facing)}.rounded();
        package.can_dig_drop(door);
        package.can_dig_drop(door.above());
    }
}

bool Mobs::can_dig_drop(Pos pos) {
    if (world.is_protected(pos, "")) {
        return false;
    }
    const Node node = world.node(pos);
    const NodeDef& def = node_ok(pos, &air);
    if (node.is_ignore() || !def.known || def.drawtype == DrawType::airlike || def.group("level") != 0 ||
        def.group("unbreakable") != 0 || def.group("liquid") != 0) {
        return false;
    }
    // What keeps something of its own (a chest's contents, a lock), or refuses to be dug, stays.
    if (const NodeMeta* meta = world.find_meta(pos); meta && !meta->is_blank()) {
        return false;
    }
    if (def.can_dig && !def.can_dig(pos, Actor::nobody())) {
        return false;
    }
    for (const ItemStack& drop : content.node_drops(node, random)) {
        objects.add_item(
            Vec3(pos).offset(random.real(-0.5, 0.5), random.real(-0.5, 0.5), random.real(-0.5, 0.5)), drop);
    }
    world.remove_node(pos);
    return true;
}

}  // namespace tessalune::mobs
