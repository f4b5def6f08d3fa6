/*
 * Keeps the quads of many meshes in a few large vertex buffers, so that one call can draw many of
 * them. store() finds a gap, copies the quads there and returns a run, which the caller passes to
 * draw() and in the end to release(). Each page lists its gaps by first quad, and gaps never
 * touch, because release() joins neighbours. All pages share one index buffer, made in the
 * constructor.
 */
#include "client/render/quad_pool.h"

namespace tessalune::client {
namespace {

constexpr int quads_per_page = 1 << 17;
constexpr std::size_t bytes_per_quad = sizeof(QuadVertices);
/// As many as indices of 16 bits can reach.
constexpr int max_quads_in_a_row = (1 << 14) - 1;

// The entries have to match the field types of TerrainVertex; offsetof follows a change of order
// but not a change of type.
VertexBuffer terrain_buffer() {
    return {sizeof(TerrainVertex),
            {{3, GL_SHORT, offsetof(TerrainVertex, position)},
             {1, GL_UNSIGNED_SHORT, offsetof(TerrainVertex, layer)},
             {3, GL_SHORT, offsetof(TerrainVertex, block)},
             {1, GL_UNSIGNED_SHORT, offsetof(TerrainVertex, frame_milliseconds)},
             {2, GL_SHORT, offsetof(TerrainVertex, uv)},
             {4, GL_UNSIGNED_BYTE, offsetof(TerrainVertex, tint), true},
             {4, GL_UNSIGNED_BYTE, offsetof(TerrainVertex, day)}}};
}

}  // namespace

QuadPool::QuadPool() {
    std::vector<std::uint16_t> indices;
    for (int quad = 0; quad < max_quads_in_a_row; ++quad) {
        // Two triangles for each quad: quad 1 gives 4, 5, 6 and 4, 6, 7. The last index is 4 *
        // 16382 + 3 = 65531, which still fits 16 bits.
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(4 * quad + corner));
        }
    }
    // Filled through the array target, because binding an element buffer would change the vertex
    // array bound at the time.
    glBindBuffer(GL_ARRAY_BUFFER, indices_);
    glBufferData(GL_ARRAY_BUFFER, indices.size() * sizeof indices[0], indices.data(), GL_STATIC_DRAW);
}

QuadRun QuadPool::store(std::span<const QuadVertices> quads) {
    if (quads.empty()) {
        return {};
    }
    const QuadRun run = find_room(static_cast<int>(quads.size()));
    pages_[run.page].buffer.bind();
    const InGl timed;
    glBufferSubData(GL_ARRAY_BUFFER, run.first * bytes_per_quad, quads.size_bytes(), quads.data());
    return run;
}

QuadRun QuadPool::find_room(int quads) {
    for (int page = 0; page < std::ssize(pages_); ++page) {
        auto& gaps = pages_[page].gaps;
        const auto gap =
            std::find_if(gaps.begin(), gaps.end(), [&](auto& entry) { return entry.second >= quads; });
        if (gap != gaps.end()) {
            // Copied before the gap is erased. Taking 20 quads from a gap of 50 at 100 gives a run
            // at 100 and leaves a gap of 30 at 120.
            const auto [first, length] = *gap;
            gaps.erase(gap);
            if (length > quads) {
                gaps.emplace(first + quads, length - quads);
            }
            return {page, first, quads};
        }
    }
    // A mesh larger than a page gets a page of its own size, so the call at the end is sure to
    // find room.
    const int capacity = std::max(quads, quads_per_page);
    pages_.push_back({terrain_buffer(), {{0, capacity}}});
    {
        const InGl timed;
        glBufferData(GL_ARRAY_BUFFER, capacity * bytes_per_quad, nullptr, GL_STATIC_DRAW);
    }
    // The vertex array of the new page remembers this binding, so draw() need not repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    bytes_ += capacity * bytes_per_quad;
    return find_room(quads);
}

// Takes a run just as store() returned it, and only once. With gaps of 10 at 0 and 5 at 30,
// releasing 20 at 10 first makes 25 at 10, then 35 at 0.
void QuadPool::release(QuadRun run) {
    if (run.count == 0) {
        return;
    }
    auto& gaps = pages_[run.page].gaps;
    const auto gap = gaps.emplace(run.first, run.count).first;
    const auto join_with_next = [&](auto earlier) {
        const auto later = std::next(earlier);
        if (later != gaps.end() && earlier->first + earlier->second == later->first) {
            earlier->second += later->second;
            gaps.erase(later);
        }
    };
    join_with_next(gap);
    // Comes last, because joining with the earlier gap erases this one.
    if (gap != gaps.begin()) {
        join_with_next(std::prev(gap));
    }
}

// Neighbouring runs of the same page share a call, so runs sorted by page need the fewest.
void QuadPool::draw(Gpu& gpu, std::span<const QuadRun> runs) const {
    std::vector<GLsizei> index_counts;
    std::vector<GLint> first_vertices;
    for (auto run = runs.begin(); run != runs.end();) {
        const int page = run->page;
        int quads = 0;
        index_counts.clear();
        first_vertices.clear();
        for (; run != runs.end() && run->page == page; ++run) {
            // Splits what 16-bit indices cannot reach: 40000 quads become 16383, 16383 and 7234.
            // The first vertex is added to every index, so each piece can start anywhere in the
            // page.
            for (int done = 0; done < run->count; done += max_quads_in_a_row) {
                index_counts.push_back(6 * std::min(run->count - done, max_quads_in_a_row));
                first_vertices.push_back(4 * (run->first + done));
            }
            quads += run->count;
        }
        // Every piece reads the indices from their beginning.
        const std::vector<const void*> offsets(index_counts.size(), nullptr);
        pages_[page].buffer.bind();
        {
            const InGl timed;
            glMultiDrawElementsBaseVertex(GL_TRIANGLES, index_counts.data(), GL_UNSIGNED_SHORT,
                                          offsets.data(), static_cast<GLsizei>(offsets.size()),
                                          first_vertices.data());
        }
        gpu.count(2 * quads);
    }
}

}  // namespace tessalune::client
