/*
 * Builds a model from a tree of statements. The constructor reads the outermost block, and
 * `read_block` sends each line by its keyword to a method, which changes the model, the polygons
 * gathered so far in that block, or both; methods whose lines hold others call `read_block` again.
 * `bone_` is the bone that new shapes and bones hang on, and methods that enter a bone set it and
 * then restore it. Order counts: units, skin size and materials have to be settled before what
 * depends on them, and a change reaches only the shapes before it in its block.
 */
#include "tools/media/models/model_reader.h"

#include <algorithm>
#include <map>
#include <utility>

#include <fmt/core.h>

#include "tools/media/models/clip_reader.h"
#include "tools/media/models/shapes.h"
#include "tools/media/models/words.h"

namespace tessalune::media {
namespace {

using Polygons = std::vector<Polygon>;

constexpr double entity_units_to_a_node = 10;
constexpr int largest_skin = 1024;

void append(Polygons& polygons, const Polygons& more) {
    polygons.insert(polygons.end(), more.begin(), more.end());
}

// Works on its own copy. Bone, part and face stay as they were, so a caller that wants the other
// bone has to set it.
Polygons flipped(Polygons polygons) {
    std::ranges::for_each(polygons, &Polygon::flip_x);
    return polygons;
}

void transform(Polygons& polygons, const Transform& by) {
    const glm::dmat4 matrix = by.matrix();
    for (Polygon& polygon : polygons) {
        for (Corner& corner : polygon.corners) {
            corner.position = matrix * glm::dvec4(corner.position, 1);
        }
    }
}

// NAME X Y Z WIDTH HEIGHT DEPTH, where x is the middle, y the bottom and z the rear.
Extent read_extent(const Statement& line) {
    const Point size = read_point(line, 4);
    if (glm::any(glm::lessThan(size, Point(0)))) {
        line.fail("a size cannot be negative");
    }
    // For `body 0 12 -2 8 12 4` the low corner is (-4, 12, -2), as only x is centred.
    return {read_point(line, 1) - Point(size.x / 2, 0, 0), size};
}

class ModelReader {
public:
    explicit ModelReader(const Statement& statement) {
        statement.expect_words(1, 1);
        model_.name = statement.word(0);
        model_.polygons = read_block(statement, {});
        if (model_.polygons.empty()) {
            statement.fail("this model has no shapes");
        }
        // Checked after the block has been read, because only then are all the clips known.
        const auto holds_frame_0 = [](const Clip& clip) { return clip.first == 0; };
        if (const Statement* lift = statement.child("lift");
            lift && std::ranges::none_of(model_.clips, holds_frame_0)) {
            lift->fail("an entity shows frame 0 until it is animated, so a lifted model needs a clip there");
        }
    }

    Model take() { return std::move(model_); }

private:
    // Each line adds to the polygons of the block it stands in, or changes those that are there so far.
    using Step = void (ModelReader::*)(const Statement&, Polygons&);

    // Starts from the given polygons: none for a group or bone, the shape itself for the lines
    // below a shape. The caller appends the result to its own list, so changes in a nested block
    // cannot touch the polygons around it.
    Polygons read_block(const Statement& block, Polygons polygons) {
        static const std::map<std::string_view, Step> steps = {
            {"entity", &ModelReader::entity},   {"unfold", &ModelReader::unfold},
            {"wears", &ModelReader::wears},     {"materials", &ModelReader::materials},
            {"bone", &ModelReader::bone},       {"bones", &ModelReader::bone},
            {"steered", &ModelReader::steered}, {"clip", &ModelReader::clip},
            {"box", &ModelReader::box},         {"boxes", &ModelReader::box},
            {"block", &ModelReader::block},     {"polygon", &ModelReader::polygon},
            {"lathe", &ModelReader::lathe},     {"group", &ModelReader::group},
            {"spin", &ModelReader::spin},       {"shift", &ModelReader::shift},
            {"shear", &ModelReader::shear},     {"flip", &ModelReader::flip},
            {"mirror", &ModelReader::mirror},   {"cover", &ModelReader::cover},
            {"omit", &ModelReader::omit},       {"only", &ModelReader::only},
            {"within", &ModelReader::within},   {"shell", &ModelReader::shell},
            {"socket", &ModelReader::socket},   {"lift", &ModelReader::lift},
        };
        for (const Statement& line : block.children) {
            const auto step = steps.find(line.keyword);
            if (step == steps.end()) {
                line.fail(fmt::format("a model cannot hold '{}'", line.keyword));
            }
            (this->*step->second)(line, polygons);
        }
        return polygons;
    }

    // Measures

    void entity(const Statement& line, Polygons&) {
        line.expect_words(2, 2);
        // Control bones and sockets divide their offsets by the unit, so a later change would
        // leave those already made at the wrong scale.
        if (line.number(0) <= 0 || line.number(1) <= 0 || !model_.bones.empty()) {
            line.fail("'entity' comes before the bones, with the pixels to a node and the visual size");
        }
        // 16 pixels to a node at a visual size of 10 give 10 / 160, which is 1/16.
        model_.unit = entity_units_to_a_node / (line.number(0) * line.number(1));
    }

    void unfold(const Statement& line, Polygons&) {
        line.expect_words(2, 2);
        model_.skin_size = {line.integer(0), line.integer(1)};
        if (model_.skin_size != glm::clamp(model_.skin_size, 1, largest_skin) || !model_.boxes.empty()) {
            line.fail(fmt::format("'unfold' comes before the boxes, with sides of 1 to {}", largest_skin));
        }
    }

    void wears(const Statement& line, Polygons&) { model_.wears = line.word(0); }

    void lift(const Statement& line, Polygons&) {
        line.expect_words(3, 3);
        if (model_.unit != 1.0 / tile_pixels || !model_.bones.empty()) {
            line.fail(
                "'lift' comes before the bones, in a model of 16 pixels to the unit that a node can show");
        }
        model_.lift = read_point(line, 0);
    }

    void materials(const Statement& line, Polygons& polygons) {
        line.word(0);
        // Polygons hold the index of their material, so a list replaced later would give them
        // other ones.
        if (!polygons.empty()) {
            line.fail("'materials' comes before the shapes");
        }
        model_.materials = line.words;
    }

    int material(const Statement& line, std::string_view name) const {
        const auto found = std::ranges::find(model_.materials, name);
        if (found == model_.materials.end()) {
            line.fail(fmt::format("'{}' has no material '{}'", model_.name, name));
        }
        return int(found - model_.materials.begin());
    }

    // Bones

    int add_bone(const Statement& line, const std::string& name, int parent, const Transform& rest) {
        if (model_.find_bone(name) >= 0) {
            line.fail(fmt::format("there is already a bone '{}'", name));
        }
        // The parent's index has to exist by now, and appending keeps parents before their
        // children, which `Model::posed` relies on.
        model_.bones.push_back({.name = name, .parent = parent, .rest = rest});
        return int(model_.bones.size()) - 1;
    }

    // Gives the left bone for a right one. A bone without a twin, and -1, come back unchanged.
    int twin_of(int bone) const {
        return bone >= 0 && model_.bones[bone].twin >= 0 ? model_.bones[bone].twin : bone;
    }

    // Shapes are read for the right side only; the left gets its bones along the way and its
    // polygons as a mirrored copy at the end. `bones arm` around `bone hand` makes arm.R, arm.L,
    // hand.R and hand.L, say 0 to 3, and the polygons on 0 and 2 are copied to 1 and 3.
    void bone(const Statement& line, Polygons& polygons) {
        line.expect_words(4, 4);
        const int outer = bone_;
        const Point pivot = read_point(line, 1);
        const bool paired = line.keyword == "bones" || twin_of(outer) != outer;
        // Looked up ahead of the other lines, because the control bones have to exist before the
        // bone that hangs on them.
        const Statement* steering = line.child("steered");
        const int parent = steering ? add_control_bones(*steering, pivot) : outer;
        bone_ = add_bone(line, line.word(0) + (paired ? ".R" : ""), parent, {pivot});
        if (paired) {
            const int twin = add_bone(line, line.word(0) + ".L", twin_of(outer), {pivot * Point(-1, 1, 1)});
            // Set before the block is read, since the bones in it ask for the twin to learn that
            // they are paired too.
            model_.bones[bone_].twin = twin;
        }
        // A fresh list, so that the mirrored copy below takes in this limb and nothing that came
        // before it.
        const Polygons shapes = read_block(line, {});
        append(polygons, shapes);
        // The outermost pair mirrors the whole limb.
        if (paired && twin_of(outer) == outer) {
            for (Polygon& polygon : flipped(shapes)) {
                polygon.bone = twin_of(polygon.bone);
                polygons.push_back(polygon);
            }
        }
        bone_ = outer;
    }

    // Puts the bone that the game overrides between a bone and its parent, so that overrides and clips add
    // up. Its own parent is placed so that the override (OFFSET, (PITCH, YAW, 0)) is the rest pose, and
    // turned so that more z turns it to the right, and, without a yaw, more x looks up.
    int add_control_bones(const Statement& line, Point pivot) {
        line.expect_words(5, 6);
        const glm::dquat axes = rotation_from_degrees({90, 0, 180});
        // Pivots are in pixels, so the offset is converted: 0.5 at a unit of 1/16 is 8 pixels.
        const Point offset = read_point(line, 1) / model_.unit;
        const double yaw = line.words.size() > 5 ? line.number(5) : 0;
        // The mount lies back from the pivot by the turned offset. Seen from it, the control bone
        // therefore sits at exactly `offset`, turned by pitch and yaw alone.
        const int mount = add_bone(line, line.word(0) + ".mount", bone_, {pivot - axes * offset, axes});
        return add_bone(line, line.word(0), mount,
                        {pivot, axes * rotation_from_degrees({line.number(4), yaw, 0})});
    }

    // The work is done by `bone`, which looks for this line itself. When the line comes up as a
    // step, its bone exists already, unless no bone has picked it up.
    void steered(const Statement& line, Polygons&) {
        if (model_.find_bone(line.word(0)) < 0) {
            line.fail("'steered' belongs directly in a bone");
        }
    }

    // A bone on which something attached at OFFSET and ROTATION stands upright at the given place.
    void socket(const Statement& line, Polygons&) {
        line.expect_words(10, 10);
        // The inverse cancels ROTATION, and stepping back by the turned offset cancels OFFSET: the
        // bone's position plus `axes * offset` is the given place again.
        const glm::dquat axes = glm::inverse(rotation_from_degrees(read_point(line, 7)));
        const Point offset = read_point(line, 4) / model_.unit;
        add_bone(line, line.word(0), bone_, {read_point(line, 1) - axes * offset, axes});
    }

    // Adds shapes to a bone that exists already.
    void within(const Statement& line, Polygons& polygons) {
        const int outer = std::exchange(bone_, model_.find_bone(line.word(0)));
        if (bone_ < 0) {
            line.fail(fmt::format("'{}' has no bone '{}'", model_.name, line.word(0)));
        }
        group(line, polygons);
        bone_ = outer;
    }

    void clip(const Statement& line, Polygons&) { model_.clips.push_back(read_clip(line, model_)); }

    // Shapes

    void add_shape(const Statement& line, Polygons shape, int material, Polygons& polygons) {
        // Outside every bone `bone_` is -1, and the shape goes to bone 0. The material is set
        // before the nested lines are read, so that a `cover` among them can still replace it.
        for (Polygon& polygon : shape) {
            polygon.bone = std::max(bone_, 0);
            polygon.material = material;
        }
        shape = read_block(line, std::move(shape));
        append(polygons, shape);
        // Copied after the nested lines, so the mirror image takes on their changes. It stays on
        // the same bone, unlike the left half of paired bones.
        if (line.keyword == "boxes") {
            append(polygons, flipped(shape));
        }
    }

    void box(const Statement& line, Polygons& polygons) {
        SkinBox box{.name = line.word(0), .extent = read_extent(line)};
        double swell = 0;
        std::optional<glm::ivec2> corner = find_room_on_skin(model_, box);
        // Options follow the name, place and size. Each branch steps over the words it has used,
        // so `swell 0.5 optional` goes on at `optional`.
        for (size_t i = 7; i < line.words.size(); ++i) {
            if (line.words[i] == "optional") {
                box.optional = true;
            } else if (line.words[i] == "swell") {
                swell = line.number(++i);
            } else if (line.words[i] == "at") {
                corner = {line.integer(i + 1), line.integer(i + 2)};
                i += 2;
            } else {
                line.fail(fmt::format("a box may be optional, swell or at, not '{}'", line.words[i]));
            }
        }
        // With neither free room nor an `at`, the corner is the far end of the skin, and it is
        // left to the check below to report that.
        box.corner = corner.value_or(model_.skin_size);
        if (!has_room_on_skin(model_, box)) {
            line.fail(fmt::format("there is no room for '{}' on the skin; see 'unfold'", box.name));
        }
        model_.boxes.push_back(box);
        add_shape(line, skin_box_polygons(box, model_.skin_size, swell), model_.skin_material(), polygons);
    }

    void block(const Statement& line, Polygons& polygons) {
        line.expect_words(7, 7);
        add_shape(line, block_polygons(read_extent(line)), material(line, line.word(0)), polygons);
    }

    void polygon(const Statement& line, Polygons& polygons) {
        std::vector<Point> points;
        // Goes round at least three times, so a line with too few points asks for words that are
        // not there instead of giving a shape with fewer corners.
        for (size_t i = 2; i < line.words.size() || points.size() < 3; i += 3) {
            points.push_back(read_point(line, i));
        }
        const Polygon shape = free_polygon(points, read_faces(line, line.word(1)).front());
        if (shape.normal() == Point(0)) {
            line.fail("this polygon has no area");
        }
        add_shape(line, {shape}, material(line, line.word(0)), polygons);
    }

    void lathe(const Statement& line, Polygons& polygons) {
        const int sides = line.integer(1);
        if (sides < 3 || sides > 64) {
            line.fail("a lathe has 3 to 64 sides");
        }
        std::vector<glm::dvec2> profile;
        for (size_t i = 2; i < line.words.size() || profile.size() < 2; i += 2) {
            profile.emplace_back(line.number(i), line.number(i + 1));
        }
        add_shape(line, lathe_polygons(profile, sides), material(line, line.word(0)), polygons);
    }

    void group(const Statement& line, Polygons& polygons) { append(polygons, read_block(line, {})); }

    // Changes

    void spin(const Statement& line, Polygons& polygons) {
        const Point pivot = line.words.size() > 3 ? read_point(line, 3) : Point(0);
        const glm::dquat rotation = rotation_from_degrees(read_point(line, 0));
        // The shift keeps the pivot in place: for a half turn about y at (8, 0, 0) it is (16, 0,
        // 0), which brings the pivot from -8 back to 8.
        transform(polygons, {pivot - rotation * pivot, rotation});
    }

    void shift(const Statement& line, Polygons& polygons) { transform(polygons, {read_point(line, 0)}); }

    void shear(const Statement& line, Polygons& polygons) {
        const int moved = read_axis(line, 0);
        const int along = read_axis(line, 1);
        for (Polygon& polygon : polygons) {
            for (Corner& corner : polygon.corners) {
                corner.position[moved] += corner.position[along] * line.number(2);
            }
        }
    }

    void flip(const Statement&, Polygons& polygons) { polygons = flipped(polygons); }

    // `flipped` has its own copy before the insertion starts, so the list is not read while it
    // grows.
    void mirror(const Statement&, Polygons& polygons) { append(polygons, flipped(polygons)); }

    static bool is_among(const Polygon& polygon, const std::vector<Face>& faces) {
        return polygon.face && std::ranges::find(faces, *polygon.face) != faces.end();
    }

    // FACES MATERIAL, then perhaps LEFT TOP RIGHT BOTTOM in a picture of 16 by 16, or of the size to unfold.
    void cover(const Statement& line, Polygons& polygons) {
        const std::vector<Face> faces = read_faces(line, line.word(0));
        // Makes fractions of texels: 8 is 0.5 in a picture of 16 and 0.125 on a skin 64 wide. The
        // skin size is 0 where there is no `unfold`.
        const glm::dvec2 size =
            model_.skin_size.x > 0 ? glm::dvec2(model_.skin_size) : glm::dvec2(tile_pixels);
        for (Polygon& polygon : polygons) {
            if (!is_among(polygon, faces)) {
                continue;
            }
            polygon.material = material(line, line.word(1));
            if (line.words.size() > 2) {
                map_corners(polygon, glm::dvec2(line.number(2), line.number(3)) / size,
                            glm::dvec2(line.number(4), line.number(5)) / size);
            }
        }
    }

    void omit(const Statement& line, Polygons& polygons) {
        for (const std::string& name : line.words) {
            const std::vector<Face> faces = read_faces(line, name);
            std::erase_if(polygons, [&](const Polygon& polygon) { return is_among(polygon, faces); });
        }
    }

    // The other boxes keep their places on the skin.
    void only(const Statement& line, Polygons& polygons) {
        // All names are checked before anything is removed, so a wrong one is reported while the
        // polygons are still there.
        for (const std::string& name : line.words) {
            if (std::ranges::find(polygons, name, &Polygon::part) == polygons.end()) {
                line.fail(fmt::format("there is no box '{}'", name));
            }
        }
        std::erase_if(polygons, [&](const Polygon& polygon) { return !line.has_word(polygon.part); });
    }

    // A larger copy of the skin's boxes that shows another texture of the same layout.
    void shell(const Statement& line, Polygons& polygons) {
        const int outer = material(line, line.word(0));
        // Loops over a copy, because pushing to `polygons` can move its storage, and the new
        // polygons must not be visited in turn.
        for (Polygon polygon : Polygons(polygons)) {
            if (polygon.material == model_.skin_material()) {
                polygon.material = outer;
                swell_face(polygon, line.number(1));
                polygons.push_back(polygon);
            }
        }
    }

    Model model_;
    // -1 outside every bone, which is also the parent that a root gets.
    int bone_ = -1;
};

}  // namespace

Model read_model(const Statement& statement) {
    return ModelReader(statement).take();
}

}  // namespace tessalune::media
