// The parts of the logic pass that are not a state of the machine: breeding and growing up, replacing the
// nodes that a mob stands on, and docility by day.
#include <cmath>

#include <fmt/format.h>

#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

/// Counted in calls of `breed`: once a logic pass.
constexpr double mating_window = 30;
// A horny mob counts from 0 to 330 and then starts afresh. It can pair while the count is at most
// 30, so the remaining 300 passes are a rest in which it cannot mate again.
constexpr double mating_cycle = 330;
// Must stay equal to `growing_up` in capture.cpp, which `feed_tame` uses to shorten the same
// count.
constexpr double growing_time = 1200;
constexpr double mate_range = 3;
constexpr double birth_delay = 5;
constexpr double day_begins = 0.2, day_ends = 0.8;

/// "sheep_white" and "sheep_black" of one package are one kind for mating.
bool same_kind(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    // Cuts the name at the first underscore after the colon, so one in the package's name does no
    // harm: "my_pkg:sheep_white" gives "my_pkg:sheep". With no underscore there, `substr` gets
    // `npos` and keeps the whole name. A name without a colon matches just its exact equal.
    const auto stem = [](std::string_view name) {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) {
            return name;
        }
        const std::size_t underscore = name.find('_', colon);
        return name.substr(0, underscore);
    };
    return stem(a) == stem(b);
}

// Scales about the mob's origin, not about the box's own centre: a span of -0.5 to 0.5 becomes
// -0.25 to 0.25.
Box halved(const Box& box) {
    return {box.min / 2, box.max / 2};
}

}  // namespace

// One counter, `hornytimer`, serves two purposes: growth in a child, the mating cycle in an adult.
// The child's branch returns early so that the two never mix within a pass.
void MobClass::breed() {
    const double timer = value(&MobFields::hornytimer);
    if (is_child()) {
        own.hornytimer = timer + 1;
        // The comparison is strict, so an unfed child starting at 0 grows up on its 1201st pass.
        if (*own.hornytimer > growing_time) {
            grow_up();
        }
        return;
    }
    if (!value(&MobFields::horny)) {
        return;
    }
    if (timer < mating_cycle) {
        own.hornytimer = timer + 1;
        if (*own.hornytimer >= mating_cycle) {
            own.hornytimer = 0.0;
            own.horny = false;
        }
    }
    update_tag();
    // Both fields are read again, because the step above may just have ended the cycle. From 0,
    // counts 1 to 30 search for a mate, and 31 stops here.
    if (!value(&MobFields::horny) || value(&MobFields::hornytimer) > mating_window) {
        return;
    }
    const Vec3 pos = position();
    package.effect(pos.offset(0, 1, 0), 8, "heart.png", 3, 4, 1, 0.1);
    MobClass* mate = nullptr;
    for (const ObjectRef& near : objects.in_radius(pos, mate_range)) {
        auto* other = near.as<MobClass>();
        if (other && other != this && same_kind(other->entity_name(), entity_name()) &&
            other->value(&MobFields::horny) && other->value(&MobFields::hornytimer) <= mating_window) {
            mate = other;
            break;
        }
    }
    if (!mate) {
        return;
    }
    yaw_to_pos(*this, mate->position());
    yaw_to_pos(*mate, pos);
    // Moving both past the window makes the pair exclusive: when the mate's own pass comes it
    // counts 32 and returns, so one pairing schedules one birth. This comes before the limit
    // check, so a pair turned away there still has to wait out its cycle.
    own.hornytimer = mating_window + 1;
    mate->own.hornytimer = mating_window + 1;
    update_tag();

    const MobSettings& config = package.config;
    if (config.mob_active_limit > 0 && package.active_mobs >= config.mob_active_limit) {
        if (Player* owner = players.find(owner_name())) {
            owner->send_chat(fmt::format("{}  ({} / {})", package.intllib("Active Mob Limit Reached!"),
                                         package.active_mobs, config.mob_active_limit));
        }
        return;
    }
    // Holds references rather than pointers, since either mob may be gone when the birth is due. A
    // lost parent cancels it; a lost mate is passed on as null for `give_birth` to judge. The
    // place is where the parent stood at pairing, wherever it has walked since.
    schedule.after(birth_delay, [self = ref(), partner = mate->ref(), pos] {
        auto* parent = self.as<MobClass>();
        if (!parent) {
            return;
        }
        parent->give_birth(partner.as<MobClass>(), pos);
    });
}

void MobClass::grow_up() {
    own.child = false;
    // The growth count must not remain: at 1201 it would never equal 0, which `feed_tame` demands
    // before it makes an adult horny.
    own.hornytimer = 0.0;
    ObjectProperties& body = properties.edit();
    body.textures = value(&MobFields::base_texture);
    body.mesh = value(&MobFields::base_mesh);
    body.visual_size = own.base_size.value_or(Vec3{1, 1, 1});
    if (own.base_colbox) {
        body.collision_box = *own.base_colbox;
    }
    // Unlike the collision box, this is assigned even when absent, so a child's halved selection
    // box does not outlast its childhood.
    body.selection_box = own.base_selbox;
    on_grown();
}

void MobClass::give_birth(MobClass* mate, Vec3 pos) {
    // A definition with its own `on_breed` needs a living mate and takes the place of the smoke.
    // Without one, the birth goes ahead even if the mate has vanished.
    if (def.on_breed) {
        if (!mate || !on_breed(*mate)) {
            return;
        }
    } else {
        package.effect(pos, 15, "tnt_smoke.png", 1, 2, 2, 15, 5);
        // A subclass may still say no.
        if (mate && !on_breed(*mate)) {
            return;
        }
    }
    // The hook may have removed the parent itself.
    if (is_removed()) {
        return;
    }
    const MobSettings& config = package.config;
    // Checked again, because other mobs may have been added during the delay since pairing.
    if (config.mob_active_limit > 0 && package.active_mobs >= config.mob_active_limit) {
        return;
    }
    const ObjectRef born = objects.add_entity(entity_name(), pos.offset(0, 0.5, 0));
    auto* child = born.as<MobClass>();
    if (!child) {
        return;
    }
    ObjectProperties& body = child->properties.edit();
    body.textures = def.child_texture && !def.child_texture->empty() ? def.child_texture->front()
                                                                     : value(&MobFields::base_texture);
    const Vec3 size = own.base_size.value_or(Vec3{1, 1, 1});
    // Width and height are halved and `z` is kept: {1, 1, 1} becomes {0.5, 0.5, 1}. The child's
    // own `base_size` is left alone, and `grow_up` takes the adult size from it.
    body.visual_size = {size.x / 2, size.y / 2, size.z};
    if (own.base_colbox) {
        body.collision_box = halved(*own.base_colbox);
    }
    if (own.base_selbox) {
        body.selection_box = halved(*own.base_selbox);
    }
    child->own.child = true;
    child->own.tamed = true;
    child->own.owner = owner_name();
}

void MobClass::replace(Vec3 pos) {
    const auto& rate = field(&MobFields::replace_rate);
    const auto& what = field(&MobFields::replace_what);
    const bool rules = def.replace_rules && !def.replace_rules->empty();
    // The conditions run from left to right with the roll last, so a mob that is a child, or is
    // moving up or down, draws no random number. A rate of 10 passes one call in ten; `std::max`
    // keeps the range valid for a rate below 1.
    if (!package.config.mobs_griefing || !rate || (!rules && (!what || what->empty())) || is_child() ||
        velocity().y != 0 || random.integer(1, std::max(1, *rate)) != 1) {
        return;
    }
    Names old_nodes = what ? *what : Names{};
    std::string new_node = value(&MobFields::replace_with);
    double offset = value(&MobFields::replace_offset);
    // A non-empty rule list overrides the three single fields entirely, and one rule is picked per
    // attempt. If that rule does not match the node, no other is tried.
    if (rules) {
        const ReplaceRule& rule = random.pick(*def.replace_rules);
        old_nodes = rule.old_nodes;
        new_node = rule.new_node;
        offset = rule.offset;
    }
    if (new_node.empty()) {
        return;
    }
    const Pos at = pos.offset(0, offset, 0).rounded();
    const Node node = world.node(at);
    const std::string& name = node.def().name;
    if (!package.check_for(name, old_nodes)) {
        return;
    }
    // The hook is told the listed name when the list is a single plain node, otherwise the name of
    // the node found. For {"group:grass"} it thus gets the real node, not the group.
    const std::string_view handed = old_nodes.size() == 1 && !old_nodes.front().starts_with("group:")
                                        ? std::string_view(old_nodes.front())
                                        : std::string_view(name);
    // The hook can veto the change by returning false. It may also remove the mob, in which case
    // the node stays as it is.
    if (!on_replace(at, handed, new_node) || is_removed()) {
        return;
    }
    world.set_node(at, new_node);
}

bool MobClass::day_docile() const {
    const double time = value(&MobFields::time_of_day);
    // Both ends are excluded: at exactly 0.2 or 0.8 the mob is not docile.
    return value(&MobFields::docile_by_day) && time > day_begins && time < day_ends;
}

}  // namespace tessalune::mobs
