// Variables in texture sources: "{name}" in a word stands for a value that a `for` or a drawing's caller
// gives.
#pragma once

#include <string_view>
#include <vector>

#include "tools/media/source.h"

namespace tessalune::media {

// Replaces "{name}" in the words of the statements and of all below them.
void substitute(std::vector<Statement>& statements, std::string_view name, std::string_view value);

// The body of a `for`, once for each of its values ("for dye in red blue") or each row of its table
// ("for wood ramp" above rows of two words).
std::vector<Statement> unroll(const Statement& loop);

}  // namespace tessalune::media
