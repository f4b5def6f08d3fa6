// docs/tessalune.conf.example is meant to name every setting the game reads, with its default. This checks
// it three ways: the keys that a world with every package and the window's preferences ask for as they
// start and play, with the fallbacks they give; the keys that the sources ask for by name, with a fallback
// written as a plain value, which finds those read only now and then (at a death, on using an item); and
// the other way round, that each key in the file is still read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "client/ui/preferences.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/host/host.h"
#include "mods/game.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

struct Documented {
    std::string value;
    /// The comment lines just above, as one line.
    std::string comment;
};

std::map<std::string, Documented, std::less<>> documented_settings() {
    std::ifstream file(TESSALUNE_SOURCE_DIR "/docs/tessalune.conf.example");
    EXPECT_TRUE(file);
    const std::regex setting_line(R"(^#?\s*([A-Za-z0-9_.:]+)\s*=\s*(.*?)\s*$)");
    std::map<std::string, Documented, std::less<>> settings;
    std::string line, comment;
    std::smatch match;
    while (std::getline(file, line)) {
        if (std::regex_match(line, match, setting_line)) {
            EXPECT_FALSE(settings.contains(match[1].str())) << match[1] << " is listed twice";
            settings[match[1].str()] = {match[2].str(), comment};
            comment.clear();
        } else if (trim(line).empty()) {
            comment.clear();
        } else {
            comment += fmt::format("{} ", trim(std::string_view(line).substr(line.starts_with('#') ? 1 : 0)));
        }
    }
    return settings;
}

struct SourceRead {
    std::string place;
    /// Where the call gives one as a plain true, false, number or text. An empty text leaves the default
    /// to the caller.
    std::optional<std::string> fallback;
};

/// The calls of a Settings getter on something named `settings`, with the key written out.
std::multimap<std::string, SourceRead, std::less<>> settings_read_in_sources() {
    const std::regex call(
        R"re(^\s*(?:\.|->)\s*(?:flag|number|integer|text|position|has)\s*\(\s*"([^"\\]*)"\s*)re"
        R"re((?:,\s*(true|false|-?[0-9.]+|"[^"\\]*")\s*\))?)re");
    std::multimap<std::string, SourceRead, std::less<>> found;
    const std::filesystem::path root = TESSALUNE_SOURCE_DIR;
    for (const char* folder : {"engine", "client", "app", "mods"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string path = std::filesystem::relative(entry.path(), root).string();
            if (!entry.is_regular_file() || path.find("/tests/") != std::string::npos ||
                !(path.ends_with(".cpp") || path.ends_with(".h"))) {
                continue;
            }
            const std::string source = read_file(entry.path()).value_or("");
            for (std::size_t at = source.find("settings"); at != std::string::npos;
                 at = source.find("settings", at + 1)) {
                const char before = at > 0 ? source[at - 1] : ' ';
                std::smatch match;
                const std::string rest = source.substr(at + std::string_view("settings").size(), 200);
                if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' ||
                    !std::regex_search(rest, match, call)) {
                    continue;
                }
                std::string fallback = match[2].str();
                if (fallback.starts_with('"')) {
                    fallback = fallback.substr(1, fallback.size() - 2);
                }
                found.emplace(match[1].str(),
                              SourceRead{path, match[2].matched ? std::optional(fallback) : std::nullopt});
            }
        }
    }
    return found;
}

bool same_value(std::string_view a, std::string_view b) {
    const std::optional<double> x = parse_number(a), y = parse_number(b);
    return x && y ? std::abs(*x - *y) < 1e-9 : a == b;
}

struct Recording {
    Settings::AskedKeys asked;
    Recording() { Settings::record_asked(&asked); }
    ~Recording() { Settings::record_asked(nullptr); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
};

/// What each key asked for in a new world with every package holds where nothing is set: the value that
/// the world itself writes, or else the fallback it is asked with. Empty where neither is known.
std::map<std::string, std::string, std::less<>> defaults_of_a_new_world(bool singleplayer) {
    const TemporaryFolder folder;
    Recording recording;
    Host host(ServerOptions{
        .folder = folder.path(),
        .packages = game_packages(),
        .singleplayer = singleplayer,
        .threads = 1,
        .log = [](LogLevel, std::string_view) {},
    });
    const Settings& settings = host.server().settings;
    std::map<std::string, std::string, std::less<>> defaults;
    for (const auto& [key, fallbacks] : recording.asked[&settings]) {
        if (settings.has(key)) {
            defaults[key] = settings.text(key, "");
        } else if (!fallbacks.empty()) {
            EXPECT_EQ(fallbacks.size(), 1U) << key << " is read with different fallbacks";
            defaults[key] = *fallbacks.begin();
        } else {
            defaults[key] = "";
        }
    }
    // And those that the world writes for the packages to read.
    for (const auto& [key, value] : settings.all()) {
        defaults.try_emplace(key, value);
    }
    host.shut_down("The test is over.");
    return defaults;
}

/// The keys that the world asks for while players come, play and go.
Settings::Keys keys_asked_in_play() {
    Recording recording;
    Settings::Keys asked;
    for (const bool multiplayer : {false, true}) {
        Harness game(game_packages(), {.terrain = "v7", .multiplayer = multiplayer},
                     [](LogLevel, std::string_view) {});
        SimulatedPlayer& player = game.join("ann");
        game.step(5);
        game.leave(player);
        game.step(1);
        for (const auto& [key, fallbacks] : recording.asked[&game->settings]) {
            asked.insert(key);
        }
    }
    return asked;
}

TEST(SettingsExample, ListsEachSettingThatPlayAsksFor) {
    const auto documented = documented_settings();
    for (const std::string& key : keys_asked_in_play()) {
        EXPECT_TRUE(documented.contains(key)) << key << " is read but not listed";
    }
}

TEST(SettingsExample, ListsEachSettingOfAWorldWithTheDefaultItHas) {
    const auto documented = documented_settings();
    const auto alone = defaults_of_a_new_world(true);
    const auto on_a_server = defaults_of_a_new_world(false);
    // Keys from each way of asking, so that a recording that misses some cannot pass unnoticed.
    for (const char* key : {"enable_fire", "tnt_radius", "ferrowen_common_chance", "shadows.time_budget",
                            "cottages_feldweg_mode", "static_spawnpoint", "max_users", "time_speed"}) {
        EXPECT_TRUE(alone.contains(key)) << key;
    }
    for (const auto& [key, value] : alone) {
        const auto found = documented.find(key);
        if (found == documented.end()) {
            ADD_FAILURE() << key << " is read but not listed";
            continue;
        }
        if (!value.empty()) {
            EXPECT_TRUE(same_value(found->second.value, value))
                << key << " is listed as " << found->second.value << " but is " << value;
        }
        const auto served = on_a_server.find(key);
        if (served != on_a_server.end() && !same_value(served->second, value)) {
            EXPECT_THAT(found->second.comment, testing::HasSubstr("on a server"))
                << key << " is " << served->second << " on a server, which its comment should say";
        }
    }
}

TEST(SettingsExample, ListsEachPreferenceWithItsDefault) {
    const auto documented = documented_settings();
    Recording recording;
    const Settings unset;
    client::Preferences().read(unset);
    const Settings::Asked& asked = recording.asked[&unset];
    EXPECT_TRUE(asked.contains("view_range"));
    for (const auto& [key, fallbacks] : asked) {
        const auto found = documented.find(key);
        ASSERT_NE(found, documented.end()) << key << " is read but not listed";
        ASSERT_EQ(fallbacks.size(), 1U) << key;
        EXPECT_TRUE(same_value(found->second.value, *fallbacks.begin()))
            << key << " is listed as " << found->second.value << " but is " << *fallbacks.begin();
    }
}

TEST(SettingsExample, ListsEachSettingThatTheSourcesReadByName) {
    const auto documented = documented_settings();
    const auto alone = defaults_of_a_new_world(true);
    const auto read = settings_read_in_sources();
    EXPECT_TRUE(read.contains("bones_mode"));
    for (const auto& [key, where] : read) {
        const auto found = documented.find(key);
        if (found == documented.end()) {
            ADD_FAILURE() << key << " is read in " << where.place << " but not listed";
            continue;
        }
        // A fallback is the default only where the world does not write the key itself.
        const auto known = alone.find(key);
        if (where.fallback && !where.fallback->empty() && (known == alone.end() || known->second.empty())) {
            EXPECT_TRUE(same_value(found->second.value, *where.fallback))
                << key << " is listed as " << found->second.value << " but " << where.place
                << " reads it with " << *where.fallback;
        }
    }
    // Those that nothing reads any more.
    for (const auto& entry : documented) {
        const std::string& key = entry.first;
        EXPECT_TRUE(alone.contains(key) || read.contains(key) ||
                    std::ranges::any_of(client::preference_sliders,
                                        [&](const client::Slider& slider) { return slider.key == key; }) ||
                    key == "shadows")
            << key << " is listed but nothing reads it";
    }
}

TEST(SettingsExample, RecordsEachSettingsWhileSwitchedOnWithItsFallbacks) {
    Settings settings, other;
    settings.read("a = 1");
    Settings::AskedKeys asked;
    settings.flag("before", false);
    Settings::record_asked(&asked);
    settings.number("a", 0.5);
    settings.integer("a", 2);
    settings.has("b");
    settings.position("c");
    other.text("d", "x");
    other.flag("e", true);
    Settings::record_asked(nullptr);
    settings.text("after", "");
    EXPECT_EQ(asked, (Settings::AskedKeys{{&settings, {{"a", {"0.5", "2"}}, {"b", {}}, {"c", {}}}},
                                          {&other, {{"d", {"x"}}, {"e", {"true"}}}}}));
}

}  // namespace
}  // namespace tessalune
