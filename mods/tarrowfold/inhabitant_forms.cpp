// The house and inhabitant pages: what a plot is and who lives or works there, and one inhabitant with
// family, bed, workplace and profession. Their buttons and rows lead from plot to plot and person to person
// through the village pages' input handler, which reads the hidden fields that carry village, plot and bed.

#include <fmt/format.h>

#include "engine/core/text.h"
#include "engine/server/privileges.h"
#include "mods/plandrel/building_writer.h"
#include "mods/tarrowfold/inhabitants.h"

namespace tessalune::tarrowfold {
namespace {

constexpr Vec2 house_form_size = {12, 9.6};
// Taller by 0.8 than the house page, which leaves the two-column table a height of 7.6.
constexpr Vec2 inhabitant_form_size = {12, 10.4};
// The height of one line of label text; the house page steps down by it for each label it prints.
constexpr double line = 0.45;
constexpr double margin = 0.3;
/// Hidden fields lie here, far outside any screen: the form sends them back without showing them.
constexpr Rect hidden = {-1000, -1000, 1, 1};

// The empty label and the far-off place keep the field out of sight, while its value still returns
// with whatever button or row is pressed.
void hidden_field(Form& form, std::string_view name, std::string_view value) {
    form.field(hidden, name, "", value);
}

/// Where one stands in front of the plot: its marker for 0, a bed's spawner for that bed's number.
Pos in_front_of(const PlotEntry& plot, int number = 0) {
    return plandrel::BuildingWriter::get_pos_in_front_of_house(plandrel::PlotSite::of(plot), number).pos;
}

// The plot's own stored corner, not turned or shifted to the front as `in_front_of` does.
Pos corner_of(const PlotEntry& plot) {
    return {plot.x, plot.y, plot.z};
}

// Numbers of plots count from 1, so number 1 is element 0. An empty number, 0, a negative one or
// one past the end all give null, which lets callers pass `works_at`, `lives_at` or `belongs_to`
// unchecked. The pointer goes into the vector and lasts only until that vector grows or shrinks.
const PlotEntry* plot_at(const std::vector<PlotEntry>& plots, std::optional<int> number) {
    return number && *number >= 1 && *number <= static_cast<int>(plots.size()) ? &plots[*number - 1]
                                                                               : nullptr;
}

// The first bed stands for the whole household: its name is the one shown for an owner or a
// worker. A missing plot and a plot without beds both give null, which the name functions turn
// into "- unkown -".
const Bed* first_bed(const PlotEntry* plot) {
    return plot && !plot->beds.empty() ? &plot->beds.front() : nullptr;
}

/// The rows of a page's controls, shared by both pages.
struct Controls {
    // Views, not copies: the text must outlive the call, as the string literals passed here do.
    std::string_view back_field, back_label;
    bool prev = false;
    bool next = false;
    // Empty hides both the button and the position that goes with it.
    std::optional<Pos> visit;
};

// The way back appears twice, at the top right with its long label and at the bottom as "Back";
// both carry the same field name, so one branch of a handler can serve them.
void add_controls(Form& form, Vec2 size, const Controls& controls) {
    const double bottom = size.y - 1.1;
    form.button({size.x - 4.3, 0, 4, 1}, controls.back_field, controls.back_label);
    if (controls.prev) {
        form.button({margin, bottom, 1.6, 1}, "prev", "Prev");
    }
    if (controls.next) {
        form.button({2.1, bottom, 1.6, 1}, "next", "Next");
    }
    // The target travels in the form itself, so "teleport_to" and "pos2str" are added together or
    // not at all.
    if (controls.visit) {
        form.button({4.3, bottom, 1.8, 1}, "teleport_to", "Visit");
        hidden_field(form, "pos2str", pos_text(controls.visit->center()));
    }
    form.button({size.x - 4.8, bottom, 2, 1}, controls.back_field, "Back");
    form.exit_button({size.x - 2.5, bottom, 2, 1}, "quit", "Exit");
}

// An age of 0 means that none was drawn, as for an empty record.
std::string age_text(const Bed& bed) {
    return bed.age > 0 ? std::to_string(bed.age) : "- ? -";
}

}  // namespace

// A number that matches no plot is still listed, as "Nr. 12 (-?-)", so the list has as many
// entries as the record has numbers.
std::string Inhabitants::print_plot_list(const std::vector<PlotEntry>& plots,
                                         const std::vector<int>& plot_numbers) const {
    std::vector<std::string> listed;
    for (const int number : plot_numbers) {
        const PlotEntry* plot = plot_at(plots, number);
        listed.push_back(fmt::format("Nr. {} ({})", number, plot ? building_type_text(*plot) : "-?-"));
    }
    return join(listed, ", ");
}

// Door entries may be empty where no way out was found; they are skipped, so positions here need
// not match the indexes of `front_door_list`. A road or unknown building gives an empty list.
std::vector<Pos> Inhabitants::get_front_doors(const PlotEntry& plot) const {
    std::vector<Pos> doors;
    if (const Building* building = building_of(plot)) {
        for (const std::optional<BuildingPosition>& door : building->front_door_list) {
            if (door) {
                doors.push_back(in_world(*door, plot, *building).pos);
            }
        }
    }
    return doors;
}

// The type's name comes first. Without one, a road is called "road" and anything else shows its
// building number, so the text is not empty even for a building the catalogue lacks.
std::string Inhabitants::building_type_text(const PlotEntry& plot) const {
    const Building* building = building_of(plot);
    if (building && !building->row.typ.empty()) {
        return building->row.typ;
    }
    return plot.is_road() ? "road" : std::to_string(plot.btype);
}

// Takes the plots as changeable because showing an inhabited house also runs the spawn hook, which
// writes to its beds. The plot is sorted into one case, in this order: road, owned by another
// plot, workplace without beds, empty, inhabited. The first that fits decides the status line and
// the table's rows.
Form Inhabitants::print_house_info(std::vector<PlotEntry>& plots, int plot_nr, std::string_view village_id,
                                   std::string_view player_name) {
    Form form(house_form_size);
    hidden_field(form, "village_id", village_id);
    hidden_field(form, "plot_nr", std::to_string(plot_nr));
    // The same bounds as `plot_at`, written out because that one returns a const plot and the
    // spawning below needs to change it.
    PlotEntry* plot =
        plot_nr >= 1 && plot_nr <= static_cast<int>(plots.size()) ? &plots[plot_nr - 1] : nullptr;
    // The hidden fields are already in the form, so even this short page returns with a village
    // and plot number.
    if (!plot) {
        form.label({margin, 0}, fmt::format("Plot Nr. {} does not exist.", plot_nr));
        add_controls(form, house_form_size,
                     {.back_field = "back_to_plotlist", .back_label = "Back to plotlist"});
        return form;
    }

    std::string status = fmt::format("Plot Nr. {} [{}] ", plot_nr, building_type_text(*plot));
    if (plot->road_nr > 0) {
        status += fmt::format(" at road nr. {} ", plot->road_nr);
    }
    // The table's rows, filled by the case chosen below; if it stays empty, one placeholder row is
    // put in before the table is built.
    std::vector<std::string> rows;
    std::string owned_line;
    const PlotEntry* owner = plot_at(plots, plot->belongs_to);
    // Null both when nobody is assigned and when `lives_at` lies outside the list; the two are
    // told apart below by looking at `lives_at` itself.
    const PlotEntry* home = plot->worker ? plot_at(plots, plot->worker->lives_at) : nullptr;
    if (plot->is_road()) {
        status += "is a road.";
    } else if (owner) {
        // The owner is a plot, so its person is whoever has the first bed there. An owner plot
        // whose beds are still empty or unnamed counts as no owner.
        const Bed* head = first_bed(owner);
        if (!head || head->first_name.empty()) {
            status += "WARNING: NO ONE owns this plot.";
        } else {
            status += "belongs to:";
            // The same person is passed as bed and as worker, so the text gives the person's own
            // trade, such as ", the miller", and not a family tie.
            rows.push_back(mob_get_full_name(head, head) + " owns this plot");
        }
    } else if (plot->beds.empty() && plot->worker && !plot->worker->title.empty()) {
        // Past this check `lives_at` holds a number, which the row below relies on when it reads
        // it without asking again.
        if (!plot->worker->lives_at) {
            status += "WARNING: NO WORKER assigned to this plot.";
        } else {
            status += "provides work:";
            const Building* house = home ? building_of(*home) : nullptr;
            // Covers a home outside the list, a road, an unknown building and a building without a
            // type name.
            if (!house || house->row.typ.empty()) {
                rows.emplace_back("- unkown -");
            } else {
                rows.push_back(fmt::format("{} who lives at the {} on plot {}, works here",
                                           mob_get_full_name(first_bed(home), first_bed(home)),
                                           house->row.typ, *plot->worker->lives_at));
            }
        }
    } else if (plot->beds.empty()) {
        status += "provides neither work nor housing.";
    } else {
        // Counts beds, not names: a house with five beds of which one is unnamed says five people
        // and lists four.
        const int people = static_cast<int>(plot->beds.size());
        status += people == 1 ? "is inhabitated by only one person:"
                              : fmt::format("is inhabitated by {} people:", people);
        // An empty area means no limit by place, so the hook is called for each named bed of the
        // house, whether or not its land is near. Each result replaces that bed's `mob_id`. This
        // has to come before the rows, because the hook may change the records they show.
        spawn_mobs_for_one_house(*plot, {}, village_id, plot_nr);
        // The size is asked anew at each step, after the hook has had its chance to change the
        // beds.
        for (int bed_nr = 1; bed_nr <= static_cast<int>(plot->beds.size()); ++bed_nr) {
            const Bed& bed = plot->beds[bed_nr - 1];
            if (bed.first_name.empty()) {
                continue;
            }
            // Someone with work is described by their own title, anyone else by their tie to the
            // first bed. With a smith in bed 1, bed 2 might read "2. Anna K., age 30, the smith's
            // wife".
            std::string row = fmt::format("{}. {}", bed_nr,
                                          mob_get_full_name(&bed, bed.works_at ? &bed : &plot->beds.front()));
            // An empty `works_at` equals no number, so a person without work falls through both
            // branches and gets no ending.
            if (bed.works_at == plot_nr) {
                row += " who lives and works here";
            } else if (const PlotEntry* work = plot_at(plots, bed.works_at)) {
                row +=
                    fmt::format(" who works at the {} on plot {}", building_type_text(*work), *bed.works_at);
            }
            rows.push_back(std::move(row));
        }
        // What the household owns is kept on its first bed, so that is the one asked.
        if (const std::vector<int>& owns = plot->beds.front().owns; !owns.empty()) {
            owned_line = "The family also owns the plot(s) " + print_plot_list(plots, owns) + ".";
        }
    }

    std::string entrances = "Entrances: ";
    const std::vector<Pos> doors = get_front_doors(*plot);
    for (const Pos door : doors) {
        entrances += pos_text(door.center()) + " ";
    }
    if (doors.empty()) {
        entrances += "- unknown -";
    }
    if (rows.empty()) {
        rows.emplace_back("- nobody lives or works here permanently -");
    }

    form.label({margin, 0}, "Location: " + pos_text(corner_of(*plot).center()));
    // Labels start at 0.45 + 0.2 = 0.65 and then stand at 1.1 and 1.55. The table begins at 2.2,
    // so three lines fit and a fourth, at 2.0, would run into it. An empty text takes no line.
    double y = line + 0.2;
    for (const std::string* text : {&status, &owned_line, &entrances}) {
        if (!text->empty()) {
            form.label({margin, y}, *text);
            y += line;
        }
    }
    form.table_columns({{"text", {{"align", "left"}}}})
        .table({margin, 2.2, house_form_size.x - 2 * margin, house_form_size.y - 3.6}, house_form_name, rows);
    // Without the privilege the page has neither the button nor the hidden position.
    const bool may_visit = context_.privileges.has(player_name, "teleport");
    add_controls(form, house_form_size,
                 {.back_field = "back_to_plotlist",
                  .back_label = "Back to plotlist",
                  .prev = plot_nr > 1,
                  .next = plot_nr < static_cast<int>(plots.size()),
                  .visit = may_visit ? std::optional(in_front_of(*plot)) : std::nullopt});
    return form;
}

// Builds the page from the records alone and, unlike the house page, does not run the spawn hook.
// Family ties are not stored: they are worked out from bed order, generation, gender and title,
// following the way `assign_mobs_to_beds` fills a house.
Form Inhabitants::print_mob_info(const std::vector<PlotEntry>& plots, int plot_nr,
                                 std::string_view village_id, int bed_nr,
                                 std::string_view player_name) const {
    Form form(inhabitant_form_size);
    hidden_field(form, "village_id", village_id);
    hidden_field(form, "plot_nr", std::to_string(plot_nr));
    hidden_field(form, "bed_nr", std::to_string(bed_nr));
    const PlotEntry* plot = plot_at(plots, plot_nr);
    if (!plot) {
        form.label({margin, 0}, fmt::format("Plot Nr. {} does not exist.", plot_nr));
        add_controls(form, inhabitant_form_size,
                     {.back_field = "back_to_houselist", .back_label = "Back to all inhabitants of house"});
        return form;
    }
    const std::vector<Bed>& beds = plot->beds;
    // Stands in for a bed number outside the list, so that the page is still built, with "- ? -"
    // for the name. It must be declared before the reference to it and live as long.
    const Bed nobody;
    const Bed& bed = bed_nr >= 1 && bed_nr <= static_cast<int>(beds.size()) ? beds[bed_nr - 1] : nobody;
    // Bed 1 is the worker and bed 2 his wife by position only. In a house of lumberjacks or
    // soldiers bed 2 is another man with a title, which is why the title is checked before she is
    // called a wife.
    const Bed* worker = beds.empty() ? nullptr : &beds[0];
    const Bed* wife = beds.size() > 1 ? &beds[1] : nullptr;

    // The household of the plot: grandparents and children are those without a title of their own.
    const Bed* grandfather = nullptr;
    const Bed* grandmother = nullptr;
    std::vector<std::string> children;
    for (const Bed& member : beds) {
        // A guest may be of any generation, and the title "guest" is what keeps one from being
        // counted as a child or grandparent here.
        if (!member.title.empty()) {
            continue;
        }
        if (member.generation == 3 && member.gender == "m") {
            grandfather = &member;
        } else if (member.generation == 3 && member.gender == "f") {
            grandmother = &member;
        } else if (member.generation == 1) {
            children.push_back(mob_get_short_name(&member));
        }
    }
    const std::string children_text = children.empty() ? "- none -" : join(children, ", ");

    std::vector<std::string> cells;
    // The table has two columns and reads the cells in pairs, so each row must push exactly two,
    // even if one is empty; a single push would shift everything after it.
    const auto row = [&cells](std::string label, std::string value) {
        cells.push_back(std::move(label));
        cells.push_back(std::move(value));
    };
    const bool male = bed.gender == "m";
    const bool female = bed.gender == "f";
    const bool untitled = bed.title.empty();
    row("First name:", bed.first_name.empty() ? "- ? -" : bed.first_name);
    row("Middle initial:", (bed.middle_name.empty() ? "- ? -" : bed.middle_name) + ".");
    row("Gender:", female ? "female" : "male");
    row("Age:", age_text(bed));
    row("Generation:", bed.generation == 1 ? "child" : bed.generation == 3 ? "senior" : "adult");
    // At most one group applies. A relative who is missing is null and prints as "- unkown -", so
    // a worker in a house without grandparents still has both parent rows.
    if (bed.generation == 1 && untitled) {
        row("Father:", mob_get_short_name(worker));
        row("Mother:", mob_get_short_name(wife));
        row("Grandfather:", mob_get_short_name(grandfather));
        row("Grandmother:", mob_get_short_name(grandmother));
    } else if (bed.generation == 3 && untitled && male) {
        row("Father of:", mob_get_short_name(worker));
        row("Grandfather of:", children_text);
    } else if (bed.generation == 3 && untitled && female) {
        row("Mother of:", mob_get_short_name(worker));
        row("Grandmother of:", children_text);
    } else if (bed.generation == 2 && bed_nr == 1 && male) {
        // Asks for no missing title, because the worker normally has one; bed number and gender
        // pick him out instead.
        row("Father:", mob_get_short_name(grandfather));
        row("Mother:", mob_get_short_name(grandmother));
        row("Father of:", children_text);
    } else if (bed.generation == 2 && bed_nr == 2 && female) {
        row("Mother of:", children_text);
    }
    // The marriage rows are chosen separately from the rows above, since one person can be both
    // parent and spouse.
    if (bed.generation == 2 && male && bed_nr == 1 && wife && wife->title.empty()) {
        row("Husband of:", mob_get_short_name(wife));
    } else if (bed.generation == 2 && female && untitled) {
        // A housemaid is also a grown woman, but her title keeps her out of this row.
        row("Wife of:", mob_get_short_name(worker));
    } else if (bed.generation == 3 && male && untitled) {
        row("Husband of:", mob_get_short_name(grandmother));
    } else if (bed.generation == 3 && female && untitled) {
        row("Wife of:", mob_get_short_name(grandfather));
    }

    const Building* building = building_of(*plot);
    row("Lives in:", fmt::format("{} on plot {} at {}", building_type_text(*plot), plot_nr,
                                 pos_text(in_front_of(*plot).center())));
    // In the brackets stand the bed's number within the building and how many beds the building
    // has, with 0 for an unknown building.
    row("Sleeps in bed at:",
        fmt::format("{}, {} [{}/{}]", pos_text(bed.pos.center()), bed.p2 ? std::to_string(*bed.p2) : "-?-",
                    bed.bnr ? std::to_string(*bed.bnr) : "-?-", building ? building->bed_list.size() : 0));
    // The list of places to stand can be shorter than the list of beds, and an entry can be empty.
    // In both cases the row is left out.
    if (building && bed.bnr && *bed.bnr <= static_cast<int>(building->stand_next_to_bed_list.size())) {
        if (const auto& stand = building->stand_next_to_bed_list[*bed.bnr - 1]) {
            row("Gets up from bed to:", pos_text(in_world(*stand, *plot, *building).pos.center()));
        }
    }
    row("Has a spawner at:", pos_text(in_front_of(*plot, bed_nr).center()));

    // Empty or outside the list gives null, and every use of `*bed.works_at` below first makes
    // sure that this is not null.
    const PlotEntry* work = plot_at(plots, bed.works_at);
    const Building* workshop = work ? building_of(*work) : nullptr;
    if (workshop && bed.workplace) {
        const auto& places = workshop->workplace_list;
        const int number = *bed.workplace;
        // A number beyond the workplaces found in the building, or one whose place is empty, is
        // shown as no specific one. Without a known building or a number there is no row at all.
        if (number >= 1 && number <= static_cast<int>(places.size()) && places[number - 1]) {
            row("Preferred workplace:",
                fmt::format("{} [{}/{}]",
                            pos_text(in_world(*places[number - 1], *work, *workshop).pos.center()), number,
                            places.size()));
        } else {
            row("Preferred workplace:", "no specific one");
        }
    }
    row("Profession:", untitled ? "- none -" : bed.title);
    // Guests have a title but no trade, so they must be caught before the remark about how many
    // share it.
    if (bed.title == "guest") {
        row("", "(just visiting)");
    } else if (!untitled) {
        row("", bed.uniq.value_or(0) < 1 ? "(the only one in this village)"
                                         : "(one amongst several in this village)");
    }
    if (!work) {
        row("Works at:", "-");
    } else {
        row("Works at:",
            fmt::format("{} on plot {} at {}",
                        workshop && !workshop->row.typ.empty() ? workshop->row.typ : std::string("unkown"),
                        *bed.works_at, pos_text(in_front_of(*work).center())));
    }
    if (!bed.owns.empty()) {
        row("Is owner of:", print_plot_list(plots, bed.owns) + ".");
    }
    // What other packages keep on the record.
    if (!bed.last_name.empty()) {
        row("last_name:", bed.last_name);
    }
    // The id is whatever the spawn hook returned: text is shown as it is, a number as a number,
    // and any other kind of value in serialized form.
    if (!bed.mob_id.is_nothing()) {
        row("mob_id:", bed.mob_id.text()     ? *bed.mob_id.text()
                       : bed.mob_id.number() ? number_text(*bed.mob_id.number())
                                             : serialize(bed.mob_id));
    }

    // The two labels stand at 0 and 0.65. The table runs from 1.4 for 10.4 - 2.8 = 7.6 and ends at
    // 9.0, above the buttons at 9.3.
    form.label({margin, 0}, "Location: " + pos_text(corner_of(*plot).center()))
        .label({margin, line + 0.2},
               fmt::format("Information about inhabitant nr. {}: {} ({}):", bed_nr, mob_get_short_name(&bed),
                           untitled ? "- no profession -" : bed.title))
        .table_columns({{"text", {{"align", "left"}}}, {"text", {{"align", "left"}}}})
        .table({margin, 1.4, inhabitant_form_size.x - 2 * margin, inhabitant_form_size.y - 2.8},
               inhabitant_form_name, cells);
    const bool may_visit = context_.privileges.has(player_name, "teleport");
    // Here the arrows go from bed to bed within the house. "Visit" leads to the front of the plot,
    // not to the spawner of this bed.
    add_controls(form, inhabitant_form_size,
                 {.back_field = "back_to_houselist",
                  .back_label = "Back to all inhabitants of house",
                  .prev = bed_nr > 1,
                  .next = bed_nr < static_cast<int>(beds.size()),
                  .visit = may_visit ? std::optional(in_front_of(*plot)) : std::nullopt});
    return form;
}

}  // namespace tessalune::tarrowfold
