/*
 * Hands form fields to `apply_pause_menu` and checks which preferences come out of slider drags
 * and of unreadable values.
 */
#include "client/ui/menus.h"

#include <gtest/gtest.h>

namespace tessalune::client {
namespace {

TEST(PauseMenu, ADraggedSliderKeepsToItsStepsAndBounds) {
    Preferences preferences;
    // 161 and 83 are rounded to a step, while 999 is held at the upper bound of 300.
    apply_pause_menu(preferences,
                     {{{"view_range", "CHG:161"}, {"volume", "CHG:83"}, {"mouse_speed", "CHG:999"}}});
    EXPECT_EQ(preferences.view_range, 160);
    EXPECT_EQ(preferences.volume, 85);
    EXPECT_EQ(preferences.mouse_speed, 300);

    const Preferences before = preferences;
    apply_pause_menu(preferences, {{{"view_range", "CHG:far"}, {"resume", "Back to the game"}}});
    EXPECT_EQ(preferences, before) << "what is not a number changes nothing";
}

}  // namespace
}  // namespace tessalune::client
