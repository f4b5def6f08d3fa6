/*
 * Uploads the tile sheets as texture arrays, chooses the block meshes that matter to a view, and
 * draws them one pass at a time. A list comes either from visible_blocks, which floods outwards
 * from the eye through the passages of each mesh, or from blocks_in, which tests the view's planes
 * alone. Both hold pointers into the meshes' map, so a list must not be used after a block in it
 * has been dropped. Drawing gathers runs of quads by sheet, joins those that adjoin, and hands
 * them to the pool.
 */
#include "client/render/terrain_painter.h"

#include <algorithm>

namespace tessalune::client {
namespace {

/// Around a block's first node: the block, with room for what sticks out of it, tall plants above all.
const glm::vec3 block_middle = {7.5f, 9.5f, 7.5f}, block_half_size = {9, 11, 9};
/// Nodes from which hollow crowns of leaves are drawn solid.
constexpr double solid_leaves_distance = 10;

// Takes its own copy of the sheet, because each level replaces the layers with their halves.
GlObject upload(TileSheet sheet, bool frugal) {
    GlObject texture(GlKind::texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    // A side of 16 gives levels of 16, 8, 4, 2 and 1; the next halving gives 0 and ends the loop.
    // The mipmap filters below need the chain to be complete.
    for (int level = 0, side = sheet.side; side > 0; ++level, side /= 2) {
        std::vector<Color> pixels;
        for (Image& layer : sheet.layers) {
            pixels.insert(pixels.end(), layer.pixels.begin(), layer.pixels.end());
            layer = halved(layer);
        }
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, side, side,
                     static_cast<GLsizei>(sheet.layers.size()), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    set_sampling(GL_TEXTURE_2D_ARRAY, frugal ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR,
                 GL_NEAREST, GL_REPEAT);
    return texture;
}

bool is_in_view(const View& view, Pos block) {
    return view.sees_box(view.relative(block * block_size) + block_middle, block_half_size);
}

/// The sides towards which a face in the block could be turned and still show its front to the eye.
FaceSet fronts_seen(Vec3 eye, Pos block) {
    const Area nodes = nodes_of(block);
    FaceSet fronts = 1 << no_face;
    for (int face = 0; face < face_count; ++face) {
        const int axis = axis_of_face(face);
        // Even sides face up their axis and odd ones down it. For nodes 0 to 15 and an eye at 40,
        // only the even side passes; an eye at 8 passes both, as a face may lie to either side of
        // it.
        fronts |= (face % 2 == 0 ? eye[axis] > nodes.min[axis] : eye[axis] < nodes.max[axis]) << face;
    }
    return fronts;
}

// A block without a mesh lets sight through to all sides. Otherwise the exits of all entered sides
// are joined: entered by sides 0 and 2, the block opens passages[0] | passages[2].
FaceSet exits_of(const StoredMesh* mesh, FaceSet entered) {
    FaceSet exits = mesh ? 0 : all_faces;
    for (int face = 0; face < face_count && mesh; ++face) {
        exits |= entered >> face & 1 ? mesh->passages[face] : 0;
    }
    return exits;
}

/// By sheet.
using RunsBySheet = std::vector<std::vector<QuadRun>>;

void append_runs(RunsBySheet& runs, const StoredMesh& mesh, Pass pass, std::optional<Vec3> eye) {
    const FaceSet fronts = eye ? fronts_seen(*eye, mesh.block) : 0xff;
    const bool is_far = eye && distance_to_block(*eye, mesh.block) > solid_leaves_distance;
    for (const MeshPart& part : mesh.parts) {
        // Such a part moves from the two-sided pass to the opaque one. Both passes must therefore
        // be given the same eye, or the part could be drawn twice or not at all.
        const bool turns_solid = is_far && part.pass == Pass::two_sided && part.face != no_face;
        // Two-sided parts show their backs too, so the side they face cannot rule them out.
        const bool shows = pass == Pass::two_sided || (fronts >> part.face & 1) != 0;
        if ((turns_solid ? Pass::opaque : part.pass) != pass || !shows) {
            continue;
        }
        std::vector<QuadRun>& list = runs[part.sheet];
        const QuadRun run = {mesh.quads.page, mesh.quads.first + part.first_quad, part.quads};
        // A run of 20 quads from 100 and one that starts at 120 on the same page become a single
        // run, which spares a separate entry for each part.
        if (!list.empty() && list.back().page == run.page &&
            list.back().first + list.back().count == run.first) {
            list.back().count += run.count;
        } else {
            list.push_back(run);
        }
    }
}

}  // namespace

TerrainPainter::TerrainPainter(Gpu& gpu, const TerrainMeshes& meshes, const QuadPool& pool,
                               const std::vector<TileSheet>& sheets, bool frugal)
    : gpu_(gpu), meshes_(meshes), pool_(pool) {
    for (const TileSheet& sheet : sheets) {
        sheets_.push_back(upload(sheet, frugal));
    }
}

// Spreads from the eye's block, only ever away from it. So all ways into a block are known before its turn.
BlockList TerrainPainter::visible_blocks(const View& view, double range) {
    const Pos start = block_of(view.eye.rounded());
    // For a range of 100 this is 8. The eye may stand at the edge of its own block, so a block 7
    // away can still be in range, and its neighbours, 8 away, are marked too. The margin keeps
    // them inside the table.
    const int reach = int(range) / block_size + 2;
    const int side = 2 * reach + 1;
    entered_.assign(side * side * side, 0);
    const auto entered = [&](Pos block) -> FaceSet& {
        const Pos at = (block - start).offset(reach, reach, reach);
        return entered_[at.x + side * (at.y + side * at.z)];
    };

    BlockList visible;
    std::vector<Pos> queue = {start};
    for (std::size_t turn = 0; turn < queue.size(); ++turn) {
        const Pos block = queue[turn];
        // The eye's own block is exempt, since the search could not spread without it.
        if (turn > 0 && (!is_in_view(view, block) || distance_to_block(view.eye, block) >= range)) {
            continue;
        }
        const auto found = meshes_.all().find(block);
        const StoredMesh* mesh = found == meshes_.all().end() ? nullptr : &found->second;
        // An empty mesh is not listed, but sight still passes through it to its neighbours.
        if (mesh && !mesh->parts.empty()) {
            visible.push_back(mesh);
        }
        // The first block was entered through no side, so exits_of would find no way out of it if
        // it has a mesh.
        const FaceSet exits = turn == 0 ? all_faces : exits_of(mesh, entered(block));
        for (int face = 0; face < face_count; ++face) {
            const int axis = axis_of_face(face);
            // A block 3 to the east of the start may spread further east but not back west. Each
            // step thus adds one to the distance counted in steps, which keeps the queue ordered
            // by it.
            if (exits >> face & 1 && (block[axis] - start[axis]) * face_directions[face][axis] >= 0) {
                const Pos next = block + face_directions[face];
                // Zero means that the block has not been queued yet. This must be tested before
                // the mark below, which makes it nonzero.
                if (entered(next) == 0) {
                    queue.push_back(next);
                }
                entered(next) |= 1 << opposite_face(face);
            }
        }
    }
    return visible;
}

// The list follows the order of the map, not distance.
BlockList TerrainPainter::blocks_in(const View& view) const {
    BlockList blocks;
    for (const auto& [block, mesh] : meshes_.all()) {
        if (!mesh.parts.empty() && is_in_view(view, block)) {
            blocks.push_back(&mesh);
        }
    }
    return blocks;
}

void TerrainPainter::draw(const BlockList& blocks, Pass pass, std::optional<Vec3> eye) {
    const bool blended = pass == Pass::blended;
    RunsBySheet runs(sheets_.size());
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        // Blending needs the farthest first, so a list that starts with the nearest is read
        // backwards.
        const StoredMesh& mesh = *blocks[blended ? blocks.size() - 1 - index : index];
        append_runs(runs, mesh, pass, eye);
    }
    gpu_.use(blended                ? Shader::blended_terrain
             : pass == Pass::opaque ? Shader::solid_terrain
                                    : Shader::clipped_terrain,
             {.blend = blended ? Blend::alpha : Blend::none,
              .cull_back = eye && pass != Pass::two_sided,
              .depth_write = !blended});
    for (std::size_t sheet = 0; sheet < runs.size(); ++sheet) {
        // Sorting by page spares changes of page, and a stable sort keeps the order of the blocks
        // within each. Blended runs are left alone, as their order decides how the colours mix.
        if (!blended) {
            std::stable_sort(runs[sheet].begin(), runs[sheet].end(),
                             [](QuadRun a, QuadRun b) { return a.page < b.page; });
        }
        glBindTexture(GL_TEXTURE_2D_ARRAY, sheets_[sheet]);
        pool_.draw(gpu_, runs[sheet]);
    }
}

}  // namespace tessalune::client
