/*
 * Wraps a text at eight characters, breaks "three" in the wrapped form, and expects that break
 * alone to reach the source.
 */
#include "client/ui/soft_wrap.h"

#include <gtest/gtest.h>

namespace tessalune::client {
namespace {

TEST(SoftWrap, OnlyThePlayersOwnLineBreaksReachTheText) {
    std::string text = "one two three\nunbreakable four";
    const std::string shown = soft_wrapped(text, [](std::string_view line) { return line.size() <= 8; });
    ASSERT_EQ(shown, "one two\nthree\nunbreakable\nfour");

    carry_over_edit(text, shown, "one two\nth\nree\nunbreakable\nfour");
    EXPECT_EQ(text, "one two th\nree\nunbreakable four");
}

}  // namespace
}  // namespace tessalune::client
