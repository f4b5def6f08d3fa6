// Draconic steel tools and the bond that crafting gives them: the id of the dragon whose breath forged the
// ingots. Near the dragon a tool digs as its definition says; away from it each dig takes longer and each
// blow is weaker, and once the dragon is gone the tool shatters at its next use.
#include <cmath>

#include "engine/content/tool_meta.h"
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// One row describes one kind of tool for all elements. `ending` starts with a hyphen because it is
// joined to the element's display name, and `times` gives for each node group the seconds for
// ratings 1, 2 and 3 in that order, before any distance is added.
struct SteelTool {
    std::string_view tool, ending;
    std::map<std::string, std::array<double, 3>, std::less<>> times;
    double full_punch_interval;
    int max_drop_level;
    double fleshy;
    std::string_view tool_group;
};

const SteelTool steel_tools[] = {
    {"pick",
     "-Forged Draconic Steel Pickaxe",
     {{"cracky", {0.3, 0.15, 0.075}}, {"crumbly", {0.5, 0.25, 0.2}}},
     4,
     3,
     35,
     "pickaxe"},
    {"shovel", "-Forged Draconic Steel Shovel", {{"crumbly", {0.4, 0.2, 0.1}}}, 5.5, 1, 30, "shovel"},
    {"axe", "-Forged Draconic Steel Axe", {{"choppy", {0.3, 0.15, 0.075}}}, 3, 1, 55, "axe"},
    {"sword", "-Forged Draconic Steel Sword", {{"snappy", {0.05, 0.025, 0.01}}}, 1.2, 1, 60, "sword"},
};

constexpr double steel_reach = 6;
constexpr int steel_max_level = 3;

// The power step.

/// Nodes of distance for an unbound tool, or one whose dragon is in a binder.
constexpr double unbound_distance = 200;
// With these two rates, 150 nodes add 150 * 0.01 = 1.5 seconds to a dig and take 150 * 0.015 =
// 2.25 from a blow.
constexpr double seconds_per_node = 0.01;
constexpr double damage_per_node = 0.015;
constexpr double full_power_within = 25;
// Reached at 200 nodes, where 200 * 0.01 gives the same 2 seconds, so the added time does not jump
// there.
constexpr double most_added_seconds = 2;
/// A dig time that moves by no more than this is not written to the stack.
constexpr double least_rewritten_change = 0.1;
constexpr double sword_element_within = 30;
/// One past the most wear that a tool keeps.
constexpr int shattering_wear = max_wear + 1;
constexpr double swing_heard_within = 12;
constexpr double shatter_heard_within = 48;

// Halves go up: 0.25 becomes floor(2.5 + 0.5) / 10 = 0.3.
double round_to_tenth(double seconds) {
    return std::floor(seconds * 10 + 0.5) / 10;
}

constexpr std::string_view forged_key = "draconic_steel";

}  // namespace

void Ostervane::register_steel_tools() {
    for (const ForgeKind& forge : forge_kinds) {
        for (const SteelTool& tool : steel_tools) {
            const std::string name = fmt::format("ostervane:{}_{}_draconic_steel", tool.tool, forge.element);
            ToolCapabilities capabilities{
                .full_punch_interval = tool.full_punch_interval,
                .max_drop_level = tool.max_drop_level,
                .damage_groups = {{"fleshy", tool.fleshy}},
            };
            for (const auto& [group, times] : tool.times) {
                capabilities.dig_groups[group] = {.times = {{1, times[0]}, {2, times[1]}, {3, times[2]}},
                                                  .uses = 0,
                                                  .max_level = steel_max_level};
            }
            ItemDef def{
                .description = fmt::format("{}{}", display_name(forge.element), tool.ending),
                .inventory_image =
                    fmt::format("ostervane_{}_draconic_steel_{}.png", forge.element, tool.tool),
                .wield_scale = {2, 2, 1},
                .groups = {{std::string(tool.tool_group), 1}},
                .range = steel_reach,
                .tool_capabilities = std::move(capabilities),
                .break_sound = {"default_tool_breaks"},
            };
            // The sword needs to know what was pointed at, so it runs the step as its use. The
            // others run it after a dig and pass an empty pointed thing, which skips the blow;
            // their new times therefore count from the next dig.
            if (tool.tool == "sword") {
                def.on_use = [this](ItemStack& stack, Actor& user, const PointedThing& pointed) {
                    draconic_step(stack, user, pointed);
                };
            } else {
                def.after_use = [this](ItemStack& stack, Actor& user, Node, const DigParams&) {
                    draconic_step(stack, user, {});
                };
            }
            content.register_tool(name, std::move(def));
            recipes.shaped(name,
                           craft_shape(tool.tool, std::string(forge.product), std::string(dragon_bone)));
        }
    }
    // Added once, outside the loops; bind_forged picks out the forged items by name.
    actions.on_craft.add([this](ItemStack& crafted, Player& player, const std::vector<ItemStack>& old_grid) {
        bind_forged(crafted, player, old_grid);
    });
}

// Brings one stack into line with its dragon's distance and, for a sword, also carries out the
// blow. The result is true when the stack was changed, by shattering or by new capabilities, and
// false when it was left as it was.
bool Ostervane::draconic_step(ItemStack& stack, Actor& user, const PointedThing& pointed) {
    const ItemDef& def = content.item(stack.name());
    if (!def.tool_capabilities) {
        return false;
    }
    const std::string id = stack.meta.get_string("dragon_id");
    // Each step starts from the definition's figures, not from those on the stack, or the distance
    // would be added again at every use. `current` serves only to judge whether the stack needs
    // writing.
    ToolCapabilities copy = *def.tool_capabilities;
    const ToolCapabilities current = content.tool_capabilities(stack);
    const bool sword = stack.name().find("sword") != std::string::npos;
    const Vec3 here = user.position();

    if (sword) {
        effects.play_sound(
            {"ostervane_draconic_steel_swing"},
            {.pos = here, .pitch = 1 + random.integer(-3, 3) * 0.1, .max_hear_distance = swing_heard_within});
        if (pointed.is_node() && world.node(pointed.under).def().group("snappy") > 0) {
            actions.dig_node(pointed.under, Actor::nobody());
        }
    }

    // An empty id means an unbound tool, which works on at unbound_distance; an id without a
    // record means that the dragon is gone. The two cases must stay apart, or unbound tools would
    // shatter.
    const DragonEntry* entry = id.empty() ? nullptr : registry.find(id);
    if (!id.empty() && !entry) {
        stack.set_wear(shattering_wear);
        effects.play_sound({"ostervane_draconic_steel_shatter"}, {.pos = here,
                                                                  .pitch = 1 + random.integer(-5, 5) * 0.1,
                                                                  .max_hear_distance = shatter_heard_within});
        return true;
    }
    const double d = entry && !entry->stored_in_item ? distance(here, entry->last_pos) : unbound_distance;
    // At 24 nodes nothing is added; at 25 it is 0.25, rounded to 0.3; at 250 it is the flat 2.
    const double added = round_to_tenth(d > unbound_distance    ? most_added_seconds
                                        : d < full_power_within ? 0
                                                                : d * seconds_per_node);
    bool rewrite = false;
    for (auto& [group, capability] : copy.dig_groups) {
        const DigCapability& own = def.tool_capabilities->dig_groups.at(group);
        const auto held = current.dig_groups.find(group);
        for (int rating = 1; rating <= 3; ++rating) {
            const auto base = own.times.find(rating);
            if (base == own.times.end()) {
                continue;
            }
            const double seconds = base->second + added;
            // A rating that the stack's current capabilities lack counts as the definition's time.
            const double now = held == current.dig_groups.end() || !held->second.times.contains(rating)
                                   ? base->second
                                   : held->second.times.at(rating);
            // A shovel with 0.7 on the stack and 0.8 due is left alone, as the difference is just
            // 0.1; with 0.9 due it is rewritten. The 1e-9 keeps floating-point error from turning
            // an exact 0.1 into a change. One such rating is enough for the whole set to be
            // written.
            if (std::abs(seconds - round_to_tenth(now)) > least_rewritten_change + 1e-9) {
                rewrite = true;
            }
            capability.times[rating] = seconds;
        }
    }
    // Far enough away a blow would heal; it stops at none.
    copy.damage_groups["fleshy"] =
        std::max(def.tool_capabilities->damage_groups.at("fleshy") - d * damage_per_node, 0.0);

    if (sword && pointed.is_object() && pointed.object) {
        const ObjectRef target = pointed.object;
        // The blow uses `copy` directly, so its damage fits the present distance even when the
        // stack is not rewritten; a loss of damage alone does not set `rewrite`. The punch may
        // remove the target, hence the second look at it before the element is applied.
        target->punch(user, long_ago, copy);
        if (target && d < sword_element_within) {
            if (stack.name().find("fire") != std::string::npos) {
                burn_object(target);
            } else {
                freeze_object(target);
            }
        }
    }
    if (rewrite) {
        set_stack_tool_capabilities(stack, copy);
    }
    return rewrite;
}

void Ostervane::bind_forged(ItemStack& crafted, Player& player, const std::vector<ItemStack>& old_grid) {
    if (crafted.name().find(forged_key) == std::string::npos) {
        return;
    }
    std::string bond;
    // Ingots without an id are passed over, so one bound ingot among unbound ones binds the whole
    // tool to its dragon.
    for (const ItemStack& stack : old_grid) {
        const std::string id = stack.meta.get_string("dragon_id");
        if (id.empty()) {
            continue;
        }
        if (bond.empty()) {
            bond = id;
        } else if (id != bond) {
            // Two dragons' steel will not join: what the craft took falls at the player. The grid has kept
            // the rest already.
            const std::vector<ItemStack>& left = player.inventory.list("craft");
            for (std::size_t cell = 0; cell < old_grid.size(); ++cell) {
                const ItemStack& was = old_grid[cell];
                // If a cell held 3 and still holds 2, then 1 falls; if it is now empty or holds
                // another item, all 3 fall.
                const int kept =
                    cell < left.size() && left[cell].name() == was.name() ? left[cell].count() : 0;
                if (!was.empty() && was.count() > kept) {
                    objects.add_item(player.position().offset(0, 1.6, 0), was.with_count(was.count() - kept));
                }
            }
            crafted.clear();
            return;
        }
    }
    if (bond.empty()) {
        crafted.meta.erase("dragon_id");
    } else {
        crafted.meta.set_string("dragon_id", bond);
    }
    // The record may be absent or nameless; both cases give unnamed_dragon.
    const DragonEntry* entry = bond.empty() ? nullptr : registry.find(bond);
    const std::string name = entry && !entry->name.empty() ? entry->name : std::string(unnamed_dragon);
    crafted.meta.set_string(
        "description", fmt::format("{}\n(Forged by {})", content.item(crafted.name()).description, name));
}

}  // namespace tessalune::ostervane
