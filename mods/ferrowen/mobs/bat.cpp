/*
 * Gives the bat a roost: it looks for air under a stone or leaf ceiling, heads back there by day,
 * and while clinging may leave guano on the ground. Activation recalls the stored roost or
 * searches for one, and home_position then feeds the roost score. Registration puts the two scores
 * and their actions into the utility stack, next to the test for having come home. Guano lands
 * under the middle of the nearby bats rather than under the one that drops it.
 */
#include "mods/ferrowen/mobs/wild.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
constexpr int roost_reach = 16;
constexpr int guano_reach = 8;
constexpr std::string_view guano = "ferrowen:guano";

class Bat : public Animal {
public:
    using Animal::Animal;

    void activate_func(const Value& /*state*/, double /*seconds_away*/) override {
        initialize_api();
        home_position = recall("home_position").position();
        // A stored roost is kept only while its node is free. If something walkable fills it now,
        // or none was stored, a search runs, and a search that finds nothing leaves home_position
        // as it was.
        if (!home_position || nodes.is_walkable(*home_position)) {
            get_home_pos();
        }
    }

    void step_func() override {
        step_timers();
        do_growth(60);
        rotate_to_pitch();
        random_sound();
        speed = 4;
        // The timer is asked first, so the one in ten draw is made only when it fires.
        if (timer(10) && random.one_in(10) && anim == "cling") {
            drop_guano(*this);
        }
    }

    void on_rightclick(Actor& clicker) override {
        if (feed(clicker, false, false) == true) {
            add_trust(clicker);
            return;
        }
        set_nametag(clicker);
    }

    /// The air under the nearest stone or leaves, if any lies near; of those as near, the first in the order
    /// of z, then y, then x. A bat that comes into a cave has tens of thousands of stone nodes around it, so
    /// none of them is listed: the blocks are read nearest first, each as a whole, and those that lie
    /// farther off than the best ceiling found so far are not read at all.
    void get_home_pos() {
        const Vec3 pos = position();
        const Map& map = world.map();
        const NodeSet ceilings = content.node_set({"group:leaves", "group:stone"});
        const Area area = Area::around(pos.rounded(), roost_reach);
        struct Near {
            // Distance from the bat to the nearest point of part, taken as the least that a
            // ceiling in it can have.
            double least_distance;
            Pos block;
            Area part;
        };
        std::vector<Near> blocks;
        for (const Pos block : blocks_of(area)) {
            // A block at the edge of the area is cut down to the piece within reach, so the loops
            // below never step outside it.
            const Area part = nodes_of(block).intersection(area);
            // Clamping gives the nearest point of the box. For a part with x from 16 to 31, a bat
            // at x 10.3 gives 16, which is 5.7 away on that axis; a bat at x 20 gives 20, which is
            // 0 away.
            const Vec3 nearest{std::clamp<double>(pos.x, part.min.x, part.max.x),
                               std::clamp<double>(pos.y, part.min.y, part.max.y),
                               std::clamp<double>(pos.z, part.min.z, part.max.z)};
            blocks.push_back({distance(pos, nearest), block, part});
        }
        // The early break in the loop below relies on this order.
        std::ranges::sort(blocks, {}, &Near::least_distance);
        std::optional<Pos> best;
        double best_distance = 0;
        Block::Voxels voxels;
        for (const auto& [least_distance, block_pos, part] : blocks) {
            // An equal distance does not stop the search, because such a block may hold a ceiling
            // just as near that comes earlier in z, y, x. With the best at 5.0, a block at 5.0 is
            // still read and one at 5.1 ends the loop.
            if (best && least_distance > best_distance) {
                break;
            }
            const Block* block = map.find(block_pos);
            // In a uniform block the first voxel speaks for the whole. One made of stone is still
            // read, since air may lie under its bottom layer.
            if (!block || (block->is_uniform() && !ceilings.contains(block->get(0).id))) {
                continue;
            }
            block->copy(0, block_volume, voxels.data());
            for (int z = part.min.z; z <= part.max.z; ++z) {
                for (int y = part.min.y; y <= part.max.y; ++y) {
                    for (int x = part.min.x; x <= part.max.x; ++x) {
                        const Pos ceiling{x, y, z};
                        const int index = index_in_block(ceiling);
                        if (!ceilings.contains(voxels[index].id)) {
                            continue;
                        }
                        // One step in y is block_size entries in the copy, so the node below is in
                        // it unless y is the bottom layer of the block. With a block size of 16, y
                        // 35 masks to 3 and stays in the copy, while y 32 and y -16 mask to 0 and
                        // ask the map for the block beneath.
                        const Voxel below = (y & (block_size - 1)) != 0 ? voxels[index - block_size]
                                                                        : map.voxel(ceiling.below());
                        if (below.id != air_id) {
                            continue;
                        }
                        const double dist = distance(pos, ceiling.center());
                        // The sort does not keep blocks of equal distance in a fixed order, so the
                        // tie is settled by position. Of two equally near ceilings at z -3 and z
                        // 3, the one at -3 wins.
                        if (!best || dist < best_distance ||
                            (dist == best_distance &&
                             std::tie(z, y, x) < std::tie(best->z, best->y, best->x))) {
                            best = ceiling;
                            best_distance = dist;
                        }
                    }
                }
            }
        }
        if (best) {
            // The roost is the air node, not the ceiling, which is why activation can test it for
            // being walkable.
            home_position = best->below().center();
            memorize("home_position", *home_position);
        }
    }
};

// The score grows as a player who is not sneaking comes closer. With a range of 8, a player 2 away
// gives 0.75, above the 0.6 of roosting, and one 4 away gives 0.5, below it.
double wander_score(Bat& self) {
    const ObjectRef player = self.get_nearby_player();
    if (player && !is_sneaking(player)) {
        return (self.tracking_range - distance(self.position(), player->position())) / self.tracking_range;
    }
    return 0.1;
}

double roost_score(Bat& self) {
    return self.package.is_day && self.home_position && distance(self.position(), *self.home_position) < 8
               ? 0.6
               : 0.0;
}

}  // namespace

void drop_guano(Animal& bat) {
    if (!bat.content.find_node(guano)) {
        return;
    }
    // The bat itself starts the list, so the average always has a position to work on and can be
    // dereferenced. The loop leaves the bat out so that it is not counted twice.
    std::vector<Vec3> positions = {bat.position()};
    for (const ObjectRef& member : bat.get_nearby_objects({"ferrowen:bat"})) {
        if (member != bat.ref() && pollimar::is_alive(member)) {
            positions.push_back(member->position());
        }
    }
    const Vec3 centre = *get_average_pos(positions);
    const Pos ground = bat.nodes.get_ground_level(centre, guano_reach);
    // The node to be filled must lie lower than the bat and rest on something walkable.
    if (ground.y >= bat.position().y || !bat.nodes.is_walkable(ground.below()) ||
        bat.world.is_protected(ground, "")) {
        return;
    }
    // A torch, a sign or a rail stays where it is.
    if (!bat.world.node(ground).def().buildable_to) {
        return;
    }
    bat.world.set_node(ground, guano);
}

void register_bat(Ferrowen& package) {
    pollimar::MobDef def = {
        .max_health = 5,
        .armor_groups = {{"fleshy", 100}},
        .damage = 0,
        .speed = 6,
        .tracking_range = 8,
        .despawn_after = 500,
        .stepheight = 1.1,
        .max_fall = 0,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_bat.b3d",
        .visual_size = {10, 10, 10},
        .textures = {"ferrowen_bat_1.png", "ferrowen_bat_2.png", "ferrowen_bat_3.png"},
        .animations = {{"stand", clip(1, 40, 10)},
                       {"walk", clip(51, 69, 30)},
                       {"fly", clip(81, 99, 80)},
                       {"cling", Animation{.frames = {110, 110}, .speed = 1, .blend = 0, .loop = false}}},
        .makes_footstep_sound = false,
        .follow = {"butterflies:butterfly_red", "butterflies:butterfly_white",
                   "butterflies:butterfly_violet"},
        .utility_stack =
            {
                pollimar::scored<Bat>(aerial_wander, wander_score, delay),
                swim_to_land_entry(0.3, delay),
                pollimar::scored<Bat>(fly_to_roost, roost_score),
            },
    };
    AnimalDef animal = {
        .catch_with_net = true,
        .catch_with_lasso = false,
        .wander_action = wander_alone,
        .roost_action = [](Animal& self, double seconds,
                           const std::string& /*animation*/) { action_cling(self, seconds); },
    };
    // The lambda outlives this function. It refers to the framework's own object and not to a
    // local, so the framework must live as long as the animal does.
    const pollimar::NodeQueries& nodes = package.framework.nodes;
    animal.is_home = [&nodes](Vec3 pos, Vec3 home) {
        const double dist = distance(pos, home);
        // Three nodes from home counts if there is something walkable overhead to hang from; in
        // the open the bat must come within 1.
        return dist < 4 && (nodes.is_walkable(pos.offset(0, 1, 0)) || dist < 1);
    };
    package.register_animal<Bat>("ferrowen:bat", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:bat", "392517", "321b0b");
}

}  // namespace tessalune::ferrowen
