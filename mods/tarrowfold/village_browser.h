// What players meet of the villages once they stand: the protection of village ground, the plot marker's
// pages (buying a plot, trusted players, materials, rebuilding), the list of villages and of a village's
// plots, the chat commands that find and visit them, the world map, and the village where new players start.
//
// All of it but the lists, the map and the start is behind the package's protection switch,
// `Tarrowfold::ENABLE_PROTECTION`, which is off as shipped: the query then passes, the violation report
// stays silent and the pages serve no input beyond their first page and their exit buttons.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/forms/form.h"
#include "engine/server/package.h"
#include "mods/village_records/village.h"

namespace tessalune::plandrel {
class BuildChest;
}

namespace tessalune::tarrowfold {

class Tarrowfold;
using village_records::Bed;
using village_records::PlotEntry;
using village_records::ReplacementList;
using village_records::VillageRecord;

/// What the village pages and commands ask of the inhabitants. By default the village generator's own
/// `Inhabitants` answer; a test may put stand-ins in their place.
struct InhabitantHooks {
    /// The house information form of a plot, numbered from 1.
    std::function<Form(std::vector<PlotEntry>& plots, int plot, const std::string& village_id,
                       const std::string& player_name)>
        print_house_info;
    /// One inhabitant's page, by bed number from 1.
    std::function<Form(std::vector<PlotEntry>& plots, int plot, const std::string& village_id, int bed,
                       const std::string& player_name)>
        print_mob_info;
    /// Plans the village's jobs, beds and families; `force` throws away what was planned before.
    std::function<void(VillageRecord& village, const std::string& village_id, bool force)> assign_mobs;
    /// Labels beds and workplaces, inside the area or, without one, all of them.
    std::function<void(VillageRecord& village, const std::string& village_id, std::optional<Area> area)>
        prepare_metadata;
    /// A bed's record, or nothing.
    std::function<std::optional<Bed>(const std::string& village_id, int plot, int bed)> get_mob_data;
};

/// An outside package that finds spawned mobs by id and walks them; absent in the game.
class TraderMobs {
public:
    struct Mob {
        Vec3 position;
        /// "stand", "sleep", ...
        std::string trader_does;
        /// The bed in use.
        std::optional<Pos> trader_uses;
    };
    virtual std::optional<Mob> find_mob_by_id(const Value& mob_id) = 0;
    virtual void set_trader_does(const Value& mob_id, const std::string& doing) = 0;
    /// Stands the mob on the position, facing `yaw` degrees.
    virtual void stand_at(const Value& mob_id, Pos pos, int yaw) = 0;
    virtual void walk_path(const Value& mob_id, const std::vector<Pos>& path, double speed) = 0;

protected:
    ~TraderMobs() = default;
};

/// A field that carries a page's context along and never shows: it lies far outside any screen.
Form& hidden_field(Form& form, std::string_view name, std::string_view label, std::string_view text);
/// The world map's arrow for a look yaw in degrees: the image of its turn within a quarter, mirrored and
/// turned by quarters.
std::string map_arrow_image(double yaw_degrees);

class VillageBrowser : Services {
public:
    static constexpr std::string_view plotmarker_form = "tarrowfold:formspec_plotmarker";
    static constexpr std::string_view plot_mob_list_form = "tarrowfold:plot_mob_list";
    static constexpr std::string_view inhabitants_form = "tarrowfold:formspec_list_inhabitants";
    static constexpr std::string_view one_mob_form = "tarrowfold:formspec_list_one_mob";
    static constexpr std::string_view plots_form = "tarrowfold:formspec_list_plots";
    static constexpr std::string_view villages_form = "tarrowfold:formspec_list_villages";
    static constexpr std::string_view map_form = "qv:world_map";
    /// Half the side of the world map, in nodes.
    static constexpr int MAP_RANGE = 1000;  // NOLINT(readability-identifier-naming): the name players know
    /// The most trusted players of a plot.
    static constexpr std::size_t max_trusted = 32;

    VillageBrowser(const Services& services, Tarrowfold& villages);

    InhabitantHooks inhabitants;

    // Protection.

    /// The village whose area holds the position; nothing outside every village and on exempt nodes.
    std::optional<std::string> get_town_id_at_pos(Pos pos);
    /// Puts the plot's marker back where it is missing and the place is free.
    void check_plot_marker(const PlotEntry& plot, int plot_nr, const std::string& village_id);
    Protection protection_query(Pos pos, const std::string& name);
    void protection_violation(Pos pos, const std::string& name);

    // The plot marker's pages, and the input of every village page.

    void plotmarker_formspec(Pos pos, std::string_view formname, const Fields& fields, Actor& player);
    bool form_input_handler(Player& player, const std::string& formname, const Fields& fields);

    // The lists and commands.

    void list_villages_formspec(Player& player, const Fields& fields);
    void list_plots_formspec(Player& player, const Fields& fields);
    /// By player name, the village ids of the rows of the village list last shown to them.
    std::map<std::string, std::vector<std::string>, std::less<>> tmp_player_village_list;

    // The world map.

    /// The form of the map around the player; empty when no such player is connected.
    Form map_of_world(std::string_view player_name);
    /// The image of a node's tile, or `image` where one is given; empty for an id that names no node.
    Form draw_tile(ContentId id, std::string_view image, Vec2 at, Vec2 size, int tile = 1) const;

    // Spawn.

    /// The village nearest the origin, where new players start; nothing where there is none.
    std::optional<VillageRecord> spawn_village();
    /// The surface of the village nearest the origin, its land made now; nothing where there is none.
    std::optional<Vec3> village_spawn_point();
    /// Puts the player there; false where it moved nobody.
    bool spawnplayer(Player& player);

    /// The hidden mob spawner's report on its bed's inhabitant.
    void mob_spanwer_on_rightclick(Pos pos, Actor& clicker);

private:
    struct PlotContext;

    /// Asks for the first land of the spawn village, found the first time, and tells whether it is still to
    /// come. The host asks before it lets players in, from the first step on, when land can be asked for.
    bool prepares_spawn_land();

    void register_privilege_and_commands();
    plandrel::BuildChest& build_chest() const;
    void show_plot_page(const PlotContext& plot_context, const Form& page);
    Form plot_header(const PlotContext& plot_context) const;
    /// The materials page or the group page, where the fields ask for one.
    std::optional<Form> material_page(const PlotContext& plot_context, const Fields& fields);
    Form rebuild_page(const PlotContext& plot_context, const Fields& fields);
    Form main_plot_page(const PlotContext& plot_context, const Fields& fields);

    // The dispatcher's steps, in order; each tells whether it showed a page.
    void visit_from_page(Player& player, const Fields& fields);
    bool show_inhabitant(Player& player, const std::string& formname, const Fields& fields);
    bool show_house(Player& player, const std::string& formname, const Fields& fields);
    bool show_plot_list(Player& player, const std::string& formname, const Fields& fields);
    bool show_village_list(Player& player, const Fields& fields);
    bool serve_plot_marker(Player& player, const std::string& formname, const Fields& fields);
    /// Null for an unknown village, or one without plots.
    VillageRecord* village_with_plots(const std::string& village_id);
    void visit(Actor& caller, const std::string& param);
    void repopulate(Actor& caller, const std::string& param);
    VillageRecord* village_by_number(std::string_view param);
    std::string plot_comment(const std::vector<PlotEntry>& plots, int number) const;
    /// The plot's marker: where it stands, by the side the plot faces.
    static Pos marker_pos(const PlotEntry& plot);
    /// The village and its id; none outside every village area, and none on an exempt node.
    std::pair<const std::string*, VillageRecord*> find_village_at(Pos pos);
    bool is_exempt(Node node) const;
    bool may_bypass(const std::string& name) const;
    void turn_soil_into_farmland(Pos pos);

    Tarrowfold& villages_;
    bool spawn_sought_ = false;
    /// The spawn village's first land while it is still to come.
    std::optional<Area> spawn_land_;
    /// By player name, the marker whose page they were shown last.
    std::map<std::string, Pos, std::less<>> plot_form_positions_;
};

}  // namespace tessalune::tarrowfold
