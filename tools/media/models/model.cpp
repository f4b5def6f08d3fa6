/*
 * Works out where bones and polygons are at a given frame, and how boxes unfold on the skin. For a
 * pose, the clips yield a motion for each bone, `pose_at` joins it with the rest transforms, and
 * `posed` multiplies the results down the hierarchy and carries the polygons along. That needs
 * parents to stand before their children in `bones`. The tables of faces are indexed by the value
 * of `Face`, so their rows have to keep its order.
 */
#include "tools/media/models/model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessalune::media {
namespace {

// A box thinner than this is a sheet, whose edges get no texels.
constexpr double sheet_thickness = 0.25;

struct Motion {
    Point turn{0};
    Point move{0};
    Point grow{0};
};

// Adds up the clips that hold the frame. Where a clip of more than one frame starts, only clips
// that do so count: with clips 0 to 10 and 10 to 20, frame 10 shows the second alone.
std::vector<Motion> motions_at(const Model& model, int frame) {
    std::vector<Motion> motions(model.bones.size());
    const auto starts_here = [&](const Clip& clip) { return clip.first == frame && clip.last > frame; };
    const bool shared = std::ranges::any_of(model.clips, starts_here);
    for (const Clip& clip : model.clips) {
        if (frame < clip.first || frame > clip.last || (shared && !starts_here(clip))) {
            continue;
        }
        for (size_t bone = 0; bone < model.bones.size(); ++bone) {
            // Only roots are lifted, since they carry the other bones with them.
            if (model.bones[bone].parent < 0) {
                motions[bone].move += model.lift;
            }
        }
        // The lower bound keeps a clip of one frame from dividing by zero; its time is 0.
        const double time = double(frame - clip.first) / std::max(1, clip.last - clip.first);
        for (const Track& track : clip.tracks) {
            Motion& motion = motions[track.bone];
            Point* const channels[] = {&motion.turn, &motion.move, &motion.grow};
            (*channels[int(track.channel)])[track.axis] += track.value_at(time);
        }
    }
    return motions;
}

// Keys have to be in order of time; beyond either end the nearest value holds. Between keys (0, 0)
// and (0.5, 30), time 0.125 is a share of 0.25, which gives 7.5 when straight and about 4.7 when
// eased.
double between_keys(const std::vector<glm::dvec2>& keys, bool eased, double time) {
    if (keys.empty()) {
        return 0;
    }
    const auto next = std::ranges::find_if(keys, [&](glm::dvec2 key) { return key.x > time; });
    if (next == keys.begin() || next == keys.end()) {
        return next == keys.end() ? keys.back().y : keys.front().y;
    }
    const glm::dvec2 previous = *std::prev(next);
    const double share = (time - previous.x) / (next->x - previous.x);
    return glm::mix(previous.y, next->y, eased ? glm::smoothstep(0.0, 1.0, share) : share);
}

}  // namespace

const FaceAxes& axes_of(Face face) {
    // In each row the cross product of `across` and `down` is `normal`; a row that broke this
    // would show its picture mirrored.
    static const FaceAxes table[] = {
        {"top", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},    {"bottom", {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
        {"right", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {"left", {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {"front", {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {"back", {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    return table[int(face)];
}

glm::dquat rotation_from_degrees(Point degrees) {
    const Point angles = glm::radians(degrees);
    return glm::angleAxis(angles.z, Point(0, 0, 1)) * glm::angleAxis(angles.y, Point(0, 1, 0)) *
           glm::angleAxis(angles.x, Point(1, 0, 0));
}

glm::dmat4 Transform::matrix() const {
    return glm::scale(glm::translate(glm::dmat4(1), position) * glm::mat4_cast(rotation), scale);
}

// Sums the cross products of successive corners, so some of them may lie in line. A polygon
// without area gives the zero vector instead of dividing by zero.
Point Polygon::normal() const {
    Point sum{0};
    for (size_t i = 0; i < corners.size(); ++i) {
        sum += glm::cross(corners[i].position, corners[(i + 1) % corners.size()].position);
    }
    const double length = glm::length(sum);
    return length > 1e-9 ? sum / length : Point(0);
}

void Polygon::flip_x() {
    for (Corner& corner : corners) {
        corner.position.x = -corner.position.x;
    }
    // The mirror reverses the winding, and this restores it. Each corner keeps its uv.
    std::ranges::reverse(corners);
}

Point Extent::on_face(Face face, glm::dvec2 fraction) const {
    const FaceAxes& axes = axes_of(face);
    // Runs from -0.5 to 0.5 on each axis. The upper left of the front face gives (0.5, 0.5, 0.5),
    // which is the corner at `low + size`.
    const Point from_centre =
        axes.normal * 0.5 + axes.across * (fraction.x - 0.5) + axes.down * (fraction.y - 0.5);
    return low + size * (from_centre + 0.5);
}

glm::ivec3 SkinBox::texels() const {
    glm::ivec3 counts;
    for (int axis = 0; axis < 3; ++axis) {
        const double length = extent.size[axis];
        // A side that is no sheet gets at least one texel: 0.2 gives 0, 0.3 gives 1 and 2.6 gives
        // 3.
        counts[axis] = length < sheet_thickness ? 0 : std::max(1, int(std::lround(length)));
    }
    return counts;
}

glm::ivec2 SkinBox::unfolded_size() const {
    const glm::ivec3 count = texels();
    return {2 * (count.x + count.z), count.y + count.z};
}

// Top and bottom lie side by side above a strip of right, front, left and back.
Patch SkinBox::patch(Face face) const {
    const glm::ivec3 count = texels();
    const int width = count.x;
    const int height = count.y;
    const int depth = count.z;
    // A box of 8 by 12 by 4 has its top at (4, 0), right at (0, 4), front at (4, 4), left at (12,
    // 4) and back at (16, 4), in an area of 24 by 16.
    const Patch patches[] = {
        {{depth, 0}, {width, depth}},      {{depth + width, 0}, {width, depth}},
        {{0, depth}, {depth, height}},     {{depth + width, depth}, {depth, height}},
        {{depth, depth}, {width, height}}, {{2 * depth + width, depth}, {width, height}},
    };
    return {corner + patches[int(face)].corner, patches[int(face)].size};
}

double Track::value_at(double time) const {
    return between_keys(keys, eased, time) +
           amplitude * std::sin(2 * std::numbers::pi * (cycles * time - delay));
}

int Model::skin_material() const {
    const auto skin = std::ranges::find(materials, "skin");
    return skin == materials.end() ? 0 : int(skin - materials.begin());
}

int Model::find_bone(std::string_view bone) const {
    const auto found = std::ranges::find(bones, bone, &Bone::name);
    return found == bones.end() ? -1 : int(found - bones.begin());
}

int Model::last_frame() const {
    return clips.empty() ? 0 : std::ranges::max(clips, {}, &Clip::last).last;
}

// Motions are along the model's axes, so they are turned into the parent's frame together with the
// rest. The parent's rest position is subtracted, not its moved one, because its own motion
// reaches the child when the transforms are multiplied.
std::vector<Transform> Model::pose_at(int frame) const {
    const std::vector<Motion> motions = motions_at(*this, frame);
    std::vector<Transform> pose;
    for (size_t i = 0; i < bones.size(); ++i) {
        const Transform& rest = bones[i].rest;
        const Transform parent = bones[i].parent < 0 ? Transform{} : bones[bones[i].parent].rest;
        const glm::dquat into_parent = glm::inverse(parent.rotation);
        pose.push_back({
            .position = into_parent * (rest.position + motions[i].move - parent.position),
            .rotation = into_parent * rotation_from_degrees(motions[i].turn) * rest.rotation,
            .scale = motions[i].grow + 1.0,
        });
    }
    return pose;
}

std::vector<Polygon> Model::posed(const std::vector<Transform>& pose) const {
    std::vector<Polygon> moved = polygons;
    if (bones.empty()) {
        return moved;
    }
    std::vector<glm::dmat4> placed;
    for (size_t i = 0; i < bones.size(); ++i) {
        placed.push_back((bones[i].parent < 0 ? glm::dmat4(1) : placed[bones[i].parent]) * pose[i].matrix());
    }
    for (Polygon& polygon : moved) {
        // Undoes the bone's rest and applies its pose, so the rest pose leaves the polygon where
        // it was.
        const glm::dmat4 carry = placed[polygon.bone] * glm::inverse(bones[polygon.bone].rest.matrix());
        for (Corner& corner : polygon.corners) {
            corner.position = carry * glm::dvec4(corner.position, 1);
        }
    }
    return moved;
}

}  // namespace tessalune::media
