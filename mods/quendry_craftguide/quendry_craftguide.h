// The recipe guide: an inventory page that lists every item that is crafted or used in crafting, with a
// search, and shows for a clicked item its recipes or, clicked again, what it is used in. The recipes are
// gathered once, when every package has loaded.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "mods/tabrel/tabrel.h"

namespace tessalune::quendry_craftguide {

/// A recipe as the guide shows it.
struct GuideRecipe {
    enum class Method { normal, cooking };

    Method method = Method::normal;
    /// Columns of a shaped recipe; 0 for a shapeless or cooking one.
    int width = 0;
    double cooking_time = 0;
    /// By position from 0, row by row; "" is a gap. An input is an item name or "group:" and group names.
    std::vector<std::string> items;
    ItemStack output;
};

using RecipeList = std::vector<GuideRecipe>;

/// What one online player is looking at.
struct GuideState {
    std::string filter;
    int pagenum = 1;
    int pagemax = 1;
    /// The whole list, or what the search found.
    std::shared_ptr<const std::vector<std::string>> items;
    std::string lang_code;
    std::optional<std::string> prev_item;
    bool show_usages = false;
    /// Null while none are on show.
    const RecipeList* recipes = nullptr;
    /// Counts from 1.
    int rnum = 1;
};

class QuendryCraftguide : public Package {
public:
    static constexpr std::string_view page_name = "quendry_craftguide:craftguide";
    static constexpr int items_per_page = 32;

    explicit QuendryCraftguide(const Services& services);

    /// Null if the item has none.
    const RecipeList* recipes_of(std::string_view item) const;
    const RecipeList* usages_of(std::string_view item) const;
    const std::vector<std::string>& initial_list() const { return *initial_list_; }
    /// Null for a player who is not online.
    const GuideState* state(std::string_view player_name) const;

    /// Runs the guide's search for the player, as the search button does.
    void search(GuideState& state) const;
    /// The item, or the group's stand-in; ":unknown" for a group without members.
    std::string representative(std::string_view input) const;

private:
    struct Entry {
        std::string name;
        /// What a search looks in: the name and the description as read, in lower case.
        std::string search_text;
    };

    /// Made afresh for a player who has just joined.
    GuideState& state_for(Player& player);
    bool is_shown(const ItemDef& def) const;
    void build_caches();
    std::optional<GuideRecipe> guide_recipe(const Recipe& recipe) const;
    void add_usages(const GuideRecipe& recipe);
    const std::vector<std::string>& group_members(const std::string& input);

    Form page_content(GuideState& state) const;
    void add_item_list(Form& form, const GuideState& state) const;
    void add_search_row(Form& form, const GuideState& state) const;
    void add_recipe_area(Form& form, const GuideState& state) const;
    void add_recipe(Form& form, const GuideState& state) const;
    void add_item_button(Form& form, Rect rect, const std::string& input, const std::string& name) const;
    std::string group_tooltip(const std::vector<std::string>& groups) const;
    /// Whether the form is to be built again.
    bool receive(GuideState& state, const Fields& fields);
    void select(GuideState& state, const std::string& item);

    tabrel::Tabrel& tabrel_;
    std::map<std::string, RecipeList, std::less<>> recipe_cache_;
    std::map<std::string, RecipeList, std::less<>> usage_cache_;
    std::shared_ptr<const std::vector<std::string>> initial_list_;
    std::vector<Entry> entries_;
    std::map<std::string, std::vector<std::string>, std::less<>> members_by_input_;
    mutable std::map<std::string, std::string, std::less<>> representatives_;
    std::map<std::string, GuideState, std::less<>> states_;
};

}  // namespace tessalune::quendry_craftguide
