// Barrels stand or lie, closed or open. Punches roll a barrel through its lying positions and stand it up
// again; a right click opens or closes one that lies. The upright closed barrel has a pour slot, a fill slot
// and a gauge that shows no real filling. The tub is half a barrel.

#include <array>
#include <memory>
#include <string>

#include "mods/cottages/modules.h"
#include "mods/default/forms.h"

namespace tessalune::cottages {
namespace {

/// A lying barrel stands up again once it has rolled past this.
constexpr int last_lying_turn = 4;

Form barrel_form(const Cottages& cottages, int gauge_percent) {
    Form form({8, 9});
    form.label({0, 0}, cottages.S("Pour:"))
        .list(context_node, "input", {3, 0.5}, {1, 1})
        .image({4, 1, 2, 3},
               fmt::format("default_sandstone.png^[lowpart:{}:default_desert_stone.png", 100 - gauge_percent))
        .label({6, 3.3}, cottages.S("Fill:"))
        .list(context_node, "output", {6, 3.8}, {1, 1})
        .append(default_::player_inventory_rows(4.85, 6.1));
    return form;
}

struct BarrelState {
    std::string_view name, description, mesh;
    bool lies, in_creative;
};

constexpr BarrelState states[] = {
    {"cottages:barrel", "barrel (closed)", "cottages_barrel_closed.obj", false, true},
    {"cottages:barrel_open", "barrel (open)", "cottages_barrel.obj", false, false},
    {"cottages:barrel_lying", "barrel (closed), lying somewhere", "cottages_barrel_closed_lying.obj", true,
     false},
    {"cottages:barrel_lying_open", "barrel (opened), lying somewhere", "cottages_barrel_lying.obj", true,
     false},
};

const Groups barrel_groups = {
    {"tree", 1}, {"snappy", 1}, {"choppy", 2}, {"oddly_breakable_by_hand", 1}, {"flammable", 2},
};

/// What a punch makes of a barrel: the name and rotation after it.
std::pair<std::string, int> rolled(const Node& node) {
    if (node.is("cottages:barrel")) {
        return {"cottages:barrel_lying", node.param2};
    }
    if (node.is("cottages:barrel_open")) {
        return {"cottages:barrel_lying_open", node.param2};
    }
    const bool is_open = node.is("cottages:barrel_lying_open");
    if (node.param2 < last_lying_turn) {
        return {node.name(), node.param2 + 1};
    }
    return {is_open ? "cottages:barrel_open" : "cottages:barrel", 0};
}

void punch(Cottages& cottages, Pos pos, const Node& node) {
    if (node.is("cottages:barrel")) {
        // A new node clears the slots, so a barrel that holds something stays upright.
        const Inventory& slots = cottages.world.meta(pos).inventory;
        if (!slots.is_empty("input") || !slots.is_empty("output")) {
            return;
        }
    }
    const auto [name, param2] = rolled(node);
    cottages.world.set_node(pos, name, param2);
}

}  // namespace

void register_barrels(Cottages& cottages) {
    for (const auto& [name, description, mesh, lies, in_creative] : states) {
        NodeDef def;
        def.description = cottages.S(description);
        def.groups = barrel_groups;
        if (!in_creative) {
            def.groups.set("not_in_creative_inventory", 1);
        }
        def.drawtype = DrawType::mesh;
        def.mesh = mesh;
        def.tiles = {"cottages_barrel.png"};
        def.holds_light = true;
        def.paramtype2 = lies ? Param2::facedir : Param2::none;
        def.is_ground_content = false;
        def.drop = Drop("cottages:barrel");
        def.on_punch = [&cottages](Pos pos, Node node, Actor&, const PointedThing&) {
            punch(cottages, pos, node);
        };
        if (lies) {
            def.on_rightclick = [&cottages](Pos pos, Node node, Actor&, ItemStack&, const PointedThing&) {
                const bool is_open = node.is("cottages:barrel_lying_open");
                cottages.world.set_node(pos, is_open ? "cottages:barrel_lying" : "cottages:barrel_lying_open",
                                        node.param2);
            };
        }
        if (name == "cottages:barrel") {
            // The form differs only by its gauge, one of a hundred: each is made the first time it is drawn.
            def.on_construct = [&cottages,
                                forms = std::make_shared<std::array<std::string, 101>>()](Pos pos) {
                NodeMeta& meta = cottages.world.meta(pos);
                const int gauge = cottages.random.integer(1, 100);
                std::string& form = (*forms)[gauge];
                if (form.empty()) {
                    form = barrel_form(cottages, gauge).text();
                }
                meta.set_string("formspec", form);
                meta.set_string("liquid_type", "");
                meta.set_int("liquid_level", 0);
                meta.inventory.set_size("input", 1);
                meta.inventory.set_size("output", 1);
            };
            def.can_dig = [&cottages](Pos pos, Actor&) {
                const Inventory& slots = cottages.world.meta(pos).inventory;
                return slots.is_empty("input") && slots.is_empty("output");
            };
        }
        cottages.content.register_node(name, def);
    }

    const NodeBox low = fixed_box({-0.5, -0.5, -0.5, 0.5, -0.1, 0.5});
    cottages.content.register_node("cottages:tub",
                                   {.description = cottages.S("tub"), .groups = barrel_groups},
                                   {
                                       .drawtype = DrawType::mesh,
                                       .mesh = "cottages_tub.obj",
                                       .tiles = {"cottages_barrel.png"},
                                       .holds_light = true,
                                       .selection_box = low,
                                       .collision_box = low,
                                       .is_ground_content = false,
                                   });

    const std::string& wood = cottages.craftitem_wood;
    const std::string& steel = cottages.craftitem_steel;
    cottages.recipes.shaped("cottages:barrel", {{wood, "", wood}, {steel, "", steel}, {wood, wood, wood}});
    cottages.recipes.shaped("cottages:tub 2", {{"cottages:barrel"}});
    cottages.recipes.shaped("cottages:barrel", {{"cottages:tub"}, {"cottages:tub"}});
}

}  // namespace tessalune::cottages
