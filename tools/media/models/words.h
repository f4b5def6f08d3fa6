// The kinds of word that model, clip and skin statements have in common. All fail with the statement's place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/media/models/model.h"
#include "tools/media/source.h"

namespace tessalune::media {

// Three numbers, from word `first` on.
Point read_point(const Statement& statement, size_t first);
int read_axis(const Statement& statement, size_t index);

// A face's name, or "side" (right and left), "ends" (front and back), "level" (top and bottom), "round" (all
// but those two) or "all".
std::vector<Face> read_faces(const Statement& statement, std::string_view name);

std::vector<std::string> split_at_commas(std::string_view text);

}  // namespace tessalune::media
