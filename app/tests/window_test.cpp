// Plays the real program on a virtual display, with real key and mouse events.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tests/child.h"
#include "client/assets/image.h"
#include "client/ui/form_layout.h"
#include "engine/core/files.h"
#include "engine/core/text.h"
#include "engine/core/value.h"

namespace tessalune {
namespace {

// The same size is given to Xvfb in start_display and to the game in start_game. Pixel offsets and
// click positions rest on all three agreeing.
constexpr Rect screen = {0, 0, 640, 480};

// Tests prepare a world with drive(), play it in the real game through xdotool, and may look at it
// again with drive(). Driver and game share one world folder, so one has to end before the other
// starts.
class RealWindow : public testing::Test {
protected:
    std::string path(std::string_view name) const { return folder.path() / name; }

    /// Gives the value of each answer.
    std::vector<Value> drive(std::string_view requests) {
        // The requests go through a file, and the driver runs to its end before its answers are
        // read.
        replace_file(path("requests"), requests);
        Child driver(fmt::format("'{}/tessalune-drive' --world '{}' <'{}'", PROGRAM_FOLDER, path("world"),
                                 path("requests")),
                     path("answers"));
        EXPECT_EQ(driver.exit_code(), 0) << driver.output();
        std::vector<Value> values;
        for (const std::string& line : split(driver.output(), '\n')) {
            // Log messages land in the same file as the answers, so lines that are not JSON
            // objects are skipped.
            if (const auto answer = line.starts_with('{') ? parse_json(line) : std::nullopt) {
                EXPECT_TRUE((*answer)["ok"].flag_or(false)) << line;
                values.push_back((*answer)["value"]);
            }
        }
        return values;
    }

    /// Ada stands on a floor in the sky, with a trunk and behind that a stone on her left.
    /// Gives her inventory form.
    ParsedForm make_world() {
        const auto values = drive(R"({"op":"fill","min":[-4,0,-4],"max":[4,0,4],"name":"default:stone"}
            {"op":"set_node","pos":[-2,2,0],"name":"default:tree"}
            {"op":"set_node","pos":[-3,2,0],"name":"default:stone"}
            {"op":"join","player":"Ada","pos":[0,0.5,0]}
            {"op":"player","player":"Ada"})");
        // Answers keep the order of the requests, so index 4 is the fifth one, which describes the
        // player.
        return parse_form(values.at(4)["inventory_form"].text_or(""));
    }

    void start_display() {
        // Xvfb picks a free display and writes its number to descriptor 3, here a file. -noreset
        // keeps it from starting afresh whenever the last client, such as an xdotool run,
        // disconnects. -fbdir puts the picture in a file for shows_form.
        display.emplace(fmt::format("Xvfb -displayfd 3 -noreset -r -screen 0 640x480x24 -fbdir '{}' 3>'{}'",
                                    path(""), path("display")),
                        path("display.log"));
        // The number is complete only with its line break: "7\n" becomes ":7\n", and the break is
        // dropped below.
        ASSERT_TRUE(eventually([&] {
            display_name = ":" + read_file(path("display")).value_or("");
            return display_name.ends_with('\n') || display->has_ended();
        }));
        ASSERT_FALSE(display->has_ended()) << display->output();
        display_name.pop_back();
    }

    void start_game(std::string_view options) {
        // Without the Wayland and SDL variables the game has to use the virtual display.
        // XDG_DATA_HOME keeps it away from the user's own data, and the world's name holds
        // slashes, so it is taken as a path.
        game.emplace(
            fmt::format("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY={} XDG_DATA_HOME='{}' "
                        "ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 '{}/tessalune' --world '{}' "
                        "--name Ada --size 640x480 --set view_range=32 {}",
                        display_name, path("data"), PROGRAM_FOLDER, path("world"), options),
            path("game.log"));
    }

    bool xdotool(std::string_view commands) {
        return Child(fmt::format("env DISPLAY={} xdotool {}", display_name, commands), path("xdotool.log"))
                   .exit_code() == 0;
    }

    /// A form darkens the sky, and the display's file ends with its pixels.
    bool shows_form() const {
        const std::string picture = read_file(path("Xvfb_screen0")).value_or("");
        // The picture takes 640 * 480 * 4 = 1228800 bytes at the end of the file. The first of
        // these is the blue of the top left pixel, bright under an open sky.
        const std::size_t corner_blue = picture.size() - std::size_t(screen.width * screen.height * 4);
        return std::uint8_t(picture.at(corner_blue)) < 128;
    }

    // The key only flips the form, so success is a change from the state before. Waiting for it
    // keeps later clicks from arriving before the form is drawn.
    bool toggle_inventory() {
        const bool was_open = shows_form();
        return xdotool("key e") && eventually([&] { return shows_form() != was_open; });
    }

    void click_slot(const ParsedForm& form, const std::string& list_name) {
        for (const FormElement& element : form.elements) {
            const auto* list = std::get_if<element::List>(&element.kind);
            if (list && list->address == ListAddress{.list = list_name} && list->first_slot == 0) {
                // The client's own layout finds the slot, so no pixel positions are written into
                // the test. The middle of the slot is clicked.
                const Vec2 at =
                    client::point_in(client::FormLayout(form, screen).slot(element, 0), {0.5, 0.5});
                xdotool(fmt::format("mousemove {:.0f} {:.0f} click 1", at.x, at.y));
                return;
            }
        }
        FAIL() << "the inventory form does not show " << list_name;
    }

    /// Says two lines in turn. When the second is logged, what came before the first has been answered.
    bool server_has_caught_up() {
        const auto says_something = [&] {
            // The log keeps all earlier lines, so each word needs a new number to be told from
            // those before.
            const std::string word = fmt::format("ping{}", ++pings);
            return xdotool("key t type " + word) && xdotool("key Return") && logs("<Ada> " + word);
        };
        return says_something() && says_something();  // NOLINT(misc-redundant-expression): each says a line
    }

    // Also stops waiting when the game ends. The log is then read once more, so that text printed
    // just before the end still counts.
    bool logs(std::string_view text) {
        eventually([&] { return game->has_printed(text) || game->has_ended(); });
        return game->has_printed(text);
    }

    void TearDown() override {
        if (HasFailure() && game) {
            fmt::print("The game's log:\n{}", game->output());
        }
    }

    TemporaryFolder folder;
    // Members are destroyed in reverse order: the game ends before its display, and the folder
    // with their files goes last.
    std::optional<Child> display, game;
    std::string display_name;
    int pings = 0;
};

// A trunk is dug, crafted into planks, and one plank is placed where the trunk stood. After each
// step the test waits for the log, the picture or a chat line, as clicks sent ahead of the server
// would meet an old state.
TEST_F(RealWindow, DigsCraftsAndPlaces) {
    const ParsedForm inventory = make_world();
    ASSERT_NO_FATAL_FAILURE(start_display());
    start_game("--look 90,0");
    // The search fails until the window exists, hence the repetition. The focus is set by hand
    // because no window manager runs on this display.
    ASSERT_TRUE(
        eventually([&] { return xdotool("search --name 'Tessalune - ' windowfocus") || game->has_ended(); }));

    ASSERT_TRUE(server_has_caught_up());
    // Digging takes time, so the button is held until the log reports the dug trunk.
    xdotool("mousedown 1");
    ASSERT_TRUE(logs("Ada digs default:tree"));
    xdotool("mouseup 1");
    ASSERT_TRUE(server_has_caught_up());

    ASSERT_TRUE(toggle_inventory());
    click_slot(inventory, "main");
    click_slot(inventory, "craft");
    // The form is closed so that the chat can be used. Once the lines are answered, the server has
    // also handled the trunk in the grid, and the reopened form can offer the result.
    ASSERT_TRUE(toggle_inventory());
    ASSERT_TRUE(server_has_caught_up());
    ASSERT_TRUE(toggle_inventory());
    click_slot(inventory, "craftpreview");
    ASSERT_TRUE(logs("Ada crafts default:wood"));
    click_slot(inventory, "main");
    ASSERT_TRUE(toggle_inventory());
    ASSERT_TRUE(server_has_caught_up());

    // The trunk is gone, so the click meets the stone behind it and the plank fills the gap at
    // -2,2,0.
    xdotool("click 3");
    ASSERT_TRUE(logs("Ada places node default:wood"));
    // Ends the game and waits for that, before the driver opens the same world.
    game.reset();

    const auto values = drive(R"({"op":"get_node","pos":[-2,2,0]}
        {"op":"join","player":"Ada"}
        {"op":"player","player":"Ada"})");
    EXPECT_EQ(values.at(0)["name"].text(), "default:wood");
    EXPECT_EQ(values.at(2)["wielded"]["name"].text(), "default:wood");
    // One trunk gives 4 planks, and one of them was placed.
    EXPECT_EQ(values.at(2)["wielded"]["count"].number(), 3);
}

TEST_F(RealWindow, AScreenshotShowsTheLandUnderTheSky) {
    make_world();
    ASSERT_NO_FATAL_FAILURE(start_display());
    start_game(
        fmt::format("--screenshot '{}' --at 2,0.5,-4 --look 0,15 --time 0.5 --measure 1", path("view.png")));
    ASSERT_EQ(game->exit_code(), 0);
    // At least one frame must have been counted. The 32 is the view_range that start_game sets.
    EXPECT_THAT(game->output(), testing::ContainsRegex("[1-9][0-9]* frames at view range 32: the game's own "
                                                       "work took [0-9.]+ ms a frame on average"));

    const client::Image view = client::decode_png(read_file(path("view.png")).value_or(""));
    ASSERT_EQ(view.width, screen.width);
    // The camera looks 15 degrees down, so the horizon lies above the middle. The sky is sampled
    // near the top and the floor below the middle.
    const Color sky = client::average_color(client::cropped(view, 500, 100, 100, 20));
    const Color floor = client::average_color(client::cropped(view, 200, 300, 150, 60));
    // The sky must be clearly blue. The stone floor must be nearly grey, and bright enough to rule
    // out a black picture.
    EXPECT_GT(sky.b, sky.r + 30);
    EXPECT_NEAR(floor.b, floor.r, 25);
    EXPECT_GT(floor.r, 50);
}

// start_display is not called, so opening the window fails. As play() does that before it makes
// the world, no world folder may appear.
TEST_F(RealWindow, WithoutADisplayItPointsToTheServer) {
    start_game("");
    EXPECT_EQ(game->exit_code(), 1);
    EXPECT_THAT(game->output(), testing::HasSubstr("tessalune-server"));
    EXPECT_FALSE(std::filesystem::exists(path("world")));
}

}  // namespace
}  // namespace tessalune
