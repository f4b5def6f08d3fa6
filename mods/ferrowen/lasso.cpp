// The lasso. An animal is led by a player, or tied to a fence, for as long as it remembers `_lassod_to`; the
// rope and the knot only show that, and are made anew from it whenever the animal wakes.
#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/gear.h"

namespace tessalune::ferrowen {
namespace {

constexpr std::string_view rope_name = "ferrowen:lasso_entity";
constexpr std::string_view knot_name = "ferrowen:tied_lasso_entity";

/// Within this reach an animal on the ground feels no pull.
constexpr double slack = 8;
/// No pull is added to an animal that moves this fast already.
constexpr double top_speed = 8;
/// However far the anchor is, one step's pull adds no more than this: a holder who teleports, or an animal
/// let out of a net far from its fence, is drawn back and not flung.
constexpr double strongest_pull = 32;
/// The rope hangs from the holder's hand.
constexpr double hand_height = 1;
/// Farther than this from the hand the rope jumps there instead of gliding.
constexpr double rope_jump = 0.5;
/// The rope is stretched anew only once its length is this far off.
constexpr double rope_tolerance = 0.1;

bool is_fence(const Ferrowen& package, Vec3 pos) {
    const Node node = package.world.node(pos);
    // Where the map is not loaded the fence cannot be seen, and is given the benefit of the doubt.
    return node.group("fence") > 0 || node.id() == ignore_id;
}

bool takes_lasso(const Object& object) {
    const std::string_view name = object.entity_name();
    const auto* animal = dynamic_cast<const Animal*>(&object);
    return animal && (name.starts_with("ferrowen:") || name.starts_with("dreskel:")) &&
           animal->animal.catch_with_lasso;
}

void free_animal(Animal& animal) {
    animal.lassod_to = {};
    animal.forget("_lassod_to");
}

void remove_rope(Animal& animal) {
    if (auto* rope = animal.lasso_ent.as<Entity>()) {
        rope->remove();
    }
    animal.lasso_ent = {};
}

/// Yaw and pitch that turn the rope's length, along +z, from one point toward another.
Vec3 rotation_along(Vec3 from, Vec3 to) {
    const Vec3 dir = to - from;
    return {std::atan2(dir.y, std::hypot(dir.x, dir.z)), -std::atan2(dir.x, dir.z), 0};
}

/// Draws the leash from its anchor to the animal.
class Rope : public Entity {
public:
    explicit Rope(Ferrowen& package) : package_(package) {
        properties.set({
            .collision_box = {},
            .pointable = false,
            .visual = Visual::mesh,
            .mesh = "ferrowen_lasso_entity.b3d",
            .textures = {"ferrowen_lasso_entity.png"},
            .static_save = false,
        });
        armor_groups = {{"immortal", 1}};
    }

    void on_step(double /*dtime*/, const MoveResult& /*move*/) override {
        const auto* animal = point_to.as<Animal>();
        if (!animal || attached.is_nothing()) {
            remove();
            return;
        }
        const Vec3 start = position();
        const Vec3 aim = animal->position().offset(0, animal->height / 2, 0);
        if (const std::optional<std::string> holder = attached.text()) {
            const Player* player = package_.players.find(*holder);
            if (!player) {
                remove();
                return;
            }
            const Vec3 hand = player->position().offset(0, hand_height, 0);
            if (distance(start, hand) > rope_jump) {
                set_position(hand);
            } else {
                move_to(hand);
            }
            set_rotation(rotation_along(hand, aim));
        } else if (attached.position()) {
            set_rotation(rotation_along(start, aim));
        } else {
            remove();
            return;
        }
        const double length = distance(start, aim);
        if (std::abs(length - scale) > rope_tolerance) {
            properties.edit().visual_size = {1, 1, length};
            scale = length;
        }
    }

    /// A player's name, or a fence's position.
    Value attached;
    ObjectRef point_to;
    /// The length that the rope is drawn at.
    double scale = 1;

private:
    Ferrowen& package_;
};

/// Turns of rope round a fence post; a click or a punch unties the animal.
class Knot : public Entity {
public:
    explicit Knot(Ferrowen& package) : package_(package) {
        const std::string face = "ferrowen_tied_lasso_entity.png";
        properties.set({
            .collision_box = {-0.25, -0.25, -0.25, 0.25, 0.25, 0.25},
            .visual = Visual::cube,
            .textures = {face, face, face, face, face, face},
            .visual_size = {0.3, 0.3, 0.3},
            .static_save = false,
        });
        armor_groups = {{"immortal", 1}};
    }

    void on_step(double /*dtime*/, const MoveResult& /*move*/) override {
        if (!mob) {
            untie();
        }
    }
    void on_rightclick(Actor& /*clicker*/) override { untie(); }
    bool on_punch(const Punch& /*punch*/) override {
        untie();
        return true;
    }

    ObjectRef mob;

private:
    void untie() {
        auto* animal = mob.as<Animal>();
        if (!animal) {
            remove();
            return;
        }
        free_animal(*animal);
        remove_rope(*animal);
        static constexpr Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3 side : sides) {
            const Vec3 spot = position() + side * 0.5;
            if (!package_.framework.nodes.is_walkable(spot)) {
                package_.objects.add_item(spot, ItemStack(lasso_item));
                break;
            }
        }
        remove();
    }

    Ferrowen& package_;
};

void add_knot(Ferrowen& package, Vec3 fence, Animal& animal) {
    if (auto* knot = package.objects.add_entity(knot_name, fence).as<Knot>()) {
        knot->mob = animal.ref();
    }
}

void add_lasso(Ferrowen& package, Animal& animal, const Value& anchor) {
    if (animal.is_removed()) {
        return;
    }
    auto* rope = package.objects.add_entity(rope_name, animal.position()).as<Rope>();
    if (!rope) {
        return;
    }
    rope->attached = anchor;
    rope->point_to = animal.ref();
    if (const std::optional<Vec3> fence = anchor.position(); fence && !anchor.text()) {
        rope->set_position(*fence);
    }
    animal.lassod_to = anchor;
    animal.memorize("_lassod_to", anchor);
    animal.lasso_ent = rope->ref();
}

void initialize_lasso(Ferrowen& package, Animal& animal) {
    Value anchor = animal.recall("_lassod_to");
    if (anchor.is_nothing()) {
        // The older key moves to the current one, or a released animal would be leashed again whenever it
        // wakes.
        anchor = animal.recall("lasso_origin");
        animal.forget("lasso_origin");
    }
    if (anchor.is_nothing()) {
        return;
    }
    if (anchor.text()) {
        add_lasso(package, animal, anchor);
    } else if (const std::optional<Vec3> fence = anchor.position(); fence && is_fence(package, *fence)) {
        add_knot(package, *fence, animal);
        add_lasso(package, animal, *fence);
    } else {
        free_animal(animal);
    }
}

/// Toward the anchor, harder the farther it is.
void pull(Animal& animal, Vec3 anchor) {
    const Vec3 offset = anchor - animal.position();
    const double reach = offset.length();
    if ((reach < slack && animal.touching_ground) || animal.velocity().length() >= top_speed) {
        return;
    }
    Vec3 added = {offset.x * reach / 10, offset.y / (24 + reach), offset.z * reach / 10};
    if (added.length() > strongest_pull) {
        added = added.normalized() * strongest_pull;
    }
    animal.add_velocity(added);
}

void update_lasso_effects(Ferrowen& package, Animal& animal) {
    if (!animal.is_alive()) {
        return;
    }
    if (animal.lassod_to.is_nothing()) {
        if (animal.lasso_ent) {
            remove_rope(animal);
            free_animal(animal);
        }
        return;
    }
    if (!animal.lasso_ent) {
        add_lasso(package, animal, Value(animal.lassod_to));
    }
    if (const std::optional<std::string> holder = animal.lassod_to.text()) {
        package.using_lasso[*holder] = animal.ref();
        const Player* player = package.players.find(*holder);
        if (!player || player->wielded_item().name() != lasso_item) {
            package.using_lasso.erase(*holder);
            remove_rope(animal);
            free_animal(animal);
            return;
        }
        pull(animal, player->position());
    } else if (const std::optional<Vec3> fence = animal.lassod_to.position()) {
        pull(animal, *fence);
    }
}

/// The animal that the player leads, if it is still about.
Animal* led_by(Ferrowen& package, const std::string& name) {
    const auto found = package.using_lasso.find(name);
    return found == package.using_lasso.end() ? nullptr : found->second.as<Animal>();
}

/// Lassoes a free animal, or lets go of one's own.
void use_on_animal(Ferrowen& package, Actor& user, const PointedThing& pointed) {
    const std::string& name = user.player_name();
    if (!pointed.is_object() || !pointed.object || name.empty() || !takes_lasso(*pointed.object)) {
        return;
    }
    auto& animal = *pointed.object.as<Animal>();
    if (animal.lassod_to.is_nothing() && !led_by(package, name)) {
        package.using_lasso[name] = animal.ref();
        animal.lassod_to = name;
        animal.memorize("_lassod_to", name);
    } else if (animal.lassod_to.text() == name) {
        package.using_lasso.erase(name);
        free_animal(animal);
    }
}

/// Ties the animal that the player leads to the fence.
void tie(Ferrowen& package, ItemStack& stack, Actor& user, const PointedThing& pointed) {
    const std::string& name = user.player_name();
    if (!pointed.is_node() || package.world.node(pointed.under).group("fence") <= 0) {
        return;
    }
    Animal* animal = led_by(package, name);
    if (!animal || animal->lassod_to.text() != name) {
        return;
    }
    package.using_lasso.erase(name);
    const Vec3 fence = pointed.under.center();
    if (auto* rope = animal->lasso_ent.as<Rope>()) {
        rope->set_position(fence);
        rope->attached = fence;
    }
    animal->lassod_to = fence;
    animal->memorize("_lassod_to", fence);
    add_knot(package, fence, *animal);
    stack.take();
}

}  // namespace

void register_lasso(Ferrowen& package) {
    package.objects.register_entity<Rope>(std::string(rope_name), std::ref(package));
    package.objects.register_entity<Knot>(std::string(knot_name), std::ref(package));
    package.content.register_item(
        lasso_item,
        {
            .description = package.translate("Lasso"),
            .inventory_image = "ferrowen_lasso.png",
            .on_place = [&package](ItemStack& stack, Actor& user,
                                   const PointedThing& pointed) { tie(package, stack, user, pointed); },
            .on_secondary_use = [&package](
                                    ItemStack&, Actor& user,
                                    const PointedThing& pointed) { use_on_animal(package, user, pointed); },
        });
    package.initialize_lasso = [&package](Animal& animal) { initialize_lasso(package, animal); };
    package.update_lasso_effects = [&package](Animal& animal) { update_lasso_effects(package, animal); };
}

}  // namespace tessalune::ferrowen
