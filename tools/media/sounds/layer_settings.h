// The `name=value` words of a recipe's layers.
#pragma once

#include <string_view>
#include <vector>

#include "tools/media/sounds/recipe.h"
#include "tools/media/source.h"

namespace tessalune::media {

// All three blame `line` for what is wrong. The layer's generator is already set.
void apply_setting(const Statement& line, Layer& layer, std::string_view name, std::string_view value);
void check_complete(const Statement& line, const Layer& layer);

double bounded_number(const Statement& line, std::string_view text, double least, double most);

// Keeps empty pieces.
std::vector<std::string_view> pieces_of(std::string_view text, char separator);

}  // namespace tessalune::media
