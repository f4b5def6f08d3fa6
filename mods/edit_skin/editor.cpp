// The editor's form and what a player does with it.
#include <cmath>

#include "mods/edit_skin/edit_skin.h"
#include "mods/player_api/player_api.h"

namespace tessalune::edit_skin {
namespace {

// Positions and sizes below share the units of this form, so anything placed has to end within
// 17.5 by 11.
constexpr Vec2 form_size = {17.5, 11};
constexpr int form_version = 3;
// For items whose entry in the list gives no rotation.
constexpr Vec2 default_rotation = {-10, 20};
/// A model view at yaw 0 shows the back; the rotations of the list are measured from the front.
constexpr double facing_viewer = 180;
/// What the body of a preview is tinted, so that the item stands out.
constexpr SkinColor preview_body = 0xff706662;
/// Slider movements come in a stream while the player drags; only the last one counts.
constexpr double slider_settling_seconds = 0.2;
constexpr int grid_columns = 4;
constexpr double cell_pitch = 1.75, cell_size = 1.6;
// Fifteen colours take three rows. The swatches end at 8.2 + 5 * 0.65 + 0.55 = 12, which leaves
// the sliders room from 12.4 on.
constexpr int swatches_per_row = 6;
constexpr double swatch_pitch = 0.65, swatch_size = 0.55;
constexpr Vec2 grid_origin = {8.2, 0.3};
constexpr Vec2 palette_origin = {8.2, 7.6};
constexpr std::string_view select_overlay = "edit_skin_select_overlay.png";

// The mask takes off the opacity, and the padding keeps six digits even for a dark colour:
// 0xff000a0b becomes "#000a0b".
std::string swatch(SkinColor color) {
    return fmt::format("edit_skin_swatch.png^[colorize:#{:06x}:255", color & 0xffffff);
}

// Rounds up: 16 items fill one page and 17 need two. An empty list still counts as one page, which
// keeps the bounds valid where the page number is clamped between 1 and this.
int page_count(std::size_t items) {
    return std::max<int>(1,
                         static_cast<int>((items + EditSkin::items_per_page - 1) / EditSkin::items_per_page));
}

std::string preview_mesh(Layer layer) {
    switch (layer) {
    case Layer::top: return "edit_skin_top.obj";
    case Layer::bottom:
    case Layer::footwear: return "edit_skin_bottom.obj";
    // The head serves for the body too, not just for eyes, mouth, hair and headwear.
    default: return "edit_skin_head.obj";
    }
}

bool is_slider_moved(const Fields& fields) {
    for (const char* slider : {"red", "green", "blue"}) {
        if (fields.get(slider).starts_with("CHG")) {
            return true;
        }
    }
    return false;
}

/// "CHG:120" or "VAL:120"; 0 for anything else.
int slider_value(const std::string& text) {
    // The first four characters are the prefix and its colon. A shorter text leaves nothing to
    // parse.
    const std::optional<double> number = parse_number(text.size() > 4 ? text.substr(4) : "");
    // Infinity and NaN are sorted out before the cast to int, and the rest is brought into the
    // range of a byte: 300 becomes 255.
    return number && std::isfinite(*number) ? std::clamp(static_cast<int>(*number), 0, 255) : 0;
}

}  // namespace

// Builds the whole form anew from the player's state and skin, so whoever changes either calls
// this afterwards to show it.
void EditSkin::show_formspec(Player& player) {
    EditorState& state = player_formspecs[player.player_name()];
    const bool is_admin = player.has_privilege(admin_privilege);
    // The cached lists were made for the old privilege. They are dropped when it has been granted
    // or taken away, and visible_items makes them again.
    if (is_admin != state.has_admin_priv) {
        state.has_admin_priv = is_admin;
        state.filtered.clear();
    }

    Form form(form_size, form_version);
    for (std::size_t tab = 0; tab < tab_names.size(); ++tab) {
        if (tab_names[tab] == state.active_tab) {
            form.style(tab_names[tab], {{"bgcolor", "green"}});
        }
        // The tab's name is also the name of the field by which receive_fields recognises the
        // button.
        form.button({0.3, 0.3 + 1.15 * static_cast<double>(tab), 3, 1}, tab_names[tab],
                    tab_descriptions[tab]);
    }
    // Armour would hide what is being chosen.
    std::vector<std::string> textures = player_api_.get_textures(player);
    // Makes sure that there is a second slot to blank. This works on a copy, so the player's real
    // textures stay as they are.
    textures.resize(std::max<std::size_t>(textures.size(), 2));
    textures[1] = "blank.png";
    form.model({3.6, 0.3, 4.3, 10.4}, "player_model", player.properties->mesh, textures,
               {.rotation = {0, facing_viewer}});

    if (const std::optional<Layer> layer = layer_named(state.active_tab)) {
        form.append(layer_tab(player, *layer));
    } else {
        form.append(template_tab(player));
    }
    player.show_form(std::string(form_name), form);
}

Form EditSkin::template_tab(Player& player) const {
    Form content;
    const std::pair<const char*, const Skin*> templates[] = {{"orvik", &orvik}, {"vessra", &vessra}};
    // The models start at 8.4 and 12.9, so the second ends at 16.9, just inside the form.
    double x = 8.4;
    for (const auto& [name, skin] : templates) {
        content.model({x, 0.5, 4, 8.2}, fmt::format("{}_model", name), player.properties->mesh,
                      {compile_skin(*skin), "blank.png", "blank.png"}, {.rotation = {0, facing_viewer}});
        // The button carries the template's bare name, which receive_fields looks for.
        content.button({x + 0.5, 9, 3, 1}, name, translate("Select"));
        x += 4.5;
    }
    return content;
}

// The layer must be that of the active tab, because filter_active_tab fills only that one; for
// another, the list would come out empty. The reference points into the player's state and holds
// until the cached lists are cleared.
const std::vector<std::string>& EditSkin::visible_items(Player& player, Layer layer) {
    EditorState& state = player_formspecs[player.player_name()];
    if (!state.filtered.contains(layer)) {
        filter_active_tab(player);
    }
    return state.filtered[layer];
}

std::string EditSkin::preview_texture(const Skin& skin, Layer layer, const std::string& item) const {
    std::string texture;
    const std::string& base = skin.texture(Layer::base);
    // The body is grey here whatever the player chose, while the item on it shows their colour for
    // the layer. The order is the same as in compile_skin: mask, body, the item's mask, the item.
    if (const auto mask = masks.find(base); mask != masks.end()) {
        texture = tinted(mask->second, preview_body) + "^";
    }
    texture += base;
    const auto mask = masks.find(item);
    if (skin.color(layer) && mask != masks.end()) {
        texture += "^" + tinted(mask->second, *skin.color(layer));
    }
    return texture + "^" + item;
}

Form EditSkin::layer_tab(Player& player, Layer layer) {
    EditorState& state = player_formspecs[player.player_name()];
    const Skin& skin = player_skins[player.player_name()];
    const std::vector<std::string>& shown = visible_items(player, layer);
    const int pages = page_count(shown.size());
    // Clamped again here, since the list may have become shorter since the page was chosen, for
    // instance when a privilege was taken away.
    state.page_num = std::clamp(state.page_num, 1, pages);

    Form content;
    // With 18 items, page 2 starts at 16 and shows items 16 and 17 in cells 0 and 1. A cell such
    // as 5 falls in column 1 of row 1, at 9.95 across and 2.05 down.
    const std::size_t first = static_cast<std::size_t>(state.page_num - 1) * items_per_page;
    for (std::size_t each = first; each < std::min(shown.size(), first + items_per_page); ++each) {
        const std::string& item = shown[each];
        const int cell = static_cast<int>(each - first);
        const int column = cell % grid_columns, row = cell / grid_columns;
        const Rect rect = {grid_origin.x + cell_pitch * column, grid_origin.y + cell_pitch * row, cell_size,
                           cell_size};
        const auto rotation = preview_rotations.find(item);
        const Vec2 turn = rotation == preview_rotations.end() ? default_rotation : rotation->second;
        content.model(rect, fmt::format("preview_{}", cell), preview_mesh(layer),
                      {preview_texture(skin, layer, item)}, {.rotation = {turn.x, turn.y + facing_viewer}});
        if (item == skin.texture(layer)) {
            content.image(rect, select_overlay);
        }
        content.style(item, {{"bgimg", "blank.png"}, {"border", "false"}});
        // An invisible button over the model makes the whole cell clickable. It is named after the
        // texture, and receive_fields takes that name as the item to wear.
        content.image_button(rect, "blank.png", item, "", false);
    }
    // This check is also what allows palette to use the colour without testing it.
    if (skin.color(layer)) {
        content.append(palette(skin, layer));
    }
    if (state.page_num > 1) {
        content.image_button({15.6, 0.4, 0.8, 0.8}, "edit_skin_arrow.png^[transformFX", "previous_page");
    }
    if (state.page_num < pages) {
        content.image_button({16.5, 0.4, 0.8, 0.8}, "edit_skin_arrow.png", "next_page");
    }
    if (pages > 1) {
        content.label({15.8, 1.6}, fmt::format("{} / {}", state.page_num, pages));
    }
    return content;
}

// The layer must have a colour in this skin, as it is read without a check.
Form EditSkin::palette(const Skin& skin, Layer layer) const {
    Form content;
    const SkinColor chosen = *skin.color(layer);
    // Both are turned into spans because the arrays differ in length and so in type.
    const std::span<const SkinColor> colors =
        layer == Layer::base ? std::span<const SkinColor>(base_color) : std::span<const SkinColor>(color);
    for (std::size_t each = 0; each < colors.size(); ++each) {
        const std::size_t column = each % swatches_per_row, row = each / swatches_per_row;
        const Rect rect = {palette_origin.x + swatch_pitch * static_cast<double>(column),
                           palette_origin.y + swatch_pitch * static_cast<double>(row), swatch_size,
                           swatch_size};
        // The name is the colour as a decimal number, which receive_fields parses again:
        // 0xff613915 becomes "4284561685".
        content.image_button(rect, swatch(colors[each]), fmt::format("{}", colors[each]), "", false);
        if (colors[each] == chosen) {
            content.image(rect, select_overlay);
        }
    }
    // The body gets no sliders, as a freely mixed colour would have no hand node.
    if (layer == Layer::base) {
        return content;
    }
    // The sliders start at the present colour: 0xff449acc puts them at 68, 154 and 204.
    const std::pair<const char*, int> sliders[] = {
        {"red", (chosen >> 16) & 0xff}, {"green", (chosen >> 8) & 0xff}, {"blue", chosen & 0xff}};
    const char* bars[] = {"#c02020", "#20a020", "#2040c0"};
    content.scrollbar_options({{"min", "0"}, {"max", "255"}, {"smallstep", "20"}});
    for (std::size_t each = 0; each < std::size(sliders); ++each) {
        const Rect rect = {12.4, palette_origin.y + swatch_pitch * static_cast<double>(each), 4.6,
                           swatch_size};
        content.box(rect, bars[each]);
        content.scrollbar(rect, sliders[each].first, false, sliders[each].second);
    }
    return content;
}

// Returns false only for other forms; for its own it returns true even if nothing came of the
// input. The checks run from the general to the particular: closing, templates, tabs, pages,
// sliders, and last the buttons named after an item or a colour.
bool EditSkin::receive_fields(Player& player, const std::string& form, const Fields& fields) {
    if (form != form_name) {
        return false;
    }
    const std::string name = player.player_name();
    const auto found = player_formspecs.find(name);
    if (found == player_formspecs.end()) {
        return true;
    }
    EditorState& state = found->second;
    // Whatever arrives next replaces a colour still waiting. While a slider is dragged, each
    // movement thus puts the change off again, and it takes effect 0.2 seconds after the last one.
    if (state.form_send_job) {
        schedule.cancel(*state.form_send_job);
        state.form_send_job.reset();
    }
    if (fields.quit()) {
        save(player);
        return true;
    }
    for (const auto& [template_name, skin] : {std::pair{"orvik", &orvik}, std::pair{"vessra", &vessra}}) {
        if (fields.has(template_name)) {
            // The template is copied whole, so every layer and colour the player had chosen gives
            // way to it.
            player_skins[name] = *skin;
            update_player_skin(player);
            show_formspec(player);
            return true;
        }
    }
    for (const std::string& tab : tab_names) {
        if (fields.has(tab)) {
            state.active_tab = tab;
            // The lists differ in length, so the page of the old tab means nothing in the new one.
            state.page_num = 1;
            show_formspec(player);
            return true;
        }
    }
    const auto skin = player_skins.find(name);
    if (skin == player_skins.end()) {
        return true;
    }
    const std::optional<Layer> layer = layer_named(state.active_tab);
    // The template tab has no buttons beyond those handled above.
    if (!layer) {
        return true;
    }
    if (fields.has("next_page") || fields.has("previous_page")) {
        const int pages = page_count(visible_items(player, *layer).size());
        // At either end the page stays where it is.
        state.page_num = std::clamp(state.page_num + (fields.has("next_page") ? 1 : -1), 1, pages);
        show_formspec(player);
        return true;
    }
    const bool takes_color = skin->second.color(*layer).has_value();
    // The body comes only in its few colours, each of which has a hand.
    if (takes_color && *layer != Layer::base && is_slider_moved(fields)) {
        // All three sliders are read, not just the one moved, and the opacity is always full: 68,
        // 154 and 204 give 0xff449acc.
        const SkinColor mixed = 0xff000000 | slider_value(fields.get("red")) << 16 |
                                slider_value(fields.get("green")) << 8 | slider_value(fields.get("blue"));
        state.form_send_job = schedule.after(slider_settling_seconds, [this, name, layer = *layer, mixed] {
            if (Player* player = players.find(name)) {
                // The job has run, so its handle is cleared before anything else could try to
                // cancel it.
                player_formspecs[name].form_send_job.reset();
                change_color(*player, layer, mixed);
            }
        });
        return true;
    }
    // The buttons for items and colours have an empty caption, so the one pressed comes with an
    // empty value. Sliders send texts such as "VAL:120" along and are passed over.
    const auto pressed = std::find_if(fields.values.begin(), fields.values.end(),
                                      [](const auto& field) { return field.second.empty(); });
    if (pressed == fields.values.end()) {
        return true;
    }
    const std::vector<std::string>& shown = visible_items(player, *layer);
    // Compared with the list this player may see, so a restricted texture is not put on just
    // because its name came in.
    if (std::find(shown.begin(), shown.end(), pressed->first) != shown.end()) {
        skin->second.texture(*layer) = pressed->first;
        update_player_skin(player);
        show_formspec(player);
        return true;
    }
    const std::optional<double> number = parse_number(pressed->first);
    // The range is tested before the cast below, and NaN fails it too. A number means nothing on a
    // layer without a colour.
    if (!takes_color || !number || !(*number >= 0 && *number <= 0xffffffff)) {
        return true;
    }
    const auto chosen = static_cast<SkinColor>(std::floor(*number));
    // Only the few tints that register_hands went through are accepted for the body.
    if (*layer == Layer::base &&
        std::find(base_color.begin(), base_color.end(), chosen) == base_color.end()) {
        return true;
    }
    change_color(player, *layer, chosen);
    return true;
}

// Serves both the swatches and the delayed sliders. The skin is set first, since the model and the
// form are both drawn from it.
void EditSkin::change_color(Player& player, Layer layer, SkinColor chosen) {
    player_skins[player.player_name()].color(layer) = chosen;
    update_player_skin(player);
    show_formspec(player);
}

}  // namespace tessalune::edit_skin
