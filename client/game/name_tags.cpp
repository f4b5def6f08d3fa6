/*
 * Compares the tag's plain text, so a coloured tag still matches the uncoloured name, and refuses
 * hidden figures before reading any text.
 */
#include "client/game/name_tags.h"

#include "engine/core/translation.h"

namespace tessalune::client {

bool shows_name_tag(const ObjectProperties& look, bool is_own_body, std::string_view own_name) {
    if (!look.is_visible || is_own_body) {
        return false;
    }
    const std::string text = plain_text(look.nametag);
    return text.find_first_not_of(" \t") != std::string::npos && text != own_name;
}

}  // namespace tessalune::client
