#include "mods/shadows/shadows.h"

#include <cmath>
#include <numbers>

#include "engine/server/view_range.h"

namespace tessalune::shadows {
namespace {

constexpr double day_begins = 4.0 / 24;
constexpr double day_ends = 20.0 / 24;
/// The most that one step spends on baking, in microseconds, so that a step never waits long for it. A step
/// whose other work is long bakes less, down to the least slice, and the rest of the second's budget waits
/// for the steps after it. The work still to come after the baking is unknown, so the last step's other
/// work stands for this one's: a server with a crowd bakes little in each of its steps.
constexpr double step_slice_microseconds = 3000;
constexpr double least_slice_microseconds = 1000;
constexpr double step_work_with_baking_microseconds = 12000;
/// A step that is long before its baking begins, or that saves the world, bakes nothing, so that the baking
/// does not come on top of it; but never so many steps in a row, so that a busy server still bakes.
constexpr int most_steps_without_baking = 3;

/// How far a scan can reach from the player's block, in blocks, on each axis.
int scan_reach(double max_distance) {
    return static_cast<int>(std::ceil(max_distance * (1 + Shadows::hfov + Shadows::vfov))) + 1;
}

std::int64_t half_hours(const Clock& clock) {
    return 48 * std::int64_t{clock.day_count()} +
           static_cast<std::int64_t>(std::floor(48 * clock.time_of_day()));
}

std::string switch_text(bool on) {
    return on ? "true" : "false";
}

}  // namespace

double decay_light(double light, double minimum, double threshold, double bright, double dark) {
    return std::max(minimum, light * (light >= threshold ? bright : dark));
}

SunVector sun_vector_at(double time_of_day) {
    const double half_hour = std::floor(48 * time_of_day) / 48;
    // The sun stands at six until seven, then hurries so as to set at seven in the evening.
    const double angle =
        2 * std::numbers::pi * std::min(19.0 / 24, 6.0 / 24 + std::max(0.0, half_hour - 7.0 / 24) * 6 / 5);
    return {static_cast<int>(std::floor(0.5 - std::sin(angle))),
            -1 - static_cast<int>(std::abs(std::floor(2 * std::cos(angle)))),
            static_cast<int>(std::floor(std::cos(angle)))};
}

Shadows::Shadows(const Services& services) : Package(services) {
    initialize();
    const std::size_t side = 2 * static_cast<std::size_t>(scan_reach(max_distance_)) + 1;
    visited_.resize(side * side * side);
    schedule.on_loaded.add([this] { load_definitions(); });
    schedule.every(1, [this] { step(); });
    schedule.on_step.add([this](double) {
        scan_a_share();
        if (!in_day_window_ || second_budget_left_ <= 0) {
            last_baking_microseconds_ = 0;
            return;
        }
        const bool is_long =
            schedule.saves_this_step() ||
            static_cast<double>(clock.step_work_microseconds()) >= step_work_with_baking_microseconds;
        if (is_long && steps_without_baking_ < most_steps_without_baking) {
            ++steps_without_baking_;
            last_baking_microseconds_ = 0;
            return;
        }
        steps_without_baking_ = 0;
        const auto others = std::max(clock.step_work_microseconds(),
                                     clock.last_step_work_microseconds() - last_baking_microseconds_);
        const double room = step_work_with_baking_microseconds - static_cast<double>(others);
        const double slice = std::clamp(room, least_slice_microseconds, step_slice_microseconds);
        update_blocks(std::min(second_budget_left_, slice) / 1e6);
    });
    players.on_join.add([this](Player& player) { watched_[player.player_name()]; });
    players.on_leave.add([this](Player& player) { watched_.erase(player.player_name()); });
    actions.on_place.add([this](Pos pos, Node, Actor&, Node, const ItemStack&, const PointedThing&) {
        mark_block_dirty(block_of(pos));
        return false;
    });
    actions.on_dig.add([this](Pos pos, Node, Actor&) { mark_block_dirty(block_of(pos)); });
}

void Shadows::initialize() {
    const auto number = [&](std::string_view key, double fallback) {
        return settings.number(fmt::format("shadows.{}", key), fallback);
    };
    const auto flag = [&](std::string_view key, bool fallback) {
        return settings.flag(fmt::format("shadows.{}", key), fallback);
    };
    params_.decay_minimum_light = number("decay_minimum_light", 3);
    params_.decay_light_threshold = number("decay_light_threshold", 9);
    params_.decay_factor_bright = number("decay_factor_bright", 0.8);
    params_.decay_factor_dark = number("decay_factor_dark", 0.85);
    params_.follow_sun = flag("follow_sun", false);
    // Only blocks that wait for a bake fill the queue, so a far reach still bakes the far blocks once the
    // near ones are done. Beyond what a player may see there is nothing to bake.
    max_distance_ = std::clamp(number("max_distance", 7), 0.0,
                               static_cast<double>(max_view_range(settings, info)) / blocksize);
    time_budget_ = number("time_budget", 500);
    log_counters_ = flag("log_counters", false);

    const std::pair<const char*, std::string> stored[] = {
        {"decay_minimum_light", number_text(params_.decay_minimum_light)},
        {"decay_light_threshold", number_text(params_.decay_light_threshold)},
        {"decay_factor_bright", number_text(params_.decay_factor_bright)},
        {"decay_factor_dark", number_text(params_.decay_factor_dark)},
        {"follow_sun", switch_text(params_.follow_sun)},
        {"blocksize", number_text(params_.blocksize)},
    };
    for (const auto& [key, text] : stored) {
        if (!storage.has(key) || storage.get_string(key) != text) {
            storage.set_string(key, text);
            params_dirty_ = true;
        }
    }
    if (storage.has("generation") && !params_dirty_) {
        generation_ = parse_int(storage.get_string("generation"));
    }
}

void Shadows::step() {
    if (in_day_window_) {
        dump_counters();
    }
    const double time = clock.time_of_day();
    in_day_window_ = time >= day_begins && time < day_ends;
    if (!in_day_window_) {
        return;
    }
    watch_players();
    update_vector();
    // The steps of this second bake what the scan found, beginning with this one.
    second_budget_left_ = time_budget_ * 1000;
}

void Shadows::watch_players() {
    if (!generation_) {
        generation_ = half_hours(clock);
        storage.set_string("generation", fmt::format("{}", *generation_));
    }
    unscanned_.clear();
    for (const auto& [name, queue] : watched_) {
        unscanned_.push_back(name);
    }
    scans_per_step_ = (unscanned_.size() + steps_per_second - 1) / steps_per_second;
}

// A scan for each of many players would make one long step out of every twentieth.
void Shadows::scan_a_share() {
    for (std::size_t left = scans_per_step_; left > 0 && !unscanned_.empty(); --left) {
        const std::string name = std::move(unscanned_.front());
        unscanned_.pop_front();
        const auto queue = watched_.find(name);
        if (const Player* player = players.find(name); player && queue != watched_.end()) {
            queue_for(*player, queue->second);
        }
    }
}

void Shadows::queue_for(const Player& player, std::deque<Pos>& queue) {
    const Vec3 look = player.look_dir().normalized();
    const Pos home = block_of(player.position().rounded());
    const Vec3 side = cross(look, {0, 1, 0}).normalized();
    const Vec3 up = cross(look, side).normalized();
    queue.clear();
    // A fresh serial marks what this scan has visited, so the grid never needs clearing.
    if (++scan_serial_ == 0) {
        std::fill(visited_.begin(), visited_.end(), 0);
        scan_serial_ = 1;
    }
    const int reach = scan_reach(max_distance_);
    const int side_length = 2 * reach + 1;
    const int steps = static_cast<int>(4 * max_distance_);
    for (int d = 0; d <= steps; ++d) {
        for (int u = 0; u <= static_cast<int>(std::floor(hfov * d)); ++u) {
            for (int v = 0; v <= static_cast<int>(std::floor(vfov * d)); ++v) {
                for (const int su : {-1, 1}) {
                    for (const int sv : {-1, 1}) {
                        if (queue.size() >= max_queue) {
                            return;
                        }
                        const Vec3 at =
                            Vec3(home) + look * (d / 4.0) + side * (su * u / 4.0) + up * (sv * v / 4.0);
                        const Pos block{static_cast<int>(std::floor(at.x)),
                                        static_cast<int>(std::floor(at.y)),
                                        static_cast<int>(std::floor(at.z))};
                        const Pos local = block - home + Pos{reach, reach, reach};
                        std::uint32_t& seen =
                            visited_[(static_cast<std::size_t>(local.z) * side_length + local.y) *
                                         side_length +
                                     local.x];
                        if (seen == scan_serial_) {
                            break;
                        }
                        seen = scan_serial_;
                        if (world.is_loaded(block * blocksize) && is_stale(block)) {
                            queue.push_back(block);
                            inc_counter("queue");
                        } else {
                            inc_counter("ignore");
                        }
                    }
                }
            }
        }
    }
}

void Shadows::update_vector() {
    if (!params_.follow_sun) {
        return;
    }
    const SunVector now = sun_vector_at(clock.time_of_day());
    if (now != sun_) {
        sun_ = now;
        generation_ = half_hours(clock);
    }
}

std::int64_t Shadows::mark_of(Pos block) const {
    const NodeMeta* meta = world.find_meta(block * blocksize);
    return meta ? meta->get_int(mark_key) : 0;
}

bool Shadows::is_stale(Pos block) const {
    const std::int64_t mark = mark_of(block);
    return mark == 0 || mark < generation_.value_or(0);
}

void Shadows::mark_block_dirty(Pos block) {
    if (world.is_loaded(block * blocksize) && mark_of(block) != 0) {
        world.meta(block * blocksize).erase(mark_key);
        inc_counter("reset");
    }
}

void Shadows::update_blocks(double budget_seconds) {
    std::vector<std::deque<Pos>*> queues;
    for (auto& [name, queue] : watched_) {
        if (!queue.empty()) {
            queues.push_back(&queue);
        }
    }
    last_baking_microseconds_ = 0;
    if (queues.empty()) {
        second_budget_left_ = 0;
        return;
    }
    const std::int64_t began = clock.work_microseconds();
    const auto spent = [&] { return static_cast<double>(clock.work_microseconds() - began); };
    std::size_t emptied = 0;
    std::vector<bool> found_empty(queues.size(), false);
    for (std::size_t turn = 0; emptied < queues.size() && spent() < budget_seconds * 1e6; ++turn) {
        const std::size_t which = turn % queues.size();
        std::deque<Pos>& queue = *queues[which];
        if (queue.empty()) {
            if (!found_empty[which]) {
                found_empty[which] = true;
                ++emptied;
            }
            continue;
        }
        const Pos block = queue.front();
        queue.pop_front();
        inc_counter("dequeue");
        if (!is_stale(block)) {
            inc_counter("skip");
            continue;
        }
        if (!neighbors_are_there(block)) {
            // Open sky next to land that is still being made would be baked dark: wait for the next scan.
            inc_counter("wait");
            continue;
        }
        inc_counter("calc");
        const std::optional<EdgeClasses> changed = update_shadows(block);
        NodeMeta& mark = world.meta(block * blocksize);
        mark.set_int(mark_key, *generation_);
        mark.mark_as_private(mark_key);
        if (changed) {
            reset_neighbors(block, *changed);
        }
    }
    last_baking_microseconds_ = clock.work_microseconds() - began;
    second_budget_left_ -= static_cast<double>(last_baking_microseconds_);
}

void Shadows::reset_neighbors(Pos block, const EdgeClasses& changed) {
    for (int index = 0; index < 27; ++index) {
        const Pos offset{index % 3 - 1, index / 3 % 3 - 1, index / 9 - 1};
        const bool along_x_allowed = offset.x == 0 || sun_.x != 0;
        const bool along_z_allowed = offset.z == 0 || sun_.z != 0;
        if (changed[index] && offset != Pos{} && along_x_allowed && along_z_allowed) {
            mark_block_dirty(block + offset);
        }
    }
}

void Shadows::inc_counter(std::string_view name, int count) {
    if (log_counters_) {
        counters_[std::string(name)] += count;
    }
}

void Shadows::dump_counters() {
    if (!log_counters_) {
        return;
    }
    std::size_t waiting = 0;
    for (const auto& [name, queue] : watched_) {
        waiting += queue.size();
    }
    std::string line = fmt::format("queue_length={}", waiting);
    std::vector<std::string> names = {"ignore", "queue", "dequeue", "calc",   "blur",
                                      "update", "skip",  "reset",   "requeue"};
    for (const auto& [name, count] : counters_) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        const auto count = counters_.find(name);
        line += fmt::format(" {}={}", name, count == counters_.end() ? 0 : count->second);
    }
    line += fmt::format(
        " generation={} params_dirty={} params={{decay_minimum_light = {}, decay_light_threshold = {}, "
        "decay_factor_bright = {}, decay_factor_dark = {}, follow_sun = {}, blocksize = {}}}",
        generation_.value_or(0), switch_text(params_dirty_), number_text(params_.decay_minimum_light),
        number_text(params_.decay_light_threshold), number_text(params_.decay_factor_bright),
        number_text(params_.decay_factor_dark), switch_text(params_.follow_sun), params_.blocksize);
    players.send_chat_to_all(line);
    counters_.clear();
}

}  // namespace tessalune::shadows
