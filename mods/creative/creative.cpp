/*
 * Gives creative players a searchable catalogue of items and bends the engine's rules for them.
 * The constructor wraps engine and page functions, registers one tab for each item set, and fills
 * those sets once loading is done. Drawing a tab brings the player's detached inventory up to date
 * with the filter and then shows one page of it; input changes the filter or the start index in
 * the player's record and draws again. That record is shared by the tabs, and whether somebody
 * counts as creative is asked anew through actions.is_creative.
 */
#include "mods/creative/creative.h"

#include <algorithm>

#include "engine/core/text.h"
#include "mods/quendry_craftguide/quendry_craftguide.h"

namespace tessalune::creative {
namespace {

using tabrel::Context;
using tabrel::Page;

// Marks a page as one of the catalogue's tabs. refresh_after_privilege_change recognises them by
// it, so the homepage name set in restyle_inventory has to keep the same prefix.
constexpr std::string_view tab_prefix = "creative:";
/// A match value that means none.
constexpr int no_match = 999;

// The wide panel, in units of one slot's edge.
constexpr Vec2 panel_size = {20.5, 8};
// A slot of 1 plus a gap of 0.25. Sixteen columns take 15 * 1.25 + 1 = 19.75, which together with
// an edge of 0.375 on either side is exactly the panel's 20.5.
constexpr double slot_step = 1.25;
constexpr double edge = 0.375;
// Columns times rows, here 48, must equal items_per_page, or turning a page would skip or repeat
// items.
constexpr int catalogue_columns = 16;
constexpr int catalogue_rows = 3;
// Three rows of slots end at 0.375 + 2 * 1.25 + 1 = 3.875, so the search row clears them.
constexpr double search_row = 4.25;
constexpr double hotbar_row = 6.25;
// Centres the hotbar: eight slots are 7 * 1.25 + 1 = 9.75 wide, and (20.5 - 9.75) / 2 = 5.375.
constexpr double hotbar_left = 5.375;
constexpr int hotbar_slots = 8;
constexpr double icon_side = 0.85;

// The page buttons.
constexpr double page_button_left = 0.375;
constexpr double page_button_step = 2;

// Without a line break find gives npos, and substr then takes the whole text.
std::string first_line(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

/// 0 for an empty filter; how much longer the text is than the filter where it holds it; else `no_match`.
/// The text is in lower case already, which leaves its length as it was.
int match(std::string_view lower_text, std::string_view filter) {
    if (filter.empty()) {
        return 0;
    }
    // The filter "sto" in "stone" gives 5 - 3 = 2, and a text equal to the filter gives 0.
    return lower_text.find(filter) == std::string_view::npos ? no_match
                                                             : int(lower_text.size() - filter.size());
}

// The entry points into the cached catalogue, so a Found is only for use while that catalogue
// stays in place.
struct Found {
    int value;
    const CatalogueEntry* entry;
};

/// Closer matches (shorter texts around the filter) first, ties by name. Ordering by the value's digits as
/// text would put a match that is a hundred letters longer than the filter before one that is fifty longer.
bool ranks_before(const Found& a, const Found& b) {
    return a.value != b.value ? a.value < b.value : a.entry->name < b.entry->name;
}

/// What stands between the brackets of the first element of that type; nothing if there is none.
std::optional<std::string> argument_of(std::string_view form_text, std::string_view type) {
    const std::size_t start = form_text.find(fmt::format("{}[", type));
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    // Skips the type and its bracket: for "size" in "size[8,9]" the result is "8,9". If the
    // closing bracket is missing, the rest of the text is taken.
    const std::size_t first = start + type.size() + 1;
    return std::string(form_text.substr(first, form_text.find(']', first) - first));
}

/// The height, read from the opening of a form, that the row of page buttons stands one above: the form's
/// own height where its size is in whole numbers, else that of a panel of a newer form language, else that
/// of the default form measured in slots.
double base_height(const Form& head) {
    constexpr double panel_base = 9.1;
    constexpr double slots_base = 10.5;
    if (const auto size = argument_of(head.text(), "size")) {
        const std::vector<std::string> sides = split(*size, ',');
        // Both sides must be whole numbers. A size of 8 by 9 gives 9, while 20.5 by 8 fails on its
        // width and leaves the choice to the version.
        if (sides.size() == 2 && parse_int(sides[0]) && parse_int(sides[1])) {
            return *parse_int(sides[1]);
        }
    }
    const auto version = argument_of(head.text(), "version");
    // A version that is missing or cannot be read counts as 1, and so gets the height for slots.
    return version && parse_int(*version).value_or(1) > 1 ? panel_base : slots_base;
}

}  // namespace

// The tabs are registered while the item sets are still empty. That works because each tab shares
// ownership of its set, and fill_item_sets later fills the same objects.
Creative::Creative(const Services& services)
    : Package(services),
      all_items(std::make_shared<ItemSet>(ItemSet{.every_item = true})),
      nodes(std::make_shared<ItemSet>()),
      tools(std::make_shared<ItemSet>()),
      craftitems(std::make_shared<ItemSet>()),
      tabrel_(packages.get<tabrel::Tabrel>()) {
    // The result is not kept. The guide is asked for here because restyle_inventory, further down,
    // overrides its page.
    packages.get<quendry_craftguide::QuendryCraftguide>();
    privileges.register_privilege(
        std::string(privilege),
        {
            .description = translate("Allow player to use creative inventory"),
            .give_to_singleplayer = false,
            .give_to_admin = false,
            .on_grant = [this](const std::string& name) { refresh_after_privilege_change(name); },
            .on_revoke = [this](const std::string& name) { refresh_after_privilege_change(name); },
        });
    replace_engine_rules();
    make_trash();
    replace_hand();
    register_tabs();
    restyle_inventory();
    schedule.on_loaded.add([this] { fill_item_sets(); });
}

// Null for a player who has no catalogue yet. Unlike record_for, this lookup does not create
// anything.
const CreativeRecord* Creative::record(std::string_view player_name) const {
    const auto found = records_.find(player_name);
    return found == records_.end() ? nullptr : &found->second;
}

// What creative mode changes in the engine's rules.

void Creative::replace_engine_rules() {
    // The engine's own test is copied into the closure before the assignment replaces it; calling
    // actions.is_creative from inside would recurse without end. An empty name skips the privilege
    // lookup, which replace_hand relies on when it asks about no particular player.
    actions.is_creative = [this, engine_test = actions.is_creative](const std::string& player_name) {
        return (!player_name.empty() && privileges.has(player_name, privilege)) || engine_test(player_name);
    };
    actions.on_place.add([this](Pos, Node, Actor& placer, Node, const ItemStack&, const PointedThing&) {
        return placer.is_player() && actions.is_creative(placer.player_name());
    });
    // The former rule is kept in the same way and still handles the drops of everybody who is not
    // a creative player.
    actions.handle_node_drops = [this, engine_rule = actions.handle_node_drops](
                                    Pos pos, const std::vector<ItemStack>& drops, Actor& digger) {
        hand_over_drops(pos, drops, digger, engine_rule);
    };
}

// Gives a creative player a drop only if he holds fewer of that item than the drop contains, so
// that digging does not flood his inventory. A drop of 3 with 2 held adds all 3, not just the
// missing one; with 3 held it adds nothing.
void Creative::hand_over_drops(
    Pos pos, const std::vector<ItemStack>& drops, Actor& digger,
    const std::function<void(Pos, const std::vector<ItemStack>&, Actor&)>& engine_rule) {
    if (!digger.is_player() || !actions.is_creative(digger.player_name())) {
        engine_rule(pos, drops, digger);
        return;
    }
    Inventory* inventory = digger.find_inventory();
    if (!inventory) {
        return;
    }
    // The inventory is counted afresh for each drop, so earlier drops count as held. Of two equal
    // drops of one item each, a player with none gets only the first.
    for (const ItemStack& drop : drops) {
        int held = 0;
        for (const ItemStack& stack : inventory->list("main")) {
            // Stacks that share a name but differ in metadata count as different items.
            held += stack.name() == drop.name() && stack.meta == drop.meta ? stack.count() : 0;
        }
        if (held < drop.count()) {
            // What does not fit is gone: a creative player can take another from the catalogue.
            inventory->add_item("main", drop);
        }
    }
}

void Creative::make_trash() {
    // One trash inventory serves all the tab forms, whereas the catalogues are created per player.
    Inventory& trash =
        detached.create("trash", {
                                     .allow_put = [](const Transfer&) { return InventoryHooks::endless; },
                                 });
    trash.set_size("main", 1);
}

void Creative::replace_hand() {
    // With an empty name only the engine's own test can say yes. The hand is a single item
    // definition and not one per player, so holding the privilege does not change it.
    if (!actions.is_creative("")) {
        return;
    }
    // Against a node of level 0 the 256 levels cut the time to 42 / 256, about 0.16 seconds.
    // Raising the maximum level therefore also makes digging faster.
    constexpr double slow = 42;  // seconds, cut by the levels between hand and node
    constexpr int max_level = 256;
    const DigCapability digs_all = {
        .times = {{1, slow}, {2, slow}, {3, slow}}, .uses = 0, .max_level = max_level};
    ItemDef& hand = content.edit_item("");
    hand.range = 10;
    hand.tool_capabilities = ToolCapabilities{
        .full_punch_interval = 0.5,
        .max_drop_level = 3,
        .dig_groups =
            {
                {"crumbly", digs_all},
                {"cracky", digs_all},
                {"snappy", digs_all},
                {"choppy", digs_all},
                {"oddly_breakable_by_hand", digs_all},
                {"dig_immediate", {.times = {{2, slow}, {3, 0}}, .uses = 0, .max_level = max_level}},
            },
        .damage_groups = {{"fleshy", 10}},
    };
}

void Creative::refresh_after_privilege_change(const std::string& player_name) {
    // The closure keeps the name and looks the player up when it runs, since he may have left by
    // then and a reference would dangle.
    schedule.after(0, [this, player_name] {
        Player* player = players.find(player_name);
        if (!player) {
            return;
        }
        // After a revocation a player must not stay on a catalogue tab, so he is sent to the
        // homepage, which get_homepage_name chooses by his present rights.
        if (tabrel_.get_page(*player).starts_with(tab_prefix)) {
            tabrel_.set_page(*player, tabrel_.get_homepage_name(*player));
        } else {
            // On other pages the page stays and the form is only written again, which brings the
            // row of page buttons in line with the new rights.
            tabrel_.set_player_inventory_formspec(*player);
        }
    });
}

// The catalogue.

CreativeRecord& Creative::record_for(const std::string& player_name) {
    // Returning early keeps the detached inventory from being created a second time. Record and
    // inventory come into being together, so whoever has a record also has an inventory.
    if (const auto found = records_.find(player_name); found != records_.end()) {
        return found->second;
    }
    // Putting and moving are refused to everybody, so the contents change only through
    // update_creative_inventory. The right to take is tested at each take, so it ends with the
    // privilege even while the form is still open.
    InventoryHooks hooks = {
        .allow_put = [](const Transfer&) { return 0; },
        .allow_take =
            [this](const Transfer& transfer) {
                return actions.is_creative(transfer.actor.player_name()) ? InventoryHooks::endless : 0;
            },
        .allow_move = [](const Transfer&) { return 0; },
        .on_take =
            [this, player_name](const Transfer& transfer) {
                if (!transfer.stack.empty()) {
                    log.action("{} takes {} from creative inventory", player_name, transfer.stack.name());
                }
            },
    };
    // update_creative_inventory and tab_form build this same name to find the inventory again, so
    // the three must change together.
    detached.create(fmt::format("creative_{}", player_name), std::move(hooks), player_name);
    return records_.emplace(player_name, CreativeRecord{}).first->second;
}

CreativeRecord& Creative::init_creative_inventory(Player& player) {
    return record_for(player.player_name());
}

// Builds the sorted list for a set on first use and keeps it under the set's address. Items added
// to the set afterwards do not show up, so it must not be asked for before fill_item_sets has run,
// and the set has to live as long as the cache.
const Catalogue& Creative::catalogue(const ItemSet& items) {
    if (const auto found = catalogues_.find(&items); found != catalogues_.end()) {
        return found->second;
    }
    std::vector<const ItemDef*> chosen;
    if (items.every_item) {
        chosen = content.items();
    } else {
        for (const std::string& name : items.items) {
            // Names without a definition are passed over.
            if (const ItemDef* def = content.find_item(name)) {
                chosen.push_back(def);
            }
        }
    }
    Catalogue catalogue;
    for (const ItemDef* def : chosen) {
        // Only the value 1 hides an item; another value in that group leaves it in the catalogue.
        // Items without a description or a name are left out too.
        if (def->group("not_in_creative_inventory") != 1 && !def->description.empty() && !def->name.empty()) {
            // Lower case is worked out once here, so a search needs only plain comparisons with a
            // filter that receive_tab_fields has also lowered.
            catalogue.push_back({def->name, to_lower(def->name), to_lower(first_line(def->description)),
                                 to_lower(first_line(plain_text(def->description))), def->stack_max});
        }
    }
    std::sort(catalogue.begin(), catalogue.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // std::unique drops only neighbouring duplicates, so it depends on the sort by name just
    // before.
    catalogue.erase(std::unique(catalogue.begin(), catalogue.end(),
                                [](const auto& a, const auto& b) { return a.name == b.name; }),
                    catalogue.end());
    return catalogues_.emplace(&items, std::move(catalogue)).first->second;
}

void Creative::update_creative_inventory(const std::string& player_name, const ItemSet& items) {
    CreativeRecord& record = record_for(player_name);
    // Turning a page changes neither filter nor set, so it ends here without a new search. Sets
    // are compared by address, which works because each tab keeps its own.
    if (record.old_filter == record.filter && record.old_content == &items) {
        return;
    }
    record.old_filter = record.filter;
    record.old_content = &items;

    const std::string& filter = record.filter;
    std::vector<Found> found;
    for (const CatalogueEntry& entry : catalogue(items)) {
        // The description as stored still holds the marks of translation, so it is looked at in both forms.
        int value = match(entry.stored, filter);
        // Zero cannot be bettered, so the remaining texts are tried only above it, and the
        // smallest value wins. For the filter "stone", a description "stone block" gives 11 - 5 =
        // 6 and a name "default:stone" gives 13 - 5 = 8, so the entry gets 6. An empty filter
        // gives 0 at once for each entry, which lists the whole set by name.
        if (value > 0) {
            value = std::min(value, match(entry.read, filter));
        }
        if (value > 0) {
            value = std::min(value, match(entry.lower_name, filter));
        }
        if (value < no_match) {
            found.push_back({value, &entry});
        }
    }
    std::sort(found.begin(), found.end(), ranks_before);

    std::vector<ItemStack> stacks;
    stacks.reserve(found.size());
    for (const Found& item : found) {
        // A whole stack, so that a click takes as many as it would from any other slot.
        stacks.emplace_back(item.entry->name, item.entry->stack_max);
    }
    // The pointer is used without a test because record_for, called at the top, has made sure that
    // the inventory exists.
    Inventory& inventory = detached.find(fmt::format("creative_{}", player_name))->inventory;
    inventory.set_size("main", int(stacks.size()));
    inventory.set_list("main", std::move(stacks));
    // The page count in tab_form and the wrap-around in receive_tab_fields both work from this
    // number.
    record.size = int(found.size());
}

// Sorts each item into at most one of the three sets. The groups outrank the type: a craft item in
// the group "node" goes to the nodes, and the type decides only for items in none of the three
// groups. The names are appended, so a second run would enter them twice.
void Creative::fill_item_sets() {
    for (const ItemDef* def : content.items()) {
        const bool node = def->group("node") != 0;
        const bool tool = def->group("tool") != 0;
        const bool craftitem = def->group("craftitem") != 0;
        const bool unsorted = !node && !tool && !craftitem;
        if (node || (unsorted && def->type == ItemType::node)) {
            nodes->items.push_back(def->name);
        } else if (tool || (unsorted && def->type == ItemType::tool)) {
            tools->items.push_back(def->name);
        } else if (craftitem || (unsorted && def->type == ItemType::craft)) {
            craftitems->items.push_back(def->name);
        }
    }
}

// The pages.

void Creative::register_tabs() {
    register_tab("all", translate("All"), all_items);
    register_tab("nodes", translate("Nodes"), nodes);
    register_tab("tools", translate("Tools"), tools);
    register_tab("craftitems", translate("Items"), craftitems);
}

// Entering a tab resets the start index, because an index from a longer list could lie beyond the
// end of this one. The filter is left alone and so carries over from tab to tab.
void Creative::register_tab(const std::string& name, std::string title,
                            std::shared_ptr<const ItemSet> items) {
    const auto is_creative = [this](const Page&, Player& player, Context&) {
        return actions.is_creative(player.player_name());
    };
    tabrel_.register_page(
        fmt::format("{}{}", tab_prefix, name),
        {
            .title = std::move(title),
            .get = [this, items = std::move(items)](
                       const Page&, Player& player,
                       Context& context) { return tab_form(player, context, *items); },
            .is_in_nav = is_creative,
            .on_enter = [this](const Page&, Player& player,
                               Context&) { record_for(player.player_name()).start_i = 0; },
            .on_player_receive_fields =
                [this](const Page&, Player& player, Context& context, const Fields& fields) {
                    return receive_tab_fields(player, context, fields);
                },
        });
}

Form Creative::creative_panel() const {
    return Form(panel_size, 4).position({0.5, 0.9}).anchor({0.5, 1}).padding({0, 0.05});
}

Form Creative::tab_form(Player& player, Context& context, const ItemSet& items) {
    const std::string& name = player.player_name();
    // Must come before the record is read, since it sets the size from which the pages are
    // counted.
    update_creative_inventory(name, items);
    const CreativeRecord& record = record_for(name);
    // With 48 items a page, a start index of 48 is page 2, and 100 items make (100 + 47) / 48 = 3
    // pages, the last one partly filled.
    const int page = record.start_i / items_per_page + 1;
    const int pages = (record.size + items_per_page - 1) / items_per_page;
    const std::string catalogue = detached_inventory(fmt::format("creative_{}", name));
    const std::string trash = detached_inventory("trash");
    const double right = panel_size.x - edge;

    Form content;
    content.list_colors("#00000069", "#5A5A5A", "#141318", "#30434C", "#FFF")
        .list(catalogue, "main", {edge, edge}, {catalogue_columns, catalogue_rows}, record.start_i);

    content.field({edge, search_row, 6, icon_side}, "creative_filter", "", record.filter)
        .stay_open_on_enter("creative_filter")
        .image_button({edge + 6.15, search_row, icon_side, icon_side}, "creative_search_icon.png",
                      "creative_search")
        .tooltip("creative_search", translate("Search"))
        .image_button({edge + 7.1, search_row, icon_side, icon_side}, "creative_clear_icon.png",
                      "creative_clear")
        .tooltip("creative_clear", translate("Reset"))
        .image_button({right - 4.2, search_row, icon_side, icon_side}, "creative_prev_icon.png",
                      "creative_prev")
        .tooltip("creative_prev", translate("Previous page"))
        .label({right - 3.1, search_row + icon_side / 2},
               fmt::format("{} / {}", colorize("#FFFF00", std::to_string(page)), pages))
        .image_button({right - icon_side, search_row, icon_side, icon_side}, "creative_next_icon.png",
                      "creative_next")
        .tooltip("creative_next", translate("Next page"));

    // The backgrounds use the same origin and step as the hotbar list added after them, so that
    // each lies under its slot.
    for (int slot = 0; slot < hotbar_slots; ++slot) {
        content.image({hotbar_left + slot * slot_step, hotbar_row, 1, 1}, "gui_hb_bg.png");
    }
    // One unit beyond the hotbar's last step: 5.375 + 8 * 1.25 + 1 = 16.375. The slot ends at
    // 17.375, short of the quit button, which starts at 20.125 - 2 = 18.125.
    const double trash_x = hotbar_left + hotbar_slots * slot_step + 1;
    content.list(current_player, "main", {hotbar_left, hotbar_row}, {hotbar_slots, 1})
        .image({trash_x, hotbar_row, 1, 1}, "creative_trash_icon.png")
        .list(trash, "main", {trash_x, hotbar_row}, {1, 1})
        .tooltip({trash_x, hotbar_row, 1, 1}, translate("Trash"))
        .exit_button({right - 2, hotbar_row + 0.1, 2, 0.8}, "quit_creative", "QUIT")
        .list_ring(catalogue, "main")
        .list_ring(current_player, "main")
        .list_ring(trash, "main")
        .append(formspec_add);
    // The standard inventory block is turned off because the content already places the hotbar
    // itself.
    return tabrel_.make_formspec(player, context, content, false, creative_panel());
}

Form Creative::crafting_panel(Player& player, Context& context) const {
    constexpr double main_left = 1.75;
    constexpr double main_top = 1.5;
    constexpr double craft_left = 12.875;
    constexpr double craft_top = 2.125;
    const double middle_row = craft_top + slot_step;
    // Three rows of slots and a gap of 0.5 lie above the hotbar: 1.5 + 3.75 + 0.5 = 5.75.
    const double hotbar_top = main_top + 3 * slot_step + 0.5;

    Form content;
    for (int slot = 0; slot < hotbar_slots; ++slot) {
        content.image({main_left + slot * slot_step, hotbar_top, 1, 1}, "gui_hb_bg.png");
    }
    // Both lists show "main": the first eight slots form the hotbar, and the block above starts at
    // index 8 so that no slot appears twice.
    content.list(current_player, "main", {main_left, hotbar_top}, {hotbar_slots, 1})
        .list(current_player, "main", {main_left, main_top}, {hotbar_slots, 3}, hotbar_slots)
        .list(current_player, "craft", {craft_left, craft_top}, {3, 3})
        .image({craft_left + 3 * slot_step, middle_row, 1, 1}, "tabrel_crafting_arrow.png")
        .list(current_player, "craftpreview", {craft_left + 4 * slot_step, middle_row}, {1, 1})
        .list_ring(current_player, "main")
        .list_ring(current_player, "craft")
        .append(formspec_add);
    return make_formspec(player, context, content, false, creative_panel());
}

Form Creative::make_formspec(Player&, Context& context, const Form& content, bool show_inventory,
                             const std::optional<Form>& size) const {
    const Form head = size.value_or(tabrel::default_form_size());
    Form form = head;
    // With a single page there is nothing to switch to, so the row of buttons is left out.
    if (context.nav.size() > 1) {
        // A base of 9.1 puts the buttons at 8.1, just below a panel that is 8 high.
        const double row = base_height(head) - 1;
        for (std::size_t index = 0; index < context.nav.size(); ++index) {
            const std::string& page = context.nav[index];
            if (page == context.page) {
                form.style(page, {{"font", "bold"}, {"bgcolor", "#676767"}});
            }
            // The button carries the page's name as its field name, which is how
            // receive_page_button knows where to go. Titles are looked up by the same index, so
            // nav and nav_titles must stay parallel.
            form.button({page_button_left + double(index) * page_button_step, row, 2, 1}, page,
                        context.nav_titles[index]);
        }
    }
    if (show_inventory) {
        form.append(tabrel::standard_inventory_block());
    }
    return form.append(content);
}

void Creative::restyle_inventory() {
    // The former function is kept and answers for players who are not creative, so their homepage
    // stays as it was.
    tabrel_.get_homepage_name = [this, previous = tabrel_.get_homepage_name](Player& player) {
        return actions.is_creative(player.player_name()) ? std::string("creative:all") : previous(player);
    };
    tabrel_.make_formspec = [this](Player& player, Context& context, const Form& content, bool show_inventory,
                                   const std::optional<Form>& size) {
        return make_formspec(player, context, content, show_inventory, size);
    };
    tabrel_.override_page(quendry_craftguide::QuendryCraftguide::page_name,
                          {.is_in_nav = [this](const Page&, Player& player, Context&) {
                              return !actions.is_creative(player.player_name());
                          }});
    // The page must be registered already, as the result is used without a test. Its present get
    // is copied into the new closure before the override takes effect, and survival players still
    // receive that form.
    const Page& crafting = *tabrel_.find_page(tabrel::Tabrel::crafting_page);
    tabrel_.override_page(
        tabrel::Tabrel::crafting_page,
        {.get = [this, survival = crafting.get](const Page& page, Player& player, Context& context) {
            return actions.is_creative(player.player_name()) ? crafting_panel(player, context)
                                                             : survival(page, player, context);
        }});
    players.on_receive_fields.add(std::bind_front(&Creative::receive_page_button, this));
}

// Input.

bool Creative::receive_tab_fields(Player& player, Context& context, const Fields& fields) {
    const auto found = records_.find(player.player_name());
    // Without a record there is no filter or index to change, so the form is only drawn again.
    if (found == records_.end()) {
        tabrel_.set_player_inventory_formspec(player, &context);
        return false;
    }
    CreativeRecord& record = found->second;
    if (fields.has("creative_clear")) {
        record.start_i = 0;
        // The emptied filter differs from old_filter, which makes the next drawing search anew.
        record.filter.clear();
    } else if (fields.has("creative_search") || fields.entered("creative_filter")) {
        const auto typed = fields.find("creative_filter");
        if (!typed) {
            return false;
        }
        // The new result may be shorter than the old one, so the view goes back to its start.
        record.start_i = 0;
        record.filter = to_lower(*typed);
    } else if (fields.quit()) {
        return false;
    } else if (fields.has("creative_prev")) {
        record.start_i -= items_per_page;
        if (record.start_i < 0) {
            // Going back from the first page leads to the last. With 48 a page, 100 items give 100
            // - 4 = 96. With exactly 96 the remainder is 0 and the start would lie past the end,
            // so one page is subtracted, giving 48. An empty result stays at 0.
            const int last_start = record.size - record.size % items_per_page;
            record.start_i =
                last_start == record.size ? std::max(0, record.size - items_per_page) : last_start;
        }
    } else if (fields.has("creative_next")) {
        record.start_i += items_per_page;
        // Past the end it starts over: with 100 items, 96 + 48 = 144 leads back to 0.
        if (record.start_i >= record.size) {
            record.start_i = 0;
        }
    }
    tabrel_.set_player_inventory_formspec(player, &context);
    return false;
}

bool Creative::receive_page_button(Player& player, const std::string& form_name, const Fields& fields) {
    // Page buttons are looked for only in the form with the empty name, and only while the tabbed
    // inventory is enabled.
    if (!form_name.empty() || !tabrel_.enabled) {
        return false;
    }
    // A player without a context has no current page to leave. He gets a fresh form, and this
    // input is dropped.
    if (!tabrel_.contexts().contains(player.player_name())) {
        tabrel_.set_player_inventory_formspec(player);
        return false;
    }
    for (const auto& [field, value] : fields.values) {
        // The field's name alone decides and its value is ignored, so an ordinary field must not
        // share its name with a page.
        if (tabrel_.find_page(field)) {
            tabrel_.set_page(player, field);
            return true;
        }
    }
    return false;
}

}  // namespace tessalune::creative
