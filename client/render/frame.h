// What the game tells the renderer about one frame. Nothing in here is kept beyond the call that gets it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/scene/appearance.h"
#include "engine/scene/sky.h"

namespace tessalune::client {

struct Camera {
    /// The eye.
    Vec3 position;
    /// Radians, as for `look_to_dir`: a positive pitch lowers the gaze.
    double yaw = 0, pitch = 0;
    /// Degrees from the top of the view to its bottom.
    double fov = 72;
};

struct SkyState {
    Sky sky;
    Sun sun;
    Moon moon;
    Stars stars;
    Clouds clouds;
    Lighting lighting;
};

using BoneOverrides = std::map<std::string, BonePose>;

/// An object in this frame. The renderer remembers by `id` how far its animation has run: a change of the
/// frame range or of looping starts it afresh, a change of speed does not.
struct ObjectView {
    ObjectId id = 0;
    const ObjectProperties* properties = nullptr;
    /// Not used while it is attached to an object of this frame.
    Vec3 position;
    /// Pitch, yaw and roll in radians. A positive pitch raises the nose.
    Vec3 rotation;
    Animation animation;
    /// May be null.
    const BoneOverrides* bones = nullptr;
    std::optional<Attachment> attachment;
    /// Whether it wears its damage modifier just now.
    bool damaged = false;
    /// The viewer's own body in first person: it only casts a shadow, and so do its children unless they are
    /// forced visible.
    bool hidden = false;
};

struct Crack {
    Pos node;
    /// From 0 to 1.
    double progress = 0;
};

/// What the viewer holds, in first person.
struct Wielded {
    ItemStack item;
    /// Shown if `item` is empty. If this is empty too, the item with the empty name.
    ItemStack hand;
    /// While true, one swing follows another. One frame of it gives one whole swing.
    bool swinging = false;
    /// Nodes a second over the ground, for the bobbing.
    double walk_speed = 0;
};

struct Frame {
    /// Pixels.
    int width = 1, height = 1;
    /// Since the frame before.
    double seconds = 0;
    Camera camera;
    /// 0 is midnight and 0.5 noon.
    double time_of_day = 0.5;
    SkyState sky;
    std::vector<ObjectView> objects;
    /// The boxes to outline, in the world's coordinates.
    std::vector<Box> selection;
    std::optional<Crack> crack;
    std::optional<Wielded> wielded;
};

}  // namespace tessalune::client
