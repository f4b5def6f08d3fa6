// A model as its source describes it: bones, the polygons that hang on them, and clips.
// Everything here is in game space (x right, y up, z forward) and is measured in pixels; `Model::unit`
// turns pixels into the units of the baked mesh.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tessalune::media {

using Point = glm::dvec3;

// Named from the model's own point of view: it faces +z, and its right hand is at +x.
enum class Face { top, bottom, right, left, front, back };
inline constexpr std::array<Face, 6> all_faces = {Face::top,  Face::bottom, Face::right,
                                                  Face::left, Face::front,  Face::back};

// A face as seen from outside: where it points, and the directions of its picture's columns and rows.
struct FaceAxes {
    std::string_view name;
    Point normal;
    Point across;
    Point down;
};
const FaceAxes& axes_of(Face face);

// About x, then y, then z, in degrees: the rule of bone overrides and attachments.
glm::dquat rotation_from_degrees(Point degrees);

struct Transform {
    Point position{0};
    glm::dquat rotation{1, 0, 0, 0};
    Point scale{1};

    glm::dmat4 matrix() const;
};

struct Bone {
    std::string name;
    int parent = -1;
    Transform rest;  // in the model's frame, not the parent's
    int twin = -1;   // of a right bone, its mirror image on the left
};

struct Corner {
    Point position;
    glm::dvec2 uv;
};

// Flat and convex. The corners run clockwise as seen from outside.
struct Polygon {
    std::vector<Corner> corners;
    int bone = 0;
    int material = 0;
    std::string part;          // the name of its box or block
    std::optional<Face> face;  // set where it is a face of one

    Point normal() const;
    void flip_x();
};

struct Extent {
    Point low{0};
    Point size{0};

    // Goes from (0, 0) at the face's upper left corner to (1, 1) at its lower right.
    Point on_face(Face face, glm::dvec2 fraction) const;
};

struct Patch {
    glm::ivec2 corner;
    glm::ivec2 size;
};

// A box that is unfolded on the skin, one texel to a pixel.
struct SkinBox {
    std::string name;
    Extent extent;
    glm::ivec2 corner{0};
    bool optional = false;  // stays clear unless a skin names it: wool, a saddle, a comb

    glm::ivec3 texels() const;
    glm::ivec2 unfolded_size() const;
    Patch patch(Face face) const;
};

enum class Channel { turn, move, grow };

// One number's course through a clip. Time runs from 0 at the first frame to 1 at the last.
struct Track {
    int bone = 0;
    Channel channel = Channel::turn;
    int axis = 0;
    std::vector<glm::dvec2> keys;  // time and value
    bool eased = true;             // whether it slows down at each key
    double amplitude = 0;          // of a sine wave that is added to the keys
    double cycles = 1;
    double delay = 0;

    double value_at(double time) const;
};

struct Clip {
    std::string name;
    int first = 0;
    int last = 0;
    std::vector<Track> tracks;
};

struct Model {
    std::string name;
    double unit = 1.0 / 16;
    glm::ivec2 skin_size{0};
    std::vector<std::string> materials = {"skin"};
    std::vector<Bone> bones;
    std::vector<SkinBox> boxes;
    std::vector<Polygon> polygons;
    std::vector<Clip> clips;
    std::string wears;  // the skin that contact sheets show it in
    // How far every clip carries the whole model from its rest: a node shows the rest pose of its mesh,
    // an entity that wears the same file one of its clips.
    Point lift{0};

    // -1 where there is none.
    int find_bone(std::string_view bone) const;
    // Boxes unfold on the material called "skin", or on the first where none is.
    int skin_material() const;
    int last_frame() const;

    // Each bone relative to its parent. Frames outside every clip show the rest pose.
    std::vector<Transform> pose_at(int frame) const;
    // The polygons, carried from their rest by a pose.
    std::vector<Polygon> posed(const std::vector<Transform>& pose) const;
};

}  // namespace tessalune::media
