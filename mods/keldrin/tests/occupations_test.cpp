/*
 * Registers jobs, textures and dialogue lines against one set of stores and checks which of them
 * come back for a building, a tag search or a villager. Registering a job also writes to the
 * texture and dialogue stores, so the tests read those stores as well as the job itself. The log
 * feeds a list of lines, which is how refusals and notices are seen. The dialogue test works on
 * the dialogue store directly, without a job.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mods/keldrin/occupations.h"

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Members are built in the order they are declared, and the later ones take references to the
// earlier ones. The log's callback appends to lines, which is built after the log, so nothing may
// be logged before lines exists; engine is the first member to be handed the log.
class OccupationsTest : public ::testing::Test {
protected:
    OccupationsTest() {
        // The program does nothing. Its name has to be known because a job whose state program the
        // engine can't find is refused.
        engine.register_program("keldrin:wander", [](Engine&, VillagerRecord&, const Args&) {});
    }

    Log log{[this](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::info};
    std::vector<std::string> lines;
    Engine engine{log};
    SocialLife social;
    InfoRegistry info{engine.log};
    Dialogues dialogues{social};
    Occupations occupations{engine.log, engine, info, dialogues};
};

// The farmer's count is one for a match in its own building types plus one for each matching
// neighbour. For house with two fields that is 1 + 2 = 3.
TEST_F(OccupationsTest, AJobFitsItsBuildingsAndOnceMoreForEachNeighbourThatCalls) {
    occupations.register_occupation("default_basic", {});
    // An empty list of building types restricts nothing, just like leaving the options out, so
    // hermit is offered even for the tavern.
    occupations.register_occupation("hermit", {.building_types = {}});
    occupations.register_occupation(
        "farmer", {.building_types = {"farm_tiny", "farm_full", "house"},
                   .surrounding_building_types = {{"field", {"hut", "house", "lumberjack"}}}});
    const std::vector<SurroundingWorkplace> two_fields = {{"field", "house"}, {"field", "house"}};
    EXPECT_THAT(occupations.get_for_building("house", two_fields),
                ElementsAre("default_basic", "hermit", "farmer", "farmer", "farmer"));
    // Of the three pairs just field with hut adds a farmer: well is no key of the farmer's map,
    // and church is not in the list under field. The hut is not among the farmer's own types
    // either, so the count is 1.
    EXPECT_THAT(occupations.get_for_building("hut", {{"field", "hut"}, {"well", "hut"}, {"field", "church"}}),
                ElementsAre("default_basic", "hermit", "farmer"));
    EXPECT_THAT(occupations.get_for_building("farm_full", {}),
                ElementsAre("default_basic", "hermit", "farmer"));
    EXPECT_THAT(occupations.get_for_building("tavern", {}), ElementsAre("default_basic", "hermit"));
}

TEST_F(OccupationsTest, RegistrationKeepsTexturesAndLinesAndReplacesTheJob) {
    // This texture is known beforehand, so the job has to add to its tags: male and adult joined
    // with adult and miller give three tags, with adult kept once.
    info.register_texture("npc_male1.png", {"male", "adult"});
    occupations.register_occupation(
        "miller",
        {.textures = {{"npc_male1.png", {"adult", "miller"}}, {"npc_miller.png", {"female", "miller"}}},
         .dialogues = DialogueSet{.type = "given", .data = {{.text = "Flour!", .tags = Tags{"unisex"}}}},
         .state_program = StateProgram{"keldrin:wander"}});
    EXPECT_THAT(*info.texture_tags("npc_male1.png"), ElementsAre("male", "adult", "miller"));
    ASSERT_TRUE(occupations.find("miller"));
    // Dialogue keys start at 1, and the job stores the key instead of the text. The line itself
    // gains the job's name as a tag.
    EXPECT_THAT(occupations.find("miller")->dialogues->keys, ElementsAre(1));
    EXPECT_THAT(*dialogues.find(1)->tags, ElementsAre("unisex", "miller"));
    EXPECT_THAT(lines,
                testing::Contains(testing::HasSubstr("Registering dialogue for occupation \"miller\"")));

    // Replacing the job takes nothing out of the dialogue store; the miller's line is still
    // counted in the size of 2 further down.
    occupations.register_occupation("miller", {.building_types = {"mill"}});
    EXPECT_THAT(occupations.find("miller")->building_types, ElementsAre("mill")) << "the second replaces";
    EXPECT_EQ(occupations.registered_occupations().size(), 1u);

    // Textures and dialogues are registered even though the job is then refused, so a refusal does
    // not mean that nothing was changed.
    occupations.register_occupation(
        "ghost", {.textures = {{"npc_ghost.png", {"male"}}},
                  .dialogues = DialogueSet{.type = "mix", .data = {{.text = "Boo", .tags = Tags{}}}},
                  .state_program = StateProgram{"ghost:haunt"}});
    EXPECT_FALSE(occupations.find("ghost")) << "its state program is unknown";
    EXPECT_TRUE(info.texture_tags("npc_ghost.png"));
    EXPECT_EQ(dialogues.size(), 2u);
    EXPECT_THAT(lines,
                testing::Contains(testing::HasSubstr("Unable to find program with name: \"ghost:haunt\"")));
}

// Without the flag, a line is found when its own tags are all among those searched for, so an
// empty tag set matches each search. With the flag it is the other way round: the line must carry
// all the searched tags, and an empty search finds everything.
TEST_F(OccupationsTest, LinesAreFoundByTagsAndResponsesNumberedByDepth) {
    // Leaving tags out differs from giving an empty set: this line is found with phase1 but missed
    // once the search says phase3.
    const int plain = dialogues.register_dialogue({.text = "Hello"});
    const int empty = dialogues.register_dialogue({.text = "Anything", .tags = Tags{}});
    // Held by a shared pointer so that the test can look at the ids that registration writes into
    // the nested dialogue.
    auto follow_up = std::make_shared<Dialogue>(Dialogue{
        .text = "Really?", .responses = std::vector<Response>{{.text = "Yes", .action_type = "function"}}});
    const int asked =
        dialogues.register_dialogue({.text = "Well?",
                                     .tags = Tags{"male", "default_farmer"},
                                     .responses = std::vector<Response>{
                                         {.text = "Go on", .action_type = "dialogue", .dialogue = follow_up},
                                         {.text = "Bye", .action_type = "function", .response_id = "1"}}});
    EXPECT_EQ(std::vector({plain, empty, asked}), std::vector({1, 2, 3}));
    // An id is the depth, a colon and the position counted from 1. The given id of 1 is
    // overwritten with 0:2, the second response at the top level. The nested answer gets 1:1 and
    // carries the key of the outermost dialogue.
    EXPECT_EQ((*dialogues.find(asked)->responses)[1].response_id, "0:2");
    EXPECT_EQ((*follow_up->responses)[0].response_id, "1:1");
    EXPECT_EQ((*follow_up->responses)[0].dialogue_id, asked);

    EXPECT_THAT(dialogues.search_dialogue_by_tags({"unisex", "male", "phase1"}), ElementsAre(plain, empty));
    EXPECT_THAT(dialogues.search_dialogue_by_tags({"unisex", "male", "phase3", "default_farmer"}),
                ElementsAre(empty, asked));
    EXPECT_THAT(dialogues.search_dialogue_by_tags({"female", "default_farmer"}), ElementsAre(empty));
    EXPECT_THAT(dialogues.search_dialogue_by_tags({"male"}, true), ElementsAre(asked));
    EXPECT_THAT(dialogues.search_dialogue_by_tags({}, true), ElementsAre(plain, empty, asked));
    EXPECT_FALSE(dialogues.find(4));

    VillagerRecord farmer;
    farmer.gender = "male";
    farmer.occupation_name = "default_farmer";
    Random random(3);
    for (int i = 0; i < 20; ++i) {
        const DialogueSelection drawn = dialogues.select_random_dialogues_for_npc(farmer, "phase4", random);
        // Just two lines suit this farmer in phase4, yet up to four are drawn, so a key may occur
        // more than once in a selection.
        EXPECT_THAT(drawn.normal.size(), testing::AllOf(testing::Ge(2u), testing::Le(4u)));
        for (int key : drawn.normal)
            EXPECT_THAT(key, testing::AnyOf(empty, asked));
    }
    VillagerRecord nobody;
    nobody.gender = "female";
    // A store without lines must yield an empty selection and not try to draw from nothing.
    Dialogues none{social};
    EXPECT_THAT(none.select_random_dialogues_for_npc(nobody, "", random).normal, IsEmpty());
}

}  // namespace
}  // namespace tessalune::keldrin
