// The plot marker's pages: the main page, where a plot is bought, given up and shared with trusted players;
// and, under a header that says where the plot lies, its information, its materials, and the rebuilding and
// clearing of its building by those who may ignore protection.

#include <cmath>

#include "engine/core/text.h"
#include "engine/forms/table_event.h"
#include "engine/server/server.h"
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

// Both forms of the main page, and the trusted players' form, use this size: the exit button at x
// 6 is 2 wide and so ends at the right edge, 8.
constexpr Vec2 main_page_size = {8, 3};
constexpr Vec2 header_page_size = {13, 10};
/// Where the header's last line ends and a page's own part begins.
constexpr double below_header = 3.8;

// The wrap keeps the index within 0 to 3 for negative turns as well: 5 gives 1 and "90", -1 gives
// 3 and "270".
std::string rotation_text(int brotate) {
    constexpr std::string_view degrees[] = {"0", "90", "180", "270"};
    return std::string(degrees[floor_mod(brotate, 4)]);
}

/// The names of a trusted players' list as typed: one a line, trimmed, only valid names, a bounded count.
std::vector<std::string> trusted_names(std::string_view typed) {
    std::vector<std::string> names;
    for (const std::string& line : split(typed, '\n')) {
        const std::string_view name = trim(line);
        // Only accepted names count towards the limit, so an invalid line uses up no place. Once
        // the list is full, further names are dropped without a message. Duplicates are kept as
        // typed.
        if (is_valid_player_name(name) && names.size() < VillageBrowser::max_trusted) {
            // The trimmed name is a view into the line, so the list has to take a copy of it.
            names.emplace_back(name);
        }
    }
    return names;
}

}  // namespace

/// What one call is about: the marker, its plot and village, and who asks.
struct VillageBrowser::PlotContext {
    Pos pos;
    std::string village_id;
    int plot_nr = 0;
    // Village and plot are references into the village table, so what a page writes here changes
    // the stored entry. Adding to or removing from the village's plot list during a call could
    // leave the plot reference dangling.
    VillageRecord& village;
    PlotEntry& plot;
    const Building& building;
    Player& player;

    /// The key under which the build chest knows the building.
    std::string building_file() const { return cache_key(building.row.vxm_path + building.row.scm); }
    // Asked in two places: before materials are changed, and before a building is reset or
    // cleared. Owning the plot does not stand in for it.
    bool may_bypass() const { return player.has_privilege("protection_bypass"); }
};

plandrel::BuildChest& VillageBrowser::build_chest() const {
    return packages.get<plandrel::Plandrel>().build_chest();
}

// Finds the plot from the marker's metadata, then shows the first page the fields ask for:
// inhabitants, materials, rebuilding, information, and otherwise the main page. The order of the
// tests decides when several fields are sent together. Material and rebuild pages also carry out
// the change asked for, before they are shown.
void VillageBrowser::plotmarker_formspec(Pos pos, std::string_view, const Fields& fields, Actor& actor) {
    Player* player = actor.as_player();
    if (!player) {
        return;
    }
    // The plot is looked up anew at each call from the marker at this position; no page takes a
    // village or plot number from the fields.
    NodeMeta& meta = world.meta(pos);
    const std::string village_id = meta.get_string("village_id");
    const int plot_nr = meta.get_int("plot_nr");
    const auto found = villages_.all_villages.find(village_id);
    // The village must be tested first, since the plot count is read through the iterator. Plot
    // numbers count from 1: with 12 plots, 1 to 12 pass and become indexes 0 to 11, while 0 and 13
    // are refused.
    if (found == villages_.all_villages.end() || plot_nr < 1 ||
        plot_nr > static_cast<int>(found->second.to_add_data.bpos.size())) {
        player->send_chat(villages_.intllib("Error. This plot marker is not configured correctly.") +
                          serialize(Value::list({village_id, plot_nr})));
        return;
    }
    VillageRecord& village = found->second;
    PlotEntry& plot = village.to_add_data.bpos[plot_nr - 1];
    // A road has no building to look up and ends in the same message as an unknown type. Path and
    // name must both be filled, because building_file() joins them into the build chest's key.
    const Building* building = plot.is_road() ? nullptr : villages_.catalogue().building(plot.btype);
    if (!building || building->row.vxm_path.empty() || building->row.scm.empty()) {
        player->send_chat(villages_.intllib("Error. Unknown building.") +
                          " btype: " + (plot.is_road() ? std::string("road") : std::to_string(plot.btype)));
        return;
    }
    const PlotContext plot_context{pos, village_id, plot_nr, village, plot, *building, *player};

    // This list is shown under a form name of its own and not through show_plot_page, so the
    // position remembered for the player stays as it was.
    if (fields.has("inhabitants")) {
        player->show_form(std::string(plot_mob_list_form),
                          inhabitants.print_house_info(village.to_add_data.bpos, plot_nr, village_id,
                                                       player->player_name()));
        return;
    }
    // No page means that the fields asked for nothing about materials, and the search goes on
    // below.
    if (std::optional<Form> page = material_page(plot_context, fields)) {
        show_plot_page(plot_context, *page);
        return;
    }
    // There is no question in between: either button acts at once in rebuild_page. Both are
    // offered to everyone on the information page, and the privilege is asked for there.
    if (!fields.get("reset_building").empty() || !fields.get("remove_building").empty()) {
        show_plot_page(plot_context, rebuild_page(plot_context, fields));
        return;
    }
    if (!fields.get("info").empty()) {
        Form page = plot_header(plot_context);
        const std::pair<std::string_view, std::string> buttons[] = {
            {"back", villages_.intllib("Back")},
            {"create_backup", villages_.intllib("Create backup of current stage")},
            {"show_materials", plot_context.may_bypass() ? villages_.intllib("Change materials used")
                                                         : villages_.intllib("Show materials used")},
            {"reset_building", villages_.intllib("Reset building")},
            {"remove_building", villages_.intllib("Remove building")},
        };
        // The first of the five buttons stands at 3.8 + 0.5 = 4.3 and the last at 8.3, ending at
        // 9.1 on a page 10 high. A sixth would end at 10.1, past the edge.
        double y = below_header + 0.5;
        for (const auto& [name, label] : buttons) {
            page.button({0, y, 5, 0.8}, name, label);
            y += 1;
        }
        show_plot_page(plot_context, page);
        return;
    }
    // Opening the marker without fields ends here, as does the "back" button, which has no branch
    // of its own.
    show_plot_page(plot_context, main_plot_page(plot_context, fields));
}

// Keeps one marker position for each player name, so opening another marker's page replaces the
// earlier one.
void VillageBrowser::show_plot_page(const PlotContext& plot_context, const Form& page) {
    plot_form_positions_[plot_context.player.player_name()] = plot_context.pos;
    plot_context.player.show_form(std::string(plotmarker_form), page);
}

// Builds the part that the information, material and rebuild pages have in common; each caller
// adds its own part from below_header on.
Form VillageBrowser::plot_header(const PlotContext& plot_context) const {
    const VillageRecord& village = plot_context.village;
    const Vec3 centre = Pos{village.vx, village.vh, village.vz}.center();
    // The namespace is needed: the variable being declared already hides the function of the same
    // name. The result is rounded down, so 14.9 is shown as 14.
    const int distance = static_cast<int>(std::floor(tessalune::distance(plot_context.pos.center(), centre)));
    // An empty owner is what marks a plot as for sale, here as in main_plot_page.
    const std::string owner = plot_context.plot.owner.empty() ? "- " + villages_.intllib("for sale") + " -"
                                                              : plot_context.plot.owner;
    const std::string name =
        village.name.empty() ? "- " + villages_.intllib("name unknown") + " -" : village.name;

    Form page(header_page_size);
    page.label({0, 0}, villages_.intllib("Plot No.: @1, with @2", plot_context.plot_nr,
                                         plot_context.building.row.scm));
    page.label({0, 0.6}, "Located at:");
    page.label({2.6, 0.6}, fmt::format("{}", plot_context.pos) + villages_.intllib(", which is ") +
                               std::to_string(distance) + villages_.intllib(" m away"));
    page.label({2.6, 1.0}, villages_.intllib("from the village center"));
    page.label({0, 1.6}, "Part of village:");
    page.label({2.6, 1.6}, name);
    page.label({2.6, 2.0}, villages_.intllib("located at") + " " +
                               fmt::format("{}", Pos{village.vx, village.vh, village.vz}));
    page.label({0, 2.6}, "Owned by:");
    page.label({2.6, 2.6}, owner);
    page.label({0, 3.2}, villages_.intllib("Click on a menu entry to select it") + ":");
    hidden_field(page, "pos2str", "Pos", pos_text(plot_context.pos.center()));
    page.append(build_chest().show_size_data(plot_context.building_file()));
    return page;
}

// Applies a change of materials if one is asked for and allowed, then shows the resulting list.
// Returns nothing when the fields have no bearing on materials, so that the caller can try its
// other pages.
std::optional<Form> VillageBrowser::material_page(const PlotContext& plot_context, const Fields& fields) {
    NodeMeta& meta = world.meta(plot_context.pos);
    const std::string& village_id = plot_context.village_id;
    std::optional<int> selected_row;
    bool is_wanted = false;
    // Choosing a row only selects it, so it is open to everyone. When this field is present the
    // change fields are not looked at, even if the event proves invalid. Rows count from 1, as 0
    // stands for no selection further down.
    if (fields.has("build_chest_replacements")) {
        if (const TableEvent event = parse_table_event(fields.get("build_chest_replacements"));
            event.type != TableEvent::Type::invalid && event.row > 0) {
            selected_row = event.row;
            is_wanted = true;
        }
    } else if (plot_context.may_bypass()) {
        // Changes, for those who may make them; the others' requests are not served.
        struct GroupChoice {
            std::string_view selection, group, kind;
        };
        constexpr GroupChoice groups[] = {{"wood_selection", "wood", "set_wood"},
                                          {"farming_selection", "farming", "set_farming"},
                                          {"roof_selection", "roof", "set_roof"}};
        // With several selections present, the first in the order wood, farming, roof is taken.
        const auto* chosen = std::ranges::find_if(
            groups, [&](const GroupChoice& choice) { return fields.has(choice.selection); });
        // A single replacement needs all three fields filled and goes before a group's choice.
        if (!fields.get("store_replacement").empty() && !fields.get("replace_row_with").empty() &&
            !fields.get("replace_row_material").empty()) {
            build_chest().replacements_apply(plot_context.pos, &meta, fields.get("replace_row_material"),
                                             fields.get("replace_row_with"), village_id);
            is_wanted = true;
        } else if (chosen != std::end(groups)) {
            // The group's second field goes along with its selection: for a roof, the values of
            // "roof_selection" and "set_roof".
            build_chest().replacements_apply_for_group(plot_context.pos, &meta, chosen->group,
                                                       fields.get(chosen->selection),
                                                       fields.get(chosen->kind), village_id);
            is_wanted = true;
        } else if (!fields.get("set_wood").empty() || !fields.get("set_farming").empty() ||
                   !fields.get("set_roof").empty()) {
            // A group was named but nothing chosen from it yet, so the build chest's selection is
            // shown. If it returns no form, the header page is shown as it stands.
            Form page = plot_header(plot_context);
            return build_chest()
                .get_formspec_group_replacement(plot_context.pos, fields, page)
                .value_or(page);
        }
    }
    // A player without the privilege can still arrive here with the replace fields filled: nothing
    // has been applied, and the list is simply shown.
    if (!is_wanted && fields.get("show_materials").empty() && fields.get("replace_row_with").empty() &&
        fields.get("replace_row_material").empty()) {
        return std::nullopt;
    }
    Form page = plot_header(plot_context);
    // Named "info", so this button leads back to the information page and not to the main one.
    page.button({0, below_header + 0.5, 2, 0.8}, "info", villages_.intllib("Back"));
    // Those who may change the materials are given no metadata: the list offers the changes.
    const bool may_change = plot_context.may_bypass();
    page.append(build_chest().replacements_get_list_formspec(
        plot_context.pos, may_change, may_change ? nullptr : &meta, village_id, plot_context.building_file(),
        selected_row.value_or(0)));
    return page;
}

// Clears or resets the building straight away and reports the outcome on the page it returns.
Form VillageBrowser::rebuild_page(const PlotContext& plot_context, const Fields& fields) {
    Form page = plot_header(plot_context);
    page.button({0, below_header + 0.5, 2, 0.8}, "back", villages_.intllib("Back"));
    const Vec2 said = {0, below_header + 1.6};
    // Must stay ahead of everything that touches the world, since the caller passes on requests
    // from any player.
    if (!plot_context.may_bypass()) {
        page.label(said,
                   villages_.intllib("You need the 'protection_bypass' priv in order to use this function."));
        return page;
    }
    const PlotEntry& plot = plot_context.plot;
    const village_records::BuildingRecord& data = plot_context.building.data;
    // Both corners belong to the box, hence the - 1: a plot at x 100 with size 9 ends at 108.
    // Width and depth come from the plot, height from the building. With plot.y 5, yoff -2 and a
    // height of 10, the box runs from y 3 to 12.
    const Pos start = {plot.x, plot.y + data.yoff, plot.z};
    const Pos end = {plot.x + plot.bsizex - 1, plot.y + data.yoff + data.ysize() - 1,
                     plot.z + plot.bsizez - 1};
    NodeMeta& meta = world.meta(plot_context.pos);
    const ReplacementList replacements =
        build_chest().replacements_get_current(&meta, plot_context.village_id).value_or(ReplacementList{});
    auto& schematics = packages.get<plandrel::Plandrel>();
    std::vector<std::string> said_lines;
    // If both fields are filled, clearing wins.
    if (!fields.get("remove_building").empty()) {
        // The marker's place is one above plot.y, as marker_pos computes it, so one below the
        // marker is the plot's own height.
        schematics.placement.clear_area(start, end, plot_context.pos.y - 1, replacements);
        schematics.node_meta.clear_meta(start, end);
        said_lines.push_back(villages_.intllib("The plot has been cleared."));
    } else {
        plandrel::PlotSite site = plandrel::PlotSite::of(plot);
        // The site starts at the plot's height plus the building's offset, matching the box's
        // lower corner; the stored plot keeps its own y.
        site.y = start.y;
        // The result holds the reason for a failure; an empty one means success.
        const std::optional<std::string> fault =
            schematics.building_placement.place_building_from_file_or_cache({
                .start_pos = site,
                .end_pos = end,
                .building_name = plot_context.building_file(),
                .replacement_list = replacements,
                .rotate = rotation_text(plot.brotate),
                .axis = data.axis,
                .mirror = plot.mirror,
                .no_plotmarker = true,
                .keep_ground = true,
                .binfo = std::make_shared<const village_records::BuildingRecord>(data),
            });
        said_lines.push_back(fault ? villages_.intllib("Error:") + " " + *fault
                                   : villages_.intllib("The building has been reset."));
    }
    page.label(said, join(said_lines, "\n"));
    return page;
}

// Serves three cases in turn: a plot for sale, one owned by somebody else, and the player's own.
// Each test relies on the ones before it having returned.
Form VillageBrowser::main_plot_page(const PlotContext& plot_context, const Fields& fields) {
    PlotEntry& plot = plot_context.plot;
    Player& player = plot_context.player;
    const std::string& name = player.player_name();
    const CatalogueRow& row = plot_context.building.row;
    // Worked out from the catalogue row at each call; the same amount is asked on buying and given
    // back on abandoning.
    const ItemStack price(plot_price(row.typ, row.price));
    const bool is_inhabited = row.inh.value_or(0) > 0;

    Form page(main_page_size);
    page.label({0, 0}, villages_.intllib("Plot No.") + ": " + std::to_string(plot_context.plot_nr));
    page.label({0, 0.5}, villages_.intllib("Building:") + " " + row.scm +
                             (plot.mirror ? " " + villages_.intllib("(mirrored)") : ""));
    page.button({4.2, 0, 1.4, 0.8}, "info", "Info");
    page.button({5.6, 0, 2.4, 0.8}, "inhabitants", villages_.intllib("Who lives here"));
    hidden_field(page, "pos2str", "Pos", pos_text(plot_context.pos.center()));
    const Vec2 status = {0, 1.2};
    const Vec2 note = {0, 1.7};
    const Rect left_button = {0, 2.3, 3, 0.8};
    const Rect exit_button = {6, 2.3, 2, 0.8};

    if (plot.owner.empty()) {
        // Writes onto the page captured by reference and returns it, so each path may call it only
        // once, or the offer would be drawn twice.
        const auto sale_page = [&](std::string_view refusal) {
            page.label({0, 0.95}, villages_.intllib("You can buy this plot for"));
            page.label({4.2, 0.95}, std::to_string(price.count()) + " x ");
            page.item_image({4.9, 0.75, 0.8, 0.8}, price.name());
            if (is_inhabited) {
                page.label({0, 1.35}, villages_.intllib("Owners of this plot count as village inhabitants."));
            }
            // A refused purchase keeps the offer in view, with the reason beneath it.
            if (!refusal.empty()) {
                page.label({0, 1.75}, refusal);
            }
            page.button(left_button, "buy", villages_.intllib("Buy plot"));
            page.exit_button(exit_button, "abort", villages_.intllib("Exit"));
            return page;
        };
        if (!fields.has("buy")) {
            return sale_page({});
        }
        // The village's owner list is what limits a player to one plot in each village.
        const bool has_plot_here =
            std::ranges::find(plot_context.village.ownerlist, name) != plot_context.village.ownerlist.end();
        if (has_plot_here) {
            return sale_page(villages_.intllib("Sorry. You already have a plot in this village."));
        }
        // Every refusal comes before the first change, so a refused purchase leaves plot, list and
        // inventory as they were.
        if (!player.inventory.contains_item("main", price)) {
            return sale_page(villages_.intllib("Sorry. You are not able to pay the price."));
        }
        // Owner and owner list have to change together, before saving: an owner missing from the
        // list could buy a second plot here.
        plot.owner = name;
        plot_context.village.ownerlist.push_back(name);
        world.meta(plot_context.pos)
            .set_string("infotext", villages_.intllib("Plot No. @1 with @2 (owned by @3)",
                                                      plot_context.plot_nr, row.scm, name));
        villages_.save_data();
        player.inventory.remove_item("main", price);
        page.label(status, villages_.intllib("Congratulations! You have bought this plot."));
        page.exit_button(exit_button, "abort", villages_.intllib("Exit"));
        return page;
    }

    // Everything below is for the owner alone, so "abandon" or "savetrustees" sent by another
    // player ends here. The bypass privilege makes no difference.
    if (plot.owner != name) {
        page.label(status, plot.owner + " " + villages_.intllib("owns this plot") + ".");
        page.exit_button(exit_button, "abort", villages_.intllib("Exit"));
        return page;
    }

    if (fields.has("abandon")) {
        // The name leaves the owner list too, or the player could not buy in this village again.
        std::erase(plot_context.village.ownerlist, name);
        // The next owner must not inherit the trusted players.
        plot.can_edit.clear();
        plot.owner.clear();
        // The price of today, not the one paid; what the inventory cannot take lies at the player's feet.
        if (const ItemStack rest = player.inventory.add_item("main", price); !rest.empty()) {
            objects.add_item(player.position(), rest);
        }
        world.meta(plot_context.pos)
            .set_string("infotext", villages_.intllib("Plot No. @1 with @2", plot_context.plot_nr, row.scm));
        villages_.save_data();
        page.label(status, villages_.intllib("You have abandoned this plot."));
        page.exit_button(exit_button, "abort", villages_.intllib("Exit"));
        return page;
    }
    if (fields.has("add_remove")) {
        // A separate form takes the place of the main page. It lists one name a line, the shape in
        // which trusted_names reads them back.
        Form trusted(main_page_size);
        hidden_field(trusted, "pos2str", "Pos", pos_text(plot_context.pos.center()));
        std::string names;
        for (const std::string& trusted_name : plot.can_edit) {
            names += trusted_name + "\n";
        }
        trusted.text_area({0.3, 0.5, 5.5, 2.3}, "ownerplayers", villages_.intllib("Trusted Players"), names);
        trusted.button({6, 2.1, 2, 0.8}, "savetrustees", villages_.intllib("Save"));
        villages_.save_data();
        return trusted;
    }
    if (fields.has("savetrustees")) {
        // The typed list replaces the old one as a whole, so a name deleted from the text loses
        // its rights on the plot. The owner's page follows below.
        plot.can_edit = trusted_names(fields.get("ownerplayers"));
        villages_.save_data();
    }
    page.label(status, villages_.intllib("This is your plot. You have bought it."));
    // Matches protection_query, where rights on a plot with an inhabited building also open the
    // village ground outside the plots.
    if (is_inhabited) {
        page.label(note, villages_.intllib("You are allowed to modify the common village area."));
    }
    page.button(left_button, "add_remove", villages_.intllib("Add/Remove Players"));
    page.exit_button({3.2, 2.3, 2.6, 0.8}, "abandon", villages_.intllib("Abandon plot"));
    page.exit_button(exit_button, "abort", villages_.intllib("Exit"));
    return page;
}

}  // namespace tessalune::tarrowfold
