// Hoes, and the tilling that they do.

#include "mods/farming/modules.h"

namespace tessalune::farming {
namespace {

struct HoeKind {
    std::string_view name, description;
    int uses;
    /// Those without one are kept only for the worlds that hold them already.
    std::string_view material;
};

// An empty material leaves a hoe without a recipe and hides it from the creative inventory, but it
// is still registered and tills like the others.
constexpr HoeKind hoe_kinds[] = {
    {"wood", "Wooden Hoe", 30, "group:wood"},
    {"stone", "Stone Hoe", 90, "group:stone"},
    {"steel", "Steel Hoe", 500, "default:steel_ingot"},
    {"bronze", "Bronze Hoe", 220, ""},
    {"mese", "Mese Hoe", 350, ""},
    {"diamond", "Diamond Hoe", 500, ""},
};

}  // namespace

void register_hoes(Farming& farming) {
    for (const auto& [name, description, uses, material] : hoe_kinds) {
        Hoe hoe = {
            .description = farming.translate(description),
            .inventory_image = fmt::format("farming_tool_{}hoe.png", name),
            .max_uses = uses,
            .material = std::string(material),
            .groups = {{"hoe", 1}},
        };
        if (material.empty()) {
            hoe.groups.set("not_in_creative_inventory", 1);
        }
        farming.register_hoe(fmt::format("farming:hoe_{}", name), hoe);
    }
    // Both lines name an item that the loop above has registered, so they have to come after it.
    farming.content.edit_item("farming:hoe_wood").groups.set("flammable", 2);
    farming.recipes.fuel("farming:hoe_wood", 5);
}

// The handler copies the number of uses, because it lives on after the Hoe passed in is gone. An
// explicit recipe takes precedence over a material, and a hoe with neither gets no recipe.
void Farming::register_hoe(const std::string& name, const Hoe& hoe) {
    const auto till = [this, uses = hoe.max_uses](ItemStack& stack, Actor& user,
                                                  const PointedThing& pointed) {
        hoe_on_use(stack, user, pointed, uses);
    };
    content.register_tool(name,
                          {
                              .description = hoe.description.empty() ? translate("Hoe") : hoe.description,
                              .inventory_image = hoe.inventory_image,
                              .groups = hoe.groups,
                              .break_sound = {"default_tool_breaks"},
                              .on_use = till,
                          });
    if (!hoe.recipe.empty()) {
        recipes.shaped(name, hoe.recipe);
    } else if (!hoe.material.empty()) {
        // Two of the material on top and two sticks below the right-hand one.
        recipes.shaped(name, {{hoe.material, hoe.material}, {"", "group:stick"}, {"", "group:stick"}});
    }
}

// Tills the node pointed at. Every refusal returns before the node is set, so a failed attempt
// makes no sound and costs no wear.
void Farming::hoe_on_use(ItemStack& stack, Actor& user, const PointedThing& pointed, int uses) {
    if (!pointed.is_node() || !world.node(pointed.under.above()).is_air()) {
        return;
    }
    const Node ground = world.node(pointed.under);
    const Soil* soil = ground.def().find<Soil>();
    // Farmland also carries a Soil slot, so the slot alone would let a hoe work on it again. Its
    // "soil" value differs from plain_ground, and that is what turns a wet field away instead of
    // setting it back to dry.
    if (ground.group("soil") != plain_ground || !soil || soil->dry.empty() || soil->wet.empty()) {
        return;
    }
    // Both the ground and the cell in front of the clicked face must be open to the user;
    // protection of either one is enough to refuse.
    if (actions.violates_protection(pointed.under, user) ||
        actions.violates_protection(pointed.above, user)) {
        return;
    }
    world.set_node(pointed.under, soil->dry);
    effects.play_sound({"default_dig_crumbly", 0.3}, {.pos = pointed.under});
    actions.wear_tool(stack, uses, user, pointed.above);
}

}  // namespace tessalune::farming
