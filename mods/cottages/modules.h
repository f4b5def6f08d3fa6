// The families of node that the package registers as it loads, one file each.
#pragma once

#include "mods/cottages/cottages.h"

namespace tessalune::cottages {}  // namespace tessalune::cottages
