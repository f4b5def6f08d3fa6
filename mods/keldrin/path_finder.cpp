#include "mods/keldrin/path_finder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "engine/core/text.h"

namespace tessalune::keldrin {

namespace {

/// The cost of a move: 10 a straight step, 14 a diagonal one, times one more than the nodes of climb or drop.
int move_cost(Pos from, Pos to) {
    const int dx = std::abs(to.x - from.x);
    const int dz = std::abs(to.z - from.z);
    const int dy = std::abs(to.y - from.y);
    return (14 * std::min(dx, dz) + 10 * (std::max(dx, dz) - std::min(dx, dz))) * (dy + 1);
}

/// Heights are left out.
int estimate(Pos from, Pos to) {
    const int dx = std::abs(to.x - from.x);
    const int dz = std::abs(to.z - from.z);
    return 14 * std::min(dx, dz) + 10 * (std::max(dx, dz) - std::min(dx, dz));
}

bool is_openable_name(std::string_view name) {
    return std::any_of(std::begin(openable_prefix), std::end(openable_prefix),
                       [&](std::string_view prefix) { return name.find(prefix) != std::string_view::npos; });
}

/// The cost from the start, the estimate to the goal, and their sum. Of equal sums the one nearer the goal
/// comes first, then the one opened first.
struct OpenEntry {
    int fCost, hCost;
    std::uint32_t order;
    int gCost;
    Pos pos;
};

/// The order of a heap whose top is the best; an object, not a function, so that the heap's steps inline it.
struct Later {
    bool operator()(const OpenEntry& a, const OpenEntry& b) const {
        return std::tie(a.fCost, a.hCost, a.order) > std::tie(b.fCost, b.hCost, b.order);
    }
};

/// Each position that the search reached: whence, at what cost, and whether it has been expanded.
struct Reached {
    Pos parent;
    int gCost;
    bool closed;
};

struct Column {
    std::optional<Pos> stand;
    bool clear = false;
    /// Whether the node at the walker's current height is solid.
    bool blocked_at_height = true;
};

/// The positions that one search reached, in memory kept from one search to the next: emptying it is a new
/// stamp, and it grows only past the most that a search has reached before.
class ReachedTable {
public:
    ReachedTable() : slots_(initial_slots), mask_(initial_slots - 1), shift_(shift_for(initial_slots)) {}

    void clear() {
        size_ = 0;
        if (++stamp_ == 0) {  // after four billion searches the stamps come round again
            for (Slot& slot : slots_)
                slot.stamp = 0;
            stamp_ = 1;
        }
    }
    Reached* find(Pos pos) {
        for (std::size_t i = index(pos);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.stamp != stamp_)
                return nullptr;
            if (slot.pos == pos)
                return &slot.value;
        }
    }
    /// The position must not be in the table yet.
    void insert(Pos pos, Reached value) {
        if ((size_ + 1) * 2 > slots_.size())
            grow();
        place(pos, value);
    }

private:
    struct Slot {
        Pos pos;
        std::uint32_t stamp = 0;
        Reached value;
    };
    static constexpr std::size_t initial_slots = 4096;
    /// For a count of slots that is a power of two.
    static int shift_for(std::size_t slots) { return 64 - std::countr_zero(slots); }

    /// The high bits of a multiplicative hash: the low bits of the engine's hash of a position follow z
    /// alone, which piles a search along a wall into a few slots.
    std::size_t index(Pos pos) const {
        const std::uint64_t packed = (std::uint64_t(std::uint32_t(pos.x)) << 42) ^
                                     (std::uint64_t(std::uint32_t(pos.y)) << 21) ^ std::uint32_t(pos.z);
        return static_cast<std::size_t>((packed * 0x9e3779b97f4a7c15) >> shift_);
    }
    void place(Pos pos, Reached value) {
        std::size_t i = index(pos);
        while (slots_[i].stamp == stamp_)
            i = (i + 1) & mask_;
        slots_[i] = {pos, stamp_, value};
        ++size_;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max(initial_slots, old.size() * 2), Slot{});
        mask_ = slots_.size() - 1;
        shift_ = shift_for(slots_.size());
        const std::uint32_t live = stamp_;
        stamp_ = 1;
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.stamp == live)
                place(slot.pos, slot.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 0;
    std::uint32_t stamp_ = 1;
    std::size_t size_ = 0;
};

/// Whether the nodes around the start of a search are solid, as far as it has read them: the search looks at
/// each node from each of up to nine positions beside it.
class SolidCache {
public:
    SolidCache() : cells_(std::size_t{width} * height * width) {}

    void reset(Pos origin) {
        origin_ = origin.offset(-half_width, -below, -half_width);
        if (++stamp_ > max_stamp) {
            std::fill(cells_.begin(), cells_.end(), 0);
            stamp_ = 1;
        }
    }
    /// Nothing outside the cube around the origin, or where the node has not been read in this search.
    std::optional<bool> find(Pos pos) const {
        std::size_t at = 0;
        if (!index(pos, at))
            return std::nullopt;
        const std::uint16_t cell = cells_[at];
        if (cell >> 1 != stamp_)
            return std::nullopt;
        return (cell & 1) != 0;
    }
    void remember(Pos pos, bool solid) {
        std::size_t at = 0;
        if (index(pos, at))
            cells_[at] = static_cast<std::uint16_t>(stamp_ << 1 | (solid ? 1 : 0));
    }

private:
    static constexpr int half_width = 48;
    static constexpr int width = 2 * half_width + 1;
    static constexpr int below = 8;
    static constexpr int height = 16;
    static constexpr std::uint16_t max_stamp = 0x7fff;

    bool index(Pos pos, std::size_t& at) const {
        const int x = pos.x - origin_.x;
        const int y = pos.y - origin_.y;
        const int z = pos.z - origin_.z;
        if (x < 0 || x >= width || y < 0 || y >= height || z < 0 || z >= width)
            return false;
        // A column's nodes lie side by side, as the search reads them.
        at = (std::size_t(z) * width + std::size_t(x)) * height + std::size_t(y);
        return true;
    }

    std::vector<std::uint16_t> cells_;
    Pos origin_;
    std::uint16_t stamp_ = 0;
};

}  // namespace

/// Kept from one search to the next, for its memory.
struct PathFinder::Scratch {
    ReachedTable reached;
    std::vector<OpenEntry> heap;
    SolidCache solid;
};

WalkingBody WalkingBody::villager(const Box& collisionbox, int fear_height) {
    return {.height = static_cast<int>(std::ceil(collisionbox.max.y - collisionbox.min.y)),
            .jump_height = 1,
            .fear_height = fear_height};
}

PathFinder::PathFinder(const World& world, const Content& content, const KeldrinLog& log)
    : world_(world), content_(content), log_(log), scratch_(std::make_unique<Scratch>()) {}

PathFinder::~PathFinder() = default;

void PathFinder::learn_kinds() const {
    kinds_.assign(content_.id_count(), solid);
    for (std::size_t id = 0; id < kinds_.size(); ++id) {
        const NodeDef& def = content_.node(static_cast<ContentId>(id));
        if (def.id == ignore_id || !def.known)
            kinds_[id] = solid;
        else if (is_openable_name(def.name))
            kinds_[id] = def.walkable ? openable : open_air;
        else if (!def.walkable)
            kinds_[id] = open_air;
        else if (def.name == ceiling_board)
            kinds_[id] = board;
    }
}

PathFinder::Kind PathFinder::kind(Pos pos) const {
    const ContentId id = world_.map().voxel(pos).id;
    // Nodes are registered until start-up completes; a search during it learns the newer ones.
    if (id >= kinds_.size())
        learn_kinds();
    return id < kinds_.size() ? kinds_[id] : solid;
}

bool PathFinder::is_solid(Pos pos) const {
    return kind(pos) == solid;
}

NodeType PathFinder::node_type(Pos pos) const {
    switch (kind(pos)) {
    case open_air: return NodeType::walkable;
    case openable: return NodeType::openable;
    default: return NodeType::non_walkable;
    }
}

std::vector<PathEntry> PathFinder::decorate(const std::vector<Pos>& path) const {
    std::vector<PathEntry> decorated;
    decorated.reserve(path.size());
    for (const Pos pos : path)
        decorated.push_back({pos.center().offset(0, -0.5, 0), node_type(pos)});
    return decorated;
}

std::optional<std::vector<PathEntry>> PathFinder::find_decorated_path(Pos start, Pos goal,
                                                                      const WalkingBody& body) const {
    const auto path = find_path(start, goal, body);
    if (!path)
        return std::nullopt;
    return decorate(*path);
}

std::optional<std::vector<Pos>> PathFinder::find_path(Pos start, Pos goal, const WalkingBody& body) const {
    const auto fail = [&]() -> std::optional<std::vector<Pos>> {
        log_.write(KeldrinLog::ERROR, "Couldn't find path from {} to {}", start, goal);
        return std::nullopt;
    };

    Scratch& scratch = *scratch_;
    auto& reached = scratch.reached;
    auto& heap = scratch.heap;
    reached.clear();
    heap.clear();
    scratch.solid.reset(start);
    // By reference: a position packed into registers for the call stalls on its way back out.
    const auto is_solid = [&](const Pos& pos) {
        if (const std::optional<bool> known = scratch.solid.find(pos))
            return *known;
        const bool solid = this->is_solid(pos);
        scratch.solid.remember(pos, solid);
        return solid;
    };
    const auto free_between = [&](const Pos& bottom, int from, int to) {
        for (int i = from; i < to; ++i)
            if (is_solid(bottom.above(i)))
                return false;
        return true;
    };

    std::uint32_t order = 0;
    std::size_t open_count = 0;
    const auto open = [&](Pos pos, Pos parent, int g) {
        const int h = estimate(pos, goal);
        heap.push_back({g + h, h, order++, g, pos});
        std::push_heap(heap.begin(), heap.end(), Later{});
        if (Reached* known = reached.find(pos))
            *known = {parent, g, false};
        else
            reached.insert(pos, {parent, g, false});
    };
    open(start, start, 0);
    open_count = 1;

    while (open_count > 0) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        const OpenEntry current = heap.back();
        heap.pop_back();
        Reached& here = *reached.find(current.pos);
        if (here.closed || current.gCost != here.gCost)
            continue;  // a position reached again more cheaply since this entry was made
        here.closed = true;
        --open_count;

        if (current.pos == goal) {
            std::vector<Pos> path;
            for (Pos at = goal; at != start; at = reached.find(at)->parent) {
                path.push_back(at);
                if (path.size() > max_path_length)
                    return fail();
            }
            if (path.empty())
                return fail();
            std::reverse(path.begin(), path.end());
            return path;
        }

        // The nine columns around, z outer and x inner, the centre among them. Each node is read once.
        const Pos c = current.pos;
        std::optional<bool> head_room;
        Column columns[9];
        for (int i = 0; i < 9; ++i) {
            const Pos p = c.offset(i % 3 - 1, 0, i / 3 - 1);
            Column& column = columns[i];
            column.blocked_at_height = is_solid(p);
            if (column.blocked_at_height) {
                // Climb to the first free node, with room for the body above it and above the head now.
                for (int up = 1; up <= body.jump_height && !column.stand; ++up)
                    if (!is_solid(p.above(up)))
                        column.stand = p.above(up);
                if (!column.stand)
                    continue;
                if (!head_room)
                    head_room = !is_solid(c.above(body.height));
                column.clear = *head_room && free_between(*column.stand, 1, body.height);
                continue;
            }
            // Descend to the first solid node within the fall limit, with room for the body at this height.
            for (int down = 1; down <= body.fear_height && !column.stand; ++down)
                if (is_solid(p.below(down)))
                    column.stand = p.below(down - 1);
            if (column.stand)
                column.clear = free_between(p, 1, body.height);
        }
        const auto passable = [&](int i) {
            return columns[i].stand && columns[i].clear && !columns[i].blocked_at_height;
        };
        // Each diagonal column with its two orthogonal neighbours.
        const auto cuts_corner = [&](int i) {
            switch (i) {
            case 0: return !passable(1) || !passable(3);
            case 2: return !passable(1) || !passable(5);
            case 6: return !passable(3) || !passable(7);
            case 8: return !passable(5) || !passable(7);
            default: return false;
            }
        };
        for (int i = 0; i < 9; ++i) {
            const Column& column = columns[i];
            if (!column.stand || *column.stand == c || !column.clear || cuts_corner(i))
                continue;
            const Pos stand = *column.stand;
            const int g = current.gCost + move_cost(c, stand);
            const Reached* known = reached.find(stand);
            if (!known) {
                open(stand, c, g);
                ++open_count;
            } else if (!known->closed && g < known->gCost) {
                open(stand, c, g);
            }
        }
        if (open_count > max_open_positions)
            return fail();
    }
    // Every reachable position was tried: the goal cannot be reached.
    return fail();
}

}  // namespace tessalune::keldrin
