/*
 * Checks the villagers' names in the registry: how many there are for women and for men, and that
 * each is one capitalised word of three to nine letters.
 */
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "mods/keldrin/keldrin.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

TEST(Names, FiftyOneWomenAndNineMenEachOnce) {
    TestWorld game;
    const auto& info = game.package<keldrin::Keldrin>().info_registry;
    const auto women = info.get_names({"female"}, keldrin::SearchCriterion::all_match);
    const auto men = info.get_names({"male"}, keldrin::SearchCriterion::all_match);
    EXPECT_EQ(women.size(), 51u);
    EXPECT_EQ(men.size(), 9u);
    // With all_match a name must carry both tags, so an empty result shows that the two lists
    // share no name.
    EXPECT_TRUE(info.get_names({"female", "male"}, keldrin::SearchCriterion::all_match).empty());
    for (const auto* names : {&women, &men})
        for (const std::string& name : *names) {
            EXPECT_TRUE(name.size() >= 3 && name.size() <= 9) << name;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
            EXPECT_TRUE(std::all_of(name.begin() + 1, name.end(), [](char c) { return std::islower(c); }))
                << name;
        }
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
