/*
 * Draws ImGui's lists of triangles with one shader program and one pair of buffers. The
 * constructor links the program and records the vertex layout; `draw` then sets the OpenGL state,
 * uploads one list at a time and issues its commands, each with its own clip rectangle and
 * texture. An OpenGL context must be current from construction to destruction.
 */
#include "client/ui/triangles.h"

#include <span>

#include <epoxy/gl.h>
#include <imgui.h>

#include "client/render/gl.h"

#include "engine/core/error.h"

namespace tessalune::client {

namespace {

// Pixels count down from the upper left corner while OpenGL's y points up, hence the flip: pixel
// (0, 0) lands at (-1, 1).
constexpr const char* vertex_source = R"(#version 330 core
uniform vec2 screen;
layout(location = 0) in vec2 pixel;
layout(location = 1) in vec2 corner_uv;
layout(location = 2) in vec4 corner_tint;
out vec2 uv;
out vec4 tint;
void main() {
    uv = corner_uv;
    tint = corner_tint;
    gl_Position = vec4((pixel / screen * 2.0 - 1.0) * vec2(1.0, -1.0), 0.0, 1.0);
})";

constexpr const char* fragment_source = R"(#version 330 core
uniform sampler2D picture;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    color = tint * texture(picture, uv);
})";

// A source that does not compile shows up later, as a failed link. The shader is merely marked for
// deletion here and lives until the program that it is attached to goes.
void attach_shader(GLuint program, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);
}

void describe_attribute(GLuint index, int count, GLenum type, std::size_t offset) {
    glEnableVertexAttribArray(index);
    // Types other than float are normalized, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(index, count, type, type != GL_FLOAT, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offset));
}

void draw_command(const ImDrawCmd& command, float screen_height) {
    const auto [left, top, right, bottom] = command.ClipRect;
    // An empty rectangle shows nothing, and glScissor refuses a negative width or height.
    if (right <= left || bottom <= top) {
        return;
    }
    // The scissor rectangle is measured from the lower left corner: with a height of 600, a clip
    // from 10 to 30 starts at 570 and is 20 high.
    glScissor(int(left), int(screen_height - bottom), int(right - left), int(bottom - top));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(command.TextureId)));
    const InGl timed;
    // The index offset is in bytes, and `VtxOffset` is added to each index, so 16-bit indices also
    // reach vertices past 65535.
    glDrawElementsBaseVertex(GL_TRIANGLES, int(command.ElemCount), GL_UNSIGNED_SHORT,
                             reinterpret_cast<void*>(command.IdxOffset * sizeof(ImDrawIdx)),
                             int(command.VtxOffset));
}

}  // namespace

TriangleDrawer::TriangleDrawer() : program_(glCreateProgram()) {
    attach_shader(program_, GL_VERTEX_SHADER, vertex_source);
    attach_shader(program_, GL_FRAGMENT_SHADER, fragment_source);
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        throw Error("OpenGL refuses the shaders for forms and the HUD.");
    }
    glGenVertexArrays(1, &layout_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    // The vertex array remembers the index buffer and the attributes, but not what is bound to
    // GL_ARRAY_BUFFER. That is why `draw` binds the vertex buffer again before it uploads.
    glBindVertexArray(layout_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    describe_attribute(0, 2, GL_FLOAT, offsetof(ImDrawVert, pos));
    describe_attribute(1, 2, GL_FLOAT, offsetof(ImDrawVert, uv));
    describe_attribute(2, 4, GL_UNSIGNED_BYTE, offsetof(ImDrawVert, col));
    glBindVertexArray(0);
}

TriangleDrawer::~TriangleDrawer() {
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &layout_);
    glDeleteProgram(program_);
}

void TriangleDrawer::draw(const ImDrawData& data) {
    glViewport(0, 0, int(data.DisplaySize.x), int(data.DisplaySize.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The second pair of factors leaves the alpha of the target as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "screen"), data.DisplaySize.x, data.DisplaySize.y);
    glBindVertexArray(layout_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    for (const ImDrawList* list : std::span(data.CmdLists, data.CmdListsCount)) {
        {
            const InGl timed;
            glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.size_in_bytes(), list->VtxBuffer.Data,
                         GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.size_in_bytes(), list->IdxBuffer.Data,
                         GL_STREAM_DRAW);
        }
        for (const ImDrawCmd& command : list->CmdBuffer) {
            draw_command(command, data.DisplaySize.y);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace tessalune::client
