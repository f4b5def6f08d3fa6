/*
 * Turns registered pages into the inventory form and sends the form's input back to them. Pages
 * sit in a map by name, with a separate list of names that fixes the tab order, and a context per
 * player name remembers the current page and the tabs last shown. A form is built by collecting
 * the tabs, calling the page's `get`, and letting `make_formspec` put the parts together. Input
 * then runs the other way: a tab number is looked up in the tabs of that last build, so the two
 * must stay in step.
 */
#include "mods/tabrel/tabrel.h"

#include "engine/core/text.h"

namespace tessalune::tabrel {
namespace {

// Both the width of a row and the index where the rows below begin.
constexpr int hotbar_slots = 8;
constexpr double inventory_top = 5.2;        // slots from the form's top
// The hotbar row ends at 5.2 + 1 = 6.2, which leaves a gap of 0.15.
constexpr double inventory_rest_top = 6.35;  // the three rows under the hotbar row

}  // namespace

Form default_form_size() {
    return Form({8, 9.1});
}

Form standard_inventory_block() {
    Form block;
    for (int slot = 0; slot < hotbar_slots; ++slot) {
        block.image({double(slot), inventory_top, 1, 1}, "gui_hb_bg.png");
    }
    // Both lists show the same "main" inventory. The first starts at slot 0 and the second at slot
    // 8, so slots 0 to 7 and 8 to 31 appear once each.
    return block.list(current_player, "main", {0, inventory_top}, {hotbar_slots, 1})
        .list(current_player, "main", {0, inventory_rest_top}, {hotbar_slots, 3}, hotbar_slots);
}

// The default form builder and the player callbacks hold `this`, so the object must keep its
// address for as long as they can be called.
Tabrel::Tabrel(const Services& services)
    : Package(services),
      make_formspec(std::bind_front(&Tabrel::make_default_formspec, this)),
      get_homepage_name([](Player&) { return std::string(crafting_page); }) {
    // Registered before any other package can reach this object, which makes it the first tab and
    // a valid default home page.
    register_crafting_page();
    players.on_receive_fields.add(std::bind_front(&Tabrel::receive_fields, this));
    players.on_join.add([this](Player& player) {
        // Read at the moment of joining. A player who joins while this is false gets no context
        // either; `receive_fields` makes one later.
        if (enabled) {
            set_player_inventory_formspec(player);
        }
    });
    // Ends the life of references handed out by `get_or_create_context`. A player who comes back
    // starts on the home page again.
    players.on_leave.add([this](Player& player) { contexts_.erase(player.player_name()); });
}

void Tabrel::register_crafting_page() {
    register_page(std::string(crafting_page),
                  {
                      .title = translate("Crafting"),
                      .get =
                          [this](const Page&, Player& player, Context& context) {
                              Form content;
                              content.list(current_player, "craft", {1.75, 0.5}, {3, 3})
                                  .image({4.75, 1.5, 1, 1}, "tabrel_crafting_arrow.png")
                                  .list(current_player, "craftpreview", {5.75, 1.5}, {1, 1})
                                  .list_ring(current_player, "main")
                                  .list_ring(current_player, "craft");
                              // Goes through the replaceable member, not `make_default_formspec`,
                              // so a package that restyles the forms reaches this page too.
                              return make_formspec(player, context, content, true, std::nullopt);
                          },
                  });
}

// The checks come before any change, so a refused page leaves both the map and the tab order as
// they were.
void Tabrel::register_page(std::string name, Page page) {
    if (name.empty()) {
        throw Error("Invalid tabrel page. Requires a name");
    }
    if (!page.get) {
        throw Error("Invalid tabrel page. Def requires a get function.");
    }
    if (pages_.contains(name)) {
        throw Error("Attempt to register already registered tabrel page \"{}\"", name);
    }
    // The name is copied here and into the order first, because the last line moves it away as the
    // map's key.
    page.name = name;
    order_.push_back(name);
    pages_.emplace(std::move(name), std::move(page));
}

// Edits the page in place, so its name, its tab position and pointers from `find_page` stay as
// they are.
void Tabrel::override_page(std::string_view name, PageOverride fields) {
    if (name.empty()) {
        throw Error("Invalid tabrel page override. Requires a name");
    }
    const auto found = pages_.find(name);
    if (found == pages_.end()) {
        throw Error("Attempt to override tabrel page \"{}\" which does not exist.", name);
    }
    Page& page = found->second;
    if (fields.title) {
        page.title = std::move(*fields.title);
    }
    // An empty function means "not given", so an override can swap a hook but cannot remove one.
    const auto replace = [](auto& field, auto& given) {
        if (given) {
            field = std::move(given);
        }
    };
    replace(page.get, fields.get);
    replace(page.is_in_nav, fields.is_in_nav);
    replace(page.on_enter, fields.on_enter);
    replace(page.on_leave, fields.on_leave);
    replace(page.on_player_receive_fields, fields.on_player_receive_fields);
}

// The pointer outlives later registrations: a std::map does not move its elements, and nothing
// here erases a page.
const Page* Tabrel::find_page(std::string_view name) const {
    const auto found = pages_.find(name);
    return found == pages_.end() ? nullptr : &found->second;
}

Form Tabrel::get_nav_fs(Player&, const Context&, const std::vector<std::string>& titles, int current) const {
    Form header;
    if (titles.size() > 1) {
        header.tab_header({0, 0}, nav_field, titles, current, true, false);
    }
    return header;
}

Form Tabrel::make_default_formspec(Player& player, Context& context, const Form& content, bool show_inventory,
                                   const std::optional<Form>& size) const {
    // The size has to open the form; the page's content goes last, after the tabs and the
    // inventory block.
    Form form = size.value_or(default_form_size());
    form.append(get_nav_fs(player, context, context.nav_titles, context.nav_idx));
    if (show_inventory) {
        form.append(standard_inventory_block());
    }
    return form.append(content);
}

void Tabrel::collect_tabs(Player& player, Context& context) {
    context.nav.clear();
    context.nav_titles.clear();
    context.nav_idx = 1;
    for (const std::string& name : order_) {
        // `register_page` fills the map and the order together, so the lookup finds every name
        // listed.
        const Page& page = pages_.at(name);
        // The test gets the context half rebuilt: `nav` holds just the tabs accepted before this
        // page.
        if (!page.is_in_nav || page.is_in_nav(page, player, context)) {
            context.nav.push_back(name);
            context.nav_titles.push_back(page.title);
            if (name == context.page) {
                // The size after the push is the tab's position counted from 1. With Crafting and
                // Shown accepted and Shown current, this gives 2.
                context.nav_idx = int(context.nav.size());
            }
        }
    }
}

// Tries the current page, then a page named "404" if one is registered, then the home page. The
// switch to the home page runs no enter or leave hooks. The second pass collects the tabs again,
// so that the selected tab matches the new page.
Form Tabrel::get_formspec(Player& player, Context& context) {
    for (;;) {
        collect_tabs(player, context);
        const Page* page = find_page(context.page);
        if (!page) {
            page = find_page("404");
        }
        if (page) {
            return page->get(*page, player, context);
        }
        const std::string old_page = context.page;
        const std::string home = get_homepage_name(player);
        // Switching to the same missing page would loop forever, so the player gets an empty form.
        if (old_page == home) {
            log.error("[tabrel] Couldn't find \"{}\", which is also the old page", old_page);
            return Form();
        }
        context.page = home;
        if (!find_page(home)) {
            throw Error("[tabrel] Invalid homepage");
        }
        log.warning("[tabrel] Couldn't find \"{}\" so switching to homepage", old_page);
    }
}

// The home page is asked for only when the context is made. The reference stays valid while other
// players come and go, until this player leaves.
Context& Tabrel::get_or_create_context(Player& player) {
    const auto found = contexts_.find(player.player_name());
    if (found != contexts_.end()) {
        return found->second;
    }
    return contexts_.emplace(player.player_name(), Context{.page = get_homepage_name(player)}).first->second;
}

// Runs no hooks and sends no form; the player sees the change at the next
// `set_player_inventory_formspec`.
void Tabrel::set_context(Player& player, Context context) {
    contexts_.insert_or_assign(player.player_name(), std::move(context));
}

void Tabrel::set_player_inventory_formspec(Player& player, Context* context) {
    // A context passed in is used for this build but not stored, so input is still judged by the
    // player's stored one.
    Context& used = context ? *context : get_or_create_context(player);
    player.inventory_form.set(get_formspec(player, used));
}

// The leave hook runs while the context still names the old page and the enter hook once it names
// the new one. The form is built last, so it shows what the hooks changed.
void Tabrel::set_page(Player& player, const std::string& page_name) {
    Context& context = get_or_create_context(player);
    if (const Page* old_page = find_page(context.page); old_page && old_page->on_leave) {
        old_page->on_leave(*old_page, player, context);
    }
    context.page = page_name;
    if (const Page* new_page = find_page(page_name); new_page && new_page->on_enter) {
        new_page->on_enter(*new_page, player, context);
    }
    set_player_inventory_formspec(player, &context);
}

// Asking does not create a context, unlike `get_or_create_context`.
std::string Tabrel::get_page(Player& player) {
    const auto found = contexts_.find(player.player_name());
    return found == contexts_.end() ? get_homepage_name(player) : found->second.page;
}

bool Tabrel::receive_fields(Player& player, const std::string& form_name, const Fields& fields) {
    // The empty form name is that of the inventory form.
    if (!form_name.empty() || !enabled) {
        return false;
    }
    const auto found = contexts_.find(player.player_name());
    // Happens to a player who joined while the framework was disabled. The input belongs to the
    // form shown before, so it is dropped and the first page is sent instead.
    if (found == contexts_.end()) {
        set_player_inventory_formspec(player);
        return false;
    }
    Context& context = found->second;
    // A tab click takes the whole submission: other fields sent with it do not reach the page.
    if (const auto tab = fields.find(nav_field)) {
        const std::optional<int> number = parse_int(*tab);
        // Tab 2 is `nav[1]`. The range is checked before the index is used, and an empty `nav`
        // refuses every number.
        if (number && *number > 0 && *number <= std::ssize(context.nav) &&
            find_page(context.nav[*number - 1])) {
            set_page(player, context.nav[*number - 1]);
        }
        return false;
    }
    const Page* page = find_page(context.page);
    if (page && page->on_player_receive_fields) {
        return page->on_player_receive_fields(*page, player, context, fields);
    }
    return false;
}

}  // namespace tessalune::tabrel
