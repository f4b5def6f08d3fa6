// The jars, their recipes and the two commands of those who run the server.
#include "mods/wisp/wisp.h"

namespace tessalune::wisp {
namespace {

// Lowest and highest corner: 0.63 wide and 0.765 high, standing on the node's floor.
constexpr Box jar_box = {{-0.315, -0.5, -0.315}, {0.315, 0.265, 0.315}};

// Shared by the empty jar and the filled ones, which differ only in description and icon; once
// placed, they have the same mesh and texture.
NodeDef jar(std::string description, const std::string& icon) {
    return {
        {
            .description = std::move(description),
            .inventory_image = icon,
            .wield_image = icon,
            .groups = {{"cracky", 1}, {"oddly_breakable_by_hand", 2}},
            .stack_max = 1,
        },
        {
            .drawtype = DrawType::mesh,
            .mesh = "wisp_jar.obj",
            .tiles = {"wisp_jar.png"},
            // Blended glass lets the wisp inside be seen through it.
            .alpha = Alpha::blend,
            .holds_light = true,
            .sunlight_propagates = true,
            .selection_box = fixed_box(jar_box),
            .collision_box = fixed_box(jar_box),
        },
    };
}

}  // namespace

// Registers the empty jar and one jar for each entry of `colors`, then a way to craft the empty
// one. The colour goes straight into the names: "red" gives "wisp:jar_red" and the icon
// "wisp_jar_red_inv.png", so a new colour needs an icon named that way.
void Wisp::register_jars() {
    content.register_node("wisp:jar", jar(translate("Jar"), "wisp_jar_inv.png"));
    for (const std::string_view color : colors) {
        content.register_node(fmt::format("wisp:jar_{}", color),
                              jar(translate("Jar with @1 Wisp", std::string(color)),
                                  fmt::format("wisp_jar_{}_inv.png", color)));
    }
    // The craft in the world names nodes of both packages, so it is registered only when both are
    // installed along with the crafting package itself. The return then keeps the grid recipes
    // out, so a game has one way or the other.
    auto* crafting = packages.find<InWorldCrafting>();
    if (crafting && packages.is_installed("nc_optics") && packages.is_installed("nc_tree")) {
        crafting->register_craft({.label = "assemble jar",
                                  .normal = {0, 1, 0},
                                  .index_keys = {"nc_optics:shelf", "nc_tree:stick"},
                                  .result = "wisp:jar"});
        return;
    }
    // Seven glass around an empty middle, with wood at the centre of the top row as the lid.
    const auto jar_recipe = [this](const std::string& glass) {
        recipes.shaped("wisp:jar", {{glass, "group:wood", glass}, {glass, "", glass}, {glass, glass, glass}});
    };
    jar_recipe("group:glass");
    // No glass of the base game is in that group, so that panes connect as they do; plain glass makes jars
    // too.
    jar_recipe("default:glass");
}

// Both commands ask for the "server" privilege. The string that `run` returns is the answer to the
// caller, and it is empty when the command succeeded.
void Wisp::register_commands() {
    commands.register_command("add_wisp",
                              {
                                  .params = "<color>",
                                  .description = "Spawns a Wisp",
                                  .privileges = {"server"},
                                  .run = [this](Actor& caller, const std::string& params) -> std::string {
                                      // The wisp is made at the caller's position, so a caller who
                                      // is no player is turned away before that is read.
                                      if (!caller.as_player()) {
                                          return "A wisp needs a player to appear beside.";
                                      }
                                      // The colour may be left out: an empty one passes this check
                                      // and reaches `create_wisp` as it is. A word that is no wisp
                                      // colour, such as "pink", stops here and nothing is made.
                                      if (!params.empty() && !is_wisp_color(params)) {
                                          return "Wisps are red, green or blue.";
                                      }
                                      create_wisp(caller.position(), params);
                                      return {};
                                  },
                              });
    commands.register_command("clear_wisps", {
                                                 .params = "<color>",
                                                 .description = "Clears Wisps",
                                                 .privileges = {"server"},
                                                 .run =
                                                     [this](Actor&, const std::string&) {
                                                         wisps.clear();
                                                         return std::string();
                                                     },
                                             });
}

}  // namespace tessalune::wisp
