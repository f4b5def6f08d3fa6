// The horse: broken in by staying on while it bucks, then saddled and ridden by its owner.
#include "mods/ferrowen/gear.h"
#include "mods/ferrowen/mobs/farm.h"
#include "mods/pollimar/angles.h"

namespace tessalune::ferrowen {
namespace {

// Passed to the shared stack entries; the scores for fleeing, taming and riding are registered
// without it.
constexpr double delay = 0.25;
// The two utilities are only named here. `register_horse` binds them to `start_taming` and
// `start_riding`, and has to do so under these same constants that its stack entries use.
constexpr pollimar::Utility<> tame_horse{"ferrowen:tame_horse"};
/// The rider.
constexpr pollimar::Utility<ObjectRef> mount_horse{"ferrowen:mount_horse"};
// The leading ^ lays the image over whatever texture string it is appended to.
constexpr std::string_view saddle_image = "^ferrowen_horse_saddle.png";
const MountParams saddle_seat = {{0, 0.6, 0.5}, {-75, 180, 0}};
constexpr std::array pattern_images = {"ferrowen_horse_pattern_1.png", "ferrowen_horse_pattern_2.png",
                                       "ferrowen_horse_pattern_3.png"};
/// Coats whose colours a pattern may take, by base colour.
const std::vector<std::string_view> pattern_colours[] = {
    {"ferrowen_horse_2.png", "ferrowen_horse_3.png", "ferrowen_horse_6.png"},
    {"ferrowen_horse_1.png", "ferrowen_horse_6.png"},
    {"ferrowen_horse_2.png", "ferrowen_horse_1.png"},
};
/// Below this trust a horse throws its rider off; from the second it accepts them.
constexpr double thrown = 0, tamed = 10, first_trust = 5;
/// A rider who looks within this of where the horse is heading wins its trust.
constexpr double along = pi / 4;
/// A horse that has wandered this far from where taming began bucks its way back.
constexpr double taming_ground = 8;
constexpr double run_factor = 1.5, airborne_factor = 0.75;
/// A horse that rises faster than this is not jumped again.
constexpr double jump_rise = 1;
constexpr double facing = 0.1;

// Coats are numbered from 1. There are six coats but three rows, so coats 4 to 6 share the third
// row: coat 5 is clamped to 3 and reads index 2.
const std::vector<std::string_view>& colours_for(int base) {
    return pattern_colours[std::clamp(base, 1, 3) - 1];
}

// Heading depends on the horizontal part alone. A look straight up or down leaves a zero vector,
// which has no yaw.
Vec3 horizontal(Vec3 dir) {
    return dir.with_y(0);
}

// Owner, saddle, coat and stats are remembered and restored on activation, while the rider is not.
// `owner` and `rider` together select the behavior: a rider on an unowned horse means taming, and
// the owner as rider means riding.
class Horse : public Animal {
public:
    using Animal::Animal;

    void activate_func(const Value& /*state*/, double /*seconds_away*/) override {
        initialize_api();
        // The lasso hooks are optional and may be unset, hence the test before each call.
        if (package.initialize_lasso) {
            package.initialize_lasso(*this);
        }
        // Pattern and saddle are both appended to the same texture string, so the coat must come
        // before `show_saddle` for the saddle to lie on top.
        put_on_coat();
        owner = recall("owner").text_or("");
        rider = {};
        saddled = recall("saddled").flag_or(false);
        // These replace the general values of the definition, such as its health of 40, with the
        // horse's own. They come after `initialize_api` so that they are the ones that stand.
        max_health = stat("max_health", 30, 45);
        speed = stat("speed", 5, 10);
        jump_power = stat("jump_power", 2, 5);
        if (saddled) {
            show_saddle();
        }
    }

    void step_func() override {
        step_timers();
        head_tracking();
        do_growth(60);
        if (package.update_lasso_effects) {
            package.update_lasso_effects(*this);
        }
        random_sound();
    }

    void on_rightclick(Actor& clicker) override {
        // Food and name tags are used up first; only a click that did neither can mount or saddle
        // the horse.
        if (feed(clicker, false, true) == true || set_nametag(clicker)) {
            return;
        }
        Player* player = clicker.as_player();
        if (!player) {
            return;
        }
        ItemStack wielded = player->wielded_item();
        // The owner rides with an empty hand and only once the horse is saddled; on an unsaddled
        // horse that click does nothing.
        if (!owner.empty() && player->player_name() == owner) {
            if (wielded.empty() && saddled) {
                mount(*player, saddle_seat);
            } else if (wielded.name() == saddle_item && !saddled) {
                // A horse wears one saddle: another one is not taken.
                saddled = true;
                memorize("saddled", true);
                show_saddle();
                // The stack is a local copy, so the saddle leaves the player's hand only when the
                // copy is written back.
                wielded.take();
                player->set_wielded_item(std::move(wielded));
            }
        } else if (owner.empty() && wielded.empty()) {
            // A horse without an owner is mounted bareback, which sets `rider` and thereby lets
            // the taming score rise.
            mount(*player, saddle_seat);
        }
    }

    bool on_punch(const Punch& hit) override {
        // A rider's own punches are swallowed, so hitting out from the saddle does not hurt the
        // horse.
        if (!rider || hit.puncher.ref() != rider) {
            punch(hit);
        }
        return true;
    }

    void add_child(Animal& mate) override {
        auto* foal = objects.add_entity(entity_name(), position()).as<Horse>();
        if (!foal) {
            return;
        }
        // A mate that is not a horse gives null here; the foal then takes coat and stats from this
        // parent alone.
        const auto* other = dynamic_cast<const Horse*>(&mate);
        foal->growth_scale = 0.7;
        foal->texture_no = random.one_in(2) && other ? other->texture_no : texture_no;
        foal->memorize("texture_no", foal->texture_no.value_or(1));
        // The bounds are sorted because either parent may be the better one. Parents with speeds 6
        // and 9 give a foal of 6 to 9, so breeding never exceeds the better parent.
        const auto between = [&](double mine, double theirs) {
            return random.integer(static_cast<int>(std::min(mine, theirs)),
                                  static_cast<int>(std::max(mine, theirs)));
        };
        foal->speed = between(speed, other ? other->speed : speed);
        foal->jump_power = between(jump_power, other ? other->jump_power : jump_power);
        foal->max_health = between(max_health, other ? other->max_health : max_health);
        // Stored under the keys that `stat` reads, so that later activations find the inherited
        // values and do not draw new ones.
        foal->memorize("speed", foal->speed);
        foal->memorize("jump_power", foal->jump_power);
        foal->memorize("max_health", foal->max_health);
        foal->initialize_api();
        foal->protect_from_despawn();
    }

    /// The rider's own size, which the horse's would otherwise multiply.
    void fit_rider(Player& player) const {
        const Vec3 size = def.visual_size;
        // With a horse of size 10 on each axis the rider is set to 0.1, and 10 * 0.1 gives the
        // normal size again. No axis of the definition may be zero.
        const Vec3 fitted = {1 / size.x, 1 / size.y, 1 / size.z};
        // The taming and riding behaviors repeat this call on a timer, so the properties are
        // touched only when the size has actually changed.
        if (player.properties->visual_size != fitted) {
            player.properties.edit().visual_size = fitted;
        }
    }

    bool saddled = false;
    /// The vertical speed of a jump.
    double jump_power = 2;

private:
    /// The remembered value, else one drawn now and remembered.
    double stat(std::string_view key, int lowest, int highest) {
        std::optional<double> value = recall(key).number();
        // Only a missing number is drawn, so a horse keeps its stats for life. Both bounds are
        // whole numbers, and so is the draw.
        if (!value) {
            value = random.integer(lowest, highest);
            memorize(key, *value);
        }
        return *value;
    }

    void put_on_coat() {
        const Value& remembered = recall("pattern_no");
        if (remembered.is_nothing()) {
            // Two horses in three stay plain. The 0 is remembered as well, or each activation
            // would roll again and a plain horse could suddenly gain a pattern.
            if (!random.one_in(3)) {
                memorize("pattern_no", 0);
                return;
            }
            memorize("pattern_no", random.integer(1, 3));
        }
        // Read again, because the value may have been drawn just above. A remembered 0 ends here,
        // and the upper bound protects the array index.
        const int pattern = recall("pattern_no").int_or(0);
        if (pattern < 1 || pattern > std::ssize(pattern_images)) {
            return;
        }
        const std::vector<std::string_view>& colours = colours_for(texture_no.value_or(1));
        if (recall("color_no").is_nothing()) {
            memorize("color_no", random.integer(1, static_cast<int>(colours.size())));
        }
        // The colour number counts within the row of the base coat, and rows differ in length, so
        // it is checked against this row before indexing.
        const int colour = recall("color_no").int_or(0);
        if (colour < 1 || colour > std::ssize(colours) || properties->textures.empty()) {
            return;
        }
        // The parentheses apply the mask to the pattern before it is laid on the coat. Coat 1 with
        // pattern 2 and colour 3 appends
        // "^(ferrowen_horse_pattern_2.png^[mask:ferrowen_horse_6.png)".
        properties.edit().textures.front() +=
            fmt::format("^({}^[mask:{})", pattern_images[pattern - 1], colours[colour - 1]);
    }

    void show_saddle() {
        if (!properties->textures.empty()) {
            // This appends, so a second call would stack another saddle image; `on_rightclick`
            // therefore calls it only when the horse was not yet saddled.
            properties.edit().textures.front() += saddle_image;
        }
        // Starting from the definition's list keeps the shared drops unchanged and adds the saddle
        // to this horse's alone.
        drops = def.drops;
        drops.push_back({std::string(saddle_item), 1, 1, 1});
    }
};

pollimar::Behavior start_taming(Horse& self) {
    auto* player = self.rider.as<Player>();
    if (!player) {
        return {};
    }
    self.fit_rider(*player);
    // Trust and the starting point live in the closure, so every attempt begins anew at 5. `self`
    // is held by reference, so the behavior must not outlive the horse. It returns true when it is
    // finished.
    return [&self, rider = self.rider, center = self.position(), trust = first_trust]() mutable {
        auto* player = rider.as<Player>();
        // The player is resolved again at each step, since they may have left, died or been
        // replaced as rider since the last one.
        if (!player || self.rider != rider || !pollimar::is_alive(rider)) {
            return true;
        }
        self.package.set_player_animation(*player, "sit", rider_animation_speed);
        if (self.timer(1)) {
            self.fit_rider(*player);
        }
        // A new move is chosen only when the last has ended: one time in six the horse bucks on
        // the spot, otherwise it bolts to a point nearby.
        if (!self.get_action()) {
            if (self.random.one_in(6)) {
                pollimar::action_idle(self, 0.5, "punch_aoe");
            } else {
                const bool strayed = distance(self.position(), center) > taming_ground;
                // Without a direction the goal is open; a horse that has strayed is steered
                // towards the place where taming began.
                const Vec3 goal = self.get_wander_pos(
                    2, 4, strayed ? std::optional(direction(self.position(), center)) : std::nullopt);
                pollimar::action_move(self, goal,
                                      {.timeout = 3,
                                       .method = pollimar::obstacle_avoidance,
                                       .speed_factor = 1,
                                       .animation = "run"});
            }
        }
        const double look_yaw = dir_to_yaw(horizontal(player->look_dir()));
        if (std::abs(pollimar::angle_diff(self.yaw(), look_yaw)) < along) {
            // Trust grows by 1 a second and falls by half that. From 5, a rider who always looks
            // along is accepted after about 5 seconds, and one who never does is thrown after
            // about 10.
            trust += self.dtime;
        } else {
            trust -= self.dtime / 2;
        }
        const Vec3 above = self.position().offset(0, 2, 0);
        if (trust <= thrown) {
            // Calling `mount` without a seat is how each ride in this file ends.
            self.mount(*player);
            self.package.particle_spawner(above, "pollimar_particle_red.png", "float");
            return true;
        }
        if (trust >= tamed) {
            // With an owner set, the taming score drops to 0. The new owner is put down as well,
            // and needs a saddle on the horse before mounting again.
            self.owner = player->player_name();
            self.memorize("owner", self.owner);
            self.protect_from_despawn();
            self.mount(*player);
            self.package.particle_spawner(above, "pollimar_particle_green.png", "float");
            return true;
        }
        // Getting off early leaves the horse unowned and discards the trust won so far.
        if (player->controls().sneak) {
            self.mount(*player);
            return true;
        }
        return false;
    };
}

pollimar::Behavior start_riding(Horse& self, const ObjectRef& rider) {
    auto* player = rider.as<Player>();
    if (!player) {
        return {};
    }
    self.fit_rider(*player);
    return [&self, rider]() {
        auto* player = rider.as<Player>();
        if (!player || !pollimar::is_alive(rider)) {
            return true;
        }
        std::string animation = "stand";
        double factor = 0;
        const Vec3 look = horizontal(player->look_dir());
        // No heading can be taken from a look straight up or down, so this step is skipped while
        // the ride goes on.
        if (look == Vec3{}) {
            return false;
        }
        const double look_yaw = dir_to_yaw(look);
        const Controls keys = player->controls();
        const Vec3 motion = self.velocity();
        self.package.set_player_animation(*player, "sit", rider_animation_speed);
        if (self.timer(1)) {
            self.fit_rider(*player);
        }
        if (keys.up) {
            factor = keys.aux1 ? run_factor : 1;
            animation = keys.aux1 ? "run" : "walk";
        }
        // The limit on the rise stops a held key from adding jump upon jump while the horse still
        // counts as grounded.
        if (keys.jump && self.touching_ground && motion.y < jump_rise) {
            self.set_velocity(motion.with_y(motion.y + self.jump_power));
        } else if (!self.touching_ground) {
            // Running in the air gives 1.5 * 0.75 = 1.125 times the horse's speed. The step that
            // starts a jump still has the full factor.
            factor *= airborne_factor;
        }
        // The velocity is read again because the jump above may have changed it since `motion` was
        // taken.
        if (!self.touching_ground && !self.in_liquid && self.velocity().y > 0) {
            animation = "rear";
        }
        // Small deviations are ignored, so the horse does not keep correcting its heading for
        // every twitch of the view.
        if (std::abs(look_yaw - self.yaw()) > facing) {
            self.turn_to(look_yaw, self.turn_rate);
        }
        self.set_forward_velocity(self.speed * factor);
        self.animate(animation);
        if (keys.sneak || !self.rider) {
            self.mount(*player);
            return true;
        }
        return false;
    };
}

bool is_horse_feed(const ItemDef& item) {
    // An item counts by name or by group, but never as seed: "farming:wheat" passes, while a name
    // such as "farming:wheat_seed" is turned down.
    return (item.name.find(":wheat") != std::string::npos || item.group("food_wheat") > 0) &&
           item.name.find("seed") == std::string::npos;
}

}  // namespace

void register_horse(Ferrowen& package) {
    pollimar::Pollimar& framework = package.framework;
    framework.register_utility<Horse>(tame_horse, start_taming);
    framework.register_utility<Horse>(mount_horse, start_riding);
    package.content.register_item(saddle_item,
                                  {.description = "Saddle", .inventory_image = "ferrowen_saddle.png"});

    pollimar::MobDef def = {
        .max_health = 40,
        .armor_groups = {{"fleshy", 100}},
        .damage = 0,
        .speed = 10,
        .turn_rate = 8,
        .tracking_range = 24,
        .despawn_after = 2000,
        .stepheight = 1.1,
        .hitbox = {0.65, 1.95},
        .mesh = "ferrowen_horse.b3d",
        .visual_size = {10, 10, 10},
        .textures = coats("horse", 6),
        .animations = {{"stand", clip(1, 59, 10)},
                       {"walk", clip(71, 89, 25)},
                       {"run", clip(101, 119, 40)},
                       {"punch_aoe", {.frames = {161, 180}, .speed = 30, .blend = 0.2, .loop = false}},
                       {"rear", {.frames = {131, 150}, .speed = 20, .blend = 0.2, .loop = false}},
                       {"eat", {.frames = {191, 220}, .speed = 30, .blend = 0.3, .loop = false}}},
        .makes_footstep_sound = true,
        .sounds = {{"random", sound("ferrowen_horse_idle", 1)},
                   {"hurt", sound("ferrowen_horse_hurt", 1)},
                   {"death", sound("ferrowen_horse_death", 1)}},
        .drops = {{"ferrowen:leather", 1, 4, 2}},
        .utility_stack =
            {
                wander_entry(wander_group, delay),
                graze_entry(delay),
                swim_to_land_entry(0.3, delay),
                package.global_utils.basic_follow,
                breed_entry(0.5, delay),
                pollimar::scored<Horse>(flee_from_target_defend,
                                        [](Horse& self) {
                                            if (!self.puncher) {
                                                // Drops a reference that no longer leads to an
                                                // object.
                                                self.puncher = {};
                                                return pollimar::Score<ObjectRef>{};
                                            }
                                            // Fleeing scores 0.6, below taming at 0.7 and riding
                                            // at 0.8, so a punch from a bystander does not
                                            // outweigh a rider.
                                            return pollimar::Score<ObjectRef>{0.6, self.puncher};
                                        }),
                pollimar::scored<Horse>(
                    tame_horse, [](Horse& self) { return self.owner.empty() && self.rider ? 0.7 : 0.0; }),
                pollimar::scored<Horse>(mount_horse,
                                        [](Horse& self) {
                                            const Player* owner = self.package.players.find(self.owner);
                                            // `find` gives null for an owner who is not found, and
                                            // an owner standing beside the horse is not its rider;
                                            // both leave the score empty.
                                            if (self.owner.empty() || !owner || owner->ref() != self.rider) {
                                                return pollimar::Score<ObjectRef>{};
                                            }
                                            return pollimar::Score<ObjectRef>{0.8, self.rider};
                                        }),
            },
    };
    AnimalDef animal = {
        .head_data = HeadData{.offset = {0, 1.05, 0},
                              .pitch_correction = 35,
                              .pivot_h = 1,
                              .pivot_v = 1.75,
                              .bone = "Neck.CTRL"},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
        .consumable_nodes = turf(),
    };
    // `def` has been moved from, so the food must go into the stored definition, and only later,
    // when all items are known.
    pollimar::MobDef& stored =
        package.register_animal<Horse>("ferrowen:horse", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_horse_feed);
    package.framework.spawning.register_spawn_egg("ferrowen:horse", "ebdfd8", "653818");
}

}  // namespace tessalune::ferrowen
