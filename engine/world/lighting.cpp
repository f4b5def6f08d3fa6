#include "engine/world/lighting.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/world/seam.h"

namespace tessalune {

namespace {

/// Fewer changes than this are mended node by node.
constexpr std::size_t bulk_changes = 2048;
/// How far below a box that is lit anew the sun's new fall is followed.
constexpr int deepest_fall = 128;
/// A box is lit anew only where at least one of so many of its nodes has changed.
constexpr std::int64_t bulk_share = 48;
/// So many beams of sun falling on through one seam into land without it, or more, are lit in a box...
constexpr std::size_t bulk_beams = 256;
/// ...where at least one of so many of its nodes is newly in the sun.
constexpr std::int64_t bulk_share_of_fall = 16;
/// How many times a box lit anew may reach further down after the sun.
constexpr int deepest_rounds = 4;

// A cell of a box's grid holds one node's level in one bank. A cell that holds no light is marked `closed`,
// and one of the layer around the box `fixed`, so that neither compares as darker than anything and
// neither is ever raised; the level is in the low four bits all the same.
using Cell = std::uint8_t;
constexpr Cell closed = 16;
constexpr Cell fixed = 32;

class BoxGrid {
public:
    explicit BoxGrid(const Area& grid) : cells_(static_cast<std::size_t>(grid.volume()), closed) {
        const int row = grid.size().x;
        const int slice = row * grid.size().y;
        steps_ = {1, -1, row, -row, slice, -slice};
    }

    Cell& operator[](int cell) { return cells_[cell]; }
    Cell level(int cell) const { return cells_[cell] & 15; }

    void shine_from(int cell, int level) {
        if (level > 1) {
            shining_[level].push_back(cell);
        }
    }

    /// Brightest first, so that a cell is raised to its final level at once.
    void spread() {
        for (int level = sunlight; level > 1; --level) {
            std::vector<int>& cells = shining_[level];
            for (const int cell : cells) {
                for (const int step : steps_) {
                    if (cells_[cell + step] < level - 1) {
                        cells_[cell + step] = static_cast<Cell>(level - 1);
                        shining_[level - 1].push_back(cell + step);
                    }
                }
            }
            cells.clear();
        }
    }

private:
    std::vector<Cell> cells_;
    std::array<int, 6> steps_;
    std::array<std::vector<int>, sunlight + 1> shining_;
};

/// The layer of nodes just beyond one face of the box.
Area beyond_face(const Area& box, Pos direction) {
    Area face = box;
    const auto flatten = [](int step, int& low, int& high) {
        if (step > 0) {
            low = high = high + 1;
        } else if (step < 0) {
            high = low = low - 1;
        }
    };
    flatten(direction.x, face.min.x, face.max.x);
    flatten(direction.y, face.min.y, face.max.y);
    flatten(direction.z, face.min.z, face.max.z);
    return face;
}

}  // namespace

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

/// Steps in a block's voxels to the neighbours in `face_directions`.
constexpr std::array<int, 6> neighbor_steps = {
    block_size, -block_size, 1, -1, block_size* block_size, -block_size* block_size};
static_assert(face_directions[0] == Pos{0, 1, 0} && face_directions[1] == Pos{0, -1, 0} &&
              face_directions[2] == Pos{1, 0, 0} && face_directions[3] == Pos{-1, 0, 0} &&
              face_directions[4] == Pos{0, 0, 1} && face_directions[5] == Pos{0, 0, -1});

/// The block that holds the node and all six of its neighbours, if one does and is in memory: one look-up
/// for them all.
inline const Block* Lighting::block_around(Pos pos) const {
    const auto inner = [](int coordinate) { return (coordinate & 15) != 0 && (coordinate & 15) != 15; };
    return inner(pos.x) && inner(pos.y) && inner(pos.z) ? map_.find(block_of(pos)) : nullptr;
}

int Lighting::where_the_sun_stops(Pos pos, int bottom) {
    Pos cached{0, 0, 0};
    const Block* block = nullptr;
    for (; pos.y > bottom; pos = pos.below()) {
        if (!block || cached != block_of(pos)) {
            cached = block_of(pos);
            block = map_.find(cached);
            block = block ? block : load(cached);
        }
        if (!block) {
            break;
        }
        const Voxel voxel = block->get(index_in_block(pos));
        if (voxel.day_light() == sunlight || !content_.flags(voxel.id).sunlight_propagates) {
            break;
        }
    }
    return pos.y;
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
    if (const Block* block = block_around(pos)) {
        const int index = index_in_block(pos);
        for (const int step : neighbor_steps) {
            brightest = std::max(brightest, level_of(block->get(index + step), bank));
        }
        return brightest;
    }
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
    light_sun_falls();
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

void Lighting::mend_in_bulk() {
    if (changed_.size() >= bulk_changes) {
        Area box{changed_.front(), changed_.front()};
        for (const Pos pos : changed_) {
            box.min = {std::min(box.min.x, pos.x), std::min(box.min.y, pos.y), std::min(box.min.z, pos.z)};
            box.max = {std::max(box.max.x, pos.x), std::max(box.max.y, pos.y), std::max(box.max.z, pos.z)};
        }
        if (box.volume() <= static_cast<std::int64_t>(changed_.size()) * bulk_share) {
            if (const std::optional<Area> deeper = relight(box)) {
                relight(*deeper);
            }
        }
    }
    mend();
}

void Lighting::light_sun_falls() {
    if (crossing_.size() < bulk_beams || store_.gaps_are_air()) {
        return;
    }
    // The nodes that the sun is to fall into from a sunlit node above, by height: each row of them is the
    // top of the hollow below a seam.
    std::map<int, std::vector<Pos>> tops;
    for (const Pos pos : crossing_) {
        if (voxel(pos).day_light() != sunlight) {
            continue;
        }
        const Voxel below = voxel(pos.below());
        if (below.id != ignore_id && below.day_light() < sunlight &&
            content_.flags(below.id).sunlight_propagates) {
            tops[pos.y - 1].push_back(pos.below());
        }
    }
    for (const auto& [y, row] : tops) {
        if (row.size() < bulk_beams) {
            continue;
        }
        // How far each beam will fall: the box holds them all, and is lit anew where they fill enough of it.
        std::int64_t falling = 0;
        Area box{row.front(), row.front()};
        for (const Pos top : row) {
            const int stop = where_the_sun_stops(top, top.y - deepest_fall);
            falling += top.y - stop;
            box.min = {std::min(box.min.x, top.x), std::min(box.min.y, stop + 1), std::min(box.min.z, top.z)};
            box.max = {std::max(box.max.x, top.x), box.max.y, std::max(box.max.z, top.z)};
        }
        if (falling < static_cast<std::int64_t>(bulk_changes) ||
            box.volume() > falling * bulk_share_of_fall) {
            continue;
        }
        // Where the sun falls on further still, the box reaches down with it.
        std::optional<Area> deeper = box;
        for (int round = 0; deeper && round < deepest_rounds; ++round) {
            deeper = relight(*deeper);
        }
    }
}

std::optional<Area> Lighting::relight(const Area& box) {
    edited_ = nullptr;
    // The grids reach two layers beyond the box: the first is the land around it, whose light shines in
    // and is kept as it is, and the second holds no light, so that no step needs a test of bounds.
    const Area outer = box.grown(1);
    const Area grid = box.grown(2);
    const Pos size = grid.size();
    const int slice = size.x * size.y;
    const auto cell_of = [&](Pos pos) {
        const Pos local = pos - grid.min;
        return (local.z * size.y + local.y) * size.x + local.x;
    };

    // What the box and the land around it hold now, light and all. Light runs on into stored blocks.
    std::vector<Voxel> voxels(static_cast<std::size_t>(grid.volume()));
    for (int z = outer.min.z; z <= outer.max.z; ++z) {
        for (int y = outer.min.y; y <= outer.max.y; ++y) {
            for (int x = outer.min.x; x <= outer.max.x;) {
                const Pos pos{x, y, z};
                const int length = std::min(outer.max.x + 1, nodes_of(block_of(pos)).max.x + 1) - x;
                Voxel* row = &voxels[cell_of(pos)];
                const Block* block = map_.find(block_of(pos));
                block = block ? block : load(block_of(pos));
                if (block) {
                    block->copy(index_in_block(pos), length, row);
                }
                x += length;
            }
        }
    }

    struct Kind {
        Cell unlit, lamp;
        bool passes_sun;
    };
    std::vector<Kind> kinds(content_.id_count());
    for (std::size_t id = 0; id < kinds.size(); ++id) {
        const NodeFlags flags = content_.flags(static_cast<ContentId>(id));
        kinds[id] = {.unlit = flags.holds_light ? Cell{0} : closed,
                     .lamp = static_cast<Cell>(flags.light_source),
                     .passes_sun = flags.sunlight_propagates};
    }
    kinds[ignore_id] = {.unlit = closed, .lamp = 0, .passes_sun = false};

    // How far down the sun will fall on below the box: through land that lets it through and lacks it.
    const auto lowest_new_sun = [&](Pos pos) { return where_the_sun_stops(pos, pos.y - deepest_fall) + 1; };

    BoxGrid day(grid);
    BoxGrid night(grid);
    const int width = box.size().x;
    // The sun falls down each column from above the box, or from the sky where no land lies above.
    std::vector<std::uint8_t> sun(static_cast<std::size_t>(width));
    int floor = box.min.y;
    for (int z = box.min.z; z <= box.max.z; ++z) {
        for (int x = 0; x < width; ++x) {
            sun[x] = has_sun_above({box.min.x + x, box.max.y, z});
        }
        for (int y = box.max.y; y >= box.min.y; --y) {
            const int start = cell_of({box.min.x, y, z});
            for (int x = 0; x < width; ++x) {
                const int cell = start + x;
                const ContentId id = voxels[cell].id;
                const Kind kind = kinds[id];
                if (id == ignore_id) [[unlikely]] {
                    // Below land not made yet, the sky of its chunk decides again.
                    sun[x] = y > box.min.y && has_sun_above({box.min.x + x, y - 1, z});
                    continue;
                }
                sun[x] = sun[x] && kind.passes_sun;
                night[cell] = static_cast<Cell>(kind.unlit | kind.lamp);
                day[cell] = static_cast<Cell>(kind.unlit | (sun[x] ? Cell{sunlight} : kind.lamp));
                if (kind.lamp > 0) [[unlikely]] {
                    night.shine_from(cell, kind.lamp);
                    day.shine_from(cell, kind.lamp);
                }
            }
        }
        for (int x = 0; x < width; ++x) {
            if (sun[x]) {
                floor = std::min(floor, lowest_new_sun({box.min.x + x, box.min.y - 1, z}));
            }
        }
    }
    // Sunlight that falls on through a floor, into a hollow that had none, is lit here too: node by node it
    // would cost the most.
    if (floor < box.min.y) {
        return Area{box.min.with_y(floor), box.max};
    }
    std::erase_if(changed_, [&](Pos pos) { return box.contains(pos); });
    // The light around the box shines in.
    for (const Pos direction : face_directions) {
        for (const Pos pos : beyond_face(box, direction)) {
            const int cell = cell_of(pos);
            if (voxels[cell].id == ignore_id) {
                continue;
            }
            day[cell] = static_cast<Cell>(fixed | voxels[cell].day_light());
            night[cell] = static_cast<Cell>(fixed | voxels[cell].night_light());
            day.shine_from(cell, voxels[cell].day_light());
            night.shine_from(cell, voxels[cell].night_light());
        }
    }
    // Sunlit cells light their neighbours in the shade; only those go on to spread.
    const std::array<int, 6> steps = {1, -1, size.x, -size.x, slice, -slice};
    for (int z = box.min.z; z <= box.max.z; ++z) {
        for (int y = box.min.y; y <= box.max.y; ++y) {
            const int start = cell_of({box.min.x, y, z});
            for (int cell = start; cell < start + width; ++cell) {
                if (day[cell] >= sunlight - 1) {
                    continue;
                }
                for (const int step : steps) {
                    if (day.level(cell + step) == sunlight) {
                        day[cell] = sunlight - 1;
                        day.shine_from(cell, sunlight - 1);
                        break;
                    }
                }
            }
        }
    }
    day.spread();
    night.spread();

    for (const Pos block : blocks_of(box)) {
        if (!map_.find(block)) {
            continue;
        }
        Block::Voxels* edited = nullptr;
        const Area part = nodes_of(block).intersection(box);
        for (int z = part.min.z; z <= part.max.z; ++z) {
            for (int y = part.min.y; y <= part.max.y; ++y) {
                const Pos first{part.min.x, y, z};
                const int start = cell_of(first);
                for (int x = 0; x < part.size().x; ++x) {
                    const int cell = start + x;
                    const auto light = static_cast<std::uint8_t>(night.level(cell) << 4 | day.level(cell));
                    if (light != voxels[cell].light) [[unlikely]] {
                        edited = edited ? edited : &store_.edit_voxels(block).edit();
                        (*edited)[index_in_block(first) + x].light = light;
                    }
                }
            }
        }
    }
    // Where the light on a face of the box has changed, the land beyond has to follow: what it may have had
    // from the box alone is taken away and lit again, and what the box now gives it spreads.
    for (const Pos direction : face_directions) {
        for (const Pos pos : beyond_face(box, direction)) {
            const int inside = cell_of(pos - direction);
            const Voxel was = voxels[inside];
            const Voxel beyond = voxels[cell_of(pos)];
            if (was.id == ignore_id) {
                continue;
            }
            const int day_now = day.level(inside);
            const int night_now = night.level(inside);
            if (beyond.id == ignore_id) {
                // Stored land that is not in memory yet, or none: mending looks.
                if (day_now != was.day_light() || night_now != was.night_light()) {
                    note_change(pos);
                    crossing_.push_back(pos - direction);
                }
                continue;
            }
            const auto lost = [](int before, int now, int there) { return before > there && now <= there; };
            const bool sun_lost = direction.y < 0 && beyond.day_light() == sunlight &&
                                  was.day_light() == sunlight && day_now < sunlight;
            if (sun_lost || lost(was.day_light(), day_now, beyond.day_light()) ||
                lost(was.night_light(), night_now, beyond.night_light())) {
                note_change(pos);
            }
            const bool sun_gained = direction.y < 0 && day_now == sunlight && beyond.day_light() < sunlight;
            if (sun_gained || day_now > beyond.day_light() + 1 || night_now > beyond.night_light() + 1) {
                crossing_.push_back(pos - direction);
            }
        }
    }
    return std::nullopt;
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

// Brightest first, so that a node is raised to its final level at once. The sun falls first as far as it
// goes, and only then lights what lies beside its beams: a node beside a beam is often in a beam of its own,
// and lit from the side before that reaches it, it would be raised twice and spread its light for nothing.
void Lighting::spread(Bank bank) {
    if (bank == Bank::day) {
        std::vector<Pos>& beams = shining_[sunlight];
        sunlit_.clear();
        beam_ends_.clear();
        while (!beams.empty()) {
            Pos pos = beams.back();
            beams.pop_back();
            if (voxel(pos).day_light() != sunlight) {
                continue;
            }
            // Down the column at once.
            while (true) {
                sunlit_.push_back(pos);
                const Pos below = next_below(pos);
                const Voxel lit = voxel(below);
                if (lit.id == ignore_id || lit.day_light() == sunlight ||
                    !content_.flags(lit.id).sunlight_propagates) {
                    break;
                }
                set_level(below, Bank::day, sunlight);
                pos = below;
            }
            beam_ends_.push_back(sunlit_.size());
        }
        // Within a beam, the nodes above and below are sunlit already, or a gap of air.
        std::size_t top = 0;
        for (const std::size_t end : beam_ends_) {
            for (std::size_t node = top; node < end; ++node) {
                shine_beside(sunlit_[node], bank, sunlight, node == top, node + 1 == end);
            }
            top = end;
        }
    }
    for (int level = sunlight; level >= 0; --level) {
        std::vector<Pos>& nodes = shining_[level];
        while (level > 1 && !nodes.empty()) {
            const Pos pos = nodes.back();
            nodes.pop_back();
            if (level_of(voxel(pos), bank) == level) {
                shine_beside(pos, bank, level, true, true);
            }
        }
        nodes.clear();
    }
}

void Lighting::shine_beside(Pos pos, Bank bank, int level, bool up, bool down) {
    const Block* block = block_around(pos);
    const int index = index_in_block(pos);
    for (std::size_t side = 0; side < face_directions.size(); ++side) {
        if ((side == 0 && !up) || (side == 1 && !down)) {
            continue;
        }
        const Pos direction = face_directions[side];
        const Voxel lit = block ? block->get(index + neighbor_steps[side]) : voxel(pos + direction);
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
