// The input of every village page: the plot marker's, a plot's inhabitants, one inhabitant, a village's plots
// and the list of villages. Each selection is checked against the village table before it is shown, and the
// first step that shows a page ends the input.

#include <algorithm>

#include "engine/core/text.h"
#include "engine/forms/table_event.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

// Gives nothing both for a missing field and for text that is not a whole number; callers that
// treat the two differently ask `has` first.
std::optional<int> number_field(const Fields& fields, std::string_view name) {
    const std::optional<std::string> text = fields.find(name);
    return text ? parse_int(*text) : std::nullopt;
}

bool is_filled(const Fields& fields, std::string_view name) {
    return !fields.get(name).empty();
}

/// The row of a table's click, counted from 1 with its header; nothing for any other event.
std::optional<int> table_row(const Fields& fields, std::string_view table) {
    const TableEvent event = parse_table_event(fields.get(table));
    return event.type == TableEvent::Type::invalid ? std::nullopt : std::optional(event.row);
}

}  // namespace

// The steps run from the most detailed page to the most general, and `||` stops at the first that
// returns true. Their order therefore settles which page wins when the fields would suit several.
// A step that returns false has shown nothing and leaves the input to the next. With protection
// off, no input is taken at all.
bool VillageBrowser::form_input_handler(Player& player, const std::string& formname, const Fields& fields) {
    if (!villages_.ENABLE_PROTECTION) {
        return false;
    }
    // Runs before the pages and does not end the input, so the same fields can both move the
    // player and open a page.
    visit_from_page(player, fields);
    return show_inhabitant(player, formname, fields) || show_house(player, formname, fields) ||
           show_plot_list(player, formname, fields) || show_village_list(player, fields) ||
           serve_plot_marker(player, formname, fields);
}

void VillageBrowser::visit_from_page(Player& player, const Fields& fields) {
    if (!fields.has("teleport_to") || !fields.has("pos2str")) {
        return;
    }
    if (!player.has_privilege("teleport")) {
        player.send_chat(villages_.intllib("Sorry. You do not have the teleport privilege."));
        return;
    }
    // Only a finite position inside the world.
    if (const std::optional<Vec3> to = parse_pos(fields.get("pos2str"))) {
        // One node higher than the position named: (10, 5, 20) puts the player at (10, 6, 20).
        player.set_position(to->offset(0, 1, 0));
    }
}

// Gives null for an unknown village and for one without plots, so a caller with a pointer has at
// least one plot. It points into the village table itself and is meant for use at once, not for
// keeping.
VillageRecord* VillageBrowser::village_with_plots(const std::string& village_id) {
    const auto found = villages_.all_villages.find(village_id);
    return found == villages_.all_villages.end() || found->second.to_add_data.bpos.empty() ? nullptr
                                                                                           : &found->second;
}

// Works out a bed from the buttons or the table, then checks the plot and the bed. A bed that the
// plot does not have may still lead to another household, which is how a workplace opens the page
// of those who live elsewhere.
bool VillageBrowser::show_inhabitant(Player& player, const std::string& formname, const Fields& fields) {
    std::optional<int> bed;
    if (formname == one_mob_form && fields.has("prev") && fields.has("bed_nr")) {
        bed = number_field(fields, "bed_nr");
        bed = bed ? std::optional(*bed - 1) : std::nullopt;
    } else if (formname == one_mob_form && fields.has("next") && fields.has("bed_nr")) {
        bed = number_field(fields, "bed_nr");
        bed = bed ? std::optional(*bed + 1) : std::nullopt;
    } else if (!fields.has("back_to_houselist") && is_filled(fields, inhabitants_form) &&
               fields.has("village_id") && fields.has("plot_nr")) {
        bed = table_row(fields, inhabitants_form);
    }
    // A missing plot number becomes 0, which the range check below turns away; one that cannot be
    // read stays empty and fails at the next test.
    std::optional<int> plot_nr = fields.has("plot_nr") ? number_field(fields, "plot_nr") : 0;
    const std::string village_id = fields.get("village_id");
    VillageRecord* village = village_with_plots(village_id);
    if (!bed || !plot_nr || !village) {
        return false;
    }
    std::vector<PlotEntry>& plots = village->to_add_data.bpos;
    // Plots and beds count from 1 and the vectors from 0. Each range is tested before its index is
    // used, so the order within the condition matters.
    const auto has_bed = [&](int plot, int number) {
        return plot >= 1 && plot <= static_cast<int>(plots.size()) && number >= 1 &&
               number <= static_cast<int>(plots[plot - 1].beds.size());
    };
    // Must come before the lookup of `plots[*plot_nr - 1]` below, which has no check of its own.
    if (*plot_nr < 1 || *plot_nr > static_cast<int>(plots.size())) {
        return false;
    }
    if (!has_bed(*plot_nr, *bed)) {
        // A worker's line leads to the first of the household where they live, or that owns the plot.
        const PlotEntry& plot = plots[*plot_nr - 1];
        // The home is tried before the owner's plot, and each counts only if it has a first bed.
        // For a shop on plot 3 whose worker lives at plot 7, the page shows bed 1 of plot 7; if
        // plot 7 has no bed, the plot named by `belongs_to` is tried.
        const std::optional<int> home = plot.worker ? plot.worker->lives_at : std::nullopt;
        if (home && has_bed(*home, 1)) {
            plot_nr = home;
        } else if (plot.belongs_to && has_bed(*plot.belongs_to, 1)) {
            plot_nr = plot.belongs_to;
        } else {
            return false;
        }
        bed = 1;
    }
    // By now `plot_nr` may be the household's plot and not the one the player came from.
    player.show_form(std::string(one_mob_form),
                     inhabitants.print_mob_info(plots, *plot_nr, village_id, *bed, player.player_name()));
    return true;
}

// Picks a plot by its neighbour, by the way back from an inhabitant, or by a click in the plot
// table. A missing plot number counts as 0, so "next" then opens plot 1, while "prev" gives -1 and
// is refused.
bool VillageBrowser::show_house(Player& player, const std::string& formname, const Fields& fields) {
    const std::optional<int> plot_nr = fields.has("plot_nr") ? number_field(fields, "plot_nr") : 0;
    std::optional<int> selected;
    if (formname == inhabitants_form && fields.has("prev") && plot_nr) {
        selected = *plot_nr - 1;
    } else if (formname == inhabitants_form && fields.has("next") && plot_nr) {
        selected = *plot_nr + 1;
    } else if (fields.has("back_to_houselist")) {
        selected = plot_nr;
    } else if (!fields.has("back_to_plotlist") && is_filled(fields, plots_form) && fields.has("village_id")) {
        const std::optional<int> row = table_row(fields, plots_form);
        // Row 1 is the header, so a click on row 4 means plot 3. A click on the header gives 0 and
        // fails the range check.
        selected = row ? std::optional(*row - 1) : std::nullopt;
    }
    const std::string village_id = fields.get("village_id");
    VillageRecord* village = village_with_plots(village_id);
    // There is no wrapping round: "prev" on the first plot and "next" on the last are refused
    // here.
    if (!selected || !village || *selected < 1 ||
        *selected > static_cast<int>(village->to_add_data.bpos.size())) {
        return false;
    }
    player.show_form(
        std::string(inhabitants_form),
        inhabitants.print_house_info(village->to_add_data.bpos, *selected, village_id, player.player_name()));
    return true;
}

// Moves through the list of villages stored for this player, not through the whole village table.
// Without such a list, only the way back to the plot list can select a village.
bool VillageBrowser::show_plot_list(Player& player, const std::string& formname, const Fields& fields) {
    const std::string village_id = fields.get("village_id");
    const auto listed = tmp_player_village_list.find(player.player_name());
    const std::vector<std::string>* list =
        listed == tmp_player_village_list.end() ? nullptr : &listed->second;
    // Its place from 1: the last that holds it.
    int place = 0;
    if (list) {
        const auto last = std::find(list->rbegin(), list->rend(), village_id);
        // The distance to `rend` is already the place counted from 1: in a list of three with the
        // village in the middle, it is 2. An absent village gives 0, which rules out both "prev"
        // and "next".
        place = last == list->rend() ? 0 : static_cast<int>(list->rend() - last);
    }
    std::optional<std::string> selected;
    if (formname == plots_form && fields.has("prev") && place > 1) {
        // `place` counts from 1 and the vector from 0, so the one before is at `place - 2` and the
        // one after at `place`. From place 2 these are indices 0 and 2.
        selected = (*list)[place - 2];
    } else if (formname == plots_form && fields.has("next") && place > 0 &&
               place < static_cast<int>(list->size())) {
        selected = (*list)[place];
    } else if (fields.has("back_to_plotlist") && fields.has("village_id")) {
        selected = village_id;
    } else if (!fields.has("back_to_villagelist") && is_filled(fields, villages_form) && list) {
        const std::optional<int> row = table_row(fields, villages_form);
        // The header takes row 1, so the first village is row 2 and index 0. The test keeps `*row
        // - 2` within the list.
        if (row && *row - 1 >= 1 && *row - 1 <= static_cast<int>(list->size())) {
            selected = (*list)[*row - 2];
        }
    }
    // The list is a stored copy of ids, so the village is looked up again before its page is
    // built.
    if (!selected || !village_with_plots(*selected)) {
        return false;
    }
    Fields shown = fields;
    // The fields still name the village of the page just left. The copy is changed to the one
    // selected, because the page is built from these fields.
    shown.values["village_id"] = *selected;
    list_plots_formspec(player, shown);
    return true;
}

// Needs nothing but its button, and passes empty fields on, so nothing from the page just left
// reaches the list.
bool VillageBrowser::show_village_list(Player& player, const Fields& fields) {
    if (!fields.has("back_to_villagelist")) {
        return false;
    }
    list_villages_formspec(player, {});
    return true;
}

// Leaving the page through "abort" is not handled here and counts as input not taken.
bool VillageBrowser::serve_plot_marker(Player& player, const std::string& formname, const Fields& fields) {
    if (formname != plotmarker_form || !fields.has("pos2str") || fields.has("abort")) {
        return false;
    }
    const std::optional<Vec3> named = parse_pos(fields.get("pos2str"));
    const auto shown = plot_form_positions_.find(player.player_name());
    // Only the marker whose page this player was shown last.
    if (!named || shown == plot_form_positions_.end() || named->rounded() != shown->second) {
        return false;
    }
    // Hands on the stored position, not the one parsed from the fields.
    plotmarker_formspec(shown->second, formname, fields, player);
    return true;
}

}  // namespace tessalune::tarrowfold
