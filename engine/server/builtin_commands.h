// The commands that running a world needs: help, privs, grant, revoke, give, teleport, time, clearobjects,
// kick and shutdown.
#pragma once

#include <functional>

namespace tessalune {

struct Services;

void register_builtin_commands(const Services& services, std::function<void()> request_stop);

}  // namespace tessalune
