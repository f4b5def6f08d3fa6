// The driver's operations by name, in two families.
#pragma once

#include <span>
#include <string_view>

#include "tools/drive/reports.h"
#include "tools/drive/request.h"
#include "tools/harness/harness.h"

namespace tessalune::drive {

struct Operation {
    std::string_view name;
    Json (*run)(Harness& game, const Request& request);
};

std::span<const Operation> world_operations();
std::span<const Operation> player_operations();

}  // namespace tessalune::drive
