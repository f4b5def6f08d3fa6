/*
 * Keeps an item stack lying in the world until it is emptied or too old. Changes to the stack go
 * through `set_item`, which refits the look and removes the entity once nothing is left, so pickup
 * and merging need no removal of their own. A step ages the item, frees it from solid nodes,
 * slides it and only then tests for rest, because the slide is what brings the speed to exactly
 * zero.
 */
#include "engine/objects/dropped_item.h"

#include "engine/objects/objects.h"
#include "engine/scene/movement.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

constexpr double lifetime = 900;       // seconds
constexpr double merge_radius = 1;     // nodes
constexpr double slowest_slide = 0.1;  // nodes a second
constexpr double slide_braking = 4;    // share of the speed lost each second, over the `slippery` rating
constexpr double smallest_size = 0.2;  // half the edge of one item's box, in nodes
constexpr double largest_size = 0.3;   // and of a full stack's

}  // namespace

DroppedItem::DroppedItem() {
    properties.set({.hp_max = 1,
                    .physical = true,
                    .collide_with_objects = false,
                    .visual = Visual::item,
                    .automatic_rotate = pi / 2});
    // With this group set, `Entity::receive` deducts nothing even when an override of `on_punch`
    // returns false.
    armor_groups = {{"immortal", 1}};
}

void DroppedItem::set_item(ItemStack item) {
    const Content& content = habitat().world().map().content();
    item_ = std::move(item);
    if (item_.empty()) {
        remove();
        return;
    }
    item_.set_name(std::string(content.resolve(item_.name())));

    // The cube root makes the size rise fastest for small stacks: an eighth of a full one gives
    // 0.5, halfway from 0.2 to 0.3, so 0.25. Counts above the maximum are held to 0.3.
    const double fullness = std::min(1.0, double(item_.count()) / content.stack_max(item_));
    const double size = std::lerp(smallest_size, largest_size, std::cbrt(fullness));
    const NodeDef* node = content.find_node(item_.name());

    ObjectProperties& look = properties.edit();
    // One box for every size, so that a stack which grows does not sink into the ground.
    look.collision_box = Box{}.grown(smallest_size);
    look.selection_box = Box{}.grown(largest_size);
    look.visual_size = {size, size, size};
    look.wield_item = item_.name();
    look.glow = node ? node->light_source / 2 : 0;
    look.infotext = content.description(item_);
}

void DroppedItem::set_physics(bool on) {
    properties.edit().physical = on;
    set_velocity({});
    set_acceleration({0, on ? -gravity : 0, 0});
}

void DroppedItem::on_activate(const Value& state, double seconds_away) {
    // Time spent asleep counts too, so an item stored for long may expire at its next step.
    age_ = state["age"].number_or(0) + seconds_away;
    dropped_by = state["dropped_by"].text_or("");
    set_acceleration({0, -gravity, 0});
    set_item(state["itemstring"].text_or(""));
}

Value DroppedItem::save() const {
    return Value::map({{"itemstring", item_.to_string()}, {"age", age_}, {"dropped_by", dropped_by}});
}

void DroppedItem::on_step(double dtime, const MoveResult& move) {
    age_ += dtime;
    if (age_ > lifetime) {
        remove();
        return;
    }
    if (!properties->physical || parent() || escape_from_solid_node()) {
        return;
    }
    if (move.touching_ground) {
        slide(dtime);
    }
    // The exchange stores the new state and yields the old, so the search runs at the step of
    // coming to rest and not again while the item lies still.
    const bool was_at_rest = std::exchange(at_rest_, move.touching_ground && velocity() == Vec3{});
    if (at_rest_ && !was_at_rest) {
        gather_its_like();
    }
}

bool DroppedItem::escape_from_solid_node() {
    const Map& map = habitat().world().map();
    const auto is_solid = [&](Pos pos) { return map.content().flags(map.voxel(pos).id).solid_cube; };
    const Pos here = position().rounded();
    if (!is_solid(here)) {
        return false;
    }
    const auto way_out = std::find_if(face_directions.begin(), face_directions.end(), [&](Pos step) {
        return !is_solid(here + step) && map.voxel(here + step).id != ignore_id;
    });
    move_to(way_out != face_directions.end() ? here + *way_out : here);
    set_velocity({});
    return true;
}

void DroppedItem::slide(double dtime) {
    const Vec3 ground = position().offset(0, -smallest_size - 0.05, 0);
    const int slippery = habitat().world().node(ground).group("slippery");
    const bool slides = slippery > 0 && velocity().length() > slowest_slide;
    // On a rating of 2, a step of 0.1 seconds keeps 1 - 4 * 0.1 / 2 = 0.8 of the speed. Off
    // slippery ground the item stops at once.
    set_velocity(slides ? velocity() * (1 - slide_braking * dtime / slippery) : Vec3{});
}

void DroppedItem::gather_its_like() {
    const int stack_max = habitat().world().map().content().stack_max(item_);
    for (const ObjectRef& near : habitat().items_in_radius(position(), merge_radius)) {
        auto* other = near.as<DroppedItem>();
        if (other && other != this && !other->parent() && other->item_.stacks_with(item_) &&
            item_.count() + other->item_.count() <= stack_max) {
            age_ = std::min(age_, other->age_);
            // Must come before the other is emptied, because it reads that count. The sum is
            // tested afresh for each neighbour: with a maximum of 99, 60 takes in 30, and the
            // resulting 90 then leaves a 20 alone.
            set_item(item_.with_count(item_.count() + other->item_.count()));
            other->set_item({});
        }
    }
}

bool DroppedItem::on_punch(const Punch& punch) {
    if (Inventory* inventory = punch.puncher.find_inventory()) {
        set_item(inventory->add_item("main", item_));
    }
    return true;
}

}  // namespace tessalune
