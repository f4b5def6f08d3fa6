// What the renderer makes for forms and the HUD to show.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/appearance.h"

namespace tessalune::client {

/// An OpenGL texture that the renderer owns: (0, 0) is its upper left corner, and its colours are not
/// multiplied by their opacity. Ask for it again in every frame; that is cheap.
struct Picture {
    /// 0 if there is nothing to show.
    unsigned texture = 0;
    int width = 0, height = 0;
};

/// A model, fitted into a picture of its own.
struct ModelPreview {
    std::string mesh;
    std::vector<std::string> textures;
    /// Degrees by which the viewer has gone round it. At 0 and 0 it is seen from behind; a negative pitch
    /// looks from above.
    double pitch = 0, yaw = 0;
    FrameRange frames;
    /// Frames a second.
    double speed = 30;
    /// Pixels.
    int width = 256, height = 256;

    bool operator==(const ModelPreview&) const = default;
};

/// The land around the viewer, +z at the top and the viewer in the middle.
struct MinimapView {
    /// Shows the hollows around the viewer's height instead of the surface.
    bool radar = false;
    /// Nodes from edge to edge, up to 256.
    int size = 128;

    bool operator==(const MinimapView&) const = default;
};

}  // namespace tessalune::client
