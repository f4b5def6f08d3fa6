// The player's inventory form as a set of pages behind a row of tabs. Packages register pages; the
// framework keeps each online player's current page, builds the form from it, and hands the form's input to
// the page that is showing.
#pragma once

#include <map>
#include <optional>

#include "engine/server/package.h"

namespace tessalune::tabrel {

/// One online player's place among the pages.
struct Context {
    std::string page;
    /// The pages that had a tab when the form was last built, in tab order, and their titles.
    std::vector<std::string> nav;
    std::vector<std::string> nav_titles;
    /// Counts from 1; 1 also when the current page has no tab.
    int nav_idx = 1;
};

struct Page;
using PageForm = std::function<Form(const Page&, Player&, Context&)>;
using PageTest = std::function<bool(const Page&, Player&, Context&)>;
using PageHook = std::function<void(const Page&, Player&, Context&)>;
/// Its answer goes back to the engine: true ends the handling of that input.
using PageInput = std::function<bool(const Page&, Player&, Context&, const Fields&)>;

struct Page {
    /// Set by `register_page`.
    std::string name;
    /// The caption of the page's tab.
    std::string title;
    /// The page's whole form, as a rule through `make_formspec`. Required.
    PageForm get;
    /// Whether the player sees a tab for the page; without it, always.
    PageTest is_in_nav;
    PageHook on_enter, on_leave;
    PageInput on_player_receive_fields;
};

/// The fields to replace in a registered page; what is left empty stays as it was.
struct PageOverride {
    std::optional<std::string> title;
    PageForm get;
    PageTest is_in_nav;
    PageHook on_enter, on_leave;
    PageInput on_player_receive_fields;
};

/// The form a page gets when no size is asked for: 8 wide and 9.1 high, in slots.
Form default_form_size();

/// The player's main list along the bottom of the default form: the hotbar row on its backgrounds, and
/// below it the other three rows.
Form standard_inventory_block();

class Tabrel : public Package {
public:
    static constexpr std::string_view crafting_page = "tabrel:crafting";
    /// The name of the tab header's field.
    static constexpr std::string_view nav_field = "tabrel_nav_tabs";

    explicit Tabrel(const Services& services);

    /// Throws Error for an empty name, a page without `get`, and a name already taken.
    void register_page(std::string name, Page page);
    /// Throws Error for an empty or unregistered name.
    void override_page(std::string_view name, PageOverride fields);
    /// Null if no such page is registered.
    const Page* find_page(std::string_view name) const;

    /// The tab header for the titles, `current` counting from 1; empty unless there are two titles or more.
    Form get_nav_fs(Player& player, const Context& context, const std::vector<std::string>& titles,
                    int current) const;

    /// The whole form of a page: `size` (else the default), the tabs of the context, the standard inventory
    /// block if asked for, and the page's content. Packages may replace it.
    std::function<Form(Player&, Context&, const Form& content, bool show_inventory, std::optional<Form> size)>
        make_formspec;
    /// Packages may replace it.
    std::function<std::string(Player&)> get_homepage_name;

    /// Fills in the context's tabs and returns the current page's form.
    Form get_formspec(Player& player, Context& context);
    Context& get_or_create_context(Player& player);
    void set_context(Player& player, Context context);
    /// Builds the form from the context given, else the player's own, and makes it the inventory form.
    void set_player_inventory_formspec(Player& player, Context* context = nullptr);
    /// The name must be registered.
    void set_page(Player& player, const std::string& page_name);
    /// The home page's name if the player has no context.
    std::string get_page(Player& player);

    /// In the order of registration, which is the order of the tabs.
    const std::vector<std::string>& pages_unordered() const { return order_; }
    /// Those of the players online.
    const std::map<std::string, Context, std::less<>>& contexts() const { return contexts_; }

    /// While false, joining players keep the engine's own inventory form and its input passes by.
    bool enabled = true;

private:
    Form make_default_formspec(Player& player, Context& context, const Form& content, bool show_inventory,
                               const std::optional<Form>& size) const;
    void collect_tabs(Player& player, Context& context);
    bool receive_fields(Player& player, const std::string& form_name, const Fields& fields);
    void register_crafting_page();

    std::map<std::string, Page, std::less<>> pages_;
    std::vector<std::string> order_;
    std::map<std::string, Context, std::less<>> contexts_;
};

}  // namespace tessalune::tabrel
