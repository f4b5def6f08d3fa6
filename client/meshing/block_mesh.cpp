#include "client/meshing/block_mesh.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "client/meshing/node_shape.h"
#include "client/meshing/smooth_light.h"
#include "engine/content/rotation.h"

namespace tessalune::client {
namespace {

constexpr float shade_by_face[] = {1, 0.56f, 0.8f, 0.8f, 0.68f, 0.72f};
/// Of a waving plant's foot, which its own blades shade.
constexpr float plant_foot_shade = 0.78f;
constexpr int parts_per_sheet = pass_count * (face_count + 1);

/// The opacity of a cube's side for each openness of its corner, as `shade * openness` rounds down.
constexpr auto shaded_by_face = [] {
    std::array<std::array<std::uint8_t, 256>, face_count> shaded = {};
    for (int face = 0; face < face_count; ++face) {
        for (int openness = 0; openness < 256; ++openness) {
            shaded[face][openness] = static_cast<std::uint8_t>(int(shade_by_face[face] * float(openness)));
        }
    }
    return shaded;
}();

std::int16_t to_steps(float value, int steps_per_unit) {
    const float steps = std::clamp(value * float(steps_per_unit), -32767.f, 32767.f);
    return static_cast<std::int16_t>(int(steps + 32768.5f) - 32768);
}

/// The diagonal joins the corners that are most alike, so that a dark one does not smear along it.
inline int start_of_diagonal(const FaceLight& light) {
    const auto brightness = [&](int corner) {
        return light[corner].openness + light[corner].day + light[corner].night;
    };
    return std::abs(brightness(0) - brightness(2)) > std::abs(brightness(1) - brightness(3)) ? 1 : 0;
}

bool is_even(const FaceLight& light) {
    static_assert(sizeof(FaceLight) == 4 * sizeof(CornerLight) && sizeof(CornerLight) == 3);
    // Each corner as the one after it.
    return std::memcmp(&light[0], &light[1], 3 * sizeof(CornerLight)) == 0;
}

/// Evenly lit cube faces that wait to be merged: those of one direction and one slice of the block.
struct Slice {
    /// What two faces must have in common.
    struct Face {
        ContentId id;
        std::uint8_t param2;
        CornerLight light;

        bool operator==(const Face&) const = default;
    };

    std::array<std::uint16_t, block_size> rows = {};
    Face faces[block_size][block_size];
};

/// A vertex as the words that it takes in memory, so that it is written in four stores rather than in one for
/// each field.
struct PackedVertex {
    std::uint64_t position_and_layer, block_and_frame_time, uv_and_tint;
    std::uint32_t light_and_effects;

    void write_to(TerrainVertex& vertex) const {
        static_assert(std::endian::native == std::endian::little && sizeof(TerrainVertex) == 28);
        static_assert(offsetof(TerrainVertex, block) == 8 && offsetof(TerrainVertex, uv) == 16 &&
                      offsetof(TerrainVertex, day) == 24);
        auto* bytes = reinterpret_cast<unsigned char*>(&vertex);
        std::memcpy(bytes, &position_and_layer, 8);
        std::memcpy(bytes + 8, &block_and_frame_time, 8);
        std::memcpy(bytes + 16, &uv_and_tint, 8);
        std::memcpy(bytes + 24, &light_and_effects, 4);
    }
};

std::uint64_t packed(int a, int b, int c, int d) {
    return std::uint64_t(std::uint16_t(a)) | std::uint64_t(std::uint16_t(b)) << 16 |
           std::uint64_t(std::uint16_t(c)) << 32 | std::uint64_t(std::uint16_t(d)) << 48;
}

/// Room for quads that is not cleared first, because every field of a quad is written.
class QuadList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    QuadVertices& operator[](std::size_t index) { return quads_[index]; }
    QuadVertices& back() { return quads_[size_ - 1]; }

    void clear() { size_ = 0; }
    void reserve(std::size_t count) {
        if (count > capacity_) {
            grow(count);
        }
    }
    QuadVertices& add() {
        if (size_ == capacity_) {
            grow(std::max<std::size_t>(256, 2 * capacity_));
        }
        return quads_[size_++];
    }

private:
    void grow(std::size_t capacity) {
        auto larger = std::make_unique_for_overwrite<QuadVertices[]>(capacity);
        std::copy_n(quads_.get(), size_, larger.get());
        quads_ = std::move(larger);
        capacity_ = capacity;
    }

    std::unique_ptr<QuadVertices[]> quads_;
    std::size_t size_ = 0, capacity_ = 0;
};

/// Quads by the part that they go to, in the order in which they are made. Each worker keeps its own, so that
/// meshing writes to memory that is already at hand and copies each quad only once.
struct Workbench {
    std::vector<QuadList> parts;
    /// The parts that have quads.
    std::vector<int> used;
};

Workbench& workbench() {
    thread_local Workbench bench;
    for (const int part : bench.used) {
        bench.parts[part].clear();
    }
    bench.used.clear();
    return bench;
}

/// Calls `action.template operator()<face>()` for each side in turn, so that each side has code of its own.
template <typename Action>
void for_each_face(Action&& action) {
    [&]<int... faces>(std::integer_sequence<int, faces...>) {
        (action.template operator()<faces>(), ...);
    }
    (std::make_integer_sequence<int, face_count>{});
}

class Mesher {
public:
    Mesher(const BlockSnapshot& snapshot, const NodeLooks& looks)
        : looks_(looks), block_(snapshot.pos), nodes_(snapshot), shaper_(looks), bench_(workbench()) {
        cover_rows();
    }

    BlockMesh build() {
        OpenRows open;
        for (int z = 0; z < block_size; ++z) {
            for (int y = 0; y < block_size; ++y) {
                open[y + block_size * z] = scan_row(y, z);
            }
        }
        for_each_face([this]<int face>() {
            // The front slices first, so that what lies behind them fails the depth test.
            for (int depth = block_size - 1; depth >= 0; --depth) {
                add_cube_faces<face>(depth);
            }
        });
        BlockMesh mesh = sorted_into_parts();
        mesh.passages = find_passages(open);
        return mesh;
    }

private:
    /// Of the neighbourhood's rows, by `y + side * z`: bit x stands for the node at x - 1.
    struct RowBits {
        std::array<std::uint32_t, Neighborhood::side * Neighborhood::side> opaque, drawn, opaque_cubes;
    };

    /// Looks up each node's cover once, for its row's bits and for the light.
    void cover_rows() {
        constexpr std::uint32_t whole_row = (1u << Neighborhood::side) - 1;
        for (int row = 0; row < Neighborhood::side * Neighborhood::side; ++row) {
            // Rows of one kind of node, such as those of the open air or of the ground, are common.
            const Voxel* voxels = &nodes_.voxels[row * Neighborhood::side];
            if (std::all_of(voxels + 1, voxels + Neighborhood::side,
                            [&](Voxel voxel) { return voxel == *voxels; })) {
                const NodeCover cover = looks_.cover(voxels->id);
                for (int index = row * Neighborhood::side; index < (row + 1) * Neighborhood::side; ++index) {
                    covers_[index] = cover;
                    light_.set(index, *voxels, cover);
                }
                rows_.opaque[row] = cover.opaque ? whole_row : 0;
                rows_.drawn[row] = cover.drawn ? whole_row : 0;
                rows_.opaque_cubes[row] = cover.opaque && cover.cube ? whole_row : 0;
                continue;
            }
            std::uint32_t opaque = 0, drawn = 0, opaque_cubes = 0;
            for (int x = 0, index = row * Neighborhood::side; x < Neighborhood::side; ++x, ++index) {
                const Voxel voxel = nodes_.voxels[index];
                const NodeCover cover = covers_[index] = looks_.cover(voxel.id);
                light_.set(index, voxel, cover);
                opaque |= std::uint32_t(cover.opaque) << x;
                drawn |= std::uint32_t(cover.drawn) << x;
                opaque_cubes |= std::uint32_t(cover.opaque && cover.cube) << x;
            }
            rows_.opaque[row] = opaque;
            rows_.drawn[row] = drawn;
            rows_.opaque_cubes[row] = opaque_cubes;
        }
    }

    /// Shapes what is no plain cube, notes the cube faces that show, and tells which nodes are not opaque.
    std::uint16_t scan_row(int y, int z) {
        // Bit x + 1 stands for the node at x. Only an opaque neighbour hides a face of an opaque node, since
        // a node of its own body is opaque too.
        const int here = (y + 1) + Neighborhood::side * (z + 1);
        const auto row = [&](int dy, int dz) { return rows_.opaque[here + dy + Neighborhood::side * dz]; };
        const std::uint32_t middle = row(0, 0);
        const std::uint32_t hiding[face_count] = {row(1, 0) >> 1, row(-1, 0) >> 1, middle >> 2,
                                                  middle,         row(0, 1) >> 1,  row(0, -1) >> 1};
        const std::uint32_t all_hidden =
            hiding[0] & hiding[1] & hiding[2] & hiding[3] & hiding[4] & hiding[5];
        // A plain cube that neighbours hide on every side is not even looked at.
        const unsigned candidates =
            (rows_.drawn[here] >> 1) & ~((rows_.opaque_cubes[here] >> 1) & all_hidden);
        for (unsigned rest = candidates & 0xffff; rest != 0; rest &= rest - 1) {
            const Pos pos = {std::countr_zero(rest), y, z};
            const NodeCover cover = covers_[Neighborhood::index(pos)];
            const Site site(nodes_, pos);
            const Voxel voxel = site.voxel();
            FaceSet showing = 0;
            // Without a body, only an opaque neighbour hides a face of a node that is not opaque either.
            if (cover.opaque || cover.body == 0) {
#pragma GCC unroll 6
                for (int face = 0; face < face_count; ++face) {
                    showing |= (~hiding[face] >> pos.x & 1) << face;
                }
            } else {
                showing = showing_faces(Neighborhood::index(pos), cover);
            }
            const bool buried = showing == 0 && (cover.cube || (cover.liquid && !cover.has_param2));
            if (buried) {
                continue;
            }
            if (cover.cube && (!cover.has_param2 || facing_of(*looks_[voxel.id].def, voxel.param2) == 0)) {
                note_cube_faces(pos, cover.two_sided ? without_shared_faces(site, showing) : showing);
            } else {
                add_shape(pos);
            }
        }
        return static_cast<std::uint16_t>(~middle >> 1);
    }

    FaceSet showing_faces(int index, NodeCover cover) const {
        FaceSet showing = 0;
#pragma GCC unroll 6
        for (int face = 0; face < face_count; ++face) {
            showing |= !is_hidden(cover, covers_[index + Neighborhood::step(face_directions[face])]) << face;
        }
        return showing;
    }

    /// One two-sided face serves both of the like nodes that it lies between.
    FaceSet without_shared_faces(Site site, FaceSet showing) const {
        const NodeLook& look = looks_[site.voxel().id];
#pragma GCC unroll 3
        for (int face = 1; face < face_count; face += 2) {
            if (look.tile(face).two_sided && site.at(face_directions[face]).id == site.voxel().id) {
                showing &= ~(1 << face);
            }
        }
        return showing;
    }

    // A slice's columns and rows count as its tiles' do, from the upper left corner.
    static int along(Pos way, Pos pos) {
        const int distance = way.x * pos.x + way.y * pos.y + way.z * pos.z;
        return way.x + way.y + way.z < 0 ? distance + block_size - 1 : distance;
    }
    static Pos node_in_slice(int face, int depth, int column, int row) {
        const auto part = [](Pos way, int count) {
            return way * (way.x + way.y + way.z < 0 ? count - block_size + 1 : count);
        };
        return part(face_directions[face], depth) + part(face_right[face], column) +
               part(face_down[face], row);
    }

    void note_cube_faces(Pos pos, FaceSet showing) {
        for_each_face([&]<int face>() {
            if (showing >> face & 1) {
                showing_[face][along(face_directions[face], pos)][along(face_down[face], pos)] |=
                    1 << along(face_right[face], pos);
            }
        });
    }

    template <int face>
    void add_cube_faces(int depth) {
        const int front = Neighborhood::step(face_directions[face]);
        for (int row = 0; row < block_size; ++row) {
            for (unsigned rest = showing_[face][depth][row]; rest != 0; rest &= rest - 1) {
                const int column = std::countr_zero(rest);
                const Pos pos = node_in_slice(face, depth, column, row);
                const int index = Neighborhood::index(pos);
                const Voxel voxel = nodes_.voxels[index];
                const NodeLook& look = looks_[voxel.id];
                const TileLook& tile = look.tile(face);
                const FaceLight light = light_.across<face>(index + front);
                // Waving faces never merge, so their evenness is not asked.
                if (look.def->waving == Waving::none && tile.extent == glm::vec2(1) && is_even(light)) {
                    slice_.rows[row] |= 1 << column;
                    slice_.faces[row][column] = {voxel.id, voxel.param2, light[0]};
                } else {
                    add_cube_face<face>(pos, voxel, look, tile, light, 1, 1);
                }
            }
        }
        for (int row = 0; row < block_size; ++row) {
            while (slice_.rows[row] != 0) {
                merge_from<face>(depth, std::countr_zero(slice_.rows[row]), row);
            }
        }
    }

    /// Takes the widest run of like faces out of the slice, and as many like runs below it as there are.
    template <int face>
    void merge_from(int depth, int column, int row) {
        const Slice::Face first = slice_.faces[row][column];
        const auto run_in = [&](int in_row) {
            int end = column;
            while (slice_.rows[in_row] >> end & 1 && slice_.faces[in_row][end] == first) {
                ++end;
            }
            return end - column;
        };
        const int width = run_in(row);
        const int last_row = looks_[first.id].tile(face).tileable_vertical ? block_size - 1 : row;
        int height = 0;
        do {
            slice_.rows[row + height] &= ~(((1 << width) - 1) << column);
            ++height;
        } while (row + height <= last_row && run_in(row + height) >= width);
        const Pos pos = node_in_slice(face, depth, column, row);
        const Voxel voxel = nodes_.voxels[Neighborhood::index(pos)];
        const NodeLook& look = looks_[voxel.id];
        add_cube_face<face>(pos, voxel, look, look.tile(face),
                            {first.light, first.light, first.light, first.light}, width, height);
    }

    /// `pos` is the node at its upper left corner.
    template <int face>
    void add_cube_face(Pos pos, Voxel voxel, const NodeLook& look, const TileLook& tile,
                       const FaceLight& light, int width, int height) {
        constexpr int half = TerrainVertex::steps_per_node / 2;
        // A merged face meets its neighbours' corners in mid-edge, where rounding would open pinholes.
        const int overlap = width * height > 1 && tile.pass == Pass::opaque;
        const Pos center = (pos * 2 + face_directions[face]) * half;
        const int lefts[] = {-half - overlap, (2 * width - 1) * half + overlap};
        const int tops[] = {-half - overlap, (2 * height - 1) * half + overlap};
        const int us[] = {1, int(tile.extent.x * float(width * TerrainVertex::steps_per_tile)) - 1};
        const int vs[] = {1, int(tile.extent.y * float(height * TerrainVertex::steps_per_tile)) - 1};

        const int first_corner = start_of_diagonal(light);
        const bool shines = look.def->light_source != 0;
        const Color tint = look.tint(voxel.param2);
        const std::uint64_t block_and_frame_time =
            packed(block_.x, block_.y, block_.z, tile.frame_milliseconds);
        const std::uint64_t tint_colour = std::uint64_t(tint.r | tint.g << 8 | tint.b << 16) << 32;
        const std::uint32_t frames_and_effects = tile.frames << 16 | int(look.def->waving) << 24;
        QuadVertices& vertices = new_quad(tile, face);
#pragma GCC unroll 4
        for (int corner = 0; corner < 4; ++corner) {
            const int right = corner >= 2;
            const int lower = corner == 1 || corner == 2;
            const Pos point = center + face_right[face] * lefts[right] + face_down[face] * tops[lower];
            const Lit lit = shines ? lit_by(light[corner], shade_by_face[face], look)
                                   : Lit{light[corner].day, light[corner].night,
                                         shaded_by_face[face][light[corner].openness]};
            const PackedVertex vertex = {
                packed(point.x, point.y, point.z, tile.layer), block_and_frame_time,
                packed(us[right], vs[lower], 0, 0) | tint_colour | std::uint64_t(lit.alpha) << 56,
                lit.day | std::uint32_t(lit.night) << 8 | frames_and_effects};
            vertex.write_to(vertices[(corner - first_corner) & 3]);
        }
        finish_quad(tile);
    }

    void add_shape(Pos pos) {
        const Site site(nodes_, pos);
        const NodeLook& look = looks_[site.voxel().id];
        const bool glossy = looks_.cover(site.voxel().id).liquid;
        const bool gives_way = look.def->drawtype == DrawType::plantlike && !look.def->walkable;
        for (const Quad& quad : shaper_.shape(site)) {
            const int face = quad.face == no_face ? top_face : quad.face;
            const FaceLight light = light_on(quad, Neighborhood::index(pos), face);
            const float shade = face_shade(quad.normal);
            const bool mirrors = glossy && face == top_face && quad.tile->pass == Pass::blended;
            const glm::vec2 middle = (quad.uvs[0] + quad.uvs[2]) * 0.5f;

            QuadVertices& vertices =
                start_quad(look, *quad.tile, site.voxel(), quad.parallel && quad.outer ? face : no_face);
            for (int corner = 0; corner < 4; ++corner) {
                const glm::vec3 point = quad.corners[corner] + to_glm(pos);
                const bool waves = quad.waving_corners >> corner & 1;
                const bool foot = !waves && quad.face == no_face && look.def->waving == Waving::plant;
                TerrainVertex& vertex = vertices[corner];
                for (int axis = 0; axis < 3; ++axis) {
                    vertex.position[axis] = to_steps(point[axis], TerrainVertex::steps_per_node);
                }
                // A step inwards keeps the pixels beyond the edge from showing.
                for (int axis = 0; axis < 2; ++axis) {
                    const float at = quad.uvs[corner][axis];
                    vertex.uv[axis] = to_steps(at * quad.tile->extent[axis], TerrainVertex::steps_per_tile) +
                                      (at < middle[axis]) - (at > middle[axis]);
                }
                vertex.effects = (waves ? int(look.def->waving) : 0) |
                                 (mirrors ? TerrainVertex::mirrors_sky : 0) |
                                 (gives_way ? TerrainVertex::gives_way : 0);
                illuminate(vertex, interpolate(light, tile_position(face, quad.corners[corner])),
                           foot ? shade * plant_foot_shade : shade, look);
            }
            finish_quad(*quad.tile);
        }
    }

    FaceLight light_on(const Quad& quad, int index, int face) const {
        const int front = index + Neighborhood::step(face_directions[face]);
        const bool from_front = (quad.outer && light_.holds_light(front)) || !light_.holds_light(index);
        FaceLight light = light_.across(from_front ? front : index, face);
        // What stands free in its node, or floats, is hardly shaded by the walls around it.
        if (quad.face == no_face || !quad.parallel) {
            for (CornerLight& corner : light) {
                corner.openness = (corner.openness + 2 * 255) / 3;
            }
        }
        return light;
    }

    /// A quad with all that its corners have in common. The caller sets the rest.
    QuadVertices& start_quad(const NodeLook& look, const TileLook& tile, Voxel voxel, int face) {
        const Color tint = look.tint(voxel.param2);
        QuadVertices& vertices = new_quad(tile, face);
        for (TerrainVertex& vertex : vertices) {
            vertex.layer = tile.layer;
            vertex.block = {std::int16_t(block_.x), std::int16_t(block_.y), std::int16_t(block_.z)};
            vertex.frame_milliseconds = tile.frame_milliseconds;
            vertex.tint = tint;
            vertex.frames = tile.frames;
        }
        return vertices;
    }

    /// What shines is brighter than the light it throws, so that a firefly's glow shows from afar, and has
    /// little shade.
    struct Lit {
        std::uint8_t day, night, alpha;
    };
    static Lit lit_by(CornerLight light, float shade, const NodeLook& look) {
        const int shaded = int(shade * light.openness);
        if (look.def->light_source == 0) {
            return {light.day, light.night, static_cast<std::uint8_t>(shaded)};
        }
        constexpr int brighter_levels = 4;
        const int glow = std::min((look.def->light_source + brighter_levels) * 255 / max_source_light, 255);
        return {static_cast<std::uint8_t>(std::max<int>(light.day, glow)),
                static_cast<std::uint8_t>(std::max<int>(light.night, glow)),
                static_cast<std::uint8_t>(shaded + (255 - shaded) * glow / 384)};
    }
    static void illuminate(TerrainVertex& vertex, CornerLight light, float shade, const NodeLook& look) {
        const Lit lit = lit_by(light, shade, look);
        vertex.day = lit.day;
        vertex.night = lit.night;
        vertex.tint.a = lit.alpha;
    }

    /// Room for a quad at the end of its part, whose every field the caller writes.
    QuadVertices& new_quad(const TileLook& tile, int face) {
        const bool one_way = (!tile.two_sided || tile.solid_from_afar) && tile.pass != Pass::blended;
        const int part =
            tile.sheet * parts_per_sheet + int(tile.pass) * (face_count + 1) + (one_way ? face : no_face);
        if (part >= std::ssize(bench_.parts)) {
            bench_.parts.resize(part + 1);
        }
        part_ = &bench_.parts[part];
        if (part_->empty()) {
            bench_.used.push_back(part);
        }
        return part_->add();
    }

    /// After the quad that `new_quad` gave has been written.
    void finish_quad(const TileLook& tile) {
        if (tile.two_sided && tile.pass == Pass::blended) {
            const QuadVertices front = part_->back();
            part_->add() = {front[0], front[3], front[2], front[1]};
        }
    }

    BlockMesh sorted_into_parts() {
        BlockMesh mesh;
        std::vector<int>& used = bench_.used;
        std::sort(used.begin(), used.end());
        std::size_t total = 0;
        for (const int part : used) {
            total += bench_.parts[part].size();
        }
        mesh.quads.reserve(total);
        mesh.parts.reserve(used.size());
        for (const int part : used) {
            QuadList& quads = bench_.parts[part];
            mesh.parts.push_back({Pass(part % parts_per_sheet / (face_count + 1)),
                                  std::uint8_t(part / parts_per_sheet), std::uint8_t(part % (face_count + 1)),
                                  int(mesh.quads.size()), int(quads.size())});
            mesh.quads.insert(mesh.quads.end(), &quads[0], &quads[0] + quads.size());
        }
        return mesh;
    }

    const NodeLooks& looks_;
    Pos block_;
    Neighborhood nodes_;
    RowBits rows_;
    NodeCovers covers_;
    SmoothLight light_;
    NodeShaper shaper_;
    /// By face, depth and row, a bit for each column.
    std::uint16_t showing_[face_count][block_size][block_size] = {};
    Slice slice_;
    Workbench& bench_;
    /// Where the last quad went.
    QuadList* part_ = nullptr;
};

}  // namespace

BlockMesh mesh_block(const BlockSnapshot& snapshot, const NodeLooks& looks) {
    return Mesher(snapshot, looks).build();
}

float face_shade(glm::vec3 normal) {
    const glm::vec3 share = normal * normal / std::max(glm::dot(normal, normal), 1e-9f);
    return share.y * shade_by_face[normal.y < 0] + share.x * shade_by_face[2 + (normal.x < 0)] +
           share.z * shade_by_face[4 + (normal.z < 0)];
}

}  // namespace tessalune::client
