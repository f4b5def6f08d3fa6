// The scaffolding of a project that a player builds by hand: a configured support stands where a node is
// missing and turns into it for the item that stands for it; a red pick marks a column where nodes are in
// the way, and digs them one click at a time.
#include <algorithm>

#include "engine/content/content.h"
#include "engine/content/recipes.h"
#include "engine/core/translation.h"
#include "engine/server/actions.h"
#include "engine/world/world.h"
#include "mods/farming/farming.h"
#include "mods/plandrel/build_chest.h"
#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

/// A column of configured supports is filled from its lowest; none is deeper than a building is high.
constexpr int max_column = 1024;

// One wanted node of a column. The height is a world height, not an offset from the pick: the
// digging code compares it with heights that it counts down from the pick's own.
struct WhatWhere {
    int y = 0;
    ContentId id = air_id;
    int param2 = 0;
};

// The list is taken whole or not at all: one bad triple discards the rest, so a damaged column is
// never half built. An empty list comes back as an empty vector. The stored order is kept, because
// the digging code gives the last triple a meaning of its own.
std::optional<std::vector<WhatWhere>> read_what_where(std::string_view text, std::size_t id_count) {
    const auto stored = deserialize(text);
    if (!stored || !stored->is_list() || stored->items().size() > static_cast<std::size_t>(max_column)) {
        return std::nullopt;
    }
    std::vector<WhatWhere> triples;
    for (const Value& item : stored->items()) {
        const auto& three = item.items();
        if (three.size() != 3 || !three[0].number() || !three[1].number() || !three[2].number()) {
            return std::nullopt;
        }
        const int y = three[0].int_or(0);
        // The fallback of -1 fails the range check below, so an id that gives no int cannot pass
        // for content 0.
        const int id = three[1].int_or(-1);
        const int param2 = three[2].int_or(0);
        // The checks stand before the narrowing casts. An id must be below the count of known
        // content, and param2 must fit a byte, as it is later cast to std::uint8_t.
        if (std::abs(y) > world_limit || id < 0 || static_cast<std::size_t>(id) >= id_count || param2 < 0 ||
            param2 > 255) {
            return std::nullopt;
        }
        triples.push_back({y, static_cast<ContentId>(id), param2});
    }
    return triples;
}

/// The neighbour in the direction that a face-direction value looks: 0 +z, 1 +x, 2 -z, 3 -x.
Pos facing(Pos pos, int param2) {
    constexpr Pos directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    // The second remainder keeps the index within 0 to 3 for a negative value too: -1 % 4 is -1,
    // plus 4 is 3, which looks to -x. Values past 3 wrap round, so 5 looks to +x like 1.
    return pos + directions[((param2 % 4) + 4) % 4];
}

/// The bed's other half, and where it goes; nothing for what is no bed half.
std::optional<std::pair<std::string, Pos>> other_bed_half(Pos pos, const std::string& wanted, int param2) {
    if (!wanted.starts_with("beds:")) {
        return std::nullopt;
    }
    if (wanted.ends_with("_bottom")) {
        // The 7 is the length of "_bottom". For "beds:bed_bottom" with param2 0 the result is
        // "beds:bed_top", one node further along +z.
        return std::pair(wanted.substr(0, wanted.size() - 7) + "_top", facing(pos, param2));
    }
    if (wanted.ends_with("_top")) {
        // Both halves carry the same param2, so the bottom lies behind the top: adding 2 makes the
        // half turn. A top with param2 3 gives 5, which wraps to 1, and its bottom is at +x.
        return std::pair(wanted.substr(0, wanted.size() - 4) + "_bottom", facing(pos, param2 + 2));
    }
    return std::nullopt;
}

/// A door's invisible upper half, which drops nothing: no item stands for it. Where the project wants it on
/// top of a door, it comes with the door, for the one door item, as a bed's other half comes with the bed;
/// its turn is the project's. Nothing for what is no door, or has no support for its top.
std::optional<int> door_top_turn(const World& world, const Content& content, Pos pos,
                                 const std::string& wanted) {
    const NodeDef* door = content.find_node(wanted);
    const Pos above = pos + Pos{0, 1, 0};
    const NodeMeta* top = world.find_meta(above);
    if (!door || door->groups["door"] == 0 || !world.node(above).is("plandrel:support_setup") || !top ||
        top->get_string("node_wanted") != "doors:hidden" || !content.find_node("doors:hidden")) {
        return std::nullopt;
    }
    // The stored turn is an int from metadata, so it is brought into the range of a param2 byte
    // before it reaches the world.
    return std::clamp(top->get_int("param2_wanted"), 0, 255);
}

}  // namespace

// The configured support is a copy of the plain one with a click handler and no drop, so a change
// to the shared traits reaches both. The handlers capture this object, which must therefore live
// as long as the registered content can call them.
void BuildChest::register_scaffolding_nodes() {
    const Groups groups = {{"snappy", 3}, {"choppy", 3}, {"oddly_breakable_by_hand", 3}};
    const NodeTraits support = {
        .drawtype = DrawType::plantlike,
        .tiles = {"plandrel_support.png"},
        .visual_scale = 1.2,
        .holds_light = true,
        .sunlight_propagates = true,
        .walkable = false,
        .climbable = true,
        .is_ground_content = false,
    };
    content.register_node("plandrel:support",
                          {.description = "support structure for buildings",
                           .inventory_image = "plandrel_support.png",
                           .groups = groups},
                          support);

    NodeTraits setup = support;
    setup.drop = "";
    // The filling may take one item from the stack that the player clicked with, so its result is
    // written back through the reference.
    setup.on_rightclick = [this](Pos pos, Node, Actor& clicker, ItemStack& stack, const PointedThing&) {
        stack = place_node_using_support_setup(pos, clicker, stack);
    };
    Groups hidden = groups;
    // The configured support and the pick share these groups. The plain support, which the recipe
    // yields, keeps the unextended ones and so stays in the creative inventory.
    hidden.set("not_in_creative_inventory", 1);
    content.register_node("plandrel:support_setup",
                          {.description = "support structure for buildings (configured)",
                           .inventory_image = "plandrel_support.png",
                           .groups = hidden},
                          setup);

    const std::string pick = "default_tool_mesepick.png^[colorize:#FF0000^[transformFXR90";
    content.register_node(
        "plandrel:dig_here",
        {.description = "dig the node below this one", .inventory_image = pick, .groups = hidden},
        {
            .drawtype = DrawType::torchlike,
            .tiles = {pick},
            .visual_scale = 0.6,
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box({-2.0 / 16, -0.5, -2.0 / 16, 2.0 / 16, 6.0 / 16, 2.0 / 16}),
            .walkable = false,
            .climbable = true,
            .is_ground_content = false,
            .drop = "",
            .on_rightclick =
                [this](Pos pos, Node, Actor& clicker, ItemStack& stack, const PointedThing&) {
                    // The stack goes in by reference here, because a dig replaces it with whatever
                    // the clicker wields afterwards.
                    dig_node_using_dig_here_indicator(pos, clicker, stack);
                },
        });
    recipes.shaped("plandrel:support 4", {{"group:stick", "", "group:stick"}});
}

// Asked before an item is taken or a node is set. It has to cover each position that place_wanted
// can change: the node itself, the soil below a seed, a bed's other half and a door's top. A new
// side effect there needs its check here.
bool BuildChest::may_place_wanted(Pos pos, const std::string& wanted, int param2, const std::string& item,
                                  const Actor& clicker) const {
    const std::string& name = clicker.player_name();
    if (world.is_protected(pos, name)) {
        return false;
    }
    // Planting can turn the ground below into its wet form, so the clicker needs the right to
    // change that node as well.
    if (item.starts_with("farming:seed_") && world.is_protected(pos - Pos{0, 1, 0}, name)) {
        return false;
    }
    if (const auto other = other_bed_half(pos, wanted, param2)) {
        // One bed item sets both halves, so the other half goes only where it may.
        const Node there = world.node(other->second);
        // A support of either kind may give way to the other half, as may air and nodes that can
        // be built over; a solid node refuses the whole bed.
        const bool free = there.is_air() || there.is("plandrel:support") ||
                          there.is("plandrel:support_setup") || there.def().buildable_to;
        if (!free || world.is_protected(other->second, name) || !content.find_node(other->first)) {
            return false;
        }
    }
    if (door_top_turn(world, content, pos, wanted) && world.is_protected(pos + Pos{0, 1, 0}, name)) {
        return false;
    }
    return true;
}

// Carries out what may_place_wanted has allowed and makes no protection check itself, so it must
// not be called without that answer. The side effects come first and the wanted node last.
void BuildChest::place_wanted(Pos pos, const std::string& wanted, int param2, const std::string& item,
                              Actor& clicker) {
    if (clicker.find_inventory()) {
        // The full bucket has been used up as the item, so its empty one goes back to the clicker:
        // "bucket:bucket_water" returns one, while "bucket:bucket_empty" would return nothing.
        if (item.starts_with("bucket:bucket_") && item != "bucket:bucket_empty") {
            actions.give(clicker, ItemStack("bucket:bucket_empty"));
        }
        if (item.starts_with("farming:seed_")) {
            const Pos below = pos - Pos{0, 1, 0};
            const Node ground = world.node(below);
            // The swap to wet soil is made only where the ground is the base form of its soil and
            // the wet form is a known node. Ground in another form is left as it is.
            if (const auto* soil = ground.def().find<farming::Soil>();
                soil && soil->base == ground.name() && !soil->wet.empty() && content.find_node(soil->wet)) {
                world.set_node(below, soil->wet);
            }
        }
    }
    if (const auto other = other_bed_half(pos, wanted, param2)) {
        world.set_node(other->second, other->first, param2);
    }
    // The turn is read from the support above before set_node replaces that support.
    if (const auto top = door_top_turn(world, content, pos, wanted)) {
        world.set_node(pos + Pos{0, 1, 0}, "doors:hidden", *top);
    }
    world.set_node(pos, wanted, param2);
}

// Fills one configured support and returns the stack that the clicker is left with. Each refusal
// comes before the item is taken, so it returns the stack untouched. Payment is one item, from the
// clicked stack if that matches and otherwise from the "main" list.
ItemStack BuildChest::place_node_using_support_setup(Pos pos, Actor& clicker, ItemStack stack) {
    if (!plandrel_.can_interact_with_node(&clicker, pos)) {
        return stack;
    }
    // Walks down to the foot of the unbroken run of configured supports. With supports at heights
    // 10, 11 and 12, a click on 12 fills 10, so a column grows from below.
    for (int step = 0; step < max_column && world.node(pos - Pos{0, 1, 0}).is("plandrel:support_setup");
         ++step) {
        pos = pos - Pos{0, 1, 0};
    }
    const NodeMeta& meta = world.meta(pos);
    const std::string wanted = meta.get_string("node_wanted");
    const int param2 = std::clamp(meta.get_int("param2_wanted"), 0, 255);
    // Without its metadata, or wanting what this world does not know, the support has nothing to become.
    if (wanted.empty() || !content.find_node(wanted)) {
        world.set_node(pos, "air");
        return stack;
    }
    // An empty answer means that the player has no item to offer for this node; apart from the
    // door top below, that ends the attempt.
    const std::string item = plandrel_.supplies.get_what_player_can_provide(wanted);
    // The upper half of a door that stands already needs nothing more.
    if (item.empty() && wanted == "doors:hidden" && world.node(pos - Pos{0, 1, 0}).group("door") != 0 &&
        !world.is_protected(pos, clicker.player_name())) {
        // Nothing is paid here. This way round may_place_wanted is why the condition tests the
        // protection itself.
        world.set_node(pos, wanted, param2);
        return stack;
    }
    // The right to place is settled before payment, so a protected plot or a blocked bed half
    // costs the clicker nothing.
    if (item.empty() || !may_place_wanted(pos, wanted, param2, item, clicker)) {
        return stack;
    }
    Inventory* inventory = clicker.find_inventory();
    // The clicked stack is tried first and changed directly, since the caller writes the returned
    // copy back.
    if (!stack.empty() && stack.name() == item) {
        stack.take(1);
    } else if (!inventory) {
        return stack;
    } else if (!inventory->contains_item("main", ItemStack(item))) {
        if (clicker.is_player()) {
            const ItemDef* def = content.find_item(item);
            const std::string description = def ? plain_text(def->description) : std::string("-?-");
            clicker.send_chat("You have no " + description + " [" + item + "].");
        }
        return stack;
    } else {
        inventory->remove_item("main", ItemStack(item));
    }
    if (clicker.is_player()) {
        // The notice is sent only if the item is itself a node; an item without a node of its own
        // is placed silently.
        if (const NodeDef* supplied = content.find_node(item)) {
            clicker.send_chat("Placed " + plain_text(supplied->description) + ".");
        }
    }
    // The item is gone by now, so nothing from here on may refuse.
    place_wanted(pos, wanted, param2, item, clicker);
    return stack;
}

// Does at most one piece of work per click. It goes down from just below the pick to the lowest
// listed height and stops at the first listed cell that needs something: a node in the way is dug,
// and air where a node is wanted gets a configured support. Once nothing is left to do, the pick
// itself gives way.
void BuildChest::dig_node_using_dig_here_indicator(Pos pos, Actor& clicker, ItemStack& stack) {
    if (!plandrel_.can_interact_with_node(&clicker, pos)) {
        return;
    }
    const auto triples =
        read_what_where(world.meta(pos).get_string("node_wanted_down_there"), content.id_count());
    if (triples && !triples->empty()) {
        // The list need not be sorted, so the lowest height is searched for. With the pick at 10
        // and triples for 9 and 7, the loop visits 9, 8 and 7, and leaves 8 alone because no
        // triple names it.
        const int lowest =
            std::min_element(triples->begin(), triples->end(), [](const auto& a, const auto& b) {
                return a.y < b.y;
            })->y;
        for (int y = pos.y - 1; y >= lowest && pos.y - y <= max_column; --y) {
            const Pos at = {pos.x, y, pos.z};
            const Node node = world.node(at);
            // A configured support counts as done. Without this test the next click would dig it
            // up again, as it is not air.
            if (node.is("plandrel:support_setup")) {
                continue;
            }
            for (const WhatWhere& what : *triples) {
                if (what.y != y) {
                    continue;
                }
                if (!node.is_air()) {
                    // As the clicker's own dig would: only with what can dig it.
                    const ItemStack hand =
                        clicker.as_player() ? clicker.as_player()->hand_item() : ItemStack();
                    // If neither the wielded item nor the hand can dig the node, the click still
                    // ends here and the pick stays; the nodes further down wait their turn.
                    if (content.dig_params(node.def(), clicker.wielded_item(), hand)) {
                        actions.dig_node(at, clicker);
                    }
                    // The dig may have changed the wielded item, so the stack is read anew; the
                    // old copy could undo that change.
                    stack = clicker.wielded_item();
                    return;
                }
                // Air where air is wanted falls through both tests, and the search goes on further
                // down.
                if (what.id != air_id) {
                    if (world.is_protected(at, clicker.player_name())) {
                        return;
                    }
                    // The support stands first and is then configured with the wanted node. The
                    // cast loses nothing, as read_what_where let through only 0 to 255.
                    world.set_node(at, "plandrel:support_setup");
                    plandrel_.building_placement.setup_scaffolding(at, what.id,
                                                                   static_cast<std::uint8_t>(what.param2));
                    return;
                }
            }
        }
    }
    // Reached when the whole column is done, and also when the list is empty or unreadable, so a
    // damaged pick can be clicked away.
    world.set_node(pos, "air");
    // The last triple may describe the pick's own cell; if it wants a node there, a configured
    // support takes the pick's place. The triples were copied out of the metadata, so they survive
    // the change to air.
    if (triples && !triples->empty() && triples->back().y == pos.y && triples->back().id != air_id) {
        world.set_node(pos, "plandrel:support_setup");
        plandrel_.building_placement.setup_scaffolding(pos, triples->back().id,
                                                       static_cast<std::uint8_t>(triples->back().param2));
    }
}

}  // namespace tessalune::plandrel
