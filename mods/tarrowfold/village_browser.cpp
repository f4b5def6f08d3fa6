// The list of villages near a player, the list of one village's plots, and the chat commands that list,
// visit and repopulate villages.

#include "mods/tarrowfold/village_browser.h"

#include <cmath>

#include "engine/core/text.h"
#include "mods/common/respawn.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

/// How far the village list reaches for holders of the village privilege.
constexpr int privileged_range = 1000000;

// Both lists build their forms on this size: the quit button starts at 16 - 2 = 14 and the tables
// are 15.8 wide. The height of 10 leaves the village table 8.7 and the plot table 7.7, because the
// plot page keeps a row for a button below.
constexpr double list_width = 16;
constexpr double list_height = 10;

// Counts beds, not people assigned to them, so a village without beds gives 0, which the village
// list prints as a dash.
int population_of(const VillageRecord& village) {
    int beds = 0;
    for (const PlotEntry& plot : village.to_add_data.bpos) {
        beds += static_cast<int>(plot.beds.size());
    }
    return beds;
}

std::string or_dash(const std::string& text) {
    return text.empty() ? "-" : text;
}

// Turns a plot number that counts from 1 into a pointer, and gives null for a number that is
// unset, below 1 or past the end. With five plots, 5 gives plots[4], while 0 and 6 give null. The
// pointer goes straight into the vector, so it lasts only until the vector is resized.
const PlotEntry* plot_at(const std::vector<PlotEntry>& plots, std::optional<int> number) {
    if (!number || *number < 1 || *number > static_cast<int>(plots.size())) {
        return nullptr;
    }
    return &plots[*number - 1];
}

}  // namespace

Form& hidden_field(Form& form, std::string_view name, std::string_view label, std::string_view text) {
    constexpr double far_away = -1000;
    return form.field({far_away, far_away, 0.1, 0.1}, name, label, text);
}

// Fills the inhabitant hooks first, then registers the commands and the event handlers. The
// handlers capture `this` and the hooks hold a reference into `villages`, so both objects must
// stay at their address for as long as any of these can be called.
VillageBrowser::VillageBrowser(const Services& services, Tarrowfold& villages)
    : Services(services), villages_(villages) {
    Inhabitants& people = villages.inhabitants;
    inhabitants = {
        .print_house_info =
            [&people](std::vector<PlotEntry>& plots, int plot, const std::string& village_id,
                      const std::string& player_name) {
                return people.print_house_info(plots, plot, village_id, player_name);
            },
        .print_mob_info =
            [&people](std::vector<PlotEntry>& plots, int plot, const std::string& village_id, int bed,
                      const std::string& player_name) {
                return people.print_mob_info(plots, plot, village_id, bed, player_name);
            },
        .assign_mobs = [&people](VillageRecord& village, const std::string& village_id,
                                 bool force) { people.assign_mobs(village, village_id, force); },
        .prepare_metadata =
            [&people](VillageRecord& village, const std::string& village_id, std::optional<Area> area) {
                people.prepare_metadata(village, village_id, area);
            },
        .get_mob_data =
            [&people](const std::string& village_id, int plot, int bed) {
                const Bed* found = people.get_mob_data(village_id, plot, bed);
                // Hands out a copy of the bed, so the caller's record does not change or dangle
                // when the village's plots do.
                return found ? std::optional(*found) : std::nullopt;
            },
    };
    register_privilege_and_commands();
    world.protection.add([this](Pos pos, const std::string& name) { return protection_query(pos, name); });
    world.on_protection_violation.add(
        [this](Pos pos, const std::string& name) { protection_violation(pos, name); });
    players.on_receive_fields.add([this](Player& player, const std::string& formname, const Fields& fields) {
        return form_input_handler(player, formname, fields);
    });
    players.on_new.add([this](Player& player) { spawnplayer(player); });
    players.is_preparing_arrivals.add([this] { return prepares_spawn_land(); });
    // A bed takes precedence over the village, but only if the setting is on, a package offers
    // respawn points and this player has one. In that case spawnplayer is not called and the
    // answer is false; otherwise the answer tells whether the player was moved.
    players.on_respawn.add([this](Player& player) {
        const auto* beds = packages.find<RespawnPoints>();
        const bool has_bed = settings.flag("enable_bed_respawn", true) && beds &&
                             beds->has_respawn_point(player.player_name());
        return !has_bed && spawnplayer(player);
    });
}

void VillageBrowser::register_privilege_and_commands() {
    privileges.register_privilege(
        "tarrowfold",
        {
            .description = villages_.intllib("Allows to teleport to villages via") + " /vist <nr>",
            .give_to_singleplayer = false,
        });
    commands.register_command("villages",
                              {
                                  .description = villages_.intllib("Shows a list of all known villages."),
                                  .run =
                                      [this](Actor& caller, const std::string&) {
                                          if (Player* player = caller.as_player()) {
                                              list_villages_formspec(*player, {});
                                          }
                                          return std::string();
                                      },
                              });
    commands.register_command("visit",
                              {
                                  .params = "<village number>",
                                  .description = villages_.intllib("Teleports you to a known village."),
                                  .run =
                                      [this](Actor& caller, const std::string& param) {
                                          visit(caller, param);
                                          return std::string();
                                      },
                              });
    commands.register_command(
        "village_mob_repopulate",
        {
            .params = "<village number>",
            .description = "Discards old mob data and assigns beds and workplaces anew. Mobs get new names.",
            .run =
                [this](Actor& caller, const std::string& param) {
                    repopulate(caller, param);
                    return std::string();
                },
        });
    commands.register_command(
        "vmap", {
                    .description =
                        villages_.intllib("Shows a map of all known villages withhin @1 blocks.", MAP_RANGE),
                    .run =
                        [this](Actor& caller, const std::string&) {
                            if (Player* player = caller.as_player()) {
                                player->show_form(std::string(map_form), map_of_world(player->player_name()));
                            }
                            return std::string();
                        },
                });
}

// Villages are keyed by id, not by number, so this walks the whole map and returns the first
// record whose nr matches. Text that is no number gives null, like an unknown number. The record
// is the stored one, not a copy, which repopulate relies on to change it.
VillageRecord* VillageBrowser::village_by_number(std::string_view param) {
    const std::optional<int> number = parse_int(param);
    if (!number) {
        return nullptr;
    }
    for (auto& [id, village] : villages_.all_villages) {
        if (village.nr == *number) {
            return &village;
        }
    }
    return nullptr;
}

void VillageBrowser::visit(Actor& caller, const std::string& param) {
    // The privilege counts here only when the configuration demands it; repopulate, in contrast,
    // asks for its own privilege every time.
    if (villages_.config.REQUIRE_PRIV_FOR_TELEPORT && !caller.has_privilege("tarrowfold")) {
        caller.send_chat(villages_.intllib(
            "You need the 'tarrowfold' priv in order to teleport to villages using this command."));
        return;
    }
    const std::string_view number = trim(param);
    if (number.empty()) {
        caller.send_chat(
            villages_.intllib("Which village do you want to visit? Please provide the village number!"));
        return;
    }
    const VillageRecord* village = village_by_number(number);
    if (!village) {
        caller.send_chat(fmt::format("There is no village with the number {} (yet?).", number));
        return;
    }
    // Goes out before the check for a player, so a caller who is no player still reads the message
    // but is not moved.
    caller.send_chat(villages_.intllib("Initiating transfer to village no. @1, called @2.", village->nr,
                                       village->name.empty() ? "unknown" : village->name));
    if (Player* player = caller.as_player()) {
        // Aims one node above the village's height, at the centre of that node: a village at
        // height 10 puts the player in the node at height 11.
        player->set_position(Pos{village->vx, village->vh + 1, village->vz}.center());
    }
}

// Replaces the village's assignments in a fixed order: assign the beds and workplaces, drop the
// cached population, save, then label. Saving or labelling before assign_mobs would work on the
// old data. A caller who is a player is first moved to the village.
void VillageBrowser::repopulate(Actor& caller, const std::string& param) {
    if (!caller.has_privilege("protection_bypass")) {
        caller.send_chat("You need the 'protection_bypass' priv in order to delete all the old mob data of a "
                         "village and to recalculate it anew.");
        return;
    }
    const std::string_view number = trim(param);
    if (number.empty()) {
        caller.send_chat("Which village do you want to repopulate? Please provide the village number!");
        return;
    }
    VillageRecord* village = village_by_number(number);
    if (!village) {
        caller.send_chat(villages_.intllib("There is no village with the number @1 (Yet?).", number));
        return;
    }
    caller.send_chat(
        fmt::format("Deleting information about workplaces and beds. Recalculating. Assigning new "
                    "data for village no. {}, called {}.",
                    village->nr, village->name.empty() ? "unknown" : village->name));
    if (Player* player = caller.as_player()) {
        player->set_position(Pos{village->vx, village->vh + 1, village->vz}.center());
    }
    // village_by_number returns only the record, without its key, so the id is built again from
    // the village's x and z.
    const std::string id = village_records::village_id(village->vx, village->vz);
    inhabitants.assign_mobs(*village, id, true);
    // The beds are new: the village list counts them again.
    village->population.reset();
    villages_.save_data();
    inhabitants.prepare_metadata(*village, id, std::nullopt);
}

// Builds one flat run of cells and, alongside it, the player's list of village ids. Both grow in
// the same loop and must stay in step: the header takes the first row, so listed[0] belongs to the
// second. Rows follow the order of the map's ids, not the distance.
void VillageBrowser::list_villages_formspec(Player& player, const Fields& fields) {
    if (fields.quit()) {
        return;
    }
    const Vec3 at = player.position();
    const int radius =
        player.has_privilege("tarrowfold") ? privileged_range : villages_.config.VILLAGE_DETECT_RANGE;
    // Creates the player's entry on first use and empties it on later ones. It outlives this call,
    // because list_plots_formspec reads it to decide on the Prev and Next buttons.
    std::vector<std::string>& listed = tmp_player_village_list[player.player_name()];
    listed.clear();
    Form::Texts cells = {
        "Nr",         "Dist", "Name of village", "Population", "Type of village", "_X_", "_H_", "_Z_", "Size",
        "#Buildings", ""};
    for (auto& [id, village] : villages_.all_villages) {
        const double dx = std::abs(village.vx - at.x);
        const double dz = std::abs(village.vz - at.z);
        // The reach is measured as the sum of both offsets, while the Dist column shows the
        // straight line; height counts in neither. A village 300 off in x and 400 in z has the sum
        // 700 and is left out at a radius of 600, though its distance would read 500. A sum equal
        // to the radius is out too.
        if (dx + dz >= radius) {
            continue;
        }
        // Counted once and kept in the record. Code that changes a village's beds must reset the
        // value, as repopulate does, or the list goes on showing the old count.
        if (!village.population) {
            village.population = population_of(village);
        }
        const int distance = static_cast<int>(std::floor(std::sqrt(dx * dx + dz * dz)));
        // Each village must add exactly eleven cells, matching the header and the eleven columns
        // set below; one too few or too many would shift every later row.
        cells.insert(cells.end(), {
                                      std::to_string(village.nr),
                                      std::to_string(distance),
                                      village.name.empty() ? "unknown" : village.name,
                                      *village.population == 0 ? "-" : std::to_string(*village.population),
                                      village.village_type,
                                      std::to_string(village.vx),
                                      std::to_string(village.vh),
                                      std::to_string(village.vz),
                                      std::to_string(village.vs),
                                      std::to_string(village.anz_buildings),
                                      village.is_single_house ? "" : "village",
                                  });
        listed.push_back(id);
    }
    Form form({list_width, list_height});
    form.exit_button({list_width - 2, 0, 2, 0.8}, "quit", "Exit");
    // Without the protection switch the list's rows lead nowhere, so the label tells the way that does.
    form.label({0, 0}, villages_.ENABLE_PROTECTION
                           ? "Villages near you; select one to see its plots."
                           : "Villages near you; /visit and a number (Nr) take you there.");
    std::vector<Form::Column> columns(11, {"text"});
    // These are the columns with numbers, counted from 0: Nr, Dist, Population, the three
    // coordinates, Size and #Buildings. The name, the type and the last column keep the default
    // alignment.
    for (const int right_aligned : {0, 1, 3, 5, 6, 7, 8, 9}) {
        columns[right_aligned].options = {{"align", "right"}};
    }
    form.table_columns(columns);
    form.table({0, 1, list_width - 0.2, list_height - 1.3}, villages_form, cells, 1);
    player.show_form(std::string(villages_form), form);
}

// The first case that fits decides: beds on the plot, then a worker living elsewhere, then an
// owner, then a road. A plot with beds therefore never shows its owner here. `number` must lie
// between 1 and the number of plots, since it is used as an index without a check.
std::string VillageBrowser::plot_comment(const std::vector<PlotEntry>& plots, int number) const {
    const PlotEntry& plot = plots[number - 1];
    const auto typ_of = [this](const PlotEntry& entry) {
        const Building* building = entry.is_road() ? nullptr : villages_.catalogue().building(entry.btype);
        return building ? building->row.typ : std::string("?");
    };
    if (!plot.beds.empty()) {
        // Only the first bed is asked. Someone who works on their own plot gets a dash, as does
        // one whose workplace is unset or out of range. A non-null workplace also means that
        // works_at holds a value, so it can be dereferenced below.
        const PlotEntry* workplace =
            plot.beds.front().works_at == number ? nullptr : plot_at(plots, plot.beds.front().works_at);
        return workplace ? fmt::format("works at the {} on plot {}", typ_of(*workplace),
                                       *plot.beds.front().works_at)
                         : "-";
    }
    // The home must exist and have beds; otherwise the plot falls through to the owner and road
    // cases.
    if (plot.worker && plot_at(plots, plot.worker->lives_at) &&
        !plot_at(plots, plot.worker->lives_at)->beds.empty()) {
        const PlotEntry& home = *plot_at(plots, plot.worker->lives_at);
        return fmt::format("lives in the {} on plot {}", typ_of(home), *plot.worker->lives_at);
    }
    if (const PlotEntry* owner = plot_at(plots, plot.belongs_to)) {
        std::string text = "owned by ";
        // The owner is named by the first bed on the owning plot, with a question mark for a
        // missing title or first name. Without beds there, only the plot number follows.
        if (!owner->beds.empty()) {
            const Bed& bed = owner->beds.front();
            text += fmt::format("{} {}", bed.title.empty() ? "?" : bed.title,
                                bed.first_name.empty() ? "?" : bed.first_name);
        }
        return text + fmt::format(" [plot {}]", *plot.belongs_to);
    }
    if (plot.is_road()) {
        if (!plot.parent_road_plot) {
            return "road stump";
        }
        // Plot numbers start at 1, so 0 is free to mark the main road. This test must come before
        // plot_at, which gives null for 0.
        if (*plot.parent_road_plot == 0) {
            return "main road";
        }
        const PlotEntry* parent = plot_at(plots, plot.parent_road_plot);
        // A parent that cannot be found counts as the main road. The -1 keeps a parent with no
        // parent of its own apart from the main road's 0. If plot 3 is the main road, a road with
        // parent 3 is a sideroad of the main road; a road whose parent is that sideroad is named
        // after the sideroad's road_nr, not its plot number.
        const bool is_off_main = !parent || parent->parent_road_plot.value_or(-1) == 0;
        return fmt::format(
            "road nr. {}, sideroad of {}", plot.road_nr,
            is_off_main ? std::string("the main road") : fmt::format("road nr. {}", parent->road_nr));
    }
    return "-";
}

void VillageBrowser::list_plots_formspec(Player& player, const Fields& fields) {
    if (fields.quit()) {
        return;
    }
    const std::string village_id = fields.get("village_id");
    const auto found = villages_.all_villages.find(village_id);
    // An empty or unknown id shows no form at all, and the page the player has open is left as it
    // is.
    if (village_id.empty() || found == villages_.all_villages.end()) {
        return;
    }
    // Runs before the plots are read, so whatever it sets on them already shows in the rows; its
    // return value is not used.
    villages_.get_road_list(village_id);
    const std::vector<PlotEntry>& plots = found->second.to_add_data.bpos;

    Form::Texts cells = {"PlotNr", "Type of building", "#Inhab.", "Job", "Owner", "Comment"};
    for (int number = 1; number <= static_cast<int>(plots.size()); ++number) {
        const PlotEntry& plot = plots[number - 1];
        const Building* building = plot.is_road() ? nullptr : villages_.catalogue().building(plot.btype);
        cells.push_back(std::to_string(number));
        // A building type that the catalogue does not know shows its raw number instead of a name.
        cells.push_back(building ? building->row.typ : plot.is_road() ? "road" : std::to_string(plot.btype));
        const Bed* first_bed = plot.beds.empty() ? nullptr : &plot.beds.front();
        const PlotEntry* home = plot.worker ? plot_at(plots, plot.worker->lives_at) : nullptr;
        // A workplace without beds borrows the first bed of its worker's home, so the Job and
        // Owner columns name the person who works there. The #Inhab. column still counts the
        // plot's own beds and shows a dash.
        if (!first_bed && home && !home->beds.empty()) {
            first_bed = &home->beds.front();
        }
        cells.push_back(plot.beds.empty() ? "-" : std::to_string(plot.beds.size()));
        cells.push_back(first_bed ? or_dash(first_bed->title) : "-");
        cells.push_back(first_bed ? or_dash(first_bed->first_name) : "-");
        cells.push_back(plot_comment(plots, number));
    }

    const auto listed = tmp_player_village_list.find(player.player_name());
    // The list may be absent if this player was never shown one, and a single village leaves
    // nowhere to step to. The tests below check has_list first, because `listed` must not be
    // dereferenced when nothing was found.
    const bool has_list = listed != tmp_player_village_list.end() && listed->second.size() > 1;
    Form form({list_width, list_height});
    // Carries the id along with the form's input, where the village_id field read at the top of
    // this method can find it again.
    hidden_field(form, "village_id", "VillageID", village_id);
    form.label({0, 0}, fmt::format("Plots of village {}",
                                   found->second.name.empty() ? "unknown" : found->second.name));
    form.button({6, 0, 3.5, 0.8}, "back_to_villagelist", "Back to village list");
    // The first village in the list gets no Prev and the last no Next. A village that is not in
    // the list gets both.
    if (has_list && listed->second.front() != village_id) {
        form.button({9.5, 0, 1.5, 0.8}, "prev", "Prev");
    }
    if (has_list && listed->second.back() != village_id) {
        form.button({11, 0, 1.5, 0.8}, "next", "Next");
    }
    form.exit_button({list_width - 2, 0, 2, 0.8}, "quit", "Exit");
    form.table_columns({{"text", {{"align", "right"}}},
                        {"text"},
                        {"text", {{"align", "right"}}},
                        {"text"},
                        {"text"},
                        {"text"}});
    form.table({0, 1, list_width - 0.2, list_height - 2.3}, plots_form, cells, 1);
    // Shares its field name with the button at the top, so the input handler cannot tell the two
    // apart and needs only one case.
    form.button({0, list_height - 1, 2, 0.8}, "back_to_villagelist", "Back");
    player.show_form(std::string(plots_form), form);
}

}  // namespace tessalune::tarrowfold
