/*
 * Registers an empty bucket and filled ones for water, river water and lava, and moves liquid
 * sources between the world and the user's hand. The liquids map links both nodes of a liquid to
 * one record; punching with the empty bucket looks the node up there and leads to take_liquid,
 * while placing a filled bucket leads to pour. Both ask check_protection before they change the
 * world. The handlers change the wielded stack through a reference, so what they leave in it is
 * what the user holds afterwards.
 */
#include "mods/bucket/bucket.h"

#include "engine/content/placement.h"
#include "mods/dungeon_loot/dungeon_loot.h"

namespace tessalune::bucket {
namespace {

constexpr const char* empty_bucket = "bucket:bucket_empty";
constexpr const char* water_bucket = "bucket:bucket_water";
constexpr const char* lava_bucket = "bucket:bucket_lava";
constexpr double lava_burn_seconds = 60;

struct BaseLiquid {
    std::string_view name, description;
    bool is_water = false;
    bool force_renew = false;
};

constexpr BaseLiquid base_liquids[] = {
    {.name = "water", .description = "Water Bucket", .is_water = true},
    // River water does not renew itself, so buckets would drain the rivers.
    {.name = "river_water", .description = "River Water Bucket", .is_water = true, .force_renew = true},
    {.name = "lava", .description = "Lava Bucket"},
};

void register_loot(dungeon_loot::DungeonLoot& loot) {
    using dungeon_loot::Range;
    using enum dungeon_loot::RoomKind;
    // In normal rooms the height decides: water from y = 0 upwards, lava from -1 downwards. The
    // sandstone, desert and ice rooms offer water without a height range.
    loot.register_({
        {.name = empty_bucket, .chance = 0.55},
        {.name = water_bucket, .chance = 0.45, .types = {sandstone, desert, ice}},
        {.name = water_bucket, .chance = 0.45, .y = Range{0, 32768}, .types = {normal}},
        {.name = lava_bucket, .chance = 0.45, .y = Range{-32768, -1}, .types = {normal}},
    });
}

// Whatever the main list has no room for is dropped at the user's feet. A user without an
// inventory gets the whole stack dropped there.
void hand_over(Objects& objects, Actor& user, const ItemStack& filled) {
    Inventory* inventory = user.find_inventory();
    const Vec3 feet = user.position();
    objects.add_item(feet.with_y(round_to_int(feet.y)),
                     inventory ? inventory->add_item("main", filled) : filled);
}

}  // namespace

Bucket::Bucket(const Services& services) : Package(services) {
    register_empty_bucket();
    register_base_liquids();
    // Burning the lava bucket gives the empty bucket back instead of using it up.
    recipes.fuel(lava_bucket, lava_burn_seconds, {{lava_bucket, empty_bucket}});
    content.register_alias("bucket", empty_bucket);
    content.register_alias("bucket_water", water_bucket);
    content.register_alias("bucket_lava", lava_bucket);
    // Loot is optional: without the dungeon_loot package, find gives null and the buckets work as
    // usual.
    if (auto* loot = packages.find<dungeon_loot::DungeonLoot>()) {
        register_loot(*loot);
    }
}

void Bucket::register_empty_bucket() {
    // Without liquids_pointable, a click would pass through the liquid to the node behind it, and
    // on_use would never see a source.
    content.register_item(empty_bucket, {
                                            .description = translate("Empty Bucket"),
                                            .inventory_image = "bucket.png",
                                            .groups = {{"tool", 1}},
                                            .liquids_pointable = true,
                                            .on_use = std::bind_front(&Bucket::use_empty, this),
                                        });
    const std::string steel = "default:steel_ingot";
    recipes.shaped(empty_bucket, {{steel, "", steel}, {"", steel, ""}});
}

void Bucket::register_base_liquids() {
    for (const auto& [name, description, is_water, force_renew] : base_liquids) {
        // All three names derive from the short one: river_water gives default:river_water_source,
        // default:river_water_flowing and bucket:bucket_river_water. The fuel, alias and loot
        // entries rely on the names formed here.
        const LiquidRecord liquid = {
            .source = fmt::format("default:{}_source", name),
            .flowing = fmt::format("default:{}_flowing", name),
            .itemname = fmt::format("bucket:bucket_{}", name),
            .force_renew = force_renew,
        };
        ItemDef filled = {
            .description = translate(description),
            .inventory_image = fmt::format("bucket_{}.png", name),
            .groups = {{"tool", 1}},
        };
        if (is_water) {
            filled.groups.set("water_bucket", 1);
        }
        register_liquid(liquid, filled);
    }
}

// Stores the record under both node names, replacing an earlier one for the same nodes. With an
// empty itemname the liquid is known but no item is made, so use_empty does not take it.
void Bucket::register_liquid(const LiquidRecord& liquid, ItemDef filled) {
    liquids[liquid.source] = liquid;
    liquids[liquid.flowing] = liquid;
    if (liquid.itemname.empty()) {
        return;
    }
    // These fields are set here for every filled bucket, whatever the caller passed in. A stack of
    // one lets pour swap the whole stack for an empty bucket.
    filled.stack_max = 1;
    filled.liquids_pointable = true;
    filled.on_place = std::bind_front(&Bucket::pour, this, liquid.source);
    content.register_item(liquid.itemname, std::move(filled));
}

void Bucket::use_empty(ItemStack& stack, Actor& user, const PointedThing& pointed) {
    // A punch may change what the user holds: a well takes the bucket.
    if (pointed.is_object() && pointed.object) {
        pointed.object->punch(user, 1, {.full_punch_interval = 1});
        // The stack is read back from the user, since the old value could otherwise restore a
        // bucket that the punch has taken away.
        stack = user.wielded_item();
    } else if (pointed.is_node()) {
        const Node node = world.node(pointed.under);
        const auto found = liquids.find(node.name());
        // The flowing node finds the same record, so the node itself must be compared with the
        // source. Flowing liquid and liquids without a bucket item are punched like ordinary
        // nodes.
        if (found != liquids.end() && !found->second.itemname.empty() && node.is(found->second.source)) {
            take_liquid(found->second, stack, user, pointed.under);
        } else if (node.def().known) {
            actions.punch_node(pointed.under, user, pointed);
            stack = user.wielded_item();
        }
    }
}

void Bucket::take_liquid(const LiquidRecord& liquid, ItemStack& stack, Actor& user, Pos pos) {
    if (check_protection(pos, user, "take " + liquid.source)) {
        return;
    }
    // A filled bucket cannot share a slot with empty ones, so one of several is handed over
    // separately and the rest stay in hand. A lone bucket is replaced where it is.
    if (stack.count() > 1) {
        hand_over(objects, user, liquid.itemname);
        stack.take();
    } else {
        stack = liquid.itemname;
    }
    // The source stays only if the liquid renews by force and another source lies within one node.
    // A lone river source is removed like the rest.
    if (!liquid.force_renew || !world.find_node_near(pos, 1, liquid.source)) {
        world.remove_node(pos);
    }
}

void Bucket::pour(const std::string& source, ItemStack& stack, Actor& user, const PointedThing& pointed) {
    // A node that handles right clicks takes the click, and nothing is poured.
    if (!pointed.is_node() || actions.forward_rightclick(stack, user, pointed)) {
        return;
    }
    const std::optional<Pos> target =
        placement_target(pointed, world.node(pointed.under), world.node(pointed.above));
    // The order matters: protection is checked only for a real target, the node is set only if
    // that is allowed, and the bucket is emptied only if setting it succeeds.
    if (target && !check_protection(*target, user, "place " + source) && world.set_node(*target, source)) {
        stack = empty_bucket;
    }
}

// A refusal is also logged and recorded as a violation, so this belongs right before the action
// and not in a mere query. An actor without a name is logged as a mod.
bool Bucket::check_protection(Pos pos, const Actor& actor, const std::string& action) {
    const std::string& name = actor.player_name();
    if (!world.is_protected(pos, name)) {
        return false;
    }
    log.action("{} tried to {} at protected position {} with a bucket", name.empty() ? "A mod" : name, action,
               pos);
    world.record_protection_violation(pos, name);
    return true;
}

}  // namespace tessalune::bucket
