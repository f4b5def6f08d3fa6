/*
 * Gathers coloured, textured quads as triangles in memory and draws them all in one call. Adding
 * quads only marks the buffer as stale; the next draw that is not skipped uploads the whole list,
 * and later draws reuse it until more is added.
 */
#include "client/render/flat_mesh.h"

namespace tessalune::client {

FlatMesh::FlatMesh()
    : buffer_(sizeof(Vertex), {{3, GL_FLOAT, offsetof(Vertex, position)},
                               {2, GL_FLOAT, offsetof(Vertex, uv)},
                               {4, GL_FLOAT, offsetof(Vertex, color)}}) {}

void FlatMesh::add(const std::array<glm::vec3, 4>& corners, glm::vec4 color,
                   const std::array<glm::vec2, 4>& uvs) {
    // Both triangles share the diagonal from 0 to 2 and keep the corners' winding, so culling
    // treats them alike.
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        vertices_.push_back({corners[corner], uvs[corner], color});
    }
    uploaded_ = false;
}

void FlatMesh::add_around(glm::vec3 middle, glm::vec3 right, glm::vec3 up, glm::vec4 color,
                          const std::array<glm::vec2, 4>& uvs) {
    // `right` and `up` are half the quad's sides. The corners, and so the uvs, run from top left
    // down and round counter-clockwise.
    add({middle - right + up, middle - right - up, middle + right - up, middle + right + up}, color, uvs);
}

void FlatMesh::add_side(int face, glm::vec3 middle, glm::vec3 half_size, glm::vec4 color) {
    // The product keeps only the face's own axis: upwards with half size (12, 4, 12) moves the
    // middle by (0, 4, 0).
    add_around(middle + to_glm(face_directions[face]) * half_size, to_glm(face_right[face]) * half_size,
               -to_glm(face_down[face]) * half_size, color);
}

void FlatMesh::draw(Gpu& gpu, const Texture& texture, const FlatStyle& style) {
    if (vertices_.empty() || style.tint.a <= 0) {
        return;
    }
    const Program& program = gpu.use(Shader::flat, style.state);
    program.set("tint", style.tint);
    program.set("shift_and_fade", {style.shift, 1 / style.fade_distance});
    texture.bind();
    draw(gpu);
}

void FlatMesh::draw(Gpu& gpu) {
    buffer_.bind();
    const InGl timed;
    if (!std::exchange(uploaded_, true)) {
        glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(Vertex), vertices_.data(), GL_DYNAMIC_DRAW);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    gpu.count(static_cast<int>(vertices_.size() / 3));
}

}  // namespace tessalune::client
