// Which figures' name tags a player's own window draws. A tag tells the others who a figure is, so a player
// never sees their own: not over their body, nor over a likeness that wears their name for them (a rider's
// seated figure, while the body itself is hidden). A tag of nothing but blanks is no tag.
#pragma once

#include <string_view>

#include "engine/scene/appearance.h"

namespace tessalune::client {

bool shows_name_tag(const ObjectProperties& look, bool is_own_body, std::string_view own_name);

}  // namespace tessalune::client
