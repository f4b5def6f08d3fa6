#include "tools/media/kind.h"

#include "tools/media/sounds/sounds.h"

namespace tessalune::media {

std::vector<Kind> all_kinds() {
    return {
        // Pictures.

        // Meshes and their skins.

        // Audio.
        {".sounds", bake_sounds, draw_sound_sheet},
    };
}

}  // namespace tessalune::media
