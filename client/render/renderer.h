// Draws the world, and makes the pictures that forms and the HUD show. It knows the map and nothing of where
// that comes from.
//
// It lives on the thread that has the OpenGL 3.3 core context, and must go before that does. Every call
// leaves the default framebuffer bound; other OpenGL state is the caller's to set.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "client/assets/image.h"
#include "client/render/frame.h"
#include "client/render/pictures.h"
#include "engine/core/log.h"
#include "engine/map/map.h"
#include "engine/scene/effects.h"

namespace tessalune::client {

struct RenderOptions {
    /// Nodes. The fog is complete at this distance.
    double view_range = 160;
    /// Whether the sun casts shadows when the lighting asks for them.
    bool shadows = true;
};

/// Of the last frame.
struct RenderStatistics {
    int draw_calls = 0;
    int triangles = 0;
    int blocks_drawn = 0;
    int blocks_waiting = 0;
    int objects_drawn = 0;
    int particles = 0;
    std::size_t terrain_bytes = 0;
};

/// Whether the current context draws with the processor. Such a one wants a short range and no shadows.
bool is_software_opengl();

class Renderer {
public:
    /// The map's content must be frozen. The map and the log must outlive the renderer. The default
    /// framebuffer needs a depth buffer of 24 bits. Throws Error if OpenGL refuses the shaders.
    Renderer(const Map& map, const Log& log, RenderOptions options = {});
    ~Renderer();

    void set_options(RenderOptions options);

    // Call these after changing the map. They only take note, so repeating them costs next to nothing.
    /// The block is new, or anything in it may have changed.
    void block_changed(Pos block);
    /// One node or its light has changed. Near the viewer, that shows in the very next frame.
    void node_changed(Pos node);
    void block_dropped(Pos block);

    /// `id` may be 0 for particles that nobody will stop.
    void add_particles(EffectId id, const Particles& particles);
    /// Stops the spawner; its particles live on.
    void remove_particles(EffectId id);
    /// Crumbs fly from a node: a few while it is being dug, many once it is.
    void add_crumbs(Pos pos, Voxel voxel, bool dug);

    /// Fills the default framebuffer, the tint of the node that holds the eye included.
    void draw(const Frame& frame);

    // These answer for the frame that was drawn last.
    /// Pixels from the upper left corner; nothing for a point behind the eye.
    std::optional<Vec2> project(Vec3 point) const;
    /// Where an object was drawn, which for an attached one only the renderer knows.
    std::optional<Vec3> object_position(ObjectId id) const;
    /// Whether every block that it was told of, within the view range, is drawn as it is now.
    bool view_is_complete() const;
    RenderStatistics statistics() const;
    /// What the default framebuffer holds; call it before swapping.
    Image screenshot() const;

    /// A file name with modifiers. What is missing or malformed gives a marker and is logged once; the empty
    /// text gives no picture.
    Picture image(std::string_view text);
    /// The inventory image with its overlay, or the node as seen from a corner. Square.
    Picture item_icon(const ItemStack& stack);
    /// Good until the next `draw`.
    Picture model_preview(const ModelPreview& preview);
    Picture minimap(MinimapView view);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tessalune::client
