// docs/tessalune.conf.example is meant to name every setting the game reads. This plays a world with every
// package, records each key asked of any Settings, and checks each one against the file.
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/settings.h"
#include "mods/game.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

/// The keys of the "# key = value" and "key = value" lines.
Settings::Keys documented_keys() {
    std::ifstream file(TESSALUNE_SETTINGS_EXAMPLE);
    EXPECT_TRUE(file) << TESSALUNE_SETTINGS_EXAMPLE;
    const std::regex setting_line(R"(^#?\s*([a-z0-9_.]+)\s*=.*$)");
    Settings::Keys keys;
    std::string line;
    std::smatch match;
    while (std::getline(file, line)) {
        if (std::regex_match(line, match, setting_line)) {
            keys.insert(match[1].str());
        }
    }
    return keys;
}

struct Recording {
    Settings::AskedKeys asked;
    Recording() { Settings::record_asked(&asked); }
    ~Recording() { Settings::record_asked(nullptr); }
};

TEST(SettingsExample, NamesEveryKeyThatAPlayedWorldAsksFor) {
    Recording recording;
    // Only the world's own settings: packages may read files of their own in the same form.
    Settings::Keys asked;
    for (const bool multiplayer : {false, true}) {
        Harness game(game_packages(), {.terrain = "v7", .multiplayer = multiplayer},
                     [](LogLevel, std::string_view) {});
        SimulatedPlayer& player = game.join("ann");
        game.step(5);
        game.leave(player);
        game.step(1);
        asked.merge(recording.asked[&game->settings]);
    }
    // Keys from each way of asking, so that a recording that misses some cannot pass unnoticed.
    for (const char* key : {"enable_fire", "tnt_radius", "ferrowen_common_chance", "shadows.time_budget",
                            "cottages_feldweg_mode", "static_spawnpoint"}) {
        EXPECT_TRUE(asked.contains(key)) << key;
    }
    const Settings::Keys documented = documented_keys();
    for (const std::string& key : asked) {
        EXPECT_TRUE(documented.contains(key))
            << "\"" << key << "\" is read but not in docs/tessalune.conf.example";
    }
}

TEST(SettingsExample, RecordsEachSettingsWhileSwitchedOn) {
    Settings settings, other;
    settings.read("a = 1");
    Settings::AskedKeys asked;
    settings.flag("before", false);
    Settings::record_asked(&asked);
    settings.number("a", 0);
    settings.has("b");
    settings.position("c");
    other.text("d", "");
    Settings::record_asked(nullptr);
    settings.text("after", "");
    EXPECT_EQ(asked, (Settings::AskedKeys{{&settings, {"a", "b", "c"}}, {&other, {"d"}}}));
}

}  // namespace
}  // namespace tessalune
