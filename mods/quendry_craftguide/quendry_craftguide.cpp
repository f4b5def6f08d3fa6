#include "mods/quendry_craftguide/quendry_craftguide.h"

#include <algorithm>
#include <set>

#include "engine/core/text.h"

namespace tessalune::quendry_craftguide {
namespace {

// With 32 items to a page this makes four rows, 0 to 3, which end just above the search row at
// 4.2.
constexpr int list_columns = 8;
constexpr double search_row = 4.2;  // slots from the form's top
constexpr double recipe_top = 5.6;
// The middle line of a grid three high: its rows lie at 5.6, 6.6 and 7.6, and the arrow and the
// output at 6.6.
constexpr double arrow_row = recipe_top + 1;
constexpr double grid_left = 1;  // where a grid three wide starts
constexpr double arrow_column = grid_left + 3;
constexpr double button_side = 0.8;

struct Representative {
    std::string_view group, item;
};

constexpr Representative representatives[] = {
    {"dye", "dye:white"},
    {"wool", "wool:white"},
    {"coal", "default:coal_lump"},
    {"vessel", "vessels:glass_bottle"},
    {"flower", "flowers:dandelion_yellow"},
};

struct GroupTooltip {
    std::string_view groups, text;
};

/// Keyed by the groups in order of name, joined by commas.
constexpr GroupTooltip group_tooltips[] = {
    {"coal", "Any coal"},
    {"sand", "Any sand"},
    {"wool", "Any wool"},
    {"stick", "Any stick"},
    {"vessel", "Any vessel"},
    {"wood", "Any wood planks"},
    {"stone", "Any kind of stone block"},
    {"color_red,flower", "Any red flower"},
    {"color_blue,flower", "Any blue flower"},
    {"color_black,flower", "Any black flower"},
    {"color_green,flower", "Any green flower"},
    {"color_white,flower", "Any white flower"},
    {"color_orange,flower", "Any orange flower"},
    {"color_violet,flower", "Any violet flower"},
    {"color_yellow,flower", "Any yellow flower"},
    {"color_red,dye", "Any red dye"},
    {"color_blue,dye", "Any blue dye"},
    {"color_cyan,dye", "Any cyan dye"},
    {"color_grey,dye", "Any grey dye"},
    {"color_pink,dye", "Any pink dye"},
    {"color_black,dye", "Any black dye"},
    {"color_brown,dye", "Any brown dye"},
    {"color_green,dye", "Any green dye"},
    {"color_white,dye", "Any white dye"},
    {"color_orange,dye", "Any orange dye"},
    {"color_violet,dye", "Any violet dye"},
    {"color_yellow,dye", "Any yellow dye"},
    {"color_magenta,dye", "Any magenta dye"},
    {"color_dark_grey,dye", "Any dark grey dye"},
    {"color_dark_green,dye", "Any dark green dye"},
};

bool is_group(std::string_view input) {
    return input.starts_with(Content::group_prefix);
}

// The prefix is cut off unchecked, so callers test `is_group` first. "group:color_red,flower"
// gives "color_red" and "flower".
std::vector<std::string> group_names(std::string_view input) {
    return split(input.substr(Content::group_prefix.size()), ',');
}

/// Steps forwards or backwards through 1 to `last`, going round at the ends.
int step_round(int number, int step, int last) {
    // Adding `last` keeps the left side of the remainder from going negative: from 1 back with 3
    // pages is (0 - 1 + 3) % 3 + 1 = 3, and from 3 forwards is (2 + 1 + 3) % 3 + 1 = 1. `last`
    // must be at least 1.
    return (number - 1 + step + last) % last + 1;
}

/// The leading run of letters, digits, underscores and colons.
std::string item_part(std::string_view field) {
    // The dot ends the run, which turns the group button name "default:wood.wood" into
    // "default:wood". The cast is needed because `std::isalnum` is undefined for negative values,
    // which a plain char may hold.
    const auto end = std::find_if(field.begin(), field.end(), [](char letter) {
        return !(std::isalnum(static_cast<unsigned char>(letter)) || letter == '_' || letter == ':');
    });
    return std::string(field.begin(), end);
}

}  // namespace

// The list starts out empty but not null, because `page_content` dereferences it even for a player
// whose state was made before the caches. The callbacks below capture `this`, so the guide must
// outlive them.
QuendryCraftguide::QuendryCraftguide(const Services& services)
    : Package(services),
      tabrel_(packages.get<tabrel::Tabrel>()),
      initial_list_(std::make_shared<std::vector<std::string>>()) {
    using tabrel::Context;
    using tabrel::Page;
    tabrel_.register_page(
        std::string(page_name),
        {
            .title = translate("Recipes"),
            .get =
                [this](const Page&, Player& player, Context& context) {
                    GuideState& state = state_for(player);
                    return tabrel_.make_formspec(player, context, page_content(state), false, std::nullopt);
                },
            .on_player_receive_fields =
                [this](const Page&, Player& player, Context& context, const Fields& fields) {
                    // Only looks the state up: fields from a player who has none change nothing,
                    // whereas drawing the page makes a state if needed.
                    const auto found = states_.find(player.player_name());
                    if (found != states_.end() && receive(found->second, fields)) {
                        tabrel_.set_player_inventory_formspec(player, &context);
                    }
                    return false;
                },
        });
    schedule.on_loaded.add([this] { build_caches(); });
    players.on_join.add([this](Player& player) { state_for(player); });
    // Dropping the state on leaving makes the next join start with no filter or selection, on page
    // 1.
    players.on_leave.add([this](Player& player) { states_.erase(player.player_name()); });
}

const RecipeList* QuendryCraftguide::recipes_of(std::string_view item) const {
    const auto found = recipe_cache_.find(item);
    return found == recipe_cache_.end() ? nullptr : &found->second;
}

const RecipeList* QuendryCraftguide::usages_of(std::string_view item) const {
    const auto found = usage_cache_.find(item);
    return found == usage_cache_.end() ? nullptr : &found->second;
}

const GuideState* QuendryCraftguide::state(std::string_view player_name) const {
    const auto found = states_.find(player_name);
    return found == states_.end() ? nullptr : &found->second;
}

GuideState& QuendryCraftguide::state_for(Player& player) {
    const auto found = states_.find(player.player_name());
    if (found != states_.end()) {
        return found->second;
    }
    // References into a `std::map` survive other insertions and erasures, so the result holds
    // until this player's own entry is erased.
    return states_
        .emplace(player.player_name(),
                 GuideState{.items = initial_list_, .lang_code = player.client().language})
        .first->second;
}

bool QuendryCraftguide::is_shown(const ItemDef& def) const {
    // Only the value 1 hides an item. An item without a description is hidden too, as neither its
    // tooltip nor a search could describe it.
    return !def.name.empty() && def.group("not_in_craft_guide") != 1 && !def.description.empty();
}

// The caches.

std::string QuendryCraftguide::representative(std::string_view input) const {
    if (!is_group(input)) {
        return std::string(input);
    }
    // Answers are kept for good, ":unknown" included, so a group must not be asked for before the
    // items are registered.
    if (const auto known = representatives_.find(input); known != representatives_.end()) {
        return known->second;
    }
    const std::vector<std::string> groups = group_names(input);
    std::string found;
    if (groups.size() == 1) {
        for (const auto& [group, item] : representatives) {
            if (group == groups[0]) {
                found = item;
            }
        }
        const std::string base_item = fmt::format("default:{}", groups[0]);
        // Only tried when the table had nothing, and only taken if such an item exists:
        // "group:wood" becomes default:wood.
        if (found.empty() && content.find_item(base_item)) {
            found = base_item;
        }
    }
    if (found.empty()) {
        // Last resort, and the only way for several groups at once: the first registered item that
        // has a positive rating in every one of them.
        for (const ItemDef* def : content.items()) {
            const bool has_all = std::all_of(groups.begin(), groups.end(),
                                             [&](const std::string& group) { return def->group(group) > 0; });
            if (has_all && !def->name.empty()) {
                found = def->name;
                break;
            }
        }
    }
    if (found.empty()) {
        found = ":unknown";
    }
    return representatives_.emplace(std::string(input), found).first->second;
}

// Shapeless and cooking recipes keep a width of 0, which `add_recipe` later replaces by a layout
// of its own. Fuel entries are no recipes here; `add_item_button` marks fuels in their tooltip
// instead.
std::optional<GuideRecipe> QuendryCraftguide::guide_recipe(const Recipe& recipe) const {
    GuideRecipe shown = {.items = recipe.inputs, .output = recipe.output};
    switch (recipe.method) {
    case Recipe::Method::shaped: shown.width = recipe.width; break;
    case Recipe::Method::shapeless: break;
    case Recipe::Method::cooking:
        shown.method = GuideRecipe::Method::cooking;
        shown.cooking_time = recipe.time;
        break;
    case Recipe::Method::fuel: return std::nullopt;
    }
    const bool resolves = std::all_of(shown.items.begin(), shown.items.end(), [&](const std::string& input) {
        return input.empty() || content.find_item(representative(input));
    });
    return resolves ? std::optional(shown) : std::nullopt;
}

// Kept by the exact input text, since many recipes name the same group and each miss walks through
// all items. The returned reference stays valid while other inputs are added to the map.
const std::vector<std::string>& QuendryCraftguide::group_members(const std::string& input) {
    if (const auto known = members_by_input_.find(input); known != members_by_input_.end()) {
        return known->second;
    }
    std::vector<std::string> members;
    for (const ItemDef* def : content.items()) {
        if (is_shown(*def) && content.matches(def->name, input)) {
            members.push_back(def->name);
        }
    }
    return members_by_input_.emplace(input, std::move(members)).first->second;
}

void QuendryCraftguide::add_usages(const GuideRecipe& recipe) {
    // Items that already have this recipe. With inputs "group:wood" and "default:wood",
    // default:wood gets it as a member of the group and is passed over when its own name comes up.
    std::set<std::string, std::less<>> received;
    std::set<std::string_view> inputs_seen;
    for (const std::string& input : recipe.items) {
        // An input repeated in several slots is handled once, so five times dough makes one usage.
        // The views point into `recipe.items`, which outlives them.
        if (input.empty() || !inputs_seen.insert(input).second) {
            continue;
        }
        if (is_group(input)) {
            for (const std::string& member : group_members(input)) {
                if (received.insert(member).second) {
                    GuideRecipe copy = recipe;
                    // Every slot with this group shows the member, so a usage opened from pine
                    // wood shows pine wood. Other inputs, groups among them, stay as they are.
                    std::replace(copy.items.begin(), copy.items.end(), input, member);
                    usage_cache_[member].push_back(std::move(copy));
                }
            }
        } else if (const ItemDef* def = content.find_item(input);
                   def && is_shown(*def) && received.insert(def->name).second) {
            usage_cache_[def->name].push_back(recipe);
        }
    }
}

// Meant to run once, after all items and recipes are registered: the usage lists and `entries_`
// are appended to without being cleared first.
void QuendryCraftguide::build_caches() {
    std::map<std::string, std::vector<const Recipe*>, std::less<>> by_output;
    for (const Recipe& recipe : recipes.all()) {
        if (!recipe.output.empty()) {
            // Outputs are resolved first, so that recipes which name the same item differently
            // meet under the name its definition carries.
            by_output[std::string(content.resolve(recipe.output.name()))].push_back(&recipe);
        }
    }
    for (const ItemDef* def : content.items()) {
        const auto made = by_output.find(def->name);
        // A hidden output drops its recipes altogether, so they do not appear as usages of their
        // inputs either.
        if (!is_shown(*def) || made == by_output.end()) {
            continue;
        }
        RecipeList shown;
        for (const Recipe* recipe : made->second) {
            if (auto guide = guide_recipe(*recipe)) {
                shown.push_back(std::move(*guide));
            }
        }
        // Usages are copied out before `shown` is moved into the recipe cache below; the other way
        // round there would be nothing left to read.
        for (const GuideRecipe& recipe : shown) {
            add_usages(recipe);
        }
        // Empty lists are not stored, so a pointer from `recipes_of` is either null or leads to at
        // least one recipe, which `add_recipe` relies on.
        if (!shown.empty()) {
            recipe_cache_.emplace(def->name, std::move(shown));
        }
    }
    auto list = std::make_shared<std::vector<std::string>>();
    for (const ItemDef* def : content.items()) {
        if (recipe_cache_.contains(def->name) || usage_cache_.contains(def->name)) {
            list->push_back(def->name);
        }
    }
    // `entries_` is filled from the sorted list, so search results come out sorted without a sort
    // of their own.
    std::sort(list->begin(), list->end());
    // The engine reads texts only in English, so one search text for each item serves every player.
    for (const std::string& name : *list) {
        entries_.push_back({name, to_lower(plain_text(content.item(name).description))});
    }
    initial_list_ = std::move(list);
    // States made before this point still share the empty list from the constructor.
    for (auto& [name, state] : states_) {
        state.items = initial_list_;
    }
}

// Searching.

void QuendryCraftguide::search(GuideState& state) const {
    // No filter means sharing the full list instead of copying it.
    if (state.filter.empty()) {
        state.items = initial_list_;
        return;
    }
    auto found = std::make_shared<std::vector<std::string>>();
    for (const Entry& entry : entries_) {
        // Plain substring tests against lower-case text, so the filter must already be in lower
        // case, as `receive` makes it. The package part of a name counts too: "default" finds
        // everything named "default:...".
        if (entry.name.find(state.filter) != std::string::npos ||
            entry.search_text.find(state.filter) != std::string::npos) {
            found->push_back(entry.name);
        }
    }
    state.items = std::move(found);
}

// The form.

Form QuendryCraftguide::page_content(GuideState& state) const {
    const int count = int(state.items->size());
    // Rounds up: 33 items give (33 + 31) / 32 = 2 pages, and an empty list still has one. This
    // comes before the drawing because the rows use the clamped page number, and `receive` later
    // turns pages by the `pagemax` stored here.
    state.pagemax = std::max(1, (count + items_per_page - 1) / items_per_page);
    state.pagenum = std::clamp(state.pagenum, 1, state.pagemax);
    Form form;
    add_item_list(form, state);
    add_search_row(form, state);
    add_recipe_area(form, state);
    return form;
}

void QuendryCraftguide::add_item_list(Form& form, const GuideState& state) const {
    const std::vector<std::string>& items = *state.items;
    if (items.empty()) {
        form.label({2.6, 1.5}, translate("No items to show."));
        return;
    }
    // Page 2 starts at index 32. On any page the tenth item has place 9 and so lands in column 1
    // of row 1.
    const int first = (state.pagenum - 1) * items_per_page;
    const int last = std::min(int(items.size()), first + items_per_page);
    for (int index = first; index < last; ++index) {
        const int place = index - first;
        const int column = place % list_columns, row = place / list_columns;
        const Rect rect = {double(column), double(row), 1, 1};
        add_item_button(form, rect, items[index], items[index]);
    }
}

// The names given here are the ones `receive` looks for. None contains a colon, which is how it
// tells item buttons apart from these controls.
void QuendryCraftguide::add_search_row(Form& form, const GuideState& state) const {
    const double y = search_row;
    form.field({0.3, y, 2.9, 1}, "filter", "", state.filter)
        .stay_open_on_enter("filter")
        .image_button({3.1, y + 0.1, button_side, button_side}, "craftguide_search_icon.png", "search")
        .tooltip("search", translate("Search"))
        .image_button({3.8, y + 0.1, button_side, button_side}, "craftguide_clear_icon.png", "clear")
        .tooltip("clear", translate("Reset"))
        .image_button({5.1, y + 0.1, button_side, button_side}, "craftguide_prev_icon.png", "prev")
        .tooltip("prev", translate("Previous page"))
        .label({5.95, y + 0.15},
               fmt::format("{} / {}", colorize("yellow", std::to_string(state.pagenum)), state.pagemax))
        .image_button({7.2, y + 0.1, button_side, button_side}, "craftguide_next_icon.png", "next")
        .tooltip("next", translate("Next page"));
}

// A selected item without recipes gets a hint instead. Before any selection, and after a reset,
// both tests fail and the area stays empty.
void QuendryCraftguide::add_recipe_area(Form& form, const GuideState& state) const {
    if (state.recipes) {
        add_recipe(form, state);
    } else if (state.prev_item) {
        const std::string text =
            state.show_usages
                ? fmt::format("{}\n{}", translate("No usages."), translate("Click again to show recipes."))
                : fmt::format("{}\n{}", translate("No recipes."), translate("Click again to show usages."));
        form.label({grid_left, arrow_row - 0.3}, text);
    }
}

void QuendryCraftguide::add_recipe(Form& form, const GuideState& state) const {
    const RecipeList& list = *state.recipes;
    // Needs a list with at least one recipe; the clamp then turns the number, which counts from 1,
    // into a valid index.
    const GuideRecipe& recipe = list[std::clamp(state.rnum, 1, int(list.size())) - 1];
    const bool cooking = recipe.method == GuideRecipe::Method::cooking;
    const bool shapeless = !cooking && recipe.width == 0;
    const int inputs = int(recipe.items.size());
    // Cooking is one wide and a shaped recipe keeps its own width. A shapeless one is made roughly
    // square: 1 input gives 1 column, 4 give 2, 5 give 3.
    const int width = cooking || recipe.width > 0 ? std::max(recipe.width, 1)
                      : inputs <= 1               ? 1
                      : inputs <= 4               ? 2
                                                  : 3;

    const double side_x = arrow_column + 2.2;
    form.label({side_x, recipe_top}, state.show_usages
                                         ? translate("Usage @1 of @2", state.rnum, list.size())
                                         : translate("Recipe @1 of @2", state.rnum, list.size()));
    if (list.size() > 1) {
        form.image_button({side_x, arrow_row + 0.5, button_side, button_side}, "craftguide_prev_icon.png",
                          "recipe_prev")
            .tooltip("recipe_prev", translate("Previous recipe"))
            .image_button({side_x + 0.9, arrow_row + 0.5, button_side, button_side},
                          "craftguide_next_icon.png", "recipe_next")
            .tooltip("recipe_next", translate("Next recipe"));
    }

    // Finds the last filled slot, so empty rows at the end take no space: nine slots, three wide,
    // with only the first row filled count as one row.
    int highest = 0;
    for (int place = 0; place < inputs; ++place) {
        highest = recipe.items[place].empty() ? highest : place + 1;
    }
    const int rows = (highest + width - 1) / width;
    // The title and the paging buttons are already in the form, so the player can still move on to
    // another recipe.
    if (width > 3 || rows > 3) {
        form.label({grid_left, arrow_row}, translate("Recipe is too big to be displayed."));
        return;
    }

    // A single row lies level with the arrow; two or three rows start one line higher.
    const double top = rows <= 1 ? arrow_row : arrow_row - 1;
    for (int place = 0; place < inputs; ++place) {
        const std::string& input = recipe.items[place];
        if (input.empty()) {
            continue;
        }
        const int column = place % width, row = place / width;
        // Grids are pushed right against the arrow: three columns start at 1, two at 2, one at 3.
        const Rect rect = {grid_left + 3 - width + column, top + row, 1, 1};
        // The groups after the dot give this button a name of its own, so that its tooltip does
        // not fall on a plain button for the same item. `item_part` cuts them off again when it is
        // clicked.
        if (is_group(input)) {
            const std::string name =
                fmt::format("{}.{}", representative(input), join(group_names(input), "+"));
            add_item_button(form, rect, input, name);
        } else {
            add_item_button(form, rect, input, input);
        }
    }

    const Rect mark = {arrow_column + 0.25, arrow_row - 0.55, 0.5, 0.5};
    if (shapeless) {
        form.image(mark, "craftguide_shapeless.png").tooltip(mark, translate("Shapeless"));
    } else if (cooking) {
        form.image(mark, "craftguide_furnace.png")
            .tooltip(mark,
                     translate("Cooking time: @1", colorize("yellow", number_text(recipe.cooking_time))));
    }
    form.image({arrow_column, arrow_row, 1, 1}, "tabrel_crafting_arrow.png");
    const std::string output = recipe.output.name();
    // The button draws the whole stack with its count, but is named by the item alone, which is
    // what a click has to select.
    add_item_button(form, {arrow_column + 1, arrow_row, 1, 1}, recipe.output.to_string(), output);
}

void QuendryCraftguide::add_item_button(Form& form, Rect rect, const std::string& input,
                                        const std::string& name) const {
    if (is_group(input)) {
        const std::vector<std::string> groups = group_names(input);
        form.item_image_button(rect, representative(input), name, "\n" + translate("G"))
            .tooltip(name, group_tooltip(groups));
        return;
    }
    const ItemStack stack(input);
    form.item_image_button(rect, input, name);
    // Asked for a single item, whatever the count on the button. A tooltip set here replaces the
    // engine's own, so the description is written out again before the fuel line.
    if (recipes.burn(stack.with_count(1)).time > 0) {
        const ItemDef* def = content.find_item(stack.name());
        const std::string description = def ? def->description : translate("Unknown Item");
        form.tooltip(name, fmt::format("{}\n{}", description, colorize("orange", translate("Fuel"))));
    }
}

std::string QuendryCraftguide::group_tooltip(const std::vector<std::string>& groups) const {
    std::vector<std::string> sorted = groups;
    // Sorts a copy to match the table's keys: "flower" and "color_red" become "color_red,flower".
    // The key must match as a whole; other sets fall through to the general text, which keeps the
    // recipe's order of groups.
    std::sort(sorted.begin(), sorted.end());
    const std::string key = join(sorted, ",");
    for (const auto& [keyed, text] : group_tooltips) {
        if (keyed == key) {
            return translate(text);
        }
    }
    std::vector<std::string> colored;
    colored.reserve(groups.size());
    for (const std::string& group : groups) {
        colored.push_back(colorize("yellow", group));
    }
    return translate("Any item belonging to the group(s): @1", join(colored, ", "));
}

// Input.

bool QuendryCraftguide::receive(GuideState& state, const Fields& fields) {
    // `show_usages` and `rnum` can stay as they are: with no previous item, the next `select` sets
    // both.
    if (fields.has("clear")) {
        state.filter.clear();
        state.pagenum = 1;
        state.prev_item.reset();
        state.recipes = nullptr;
        state.items = initial_list_;
        return true;
    }
    // The text counts only on Enter or the search button, so text that arrives along with another
    // button does not start a search.
    if (fields.entered("filter") || fields.has("search")) {
        const auto typed = fields.find("filter");
        // Compared in lower case, so "Dough" after "dough" needs no new form.
        if (!typed || to_lower(*typed) == state.filter) {
            return false;
        }
        state.filter = to_lower(*typed);
        // The new results start at their first page; the selected item and its recipes are left
        // alone.
        state.pagenum = 1;
        search(state);
        return true;
    }
    if (fields.has("prev") || fields.has("next")) {
        if (state.pagemax == 1) {
            return false;
        }
        state.pagenum = step_round(state.pagenum, fields.has("prev") ? -1 : 1, state.pagemax);
        return true;
    }
    if (fields.has("recipe_prev") || fields.has("recipe_next")) {
        if (!state.recipes) {
            return false;
        }
        state.rnum = step_round(state.rnum, fields.has("recipe_prev") ? -1 : 1, int(state.recipes->size()));
        return true;
    }
    // What remains is an item button, known by the colon in its name. Fields without one, such as
    // those sent on closing the form, end in false and draw nothing.
    for (const auto& [field, value] : fields.values) {
        if (field.find(':') != std::string::npos) {
            select(state, item_part(field));
            return true;
        }
    }
    return false;
}

void QuendryCraftguide::select(GuideState& state, const std::string& item) {
    // Has to be worked out before `prev_item` is overwritten. Clicks on one item alternate between
    // recipes and usages, and another item starts with its recipes.
    state.show_usages = state.prev_item == item ? !state.show_usages : false;
    state.recipes = state.show_usages ? usages_of(item) : recipes_of(item);
    state.prev_item = item;
    state.rnum = 1;
}

}  // namespace tessalune::quendry_craftguide
