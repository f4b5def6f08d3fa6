#include "engine/content/actor.h"

namespace tessalune {

Actor& Actor::nobody() {
    // Has no state, so all worlds can share it.
    static Actor nobody;
    return nobody;
}

const std::string& Actor::player_name() const {
    static const std::string no_name;
    return no_name;
}

std::optional<std::string> Fields::find(std::string_view name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace tessalune
