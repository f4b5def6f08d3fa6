/*
 * Turns one frame description into a finished picture. The change calls only mark meshes and
 * minimap blocks as stale; the work is taken up in the next draw, which first updates meshes,
 * objects and particles, then settles the atmosphere, casts shadows, draws the world and finally
 * lays the hand and the tint over it. The view and size of that frame are kept, and project,
 * screenshot and minimap answer from them. All state sits in one struct whose members are built on
 * one another.
 */
#include "client/render/renderer.h"

#include "client/render/cloud_painter.h"
#include "client/render/eyesight.h"
#include "client/render/hand_painter.h"
#include "client/render/marks.h"
#include "client/render/minimap.h"
#include "client/render/particle_painter.h"
#include "client/render/portraits.h"
#include "client/render/shadow_map.h"
#include "client/render/sky_painter.h"
#include "client/render/terrain_painter.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

// In nodes; set_options clamps to these, so the rest of the renderer meets no range of zero.
constexpr double min_view_range = 16, max_view_range = 640;
/// After a stall, things move on by no more than so many seconds.
constexpr double max_step = 0.25;
constexpr float buried_brightness = 0.2f;
// The passes that need no blending. The shadow map and the world both draw this list, so blended
// land casts no shadow.
constexpr Pass solid_passes[] = {Pass::opaque, Pass::clipped, Pass::two_sided};

// Asks OpenGL for its limits, so a context must be current by the time the looks are built.
MeshingOptions meshing_options() {
    GLint max_layers = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &max_layers);
    return {.inner_leaves = !is_software_opengl(), .max_sheet_layers = std::min(max_layers, 1 << 15)};
}

/// The liquid that a point is in. One that is not filled to the top of its node may leave the point dry.
const NodeDef* liquid_around(const Map& map, const NodeLooks& looks, Vec3 point) {
    const Pos pos = point.rounded();
    const Node node = map.node(pos);
    const NodeCover cover = looks.cover(node.id());
    // The same liquid above means that this node is full, whatever its own height. Otherwise the
    // height decides: with a height of 0.3, an eye at y 10.4 is in node 10, 0.4 above its centre,
    // and so stays dry.
    const bool covered = looks.cover(map.voxel(pos.above()).id).body == cover.body;
    const bool below_surface = point.y - pos.y < liquid_height(node.def(), node.param2);
    return cover.liquid && (covered || below_surface) ? &node.def() : nullptr;
}

}  // namespace

bool is_software_opengl() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // With no name to go by, the text is empty, no sign matches and the answer is false.
    const std::string renderer = to_lower(name ? name : "");
    const auto signs = {"llvmpipe", "softpipe", "swrast", "software"};
    return std::any_of(signs.begin(), signs.end(),
                       [&](const char* sign) { return renderer.find(sign) != renderer.npos; });
}

// Members are built in the order of declaration and take references to earlier ones, so moving one
// above something it uses would hand it an object that does not exist yet. They are destroyed in
// reverse.
struct Renderer::Parts {
    Parts(const Map& map, const Log& log) : map(map), assets(media_folder(), log) {}

    Atmosphere atmosphere_for(const Frame& frame, double seconds);
    /// Null if there are no shadows just now.
    const glm::mat4* cast_shadows(const Atmosphere& atmosphere);
    void draw_world(const Frame& frame, const Atmosphere& atmosphere, double seconds);
    void draw_foreground(const Frame& frame, const Atmosphere& atmosphere);

    const Map& map;
    Assets assets;
    NodeLooks looks{map.content(), assets, meshing_options()};
    Gpu gpu{assets};
    Figures figures{gpu, looks};
    QuadPool pool;
    TerrainMeshes meshes{map, looks, pool};
    Eyesight eyesight{map, looks};

    TerrainPainter terrain{gpu, meshes, pool, looks.take_sheets(), is_software_opengl()};
    SkyPainter sky{gpu};
    CloudPainter clouds{gpu};
    ObjectPainter objects{gpu, figures, map};
    ParticlePainter particles{gpu, map, looks};
    Marks marks{gpu, map, looks};
    HandPainter hand{gpu, figures};
    // Made by the first frame that casts shadows, and kept from then on.
    std::optional<ShadowMap> shadow_map;
    Portraits portraits{gpu, figures};
    Minimap minimap{map, looks};

    RenderOptions options;
    // Of the last frame.
    View view{Camera{}, 1};
    int width = 1, height = 1;
    RenderStatistics statistics;
};

Atmosphere Renderer::Parts::atmosphere_for(const Frame& frame, double seconds) {
    // The eyes adapt first, because the atmosphere is built from their results.
    eyesight.adapt(view, frame.sky.lighting.exposure, daylight_of(frame), seconds);
    Atmosphere atmosphere(frame, options.view_range, eyesight.outdoors(), eyesight.exposure());
    if (const NodeDef* liquid = liquid_around(map, looks, view.eye)) {
        atmosphere.submerge(liquid->post_effect_color, map.voxel(view.eye.rounded()));
    }
    return atmosphere;
}

// Leaves the viewport at the map's size and the scene set to the light's view, so the caller must
// set both again before drawing anything else. The matrix belongs to the shadow map.
const glm::mat4* Renderer::Parts::cast_shadows(const Atmosphere& atmosphere) {
    if (!options.shadows || atmosphere.shadow_intensity <= 0 || atmosphere.heavens < 0.01f) {
        return nullptr;
    }
    if (!shadow_map) {
        shadow_map.emplace();
    }
    const View from_light = shadow_map->begin(view.eye, atmosphere.luminary);
    gpu.set_scene(from_light, atmosphere);
    const BlockList blocks = terrain.blocks_in(from_light);
    for (const Pass pass : solid_passes) {
        terrain.draw(blocks, pass, std::nullopt);
    }
    objects.draw(from_light, atmosphere, ObjectPainter::Layer::shadow);
    shadow_map->end();
    return &shadow_map->to_map();
}

void Renderer::Parts::draw_world(const Frame& frame, const Atmosphere& atmosphere, double seconds) {
    // One list serves both the solid passes and the blended one, so they agree on what is visible.
    const BlockList blocks = terrain.visible_blocks(view, atmosphere.fog_distance);
    statistics.blocks_drawn = static_cast<int>(blocks.size());
    for (const Pass pass : solid_passes) {
        terrain.draw(blocks, pass, view.eye);
    }
    statistics.objects_drawn = objects.draw(view, atmosphere, ObjectPainter::Layer::solid);
    // The sky lies at the far plane, so drawing it after the solid things spares the pixels that
    // they cover.
    sky.draw(view, atmosphere, frame.sky);

    // What lets light through is drawn from far to near: the clouds come last only for one who is above them.
    const bool above_clouds = view.eye.y > frame.sky.clouds.height;
    if (frame.sky.sky.clouds && !above_clouds) {
        clouds.draw(view, atmosphere, frame.sky.clouds, seconds);
    }
    statistics.objects_drawn += objects.draw(view, atmosphere, ObjectPainter::Layer::translucent);
    terrain.draw(blocks, Pass::blended, view.eye);
    if (frame.crack) {
        marks.draw_crack(view, *frame.crack);
    }
    marks.draw_outline(view, frame.selection);
    if (frame.sky.sky.clouds && above_clouds) {
        clouds.draw(view, atmosphere, frame.sky.clouds, seconds);
    }
    particles.draw(view, atmosphere);
}

void Renderer::Parts::draw_foreground(const Frame& frame, const Atmosphere& atmosphere) {
    // The second point is half a node lower, so it falls in the eye's node or the one beneath.
    const glm::vec2 levels = light_levels(map, {view.eye, view.eye.offset(0, -0.5, 0)});
    if (frame.wielded) {
        hand.draw(frame, atmosphere, levels);
        // Sets the world's scene again, so that the tint does not depend on what drawing the hand
        // left behind.
        gpu.set_scene(view, atmosphere);
    }
    const NodeDef& around = map.node(view.eye.rounded()).def();
    // Three outcomes: inside drawn, opaque ground the tint covers everything; in air or under a
    // liquid's surface the node's own colour is used, dimmed by the light but with its alpha kept;
    // above the surface of a partly filled liquid node there is no tint.
    if (looks.cover(around.id).opaque && looks.cover(around.id).drawn) {
        // From inside the ground one would see right through it.
        marks.draw_tint(view, {glm::vec3(to_glm(looks[around.id].tile(0).average)) * buried_brightness, 1});
    } else if (!looks.cover(around.id).liquid || liquid_around(map, looks, view.eye)) {
        const glm::vec3 light = atmosphere.light(levels.x, levels.y);
        marks.draw_tint(view, to_glm(around.post_effect_color) * glm::vec4(light, 1));
    }
}

Renderer::Renderer(const Map& map, const Log& log, RenderOptions options)
    : parts_(std::make_unique<Parts>(map, log)) {
    set_options(options);
    // Blocks that were in the map before the renderer existed were never announced, so they are
    // noted here.
    for (const auto& [pos, block] : map.blocks()) {
        block_changed(pos);
    }
}

Renderer::~Renderer() = default;

// A range of 1000 becomes 640, and one of 5 becomes 16.
void Renderer::set_options(RenderOptions options) {
    options.view_range = std::clamp(options.view_range, min_view_range, max_view_range);
    parts_->options = options;
}

void Renderer::block_changed(Pos block) {
    parts_->meshes.invalidate(nodes_of(block), false);
    parts_->minimap.invalidate(block);
}

void Renderer::node_changed(Pos node) {
    parts_->meshes.invalidate({node, node}, true);
    parts_->minimap.invalidate(block_of(node));
}

void Renderer::block_dropped(Pos block) {
    parts_->meshes.drop(block);
}

void Renderer::add_particles(EffectId id, const Particles& particles) {
    parts_->particles.add(id, particles);
}

void Renderer::remove_particles(EffectId id) {
    parts_->particles.remove(id);
}

void Renderer::add_crumbs(Pos pos, Voxel voxel, bool dug) {
    parts_->particles.add_crumbs(pos, voxel, dug);
}

void Renderer::draw(const Frame& frame) {
    Parts& parts = *parts_;
    // A negative time counts as 0, and a stall of 3 seconds as 0.25.
    const double seconds = std::clamp(frame.seconds, 0.0, max_step);
    // A window without any area still gets one pixel, which keeps the aspect ratio from dividing
    // by zero.
    parts.width = std::max(frame.width, 1);
    parts.height = std::max(frame.height, 1);
    parts.view = View(frame.camera, double(parts.width) / parts.height);
    parts.gpu.start_frame(seconds);
    parts.portraits.start_frame();
    parts.meshes.update(parts.view.eye, parts.options.view_range, seconds);
    parts.objects.update(frame.objects, seconds);
    // Takes the objects as an argument, so they must have been moved to this frame's places
    // already.
    parts.particles.update(parts.objects, seconds);

    const Atmosphere atmosphere = parts.atmosphere_for(frame, seconds);
    parts.gpu.set_light_table(atmosphere);
    // The shadows are cast while the arguments are evaluated, hence before this scene is set; it
    // then replaces the light's view. The viewport follows for the same reason.
    parts.gpu.set_scene(parts.view, atmosphere, parts.cast_shadows(atmosphere));
    glViewport(0, 0, parts.width, parts.height);
    glClearColor(atmosphere.horizon.r, atmosphere.horizon.g, atmosphere.horizon.b, 1);
    {
        const InGl timed;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    parts.draw_world(frame, atmosphere, seconds);
    parts.draw_foreground(frame, atmosphere);
    // glClear obeys the depth mask. Left off, it would keep this frame's depths in the next one.
    glDepthMask(GL_TRUE);

    parts.statistics.draw_calls = parts.gpu.draw_calls();
    parts.statistics.triangles = parts.gpu.triangles();
    parts.statistics.blocks_waiting = parts.meshes.waiting();
    parts.statistics.particles = parts.particles.count();
    parts.statistics.terrain_bytes = parts.pool.bytes();
}

std::optional<Vec2> Renderer::project(Vec3 point) const {
    const glm::vec4 clip = parts_->view.view_projection * glm::vec4(parts_->view.relative(point), 1);
    // Written as a negation so that a NaN is turned away too.
    if (!(clip.w > 1e-3f)) {
        return std::nullopt;
    }
    // Clip space runs from -1 to 1 with y upwards. In a window of 800 by 600, a point at (0.5,
    // 0.5) after the division lands on pixel (600, 150). Points beside the view give coordinates
    // outside the window.
    return Vec2{(1 + clip.x / clip.w) / 2 * parts_->width, (1 - clip.y / clip.w) / 2 * parts_->height};
}

std::optional<Vec3> Renderer::object_position(ObjectId id) const {
    const Placement* placement = parts_->objects.placement(id);
    return placement ? std::optional(placement->position) : std::nullopt;
}

bool Renderer::view_is_complete() const {
    return parts_->meshes.is_up_to_date();
}

RenderStatistics Renderer::statistics() const {
    return parts_->statistics;
}

Image Renderer::screenshot() const {
    Image upside_down(parts_->width, parts_->height);
    const InGl timed;
    glReadPixels(0, 0, parts_->width, parts_->height, GL_RGBA, GL_UNSIGNED_BYTE, upside_down.pixels.data());
    Image image(upside_down.width, upside_down.height);
    // OpenGL hands over the bottom row first: of 600 rows, row 0 of the image is read from row
    // 599. Alpha is set to 255 because blending may have left other values in it.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.at(x, y) = upside_down.at(x, image.height - 1 - y);
            image.at(x, y).a = 255;
        }
    }
    return image;
}

Picture Renderer::image(std::string_view text) {
    return text.empty() ? Picture{} : parts_->gpu.texture(text)->picture();
}

Picture Renderer::item_icon(const ItemStack& stack) {
    return parts_->portraits.icon(stack);
}

Picture Renderer::model_preview(const ModelPreview& preview) {
    return parts_->portraits.preview(preview);
}

Picture Renderer::minimap(MinimapView view) {
    // The node of the eye in the last frame drawn, not that of a newer camera.
    return parts_->minimap.picture(view, parts_->view.eye.rounded());
}

}  // namespace tessalune::client
