// The client's own screens. The menus are forms like any other, so they wear the game's frame.
#pragma once

#include "client/ui/gui.h"
#include "client/ui/preferences.h"
#include "engine/content/actor.h"

namespace tessalune::client {

/// Its button that ends the game sends this field.
constexpr std::string_view leave_field = "leave";

Form pause_menu(const Preferences& preferences, bool is_paused);
/// Takes over what the pause menu has sent.
void apply_pause_menu(Preferences& preferences, const Fields& fields);

Form death_screen();

/// Fills the window. `progress` runs from 0 to 1.
void draw_loading_screen(Gui& gui, std::string_view task, double progress);

}  // namespace tessalune::client
