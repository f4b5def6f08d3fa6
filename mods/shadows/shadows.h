// Sun shadows baked into the day light that the map stores. Blocks of 16 nodes in front of each player are
// baked by day, nearest first: a ray falls from the sun through every node, dimmed by what it passes, and
// the shade then fills softly from its lit neighbours. A baked block carries its generation in the metadata
// "shadows:gen" of its lowest corner node, and is baked again once that falls behind: after a dig or a
// placement in it, a change of the parameters, or (with "shadows.follow_sun") a move of the sun.
//
// Once a second each player's view is scanned, and the player handed a new queue; with many players the
// scans are spread over the steps of that second. The baking takes its turns in every step, a slice at a
// time, so that no step waits long for it; "shadows.time_budget" is the most that a second may spend. A
// step that is long already, or that saves the world, leaves its turn to the next.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/package.h"

namespace tessalune::shadows {

/// What the look of a baked block depends on; stored, so that a change starts a new generation.
struct MapParams {
    double decay_minimum_light = 3;
    double decay_light_threshold = 9;
    double decay_factor_bright = 0.8;
    double decay_factor_dark = 0.85;
    bool follow_sun = false;
    int blocksize = 16;
};

/// The direction in which sunlight travels: sideways by x and z on every layer whose height is a multiple of
/// |y|.
struct SunVector {
    int x = -1, y = -2, z = 1;

    bool operator==(const SunVector&) const = default;
};

/// The larger of the minimum and the light times the factor for its brightness.
double decay_light(double light, double minimum, double threshold, double bright, double dark);
/// Where the sun stands at a time of day, in whole half hours.
SunVector sun_vector_at(double time_of_day);

/// The edges of a block on which a bake changed light: for each axis 0 (the low face), 1 (inside) or 2.
using EdgeClasses = std::array<bool, 27>;

class Shadows : public Package {
public:
    static constexpr int blocksize = 16;
    static constexpr double hfov = 1.1;
    static constexpr double vfov = 1.4;
    static constexpr int max_queue = 100;
    static constexpr const char* mark_key = "shadows:gen";

    explicit Shadows(const Services& services);

    /// Bakes one block now, whatever its mark. Returns where light changed, or nothing if none did, or if
    /// the block or a neighbour is not there yet.
    std::optional<EdgeClasses> update_shadows(Pos block);
    /// The transparency of every content id, filled once all packages have loaded.
    double transparency(ContentId id) const { return transparency_[id]; }

    const MapParams& map_params() const { return params_; }
    std::optional<std::int64_t> generation() const { return generation_; }
    SunVector sun() const { return sun_; }
    /// The blocks that wait for each player, nearest first.
    const std::map<std::string, std::deque<Pos>, std::less<>>& queues() const { return watched_; }

private:
    void initialize();
    void load_definitions();
    void step();
    void watch_players();
    void scan_a_share();
    void update_vector();
    void update_blocks(double budget_seconds);
    void dump_counters();
    void inc_counter(std::string_view name, int count = 1);
    void mark_block_dirty(Pos block);
    bool is_stale(Pos block) const;
    std::int64_t mark_of(Pos block) const;
    void reset_neighbors(Pos block, const EdgeClasses& changed);
    bool neighbors_are_there(Pos block) const;
    // The four stages of a bake. The box is the block with a margin of one node; false if any of it is
    // missing.
    bool read_box(Pos block);
    void cast_rays(Pos corner);
    void spread_into_shade();
    std::optional<EdgeClasses> write_changes(Pos block);
    void queue_for(const Player& player, std::deque<Pos>& queue);

    MapParams params_;
    double max_distance_ = 7;
    double time_budget_ = 500;
    bool log_counters_ = false;
    bool params_dirty_ = false;
    std::optional<std::int64_t> generation_;
    SunVector sun_;
    std::vector<double> transparency_;

    std::map<std::string, std::deque<Pos>, std::less<>> watched_;
    /// The players whose view this second has yet to scan.
    std::deque<std::string> unscanned_;
    std::size_t scans_per_step_ = 0;
    std::map<std::string, int, std::less<>> counters_;
    /// What this second may still spend on baking, in microseconds.
    double second_budget_left_ = 0;
    /// What the baking of the last step took, in microseconds.
    std::int64_t last_baking_microseconds_ = 0;
    /// The steps in a row that were too long to bake in.
    int steps_without_baking_ = 0;
    bool in_day_window_ = false;

    // Reused from one scan or bake to the next.
    std::vector<std::uint32_t> visited_;
    std::uint32_t scan_serial_ = 0;
    std::vector<ContentId> ids_;
    std::vector<std::uint8_t> lights_;
    std::vector<double> work_;
    std::vector<double> clarity_;
};

}  // namespace tessalune::shadows
