/*
 * Plans a dungeon as boxes of air and only then writes it into the chunk. The first room is put on
 * a cave spot, and further rooms grow from random earlier ones along corridors, each checked
 * against the chunk's edge, the taken areas and the rest of the plan. It reads `site.cave_spots`
 * and `site.taken`, so caves and pools have to come first. A plan with fewer than two rooms is
 * dropped with no node changed.
 */
#include "engine/terrain/dungeons.h"

#include "engine/content/rotation.h"

namespace tessalune {
namespace {

constexpr int chunks_per_dungeon = 4;
constexpr int start_attempts = 6;
constexpr int growth_attempts = 40;
constexpr int min_rooms = 3;
constexpr int max_rooms = 9;
constexpr int corridor_height = 3;
/// The ground that must lie above a wall.
constexpr int cover = 3;
constexpr NoiseParams patch_noise = noise_params(0, 1, 3.5, 2741, 2);
constexpr double patch_threshold = 0.2;

/// The spaces are the air; walls stand around them.
struct Plan {
    struct Stair {
        Pos pos;
        Pos upward;
    };

    std::vector<Area> rooms;
    std::vector<Area> corridors;
    std::vector<Stair> stairs;
};

// Sides drawn by draw_room are odd, so this is the exact middle: 9 nodes from -4 to 4 give 0.
Pos floor_center(const Area& room) {
    return {room.min.x + room.size().x / 2, room.min.y, room.min.z + room.size().z / 2};
}

/// A room whose floor has its middle at the origin. One in six is a hall.
Area draw_room(Random& random) {
    const bool hall = random.one_in(6);
    const int least = hall ? 5 : 2;
    const int half_x = random.integer(least, least + 2);
    const int half_z = random.integer(least, least + 2);
    return {{-half_x, 0, -half_z}, {half_x, hall ? random.integer(5, 7) : random.integer(3, 4), half_z}};
}

// Steps from the middle to the last node of air on the side that `heading` points to, which is 4
// for a side of 9.
int reach(const Area& room, Pos heading) {
    return (heading.x != 0 ? room.size().x : room.size().z) / 2;
}

// The walls count as part of the space here. With their top at -10, the lowest ground above them
// must be at -7 or higher.
bool has_place_for(const Site& site, const Area& space) {
    const Area walls = space.grown(1);
    const auto overlaps = [&](const Area& other) { return !walls.intersection(other).empty(); };
    return walls.intersection(site.area()) == walls && std::ranges::none_of(site.taken, overlaps) &&
           walls.max.y + cover <= site.survey.lowest_ground(walls);
}

/// Tries to lead a corridor, level or with stairs, from one of the rooms to a new one.
void grow(Plan& plan, const Site& site, Random& random) {
    const Area from = random.pick(plan.rooms);
    const Pos heading = facedir_to_dir(random.integer(0, 3));
    const Pos aside{heading.z, 0, -heading.x};
    const int length = random.integer(4, 10);
    const int slope = random.integer(-1, 1);

    // Doors are off centre, which leaves the middle of each wall for furniture.
    Plan added;
    Pos pos = floor_center(from) + heading * reach(from, heading) + aside;
    for (int step = 0; step < length; ++step) {
        // Moves before it digs, so the first step already lies in the wall of the old room and
        // opens the door.
        pos += heading;
        // The first and last steps stay level, so that both doors have a flat sill. A sloping
        // corridor of length 6 thus has 4 stairs and changes height by 4.
        const bool on_stairs = slope != 0 && step > 0 && step < length - 1;
        // Going down, the floor drops before the step is dug; going up, it rises after. Either way
        // the stair stands at the lower of the two levels, and `heading * slope` points up the
        // flight.
        pos.y -= on_stairs && slope < 0 ? 1 : 0;
        added.corridors.push_back({pos, pos.above(on_stairs ? corridor_height : corridor_height - 1)});
        if (on_stairs) {
            added.stairs.push_back({pos, heading * slope});
        }
        pos.y += on_stairs && slope > 0 ? 1 : 0;
    }
    const Area shape = draw_room(random);
    // The last step lies in the wall of the new room, so its first node of air is one further on
    // and the middle lies `reach` beyond that. Taking off `aside` puts this door off centre too.
    const Pos center = pos + heading * (reach(shape, heading) + 1) - aside;
    const Area room{center + shape.min, center + shape.max};

    const auto is_free = [&](const Area& space) {
        const auto touches = [&](const Area& other) {
            // The old room is left out because the corridor starts in its wall and is bound to
            // touch it.
            return other != from && !space.grown(1).intersection(other).empty();
        };
        return has_place_for(site, space) && std::ranges::none_of(plan.rooms, touches) &&
               std::ranges::none_of(plan.corridors, touches);
    };
    // All or nothing: a corridor is never kept without its room.
    if (is_free(room) && std::ranges::all_of(added.corridors, is_free)) {
        plan.rooms.push_back(room);
        plan.corridors.insert(plan.corridors.end(), added.corridors.begin(), added.corridors.end());
        plan.stairs.insert(plan.stairs.end(), added.stairs.begin(), added.stairs.end());
    }
}

// Needs at least one cave spot. If no first room fits, `wanted` is 0 and the plan stays empty; if
// growth runs out of attempts, there may be fewer than `min_rooms`.
Plan draw_plan(const Site& site, Random& random) {
    Plan plan;
    for (int attempt = 0; attempt < start_attempts && plan.rooms.empty(); ++attempt) {
        const Pos center = random.pick(site.cave_spots);
        const Area shape = draw_room(random);
        if (const Area room{center + shape.min, center + shape.max}; has_place_for(site, room)) {
            plan.rooms.push_back(room);
        }
    }
    const int wanted = plan.rooms.empty() ? 0 : random.integer(min_rooms, max_rooms);
    for (int attempt = 0; attempt < growth_attempts && std::ssize(plan.rooms) < wanted; ++attempt) {
        grow(plan, site, random);
    }
    return plan;
}

void build(const Plan& plan, const Region& region, Site& site) {
    std::vector<Area> spaces = plan.rooms;
    spaces.insert(spaces.end(), plan.corridors.begin(), plan.corridors.end());
    const Noise patches(patch_noise, site.chunk.seed);
    // All walls are laid before any space is dug. On stairs, the floor of one step covers the
    // lowest air of the step below it, and room walls cross the doors, so digging has to come
    // last.
    for (const Area& space : spaces) {
        for (const Pos pos : space.grown(1)) {
            // Where a cave meets a wall it stays open, as a way in. Only the floor is always laid.
            ContentId& id = site[pos].id;
            if (id == air_id ? pos.y < space.min.y : site.content.flags(id).is_ground_content) {
                id = patches.at(pos) > patch_threshold ? region.alternative_wall : region.wall;
            }
        }
    }
    for (const Area& space : spaces) {
        for (const Pos pos : space) {
            site[pos].id = air_id;
        }
    }
    // Stairs stand inside the spaces, so they are set after those have been cleared.
    for (const Plan::Stair& stair : plan.stairs) {
        site.voxels.set(stair.pos, region.stair,
                        region.stair == region.wall ? 0 : dir_to_facedir(stair.upward));
    }
}

}  // namespace

void build_dungeon(Site& site, ContentId temple_wall) {
    Random random = site.random(Site::Step::dungeons);
    // Tested first, because draw_plan picks from the spots.
    if (site.cave_spots.empty() || !random.one_in(chunks_per_dungeon)) {
        return;
    }
    const Plan plan = draw_plan(site, random);
    if (plan.rooms.size() < 2) {
        return;
    }
    // The first room's region supplies the materials for the whole dungeon, even where other rooms
    // lie in another biome.
    const Region& region = site.region_at(floor_center(plan.rooms.front()));
    build(plan, region, site);
    for (const Area& room : plan.rooms) {
        site.chunk.notices[region.wall == temple_wall ? "temple" : "dungeon"].push_back(floor_center(room));
    }
}

}  // namespace tessalune
