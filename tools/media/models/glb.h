// Writes a model as binary glTF: right-handed (game space with x negated), one primitive for each material
// in use, a skin with named joints, and one animation whose time is the frame number.
#pragma once

#include <string>

#include "tools/media/models/model.h"

namespace tessalune::media {

std::string encode_glb(const Model& model);

}  // namespace tessalune::media
