/*
 * Registers what the package offers while it is being constructed: the marker node, gunpowder,
 * sticks and recipes, then `tnt:tnt` with the radius from the settings, and ignition last, only if
 * TNT is enabled.
 */
#include "mods/tnt/tnt.h"

namespace tessalune::tnt {

// `is_enabled_` is set before the body runs, so the registering methods can rely on it. Without
// the setting it follows singleplayer.
Tnt::Tnt(const Services& services)
    : Package(services),
      base_(packages.get<default_::Default>()),
      is_enabled_(settings.flag("enable_tnt", info.singleplayer)) {
    register_marker();
    register_gunpowder();
    register_sticks_and_recipes();
    double radius = 3;
    if (settings.has("tnt_radius")) {
        const std::optional<double> set = settings.number("tnt_radius");
        // Zero is accepted. The test for a finite number is needed as NaN is not less than 0 and
        // would slip past the comparison.
        if (!set || !std::isfinite(*set) || *set < 0) {
            throw Error("the setting tnt_radius must be a number of nodes, not \"{}\"",
                        settings.text("tnt_radius", ""));
        }
        radius = *set;
    }
    register_tnt({.name = "tnt:tnt", .description = translate("TNT"), .radius = radius});
    if (is_enabled_) {
        register_ignition();
    }
}

void Tnt::register_marker() {
    content.register_node(boom_marker,
                          {
                              .inventory_image = "tnt_boom.png",
                              .wield_image = "tnt_boom.png",
                              .groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}},
                              .slots = {withstand_blasts()},
                          },
                          {
                              .drawtype = DrawType::airlike,
                              .holds_light = true,
                              .light_source = default_::LIGHT_MAX,
                              .walkable = false,
                              .drop = "",
                          });
}

}  // namespace tessalune::tnt
