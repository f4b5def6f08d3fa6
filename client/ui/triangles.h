// Puts ImGui's draw lists on the screen with OpenGL.
#pragma once

struct ImDrawData;

namespace tessalune::client {

class TriangleDrawer {
public:
    /// Throws Error if OpenGL refuses the shaders.
    TriangleDrawer();
    ~TriangleDrawer();
    TriangleDrawer(const TriangleDrawer&) = delete;
    TriangleDrawer& operator=(const TriangleDrawer&) = delete;

    void draw(const ImDrawData& data);

private:
    unsigned program_ = 0, layout_ = 0, vertices_ = 0, indices_ = 0;
};

}  // namespace tessalune::client
