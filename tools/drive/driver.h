// The driver's requests, each a few lines over the harness.
#pragma once

#include <string>
#include <string_view>

#include "tools/harness/harness.h"

namespace tessalune::drive {

/// Takes one JSON request and gives one JSON answer, whatever the request holds.
std::string answer(Harness& game, std::string_view request);

}  // namespace tessalune::drive
