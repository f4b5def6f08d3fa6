// Village ground, while the protection switch is on: a plot is its owner's and their trusted players', common
// land is everyone's, roads are nobody's, and the rest of the village is for those who hold a house in it.

#include <algorithm>

#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

/// Around a village's ground, how far down and up its area reaches, both bounds outside it.
constexpr int area_below = -10;
constexpr int area_above = 40;
/// Half the side of the square, in village sizes, in which the village value is worked out at all.
constexpr int square_sizes = 3;

bool is_in_plot_columns(Pos pos, const PlotEntry& plot) {
    // One column more than the footprint on the far sides: the bounds are the plot's own and its size.
    return plot.x <= pos.x && pos.x <= plot.x + plot.bsizex && plot.z <= pos.z &&
           pos.z <= plot.z + plot.bsizez;
}

/// An empty owner or trusted name is nobody's, so the empty name of explosions and fire matches none.
bool is_named(const std::string& entry, const std::string& name) {
    return !entry.empty() && entry == name;
}

}  // namespace

Pos VillageBrowser::marker_pos(const PlotEntry& plot) {
    switch (plot.o) {
    case 0: return {plot.x - 1, plot.y + 1, plot.z + plot.bsizez - 1};
    case 1: return {plot.x + plot.bsizex - 1, plot.y + 1, plot.z + plot.bsizez};
    case 2: return {plot.x + plot.bsizex, plot.y + 1, plot.z};
    default: return {plot.x, plot.y + 1, plot.z - 1};
    }
}

std::pair<const std::string*, VillageRecord*> VillageBrowser::find_village_at(Pos pos) {
    for (auto& [id, village] : villages_.all_villages) {
        const int above = pos.y - village.vh;
        if (above <= area_below || above >= area_above) {
            continue;
        }
        const int half_side = square_sizes * village.vs;
        if (std::abs(pos.x - village.vx) >= half_side || std::abs(pos.z - village.vz) >= half_side) {
            continue;
        }
        if (!villages_.village_noise().inside_village_area(pos.x, pos.z, village)) {
            continue;
        }
        // Anybody may take leaves, snow and bones; no other village is asked about them.
        if (is_exempt(world.node(pos))) {
            return {nullptr, nullptr};
        }
        return {&id, &village};
    }
    return {nullptr, nullptr};
}

bool VillageBrowser::is_exempt(Node node) const {
    if (node.is_ignore()) {
        return false;
    }
    const NodeDef& def = node.def();
    return def.groups["leaves"] > 0 || def.name == "default:snow" || def.name == "bones:bones";
}

std::optional<std::string> VillageBrowser::get_town_id_at_pos(Pos pos) {
    const auto [id, village] = find_village_at(pos);
    return id ? std::optional(*id) : std::nullopt;
}

void VillageBrowser::check_plot_marker(const PlotEntry& plot, int plot_nr, const std::string& village_id) {
    if (plot.is_road()) {
        return;
    }
    const Pos pos = marker_pos(plot);
    const Node there = world.node(pos);
    if (there.is_ignore() || there.is("tarrowfold:plotmarker")) {
        return;
    }
    // Only into a free place: a chest or a player's block that stands there now stays.
    if (!there.is("air") && !there.def().buildable_to) {
        return;
    }
    if (!world.set_node(pos, "tarrowfold:plotmarker", plot.o)) {
        return;
    }
    NodeMeta& meta = world.meta(pos);
    meta.set_string("village_id", village_id);
    meta.set_int("plot_nr", plot_nr);
}

bool VillageBrowser::may_bypass(const std::string& name) const {
    if (name.empty()) {
        return false;
    }
    // A connected player's privileges are at hand; others' are read from the accounts.
    if (const Player* player = players.find(name)) {
        return player->has_privilege("protection_bypass");
    }
    return privileges.has(name, "protection_bypass");
}

Protection VillageBrowser::protection_query(Pos pos, const std::string& name) {
    if (!villages_.ENABLE_PROTECTION) {
        return Protection::pass;
    }
    if (may_bypass(name)) {
        return Protection::allowed;
    }
    const auto [id, village] = find_village_at(pos);
    if (!village) {
        return Protection::pass;
    }
    // The first plot in plot order whose columns hold the position decides; off every plot, a house decides.
    bool is_house_owner = false;
    std::optional<bool> is_allowed_on_plot;
    std::vector<PlotEntry>& plots = village->to_add_data.bpos;
    for (std::size_t index = 0; index < plots.size() && !is_allowed_on_plot; ++index) {
        const PlotEntry& plot = plots[index];
        const Building* building = plot.is_road() ? nullptr : villages_.catalogue().building(plot.btype);
        const bool has_rights =
            is_named(plot.owner, name) || std::ranges::any_of(plot.can_edit, [&](const std::string& trusted) {
                return is_named(trusted, name);
            });
        if (is_in_plot_columns(pos, plot)) {
            check_plot_marker(plot, static_cast<int>(index) + 1, *id);
            is_allowed_on_plot = has_rights || (building && building->row.typ == "allmende");
        } else if (has_rights && building && building->row.inh.value_or(0) > 0) {
            is_house_owner = true;
        }
    }
    if (!is_allowed_on_plot.value_or(is_house_owner)) {
        return Protection::refused;
    }
    if (is_house_owner) {
        // Who holds a house here turns the inert soil of the village's fields into real farmland as they
        // work it; only when they may, so that a refusal changes nobody's field.
        turn_soil_into_farmland(pos.offset(0, -1, 0));
    }
    return Protection::allowed;
}

void VillageBrowser::turn_soil_into_farmland(Pos pos) {
    if (world.node(pos).is("tarrowfold:soil") && content.find_node("farming:soil_wet")) {
        world.swap_node(pos, "farming:soil_wet");
    }
}

void VillageBrowser::protection_violation(Pos pos, const std::string& name) {
    if (!villages_.ENABLE_PROTECTION) {
        return;
    }
    const auto [id, village] = find_village_at(pos);
    if (!village) {
        players.send_chat(name, villages_.intllib("Error: This area does not belong to a village."));
        return;
    }
    players.send_chat(name,
                      villages_.intllib("You are inside of the area of the village @1. The inhabitants do "
                                        "not allow you any modifications.",
                                        village->name));
}

}  // namespace tessalune::tarrowfold
