// How an object looks and what room it takes: what the server decides and a client draws.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/object_ref.h"
#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace tessalune {

/// Meshes, bones, attachments and eye offsets are measured in tenths of a node.
constexpr double mesh_units_per_node = 10;

enum class Visual {
    /// One texture that always faces the viewer.
    sprite,
    /// A front and a back texture.
    upright_sprite,
    /// Six textures in the order of a node's tiles.
    cube,
    /// One texture for each of the mesh's materials.
    mesh,
    /// `wield_item` as it looks in the hand. At a visual size of 1 it is 1.5 nodes across.
    item,
    /// The node named by `wield_item`, turned by `node_param2`, as it looks in the world.
    node,
};

/// Designated initialisers must follow the order of the fields: body, look, labels, players, saving.
struct ObjectProperties {
    int hp_max = 10;
    /// Whether it collides at all.
    bool physical = false;
    bool collide_with_objects = true;
    /// The highest ledge that it walks up, in nodes.
    double step_height = 0;
    Box collision_box = full_node_box;
    /// If absent, the collision box.
    std::optional<Box> selection_box;
    bool pointable = true;

    Visual visual = Visual::sprite;
    std::string mesh;
    std::vector<std::string> textures;
    /// Appended to every texture; the second only for a moment after damage.
    std::string texture_modifier;
    std::string damage_texture_modifier = "^[brighten";
    /// An item string.
    std::string wield_item;
    int node_param2 = 0;
    Vec3 visual_size = {1, 1, 1};
    bool is_visible = true;
    bool use_texture_alpha = false;
    bool backface_culling = true;
    /// Added to the light where it stands.
    int glow = 0;
    /// Radians a second about the y axis, in the picture only.
    double automatic_rotate = 0;
    bool makes_footstep_sound = false;

    std::string nametag;
    Color nametag_color;
    std::optional<Color> nametag_background;
    /// Shown to whoever points at it.
    std::string infotext;

    double eye_height = 1.625;
    /// Degrees; 0 forbids zooming.
    double zoom_fov = 0;
    int breath_max = 10;

    /// Whether an entity is saved with its block.
    bool static_save = true;

    bool operator==(const ObjectProperties&) const = default;
};

struct FrameRange {
    double first = 0, last = 0;

    bool operator==(const FrameRange&) const = default;
};

struct Animation {
    FrameRange frames;
    /// Frames a second; negative plays backwards.
    double speed = 15;
    /// Seconds over which the previous pose fades out.
    double blend = 0;
    bool loop = true;

    bool operator==(const Animation&) const = default;
};

/// A place relative to a parent. The rotation is in degrees, about x, then y, then z: a quarter turn about x
/// takes +y to +z, one about y takes +z to +x, and one about z takes +x to +y.
struct BonePose {
    Vec3 position, rotation;

    bool operator==(const BonePose&) const = default;
};

/// A child follows its parent, and is drawn at the parent's visual size times its own.
struct Attachment {
    ObjectId parent = 0;
    /// Empty for the parent's origin.
    std::string bone;
    BonePose pose;
    /// Whether a player sees this child of theirs in first person.
    bool forced_visible = false;

    bool operator==(const Attachment&) const = default;
};

}  // namespace tessalune
