#include "tools/drive/driver.h"

#include <gmock/gmock.h>

#include "mods/game.h"

namespace tessalune::drive {
namespace {

using testing::HasSubstr;

TEST(Driver, PlaysAndReportsAcrossARestart) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    const std::pair<const char*, const char*> script[] = {
        {R"({"op":"join","player":"ann","pos":[0,1,2]})", R"({"ok":true,"value":null})"},
        {R"({"op":"wield","player":"ann","stack":"default:dirt 2"})", "true"},
        {R"({"op":"fill","min":[-1,0,-1],"max":[1,0,1],"name":"default:stone"})", "true"},
        {R"({"op":"click","player":"ann","pos":[0,0,0]})", "true"},
        {R"({"op":"transfer","player":"ann","from":{"list":"main","slot":1},"to":{"list":"main","slot":2}})",
         R"("value":1)"},
        {R"({"op":"dig","player":"ann","pos":[1,0,0]})", R"("value":null)"},
        {R"({"op":"step","seconds":1})", R"("steps":20)"},
        {R"({"op":"restart"})", "true"},
        {R"({"op":"get_node","pos":[0,1,0]})", R"("name":"default:dirt")"},
        {R"({"op":"join","player":"ann"})", "true"},
        {R"({"op":"dig","player":"ann","pos":[0,1,0]})", R"("value":0.7)"},
        {R"({"op":"player","player":"ann"})", R"({"name":"default:dirt","count":2,"wear":0,"meta":{}})"},
        {R"({"op":"player","player":"ann"})", R"("attached":null)"},
        {R"({"op":"count","min":[0,0,0],"max":[0,1,0]})", R"({"air":1,"default:stone":1})"},
    };
    for (const auto& [request, expected] : script) {
        EXPECT_THAT(answer(game, request), HasSubstr(expected)) << request;
    }
}

TEST(Driver, RefusesMalformedRequestsAndGoesOn) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    for (const char* request : {"{", "[]", "{}", R"({"op":"fly"})", R"({"op":"get_node","pos":[0,1e99,0]})",
                                R"({"op":"set_node","pos":[0,0,0],"name":"no:such"})",
                                R"({"op":"dig","player":"bob","pos":[0,0,0]})",
                                R"({"op":"join","player":"../x"})", R"({"op":"step","seconds":-1})"}) {
        EXPECT_THAT(answer(game, request), HasSubstr(R"("ok":false)")) << request;
    }
    EXPECT_EQ(answer(game, R"({"op":"get_time"})"), R"({"ok":true,"value":0.5})");
}

}  // namespace
}  // namespace tessalune::drive
