#include "engine/world/lighting.h"

#include <algorithm>
#include <unordered_set>

#include "engine/world/seam.h"

namespace tessalune {

bool Lighting::differ(ContentId one, ContentId other) const {
    const NodeFlags first = content_.flags(one);
    const NodeFlags second = content_.flags(other);
    return first.holds_light != second.holds_light || first.light_source != second.light_source ||
           first.sunlight_propagates != second.sunlight_propagates;
}

inline Voxel Lighting::voxel(Pos pos) {
    const Block* block = map_.find(block_of(pos));
    if (!block) [[unlikely]] {
        block = load(block_of(pos));
    }
    return block ? block->get(index_in_block(pos)) : Voxel{};
}

const Block* Lighting::load(Pos block) {
    return store_.load(block) ? map_.find(block) : nullptr;
}

void Lighting::set_level(Pos pos, Bank bank, int level) {
    if (!edited_ || edited_pos_ != block_of(pos)) {
        edited_pos_ = block_of(pos);
        edited_ = &store_.edit_voxels(edited_pos_);
    }
    const int shift = static_cast<int>(bank);
    std::uint8_t& light = edited_->edit()[index_in_block(pos)].light;
    light = static_cast<std::uint8_t>((light & ~(15 << shift)) | level << shift);
}

bool Lighting::has_sun_above(Pos pos) {
    if (const Voxel above = voxel(pos.above()); above.id != ignore_id) {
        return above.day_light() == sunlight;
    }
    if (!store_.gaps_are_air()) {
        const Pos column = pos - chunk_around(pos).min;
        return store_.chunks().at(block_of(pos)).open_sky[column.z * chunk_size + column.x];
    }
    const auto block = store_.next_in_column(block_of(pos), 1);
    const Voxel beyond_gap = block ? voxel(pos.with_y(nodes_of(*block).min.y)) : Voxel{};
    return beyond_gap.id == ignore_id || beyond_gap.day_light() == sunlight;
}

/// The node that the sun falls on next. Gaps of plain air are no obstacle to it, nor to a shadow.
Pos Lighting::next_below(Pos pos) const {
    if (store_.gaps_are_air() && block_of(pos.below()) != block_of(pos)) {
        if (const auto block = store_.next_in_column(block_of(pos), -1)) {
            return pos.with_y(nodes_of(*block).max.y);
        }
    }
    return pos.below();
}

int Lighting::brightest_neighbor(Pos pos, Bank bank) {
    int brightest = 0;
    for (const Pos direction : face_directions) {
        brightest = std::max(brightest, level_of(voxel(pos + direction), bank));
    }
    return brightest;
}

bool Lighting::would_brighten(Voxel from, Voxel to, Pos direction) const {
    const NodeFlags flags = content_.flags(to.id);
    if (direction.y < 0 && flags.sunlight_propagates && from.day_light() == sunlight &&
        to.day_light() < sunlight) {
        return true;
    }
    return flags.holds_light &&
           (from.day_light() > to.day_light() + 1 || from.night_light() > to.night_light() + 1);
}

void Lighting::note_seam(Pos block, Pos direction) {
    const Block* beyond = load(block + direction);
    if (!beyond) {
        return;
    }
    const auto compare = [&](Pos from_pos, Voxel from, Voxel to, Pos step) {
        if (would_brighten(from, to, step)) {
            crossing_.push_back(from_pos);
        }
        if (step.y < 0 && to.day_light() == sunlight && from.day_light() < sunlight) {
            note_change(from_pos + step);
        }
    };
    scan_seam(
        block, direction, *map_.find(block), *beyond,
        [](Voxel here, Voxel there) { return here.light != there.light; },
        [&](Pos pos, Voxel here, Voxel there) {
            compare(pos, here, there, direction);
            compare(pos + direction, there, here, -direction);
        });
}

void Lighting::note_assumed_sun(Pos block) {
    const auto above = store_.next_in_column(block, 1);
    const Block* roof = above ? load(*above) : nullptr;
    if (!roof || (roof->is_uniform() && roof->get(0).day_light() == sunlight)) {
        return;
    }
    for (const Pos pos : face_of(block, {0, 1, 0})) {
        if (!has_sun_above(pos)) {
            note_change(pos);
        }
    }
}

void Lighting::mend() {
    if (changed_.empty() && crossing_.empty()) {
        return;
    }
    edited_ = nullptr;
    for (const Bank bank : {Bank::day, Bank::night}) {
        darken(bank);
        for (const Darkened& darkened : darkened_) {
            rekindle(darkened.pos, bank);
        }
        for (const Pos pos : crossing_) {
            shining_[level_of(voxel(pos), bank)].push_back(pos);
        }
        spread(bank);
    }
    changed_.clear();
    crossing_.clear();
}

// A node goes dark once it has no brighter neighbour left. It is looked at again whenever it loses one, so
// the order does not matter.
void Lighting::darken(Bank bank) {
    darkened_.clear();
    for (const Pos pos : changed_) {
        put_out(pos, bank, level_of(voxel(pos), bank));
    }
    for (std::size_t next = 0; next < darkened_.size(); ++next) {
        const Darkened lost = darkened_[next];
        if (lost.old_level == 0) {
            continue;
        }
        for (const Pos direction : face_directions) {
            const Pos pos = lost.pos + direction;
            const Voxel neighbor = voxel(pos);
            const int level = level_of(neighbor, bank);
            if (level < lost.old_level && level > content_.flags(neighbor.id).light_source &&
                brightest_neighbor(pos, bank) <= level) {
                put_out(pos, bank, level);
            }
        }
    }
}

/// Takes the sunbeam below the node with it.
void Lighting::put_out(Pos pos, Bank bank, int level) {
    while (true) {
        darkened_.push_back({pos, level});
        if (level > 0) {
            set_level(pos, bank, 0);
        }
        if (bank != Bank::day || level != sunlight) {
            return;
        }
        pos = next_below(pos);
        if (voxel(pos).day_light() != sunlight) {
            return;
        }
    }
}

void Lighting::rekindle(Pos pos, Bank bank) {
    const Voxel here = voxel(pos);
    if (here.id == ignore_id) {
        return;
    }
    const NodeFlags flags = content_.flags(here.id);
    int level = flags.light_source;
    if (bank == Bank::day && flags.sunlight_propagates && has_sun_above(pos)) {
        level = sunlight;
    } else if (flags.holds_light) {
        level = std::max(level, brightest_neighbor(pos, bank) - 1);
    }
    if (level > level_of(here, bank)) {
        raise(pos, bank, level);
    }
}

void Lighting::raise(Pos pos, Bank bank, int level) {
    set_level(pos, bank, level);
    shining_[level].push_back(pos);
}

// Brightest first, so that a node is raised to its final level at once.
void Lighting::spread(Bank bank) {
    for (int level = sunlight; level >= 0; --level) {
        std::vector<Pos>& nodes = shining_[level];
        while (level > 1 && !nodes.empty()) {
            const Pos pos = nodes.back();
            nodes.pop_back();
            if (level_of(voxel(pos), bank) == level) {
                shine_from(pos, bank, level);
            }
        }
        nodes.clear();
    }
}

void Lighting::shine_from(Pos pos, Bank bank, int level) {
    if (bank == Bank::day && level == sunlight) {
        const Pos below = next_below(pos);
        const Voxel lit = voxel(below);
        if (lit.id != ignore_id && lit.day_light() < sunlight && content_.flags(lit.id).sunlight_propagates) {
            raise(below, bank, sunlight);
        }
    }
    for (const Pos direction : face_directions) {
        const Voxel lit = voxel(pos + direction);
        if (level_of(lit, bank) < level - 1 && lit.id != ignore_id && content_.flags(lit.id).holds_light) {
            raise(pos + direction, bank, level - 1);
        }
    }
}

// Where the day is brighter than the night, the day's light is the sky's. Elsewhere a lamp outshines it, and
// the search goes outwards to where that ends.
int Lighting::light_from_sky(Pos pos) const {
    int best = 0;
    std::vector<Pos> ring = {pos};
    std::unordered_set<Pos> seen = {pos};
    for (int distance = 0; !ring.empty(); ++distance) {
        for (const Pos at : std::exchange(ring, {})) {
            const Voxel here = map_.voxel(at);
            if (here.day_light() - distance <= best) {
                continue;
            }
            if (here.day_light() > here.night_light()) {
                best = here.day_light() - distance;
            } else if (content_.flags(here.id).holds_light) {
                for (const Pos direction : face_directions) {
                    if (seen.insert(at + direction).second) {
                        ring.push_back(at + direction);
                    }
                }
            }
        }
    }
    return best;
}

}  // namespace tessalune
