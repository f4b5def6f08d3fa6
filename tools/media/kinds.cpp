/*
 * Ties each extension to its functions. The order here is also that of the rows on a sheet.
 * Functions left null are optional ones, which Bakery tests before it calls them.
 */
#include "tools/media/kind.h"

#include "tools/media/models/catalogue.h"
#include "tools/media/models/model_sheet.h"
#include "tools/media/sounds/sounds.h"

#include "tools/media/textures/textures.h"

namespace tessalune::media {

std::vector<Kind> all_kinds() {
    return {
        // Pictures.
        {".textures", bake_textures, draw_texture_sheet, nullptr, paint_texture},

        // Meshes and their skins.
        {".models", bake_models, draw_model_sheet, draw_clip_sheet},

        // Audio.
        {".sounds", bake_sounds, draw_sound_sheet},
    };
}

}  // namespace tessalune::media
