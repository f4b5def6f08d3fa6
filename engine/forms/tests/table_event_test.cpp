/*
 * Runs each text through `parse_table_event` and compares whole events, so a refused text must
 * also come back with row and column 0.
 */
#include "engine/forms/table_event.h"

#include <gtest/gtest.h>

namespace tessalune {
namespace {

using Type = TableEvent::Type;

TEST(TableEvent, ReadsClicksAndRefusesAnythingElse) {
    // An empty `{}` is the default, invalid event. "CHG:0:0" is not among those: zero is within
    // range.
    const struct {
        std::string_view text;
        TableEvent event;
    } cases[] = {
        {"CHG:3:2", {Type::change, 3, 2}},
        {"DCL:1:8", {Type::double_click, 1, 8}},
        {"CHG:0:0", {Type::change, 0, 0}},
        {"INV", {}},
        {"", {}},
        {"CHG:3", {}},
        {"CHG:-1:2", {}},
        {"CHG:3:2:1", {}},
        {"CHG: 3:2", {}},
        {"CHG:99999999999:1", {}},
        {"CHG:3:x", {}},
        {"chg:3:2", {}},
    };
    for (const auto& [text, event] : cases) {
        EXPECT_EQ(parse_table_event(text), event) << text;
    }
}

}  // namespace
}  // namespace tessalune
