// OpenGL's objects, with owners.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "client/assets/image.h"
#include "client/render/pictures.h"

namespace tessalune::client {

/// The seconds that this thread has spent in OpenGL calls that do the driver's work: drawing, uploads,
/// clears, reading pixels and swapping buffers. What else a frame takes is the game's own work. Calls that
/// only set state are not counted, so a driver that defers its work to them is reckoned to the game.
double seconds_in_gl();

/// Counts the time from its making to its end as spent in OpenGL.
class InGl {
public:
    InGl() : start_(std::chrono::steady_clock::now()) {}
    InGl(const InGl&) = delete;
    ~InGl();

private:
    std::chrono::steady_clock::time_point start_;
};

enum class GlKind { buffer, vertex_array, texture, framebuffer, renderbuffer, program };

class GlObject {
public:
    explicit GlObject(GlKind kind);
    GlObject(GlObject&& other) noexcept : kind_(other.kind_), name_(std::exchange(other.name_, 0)) {}
    ~GlObject();

    operator GLuint() const { return name_; }

private:
    GlKind kind_;
    GLuint name_ = 0;
};

/// A vertex buffer and the layout of what is in it.
class VertexBuffer {
public:
    struct Attribute {
        int components;
        GLenum type;
        std::size_t offset;
        /// Whether whole numbers are read as a share of their largest value.
        bool normalized = false;
    };

    /// The attributes get the locations 0, 1, and so on. Leaves it bound.
    VertexBuffer(std::size_t vertex_size, std::initializer_list<Attribute> attributes);

    void bind() const;

private:
    GlObject array_{GlKind::vertex_array};
    GlObject buffer_{GlKind::buffer};
};

/// Crisp when enlarged, and not repeated.
class Texture {
public:
    explicit Texture(const Image& image);

    void replace(const Image& image);
    void bind() const { glBindTexture(GL_TEXTURE_2D, object_); }
    Picture picture() const { return {object_, width_, height_}; }

private:
    GlObject object_{GlKind::texture};
    int width_ = 0, height_ = 0;
};

/// Sets how the bound texture is filtered when it is shrunk or enlarged, and what lies beyond its edges.
void set_sampling(GLenum target, GLint shrinking, GLint enlarging, GLint wrap);

class Program {
public:
    /// Throws Error with the compiler's complaint.
    Program(const std::string& vertex_source, const std::string& fragment_source);

    GLuint name() const { return object_; }
    /// `uniform` must be a literal.
    GLint location(std::string_view uniform) const;

    // The program must be in use.
    void set(std::string_view uniform, glm::vec4 value) const;
    void set(std::string_view uniform, const glm::mat4* matrices, std::size_t count = 1) const;

private:
    GlObject object_{GlKind::program};
    mutable std::map<std::string_view, GLint> locations_;
};

inline glm::vec4 to_glm(Color color) {
    return glm::vec4(color.r, color.g, color.b, color.a) / 255.f;
}

}  // namespace tessalune::client
