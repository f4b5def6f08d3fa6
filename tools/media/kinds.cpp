#include "tools/media/kind.h"

namespace tessalune::media {

std::vector<Kind> all_kinds() {
    return {
        // Pictures.

        // Meshes and their skins.

        // Audio.
    };
}

}  // namespace tessalune::media
