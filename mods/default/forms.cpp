/*
 * Builds the forms as values that callers can extend or turn into text. Smaller pieces are
 * appended to larger ones: the hotbar backgrounds go into the player's rows, and those into the
 * survival and furnace forms. Nothing here keeps state; dress_interface alone changes a player,
 * setting the look that the forms are shown with.
 */
#include "mods/default/forms.h"

#include <fmt/core.h>

namespace tessalune::default_ {
namespace {

// The layout for both states, which differ in the two pictures alone. The arrow comes in pointing
// up and is turned to the right here, after any overlay, so that a fill from the bottom becomes
// one from left to right.
Form furnace_form(std::string_view fire_image, std::string_view upright_arrow_image) {
    Form form({8, 8.5});
    form.list(context_node, "src", {2.75, 0.5}, {1, 1})
        .image({2.75, 1.5, 1, 1}, fire_image)
        .list(context_node, "fuel", {2.75, 2.5}, {1, 1})
        .image({3.75, 1.5, 1, 1}, fmt::format("{}^[transformR270", upright_arrow_image))
        .list(context_node, "dst", {4.75, 1}, {2, 2})
        .append(player_inventory_rows(4.25, 5.5));
    // With the player's list after each of the furnace's, a shift-click on a stack in the furnace
    // sends it to the player.
    for (const std::string_view list : {"dst", "src", "fuel"}) {
        form.list_ring(context_node, list).list_ring(current_player, "main");
    }
    return form;
}

}  // namespace

// One picture per slot, a unit apart. The form has no size of its own, as it is meant to be
// appended.
Form get_hotbar_bg(double x, double y) {
    Form form;
    for (int slot = 0; slot < hotbar_size; ++slot) {
        form.image({x + slot, y, 1, 1}, "gui_hb_bg.png");
    }
    return form;
}

// The second list starts at index hotbar_size, so no slot is shown twice: with a hotbar of 8, the
// first row shows slots 0 to 7 and the rest 8 to 31.
Form player_inventory_rows(double hotbar_y, double rest_y) {
    return get_hotbar_bg(0, hotbar_y)
        .list(current_player, "main", {0, hotbar_y}, {hotbar_size, 1})
        .list(current_player, "main", {0, rest_y}, {hotbar_size, 3}, hotbar_size);
}

Form gui_survival_form() {
    return Form({8, 8.5})
        .append(player_inventory_rows(4.25, 5.5))
        .list(current_player, "craft", {1.75, 0.5}, {3, 3})
        .list(current_player, "craftpreview", {5.75, 1.5}, {1, 1})
        .image({4.75, 1.5, 1, 1}, "gui_furnace_arrow_bg.png^[transformR270")
        .list_ring(current_player, "main")
        .list_ring(current_player, "craft");
}

// The fuel's share is what is left and the item's what is done. The overlay shows that much of the
// bright picture from the bottom up, so at 25 the lowest quarter of the flame is lit.
Form get_furnace_active_formspec(int fuel_percent, int item_percent) {
    return furnace_form(
        fmt::format("default_furnace_fire_bg.png^[lowpart:{}:default_furnace_fire_fg.png", fuel_percent),
        fmt::format("gui_furnace_arrow_bg.png^[lowpart:{}:gui_furnace_arrow_fg.png", item_percent));
}

Form get_furnace_inactive_formspec() {
    return furnace_form("default_furnace_fire_bg.png", "gui_furnace_arrow_bg.png");
}

void dress_interface(Player& player) {
    // Newer clients keep a border of this width unstretched when they scale the frame; older ones
    // get the plain stretched picture.
    const int frame_border = player.client().form_version > 1 ? 10 : 0;  // pixels
    player.form_prefix.set(Form()
                               .background_color("#080808BB", true)
                               .list_colors("#00000069", "#5A5A5A", "#141318", "#30434C", "#FFF")
                               .frame("gui_formbg.png", frame_border));
    Hud& hud = player.hud.edit();
    hud.hotbar_image = "gui_hotbar.png";
    hud.hotbar_selected_image = "gui_hotbar_selected.png";
}

}  // namespace tessalune::default_
