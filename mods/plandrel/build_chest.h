// The Construction Sign and all that a player does through it: choosing a building from the menu, changing
// its materials, looking at it, placing it directly or as a scaffolding project, bringing back the landscape
// that stood there, and saving a marked part of the world as a new building.
//
//     auto& chest = packages.get<plandrel::Plandrel>().build_chest();
//     chest.cache.add_entry({"main", "tarrowfold", "house", "house_1", key});
//     form.append(chest.show_size_data(key));
//
// The sign keeps its whole state in its metadata: `sign_state` tells which state that is. The marks of a
// building to be saved are kept in memory, by player, and are gone after a restart.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/content/actor.h"
#include "engine/forms/form.h"
#include "engine/server/package.h"
#include "mods/plandrel/building_cache.h"

namespace tessalune {
class NodeMeta;
}

namespace tessalune::plandrel {

class Plandrel;

/// "(3,-2,17)" back to a position: whole numbers inside the world, nothing else.
std::optional<Pos> read_position_text(std::string_view text);

/// The sign's states, each recognised by its metadata alone.
enum class SignState { browsing, save_dialog, building_chosen, project, restoration };
SignState sign_state(const NodeMeta& meta);

/// The outside package of machines that push nodes about, where it is installed: the nodes that they must
/// never move, so that a node keeps its metadata where it stands.
class PushingMachines {
public:
    virtual void register_mvps_stopper(std::string_view node_name) = 0;

protected:
    ~PushingMachines() = default;
};

/// The end sign of a building to be saved, and the start sign once one is chosen.
struct SignMark {
    Pos pos;
    int param2 = 0;
};
struct EndMark {
    SignMark end;
    std::optional<SignMark> start;
};

class BuildChest : public Services {
public:
    /// The form's name when it is sent again after an input.
    static constexpr std::string_view form_name = "plandrel:build";
    /// A saved box may be no larger on a side, nor in all.
    static constexpr int max_save_side = 65535;
    static constexpr std::int64_t max_save_nodes = std::int64_t{1} << 22;

    explicit BuildChest(Plandrel& plandrel);

    /// The menu tree and the building cache.
    BuildingCache cache;

    // The menu and the placement in front of a sign.

    /// The building's lower corner in front of the sign, which learns its box, turn and empty replacements;
    /// or an error text. Without a name, the sign's `building_name`; without a turn, the sign's own.
    std::variant<Pos, std::string> get_start_pos(Pos pos, std::optional<std::string> name = std::nullopt,
                                                 std::optional<int> param2 = std::nullopt);
    /// The selected building's short name and size, at the foot of the form; empty for a building that is
    /// not cached with a size.
    Form show_size_data(std::string_view building_name) const;

    // The sign's form.

    /// The text of the page that the sign's metadata and the input call for, for `player`: for the pages
    /// "main", "please_remove" and "finished"; for any other, the form that the sign keeps.
    std::string update_formspec(Pos pos, std::string_view page, const Actor& player, const Fields& fields);
    /// The page itself.
    Form main_page(Pos pos, const Actor& player, const Fields& fields);
    /// Both roads of the sign's input end here: its own form, and the form sent again after an input.
    void on_receive_fields(Pos pos, const Fields& fields, Player& player);
    /// The page of a material group's choices, after `form`, when the fields ask for one.
    std::optional<Form> get_formspec_group_replacement(Pos pos, const Fields& fields, Form form) const;
    /// Removes the dig marks and configured scaffolding left in the project's box.
    void abort_project_remove_indicators(const NodeMeta& meta);

    // The replacement table. A sign keeps its list in its metadata; a village keeps one for all its
    // buildings, which its plot marker form changes through the same operations.

    /// The village's own list when the id names a village that has one, else the holder's.
    std::optional<ReplacementList> replacements_get_current(const NodeMeta* meta,
                                                            std::string_view village_id) const;
    /// Into the village's list where there is one, and always into the holder's metadata.
    void replacements_set_current(NodeMeta* meta, std::string_view village_id, const ReplacementList& list);
    /// The table of the building's materials and what they become; with changes allowed, the buttons that
    /// change them. A selected row below 1 is none; with metadata, name and row may come from it.
    Form replacements_get_list_formspec(Pos pos, bool allow_changes, const NodeMeta* meta,
                                        std::string_view village_id, std::string building_name,
                                        int selected_row);
    /// What the material becomes: after the list's last pair for it, one step of the global table.
    std::string target_of(const ReplacementList& list, const std::string& material) const;
    /// Air, or a name that stands for a known node.
    bool is_known_or_air(std::string_view name) const;
    /// One replacement stored; anything but "air" or a known node is refused.
    void replacements_apply(Pos pos, NodeMeta* meta, std::string_view old_material,
                            std::string_view new_material, std::string_view village_id);
    /// Every material of the sign's building that is no known node becomes air.
    void replacements_replace_rest_with_air(Pos pos, NodeMeta& meta);
    /// The group's installed types as buttons that send their number under `field_name`.
    Form replacements_get_group_list_formspec(Pos pos, std::string_view group_name,
                                              std::string_view field_name) const;
    /// The type numbered `selection` (from 1) of the group in place of `old_type`.
    void replacements_apply_for_group(Pos pos, NodeMeta* meta, std::string_view group_name,
                                      std::string_view selection, std::string_view old_type,
                                      std::string_view village_id);

    // The landscape under a project.

    /// The box saved as "schems/backup_...", once: the name of the backup, or nothing when none was made.
    std::optional<std::string> backup_landscape(NodeMeta& meta, Pos start_pos, Pos end_pos,
                                                const std::string& player_name, bool force_overwrite);
    /// The landscape back: at once with `creative` or `force_place`, else as a scaffolding project.
    void restore_landscape(NodeMeta& meta, const std::string& player_name, bool force_place, Pos pos);

    // The scaffolding.

    /// A configured scaffolding node (the lowest of its column) becomes the node that it stands for, for
    /// one of the item that the clicker supplies for it. The stack that the clicker holds afterwards.
    ItemStack place_node_using_support_setup(Pos pos, Actor& clicker, ItemStack stack);
    /// Digs the highest node in the way below the mark, or sets scaffolding into a gap; at the end of its
    /// column, the mark goes.
    void dig_node_using_dig_here_indicator(Pos pos, Actor& clicker, ItemStack& stack);

    // Saving a building.

    /// The save pages, for the marks of `player`.
    Form update_formspec_save_building(Form form, const NodeMeta& meta, const Actor& player,
                                       const Fields& fields, Pos pos) const;
    /// Each player's marks.
    std::map<std::string, EndMark, std::less<>> end_pos_list;

private:
    /// Whether the player's buildings and landscapes are placed at once rather than as scaffolding: with the
    /// `creative` privilege, or in a creative world.
    bool places_directly(const std::string& player_name) const;
    void register_scaffolding_nodes();
    void register_sign();
    /// Input to the form that the sign sent again, which names the sign in `pos2str`.
    bool form_input_handler(Player& player, const std::string& name, const Fields& fields);
    /// A sign of an older build names its building the way `BuildingCache::current_key` reads.
    void settle_building_key(NodeMeta& meta) const;
    /// The sign's input, once its owner may give it; `fields` may gain and lose entries for the page.
    void act_on_input(Pos pos, NodeMeta& meta, Fields& fields, Player& player);
    void proceed_with_scaffolding(Pos pos, NodeMeta& meta, Player& player);
    void select_building(Form& form, Pos pos, NodeMeta& meta, const std::string& key);
    Form menu_page(Pos pos, NodeMeta& meta);
    Form project_pages(Pos pos, const NodeMeta& meta, const Fields& fields) const;
    Form header(Pos pos, const NodeMeta& meta, bool size_at_foot) const;
    /// The building's name and size at the form's foot, or beside a project's list of needs.
    Form size_data(std::string_view building_name, bool at_foot) const;
    /// The rebuilt form, kept in the sign and shown to the player, who may answer it from this sign alone.
    void show_sign_form(Pos pos, NodeMeta& meta, Player& player, const Fields& fields);

    // Saving.
    void set_end_pos(Pos pos, const std::string& player_name);
    std::optional<std::string> set_start_pos(Pos pos, const std::string& player_name);
    void save_as(Pos pos, NodeMeta& meta, const Fields& fields, Player& player);
    Form save_dialog(Form form, const EndMark& mark) const;

    /// Sets the wanted node in place of the scaffolding, and what comes with it; false, with nothing changed,
    /// where it cannot go.
    bool may_place_wanted(Pos pos, const std::string& wanted, int param2, const std::string& item,
                          const Actor& clicker) const;
    void place_wanted(Pos pos, const std::string& wanted, int param2, const std::string& item,
                      Actor& clicker);

    Plandrel& plandrel_;
    /// The sign whose form each player was last sent, the only one that their answer may act on.
    std::map<std::string, Pos, std::less<>> shown_sign_;
};

}  // namespace tessalune::plandrel
