// Unlit, coloured triangles: particles, outlines, clouds and all that stands in the sky.
#pragma once

#include <array>
#include <vector>

#include "client/meshing/quad.h"
#include "client/render/gpu.h"

namespace tessalune::client {

struct FlatStyle {
    DrawState state = {.blend = Blend::flat, .cull_back = false, .depth_write = false};
    glm::vec4 tint{1};
    glm::vec3 shift{0};
    /// Nodes from the eye at which it has faded away.
    float fade_distance = 1e9f;
};

class FlatMesh {
public:
    FlatMesh();

    void clear() { vertices_.clear(); }
    /// The corners run anticlockwise from the upper left.
    void add(const std::array<glm::vec3, 4>& corners, glm::vec4 color,
             const std::array<glm::vec2, 4>& uvs = whole_tile);
    /// `right` and `up` reach from the middle to the edges.
    void add_around(glm::vec3 middle, glm::vec3 right, glm::vec3 up, glm::vec4 color,
                    const std::array<glm::vec2, 4>& uvs = whole_tile);
    /// One side of the box that reaches `half_size` from its middle, seen from outside.
    void add_side(int face, glm::vec3 middle, glm::vec3 half_size, glm::vec4 color);

    void draw(Gpu& gpu, const Texture& texture, const FlatStyle& style = {});
    /// With whatever program is in use.
    void draw(Gpu& gpu);

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };

    VertexBuffer buffer_;
    std::vector<Vertex> vertices_;
    bool uploaded_ = false;
};

}  // namespace tessalune::client
