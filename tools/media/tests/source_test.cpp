/*
 * Feeds short texts to the parser and checks the tree that comes back, or the place and opening
 * words of the error. The first test covers nesting, quoting, comments and rows in one source, the
 * second gives one malformed text for each fault.
 */
#include "tools/media/source.h"

#include <gmock/gmock.h>

namespace tessalune::media {
namespace {

using testing::ElementsAre;
using testing::StartsWith;
using testing::ThrowsMessage;

TEST(Source, NestsByIndentationAndKeepsRowsAsWritten) {
    const auto source = parse_source("# heading\n"
                                     "first \"two words\" #a0b0c0 # remark\r\n"
                                     "  inner 1.5\n"
                                     "    |# a|\n"
                                     "\n"
                                     "    | .b|\n"
                                     "  sibling\n"
                                     "second",
                                     "file");
    ASSERT_EQ(source.statements.size(), 2);
    const auto& first = source.statements.front();
    // "#a0b0c0" stays a word because its '#' isn't alone, while "# remark" and the carriage return
    // are dropped.
    EXPECT_THAT(first.words, ElementsAre("two words", "#a0b0c0"));
    ASSERT_EQ(first.children.size(), 2);
    // The blank line between the rows doesn't end the grid, and '#' and the leading space are kept
    // inside the bars.
    EXPECT_THAT(first.child("inner")->rows, ElementsAre("# a", " .b"));
    EXPECT_EQ(first.child("inner")->number(0), 1.5);
    EXPECT_THROW(first.child("inner")->integer(0), SourceError);
    // Comment, blank and row lines all count towards the number.
    EXPECT_EQ(first.child("sibling")->place, "file:7");
}

TEST(Source, BlamesTheFaultyLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a", "file:1: the first"},
        {"a\n\tb", "file:2: use spaces"},
        {"a\n    b\n  c", "file:3: the indentation"},
        {"a \"b", "file:1: a quote"},
        {"a\n  |ab|\n  |a|", "file:3: this row"},
        {"a\n  |ab", "file:2: a grid row ends"},
        {"a\n|ab|", "file:2: a grid row belongs"},
    };
    for (const auto& fault : cases) {
        EXPECT_THAT([&] { parse_source(fault.first, "file"); },
                    ThrowsMessage<SourceError>(StartsWith(fault.second)));
    }
}

}  // namespace
}  // namespace tessalune::media
