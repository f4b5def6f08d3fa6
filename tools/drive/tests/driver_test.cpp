/*
 * Sends the driver requests as JSON text through answer and looks for the expected piece of each
 * JSON reply. Each test starts a Harness of its own with the game's packages and a log callback
 * that drops what it is given. Within a test the requests act on one game, so each builds on what
 * those before it left, and moving one can change the replies to those after it.
 */
#include "tools/drive/driver.h"

#include <gmock/gmock.h>

#include "mods/game.h"

namespace tessalune::drive {
namespace {

using testing::HasSubstr;

// Follows two pieces of dirt. The click puts one on the stone at [0,0,0], so it lands at [0,1,0];
// the transfer moves the other to slot 2, which leaves the hand empty for the dig at the stone.
// After the restart the placed one is dug up again, and the player's list shows 2 in one stack:
// the kept one and the dug one. The last count then finds air where the dirt was.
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
    // Only a piece of the reply has to match, so "true" checks little more than that the request
    // was accepted. A failed line does not stop the script; as later lines depend on earlier ones,
    // the first failure printed is the one to look at.
    for (const auto& [request, expected] : script) {
        EXPECT_THAT(answer(game, request), HasSubstr(expected)) << request;
    }
}

TEST(Driver, WritesAndReadsWhatPackagesKeep) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    // The first find names cobble before the stone group, yet expects the stone first: the order
    // follows position, with z=-1 before z=2, and not the order of the names. For give, the value
    // is a stack, empty with count 0 when all of it fitted. The set_hp request has the boat's id,
    // 2, written out, so it holds only while the boat spawned above it gets that id; the objects
    // request after it checks this.
    const std::pair<const char*, const char*> script[] = {
        {R"({"op":"join","player":"ann","pos":[0,1,3]})", "true"},
        {R"({"op":"fill","min":[-2,0,-2],"max":[2,0,2],"name":"default:dirt"})", "true"},
        {R"({"op":"set_node","pos":[1,0,-1],"name":"default:stone"})", "true"},
        {R"({"op":"set_node","pos":[-1,0,2],"name":"default:cobble"})", "true"},
        {R"({"op":"find","min":[-2,0,-2],"max":[2,0,2],"names":["default:cobble","group:stone"]})",
         R"("value":[[1,0,-1],[-1,0,2]])"},
        {R"({"op":"find","min":[-2,1,-2],"max":[2,1,2],"names":["default:stone"]})", R"("value":[])"},
        {R"({"op":"set_meta","pos":[1,0,-1],"fields":{"infotext":"Hello","owner":"ann"}})", "true"},
        {R"({"op":"get_node","pos":[1,0,-1]})", R"("meta":{"infotext":"Hello","owner":"ann"})"},
        {R"({"op":"give","player":"ann","stack":{"name":"default:paper","count":2,"meta":{"title":"Log"}}})",
         R"("value":{"name":"","count":0)"},
        {R"({"op":"give","player":"ann","stack":"default:dirt 99"})", R"("value":{"name":"","count":0)"},
        {R"({"op":"player","player":"ann"})",
         R"({"name":"default:paper","count":2,"wear":0,"meta":{"title":"Log"}})"},
        {R"({"op":"wield","player":"ann","stack":{"name":"default:pick_steel","wear":300}})",
         R"("value":null)"},
        {R"({"op":"player","player":"ann"})",
         R"("wielded":{"name":"default:pick_steel","count":1,"wear":300)"},
        {R"({"op":"player","player":"ann"})", R"("physics":{"speed":1,"jump":1,"gravity":1,"sneak":true})"},
        {R"({"op":"player","player":"ann"})", R"("hud_flags":{"hotbar":true,"healthbar":true)"},
        {R"({"op":"move","player":"ann","look":[0,0,-1]})", "true"},
        {R"({"op":"player","player":"ann"})", R"("look":[)"},
        {R"({"op":"player","player":"ann"})", R"("eye_offset":{"first_person":[0,0,0])"},
        {R"({"op":"grant","player":"ann","privilege":"fly"})", "true"},
        {R"({"op":"revoke","player":"ann","privilege":"fly"})", "true"},
        {R"({"op":"storage","package":"shadows"})", R"("blocksize":"16")"},
        {R"({"op":"spawn","name":"boats:boat","pos":[0,2,0],"yaw":1.5})", R"("value":)"},
        {R"({"op":"objects","name":"boats:boat"})", R"("yaw":1.5)"},
        {R"({"op":"objects","name":"boats:boat"})", R"("properties":{"visual_size":)"},
        {R"({"op":"objects","name":"boats:boat"})", R"("attached":null)"},
        {R"({"op":"set_hp","object":2,"hp":5})", "true"},
        {R"({"op":"objects","name":"boats:boat"})", R"("id":2,"name":"boats:boat",)"},
        {R"({"op":"objects","name":"boats:boat"})", R"("hp":5,)"},
    };
    for (const auto& [request, expected] : script) {
        EXPECT_THAT(answer(game, request), HasSubstr(expected)) << request;
    }
    // The reply to revoke is checked only for being accepted, so the outcome is read from the game
    // itself.
    EXPECT_FALSE(game->privileges.has("ann", "fly"));
}

TEST(Driver, KeepsTheLogSinceItWasLastAskedFor) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    // Takes away whatever was logged while the game started, so that the requests below begin with
    // an empty log.
    answer(game, R"({"op":"log"})");
    answer(game, R"({"op":"join","player":"ann","pos":[0,1,0]})");
    // The chat command below needs this privilege.
    answer(game, R"({"op":"grant","player":"ann","privilege":"give"})");
    answer(game, R"({"op":"chat","player":"ann","text":"/give ann default:dirt 3"})");
    EXPECT_THAT(answer(game, R"({"op":"log","level":"action"})"),
                HasSubstr(R"({"level":"action","text":"ann gives 3 default:dirt to ann"})"));
    // Compared whole: the request before has taken the lines away, and nothing is logged between
    // the two.
    EXPECT_EQ(answer(game, R"({"op":"log"})"), R"({"ok":true,"value":[]})");
    // An unknown level is refused, not treated as if no level were given.
    EXPECT_THAT(answer(game, R"({"op":"log","level":"loud"})"), HasSubstr(R"("ok":false)"));
}

// As in the window, the click meets the face where the look does: a stair placed against the upper half of
// a side goes upside down.
TEST(Driver, ClicksWhereThePlayerLooks) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    answer(game, R"({"op":"set_node","pos":[0,0,0],"name":"default:stone"})");
    answer(game, R"({"op":"join","player":"ann","pos":[0,1,-3]})");
    // The player stands at z=-3 and the near side of the stone is at z=-0.5, so along a look with
    // 2.5 in z the y part is just how far below the eye it meets that side. A drop of 2.25 meets
    // the upper half and gives param2 20, upside down; 2.75 meets it half a node lower, in the
    // lower half, and gives 0.
    const std::pair<const char*, int> looks[] = {{"[0,-2.25,2.5]", 20}, {"[0,-2.75,2.5]", 0}};
    for (const auto& [look, param2] : looks) {
        // Given anew for each look, so that the second click does not depend on what the first
        // left in the hand.
        answer(game, R"({"op":"wield","player":"ann","stack":"stairs:stair_wood"})");
        answer(game, fmt::format(R"({{"op":"move","player":"ann","look":{}}})", look));
        answer(game, R"({"op":"click","player":"ann","pos":[0,0,0],"above":[0,0,-1]})");
        EXPECT_THAT(answer(game, R"({"op":"get_node","pos":[0,0,-1]})"),
                    HasSubstr(fmt::format(R"("name":"stairs:stair_wood","param2":{},)", param2)))
            << look;
        // Clears the place again; otherwise the first stair would stand where the second is to go.
        answer(game, R"({"op":"set_node","pos":[0,0,-1],"name":"air"})");
    }
}

// Holding the dig button with a hoe tills the ground: the hoe's use runs once and nothing is dug.
TEST(Driver, DigsWithTheItemsOwnUseWhereItHasOne) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    answer(game, R"({"op":"set_node","pos":[0,0,0],"name":"default:dirt"})");
    answer(game, R"({"op":"join","player":"ann","pos":[0,1,-2]})");
    answer(game, R"({"op":"wield","player":"ann","stack":"farming:hoe_steel"})");
    // A null value, as no digging took place.
    EXPECT_THAT(answer(game, R"({"op":"dig","player":"ann","pos":[0,0,0]})"), HasSubstr(R"("value":null)"));
    EXPECT_THAT(answer(game, R"({"op":"get_node","pos":[0,0,0]})"), HasSubstr(R"("name":"farming:soil")"));
}

TEST(Driver, RefusesMalformedRequestsAndGoesOn) {
    Harness game(game_packages(), {}, [](LogLevel, std::string_view) {});
    // The cases run from text that is not JSON, through a missing or unknown op and fields of the
    // wrong kind or range, to well-formed requests for things that do not exist, such as a player
    // who has not joined or object 999. All go to the same game, so a refusal must also leave it
    // able to answer the next.
    for (const char* request :
         {"{", "[]", "{}", R"({"op":"fly"})", R"({"op":"get_node","pos":[0,1e99,0]})",
          R"({"op":"set_node","pos":[0,0,0],"name":"no:such"})",
          R"({"op":"dig","player":"bob","pos":[0,0,0]})", R"({"op":"join","player":"../x"})",
          R"({"op":"step","seconds":-1})", R"({"op":"set_meta","pos":[0,0,0],"fields":{"a":1}})",
          R"({"op":"find","min":[0,0,0],"max":[1,1,1],"names":"default:dirt"})",
          R"({"op":"storage","package":"nowhere"})",
          R"({"op":"spawn","name":"boats:boat","pos":[0,0,0],"yaw":"north"})",
          R"({"op":"set_hp","object":999,"hp":1})"}) {
        EXPECT_THAT(answer(game, request), HasSubstr(R"("ok":false)")) << request;
    }
    // The game still answers after all the refusals, and the refused step of -1 seconds has not
    // moved its clock.
    EXPECT_EQ(answer(game, R"({"op":"get_time"})"), R"({"ok":true,"value":0.5})");
}

}  // namespace
}  // namespace tessalune::drive
