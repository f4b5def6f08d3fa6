// The scenes in tools/drive/scenes are driver scripts that lay out worlds to be looked at in the window. Each
// must still build what it says when nodes are renamed or the driver changes.
#include <fstream>
#include <regex>

#include <gmock/gmock.h>

#include "mods/game.h"
#include "tools/drive/driver.h"

namespace tessalune::drive {
namespace {

using testing::HasSubstr;

TEST(Scenes, TheDrawTypeHallBuildsEveryNodeItNames) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    std::ifstream file(TESSALUNE_SCENES "/draw_types.jsonl");
    ASSERT_TRUE(file);
    const std::regex set_node(R"re("op": "set_node", "pos": (\[[-0-9, ]+\]), "name": "([a-z_:0-9]+)")re");
    std::vector<std::pair<std::string, std::string>> placed;
    std::string line;
    std::smatch match;
    while (std::getline(file, line)) {
        EXPECT_THAT(answer(game, line), HasSubstr(R"("ok":true)")) << line;
        if (std::regex_search(line, match, set_node)) {
            placed.emplace_back(match[1].str(), match[2].str());
        }
    }
    ASSERT_GT(placed.size(), 100u);
    for (const auto& [pos, name] : placed) {
        const std::string node = answer(game, R"({"op":"get_node","pos":)" + pos + "}");
        EXPECT_THAT(node, HasSubstr(R"("name":")" + name + '"')) << pos;
    }
}

}  // namespace
}  // namespace tessalune::drive
