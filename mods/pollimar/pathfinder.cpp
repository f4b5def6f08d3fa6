#include "mods/pollimar/pathfinder.h"

#include <unordered_map>

#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {

struct PathSearch {
    struct Record {
        std::optional<Pos> parent;
        /// The cost from the start, and that plus a guess at the rest.
        double g_score = 0, f_score = 0;
    };

    Pos start;
    /// Ordered, so that a tie always falls the same way.
    std::map<Pos, Record> open;
    std::unordered_map<Pos, Record> closed;
    /// Rises with each node new to the open set, and falls with each node taken; a start entered again
    /// does not raise it. The search ends when it comes to 0, and gives up when it passes `max_open`.
    int count = 1;
    /// `count` when a call last left the search to the next.
    int suspended_count = 1;
    std::optional<VoxelBuffer> land;
};

namespace {

enum class Kind { buffered, live, theta };

constexpr double least_buffer_radius = 24;
/// Theta* extends no way that costs this much.
constexpr double theta_cost_limit = 999;

double octile(Pos from, Pos to) {
    const int dx = std::abs(to.x - from.x);
    const int dz = std::abs(to.z - from.z);
    return 14 * std::min(dx, dz) + 10 * std::abs(dx - dz);
}

double step_cost(Pos from, Pos to) {
    return octile(from, to) * (std::abs(to.y - from.y) + 1);
}

bool in_one_column(Pos first, Pos second) {
    return first.x == second.x && first.z == second.z;
}

std::vector<Pos> neighbor_offsets(Kind kind, const PathRequest& request) {
    const bool leaves_ground = request.fly || request.swim;
    std::vector<Pos> offsets(compass_steps.begin(), compass_steps.end());
    if (leaves_ground || kind == Kind::theta) {
        std::erase_if(offsets, [](Pos step) { return step.x != 0 && step.z != 0; });
    }
    if (leaves_ground || request.climb) {
        offsets.push_back({0, 1, 0});
    }
    if (leaves_ground) {
        offsets.push_back({0, -1, 0});
    }
    return offsets;
}

/// One call's share of a search.
class Slice {
public:
    Slice(Creature& self, Kind kind, const PathRequest& request)
        : self_(self), nodes_(self.nodes), kind_(kind), request_(request) {}

    Path run() {
        const bool keeps_start = self_.path_data && kind_ != Kind::buffered;
        const Pos start = keeps_start ? self_.path_data->start : snap(request_.start);
        // A call that searches nothing stores nothing, not even its start: the next search would otherwise
        // be rooted where the creature stood then, and give a way that begins where it no longer is.
        if (self_.is_removed() || in_one_column(start, goal_)) {
            return {};
        }
        take_up_search(start);
        while (search_->count > 0 && !search_->open.empty()) {
            const Pos taken = close_best();
            if (is_goal(taken)) {
                return rebuild_path(taken);
            }
            --search_->count;
            // A node with nothing new around it is no dead end of the search: deep in a search most are
            // like that, and so is every node along a wall, so the search goes on with the next.
            if (!expand(taken)) {
                break;
            }
            // The buffered search is suspended before it gives up on a crowded open set.
            const bool is_crowded = search_->count > request_.max_open;
            if (is_crowded && kind_ != Kind::buffered) {
                break;
            }
            if (is_budget_spent()) {
                search_->suspended_count = search_->count;
                self_.path_data = search_;
                break;
            }
            if (is_crowded) {
                break;
            }
        }
        return {};
    }

private:
    /// The creature gets the search back only if it has to go on.
    void take_up_search(Pos start) {
        search_ = self_.path_data ? std::move(self_.path_data) : std::make_shared<PathSearch>();
        search_->start = start;
        if (kind_ == Kind::buffered && !search_->land) {
            const int radius = round_to_int(std::max(least_buffer_radius, distance(start, goal_)));
            search_->land = self_.world.read_buffer(Area::around(snap(lerp(start, goal_, 0.5)), radius));
        }
        // A start that a resumed search took already is not entered again. Taken again first at each call,
        // it would count down once more than anything was counted up, so that a search in a narrow place
        // ran out of its count with nodes still open; and the buffered search, whose root stays put while
        // the creature does, would spend each call's time on it.
        const auto known = search_->closed.find(start);
        if (known == search_->closed.end() || known->second.parent) {
            search_->open[start] = {.f_score = octile(start, goal_)};
        }
    }

    bool is_budget_spent() const {
        const Pollimar& framework = self_.framework_package;
        return static_cast<double>(self_.clock.work_microseconds() - began_) >
               (kind_ == Kind::theta ? framework.theta_star_alloted_time : framework.a_star_alloted_time);
    }

    Pos close_best() {
        const auto best = std::ranges::min_element(search_->open, {},
                                                   [](const auto& entry) { return entry.second.f_score; });
        const Pos pos = best->first;
        search_->closed[pos] = best->second;
        search_->open.erase(best);
        return pos;
    }

    /// A walker gets no nearer to a goal in the air than below it.
    bool is_goal(Pos pos) const {
        if (is_goal_on_ground_ || (request_.fly && kind_ != Kind::theta)) {
            return pos == goal_;
        }
        const int slack = kind_ == Kind::buffered ? 1 : 0;
        return std::abs(pos.x - goal_.x) <= slack && std::abs(pos.z - goal_.z) <= slack;
    }

    /// False if the search has run off its copy of the land.
    bool expand(Pos taken) {
        for (const Pos offset : offsets_) {
            if (kind_ == Kind::buffered && !search_->land->area().contains(taken + offset)) {
                return false;
            }
            const bool is_theta = kind_ == Kind::theta;
            const std::optional<Pos> next =
                is_theta ? theta_neighbor(taken, offset) : neighbor(taken + offset);
            if (next && (!request_.swim || nodes_.get_node_def(*next).liquid_source)) {
                enter(*next, is_theta ? theta_parent(taken, *next) : taken);
            }
        }
        return true;
    }

    void enter(Pos pos, Pos parent) {
        const double g_score = search_->closed.at(parent).g_score + step_cost(parent, pos);
        const auto waiting = search_->open.find(pos);
        const bool is_better = waiting == search_->open.end() || g_score < waiting->second.g_score;
        const bool is_too_dear = kind_ == Kind::theta && g_score >= theta_cost_limit;
        if (is_better && !is_too_dear && !search_->closed.contains(pos)) {
            search_->count += waiting == search_->open.end() ? 1 : 0;
            search_->open[pos] = {parent, g_score, g_score + step_cost(pos, goal_)};
        }
    }

    /// The place itself, or a step up or down from it.
    std::optional<Pos> neighbor(Pos pos) const {
        const bool is_new = !is_known(pos);
        bool has_room = is_new && fits(pos);
        if (is_new && !leaves_ground_) {
            if (!has_room) {
                pos = pos.above();
                has_room = fits(pos);
            } else if (const Pos ground = nodes_.get_ground_level(pos, 1); ground.y < pos.y && fits(ground)) {
                pos = ground;
            }
        }
        return has_room || pos.center() == request_.goal ? std::optional(pos) : std::nullopt;
    }

    std::optional<Pos> theta_neighbor(Pos taken, Pos offset) const {
        Pos pos = taken + offset;
        if (offset.y == 0 && !leaves_ground_) {
            pos = nodes_.get_ground_level(pos, 1);
        }
        bool is_reachable = request_.swim || get_line_of_sight(taken.with_y(pos.y), pos);
        if (!fits_live(pos.center().offset(0, -0.49, 0))) {
            is_reachable = pos.y == taken.y && fits_live(pos.center().offset(0, 0.51, 0));
            pos = is_reachable ? pos.above() : pos;
        }
        const bool has_hold =
            leaves_ground_ || nodes_.is_on_ground(pos) || (request_.climb && in_one_column(pos, taken));
        const bool accepted = (is_reachable || pos.center() == request_.goal) && has_hold && !is_known(pos);
        return accepted ? std::optional(pos) : std::nullopt;
    }

    /// Cuts the corner at `taken` where nothing is in the way.
    Pos theta_parent(Pos taken, Pos pos) const {
        const Pos before = search_->closed.at(taken).parent.value_or(search_->start);
        return get_line_of_sight(before, pos) ? before : taken;
    }

    bool get_line_of_sight(Pos from, Pos to) const {
        const int steps = static_cast<int>(distance(from, to));
        for (int step = 0; step <= steps; ++step) {
            if (nodes_.is_walkable(lerp(from, to, steps == 0 ? 0 : static_cast<double>(step) / steps))) {
                return false;
            }
        }
        return true;
    }

    bool is_known(Pos pos) const { return search_->open.contains(pos) || search_->closed.contains(pos); }
    bool fits(Pos pos) const { return kind_ == Kind::buffered ? is_pos_moveable_vm(pos) : fits_live(pos); }
    bool fits_live(Vec3 pos) const { return nodes_.is_pos_moveable(pos, request_.width, request_.height); }

    bool is_pos_moveable_vm(Pos pos) const {
        const int side = static_cast<int>(std::ceil(request_.width));
        const int top = static_cast<int>(std::ceil(request_.height));
        const VoxelBuffer& land = *search_->land;
        for (const Pos cell : Area{pos.offset(-side, 0, -side), pos.offset(side, top, side)}) {
            if (!land.area().contains(cell) || nodes_.get_node_def(land.get(cell).id).walkable) {
                return false;
            }
        }
        return true;
    }

    /// No longer than the closed set, so that a ring of parents cannot hold the step.
    Path rebuild_path(Pos reached) {
        const std::size_t limit = search_->closed.size();
        Path path;
        Pos node = reached;
        while (node != search_->start && path.size() < limit) {
            path.push_back(node);
            const auto record = search_->closed.find(node);
            if (record == search_->closed.end() || !record->second.parent) {
                // This way begins where the creature no longer is. The search goes on from its sets as they
                // are, with the count of its last suspension.
                search_->count = search_->suspended_count;
                self_.path_data = search_;
                return {};
            }
            node = *record->second.parent;
        }
        if (!search_->closed.contains(node)) {
            return {};
        }
        path.push_back(node);
        std::ranges::reverse(path);
        return path;
    }

    Creature& self_;
    const NodeQueries& nodes_;
    const Kind kind_;
    const PathRequest& request_;
    const std::int64_t began_ = self_.clock.work_microseconds();
    const Pos goal_ = snap(request_.goal);
    const bool is_goal_on_ground_ = nodes_.is_on_ground(goal_);
    const bool leaves_ground_ = request_.fly || request_.swim;
    const std::vector<Pos> offsets_ = neighbor_offsets(kind_, request_);
    std::shared_ptr<PathSearch> search_;
};

}  // namespace

Path find_lvm_path(Creature& self, const PathRequest& request) {
    if (distance(request.start, request.goal) > self.tracking_range) {
        return {};
    }
    return Slice(self, Kind::buffered, request).run();
}

Path find_path(Creature& self, const PathRequest& request) {
    return Slice(self, Kind::live, request).run();
}

Path find_theta_path(Creature& self, const PathRequest& request) {
    return Slice(self, Kind::theta, request).run();
}

}  // namespace tessalune::pollimar
