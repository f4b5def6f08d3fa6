// Creative mode: who plays it, and the endless catalogue of items that they take from. It decides the
// creative-mode test that other packages ask before they use up an item, keeps placed nodes in the stack,
// lets a creative player's digging fill only what they lack, and adds the catalogue's pages to the
// inventory, restyled as a wide panel along the bottom of the screen.
#pragma once

#include <memory>
#include <optional>

#include "mods/tabrel/tabrel.h"

namespace tessalune::creative {

/// The items that one tab offers. Filled once start-up completes, or the whole registry.
struct ItemSet {
    std::vector<std::string> items;
    bool every_item = false;
};

/// One player's catalogue: what they searched for and where they are. Kept until shutdown.
struct CreativeRecord {
    /// How many items the player's result list holds.
    int size = 0;
    /// In lower case; empty shows everything.
    std::string filter;
    /// The first item shown, from 0: a multiple of a page.
    int start_i = 0;
    /// What the result list was last built from.
    std::optional<std::string> old_filter;
    const ItemSet* old_content = nullptr;
};

/// What a search of the catalogue compares with, worked out once for each item.
struct CatalogueEntry {
    std::string name, lower_name;
    /// The first line of the description as stored, and as a player reads it, both in lower case.
    std::string stored, read;
    int stack_max = 1;
};
using Catalogue = std::vector<CatalogueEntry>;

class Creative : public Package {
public:
    static constexpr int items_per_page = 48;
    static constexpr std::string_view privilege = "creative";

    explicit Creative(const Services& services);

    const Translator& get_translator() const { return translate; }
    /// The creative-mode test, under its older name.
    bool is_enabled_for(const std::string& player_name) const { return actions.is_creative(player_name); }
    CreativeRecord& init_creative_inventory(Player& player);
    /// Fills the player's detached list with the items of the set that match their filter, best first.
    void update_creative_inventory(const std::string& player_name, const ItemSet& items);
    /// Registers the inventory page "creative:" and the name.
    void register_tab(const std::string& name, std::string title, std::shared_ptr<const ItemSet> items);

    /// Null if the player has never opened the catalogue.
    const CreativeRecord* record(std::string_view player_name) const;

    /// Added to every creative page; other packages may set it.
    Form formspec_add;

    std::shared_ptr<ItemSet> all_items, nodes, tools, craftitems;

private:
    void replace_engine_rules();
    void make_trash();
    void replace_hand();
    void register_tabs();
    void restyle_inventory();
    void fill_item_sets();
    void refresh_after_privilege_change(const std::string& player_name);

    CreativeRecord& record_for(const std::string& player_name);
    const Catalogue& catalogue(const ItemSet& items);
    Form creative_panel() const;
    Form tab_form(Player& player, tabrel::Context& context, const ItemSet& items);
    Form crafting_panel(Player& player, tabrel::Context& context) const;
    Form make_formspec(Player& player, tabrel::Context& context, const Form& content, bool show_inventory,
                       const std::optional<Form>& size) const;
    bool receive_tab_fields(Player& player, tabrel::Context& context, const Fields& fields);
    bool receive_page_button(Player& player, const std::string& form_name, const Fields& fields);
    void hand_over_drops(Pos pos, const std::vector<ItemStack>& drops, Actor& digger,
                         const std::function<void(Pos, const std::vector<ItemStack>&, Actor&)>& engine_rule);

    tabrel::Tabrel& tabrel_;
    std::map<std::string, CreativeRecord, std::less<>> records_;
    std::map<const ItemSet*, Catalogue> catalogues_;
};

}  // namespace tessalune::creative
