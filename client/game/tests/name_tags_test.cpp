/*
 * Runs a table of figures past the rule for name tags, with one fixed name for the viewer, and
 * names the failing row by its description.
 */
#include "client/game/name_tags.h"

#include <gtest/gtest.h>

#include "engine/core/translation.h"

namespace tessalune::client {
namespace {

TEST(NameTags, APlayerSeesOthersNamesButNeverTheirOwnNorABlank) {
    struct Case {
        const char* what;
        std::string tag;
        bool is_own_body, is_visible, shown;
    };
    // Rows with the viewer's own name but another body test the comparison of names, plain and
    // coloured, apart from the test for the own body. The invisible figure has a tag that would
    // show otherwise.
    const Case cases[] = {
        {"another player", "Bob", false, true, true},
        {"a named dragon", colorize("#ffcc00", "Ember"), false, true, true},
        {"one's own body", "Ann", true, true, false},
        {"the likeness that a rider's seat shows", "Ann", false, true, false},
        {"the same, coloured", colorize("#ffffff", "Ann"), false, true, false},
        {"a hidden rider's blank", " ", false, true, false},
        {"no tag", "", false, true, false},
        {"an invisible figure", "Bob", false, false, false},
    };
    for (const auto& [what, tag, is_own_body, is_visible, shown] : cases) {
        const ObjectProperties look{.is_visible = is_visible, .nametag = tag};
        EXPECT_EQ(shows_name_tag(look, is_own_body, "Ann"), shown) << what;
    }
}

}  // namespace
}  // namespace tessalune::client
