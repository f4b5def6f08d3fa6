// The look that all the game's forms share.
#pragma once

#include "engine/objects/player.h"

namespace tessalune::default_ {

/// The backgrounds for the row of a form that mirrors the hotbar.
Form get_hotbar_bg(double x, double y);

/// The player's "main" list at the foot of a form: the hotbar's row on its backgrounds, and the other three.
Form player_inventory_rows(double hotbar_y, double rest_y);

/// A whole inventory form with a craft grid.
Form gui_survival_form();

Form get_furnace_active_formspec(int fuel_percent, int item_percent);
Form get_furnace_inactive_formspec();

/// Gives the player the game's form prefix and hotbar.
void dress_interface(Player& player);

}  // namespace tessalune::default_
