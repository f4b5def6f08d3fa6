/*
 * Gives OpenGL objects owners that make them on construction and delete them at the end, and
 * builds vertex layouts, textures and shader programs on top. The calls act on the context that is
 * current on the thread. Several functions leave their object bound, and the ones that follow rely
 * on that. Uploads are timed by scoped timers that add to a sum for each thread.
 */
#include "client/render/gl.h"

#include "engine/core/error.h"

namespace tessalune::client {
namespace {

constexpr int max_complaint_bytes = 2048;

thread_local double gl_seconds = 0;

// Once attached, the shader is marked for deletion, and OpenGL keeps it until the program lets go
// of it. The log is read beforehand, so the throw can come last and leave nothing to free here.
void attach_shader(GLuint program, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    char complaint[max_complaint_bytes] = {};
    glGetShaderInfoLog(shader, sizeof complaint, nullptr, complaint);
    glAttachShader(program, shader);
    glDeleteShader(shader);
    if (!compiled) {
        throw Error("OpenGL refused a shader: {}", complaint);
    }
}

}  // namespace

double seconds_in_gl() {
    return gl_seconds;
}

// Timers that overlap on one thread each add their whole span, so timed scopes must not be nested.
InGl::~InGl() {
    gl_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

GlObject::GlObject(GlKind kind) : kind_(kind) {
    switch (kind) {
    case GlKind::buffer: glGenBuffers(1, &name_); break;
    case GlKind::vertex_array: glGenVertexArrays(1, &name_); break;
    case GlKind::texture: glGenTextures(1, &name_); break;
    case GlKind::framebuffer: glGenFramebuffers(1, &name_); break;
    case GlKind::renderbuffer: glGenRenderbuffers(1, &name_); break;
    case GlKind::program: name_ = glCreateProgram(); break;
    }
}

// An object that was moved from has the name 0, which these calls ignore.
GlObject::~GlObject() {
    switch (kind_) {
    case GlKind::buffer: glDeleteBuffers(1, &name_); break;
    case GlKind::vertex_array: glDeleteVertexArrays(1, &name_); break;
    case GlKind::texture: glDeleteTextures(1, &name_); break;
    case GlKind::framebuffer: glDeleteFramebuffers(1, &name_); break;
    case GlKind::renderbuffer: glDeleteRenderbuffers(1, &name_); break;
    case GlKind::program: glDeleteProgram(name_); break;
    }
}

VertexBuffer::VertexBuffer(std::size_t vertex_size, std::initializer_list<Attribute> attributes) {
    // Each pointer call below records the buffer bound at that moment in the bound vertex array,
    // so both must be bound first.
    bind();
    GLuint location = 0;
    for (const Attribute& attribute : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, attribute.components, attribute.type, attribute.normalized,
                              static_cast<GLsizei>(vertex_size),
                              reinterpret_cast<const void*>(attribute.offset));
    }
}

void VertexBuffer::bind() const {
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
}

Texture::Texture(const Image& image) {
    replace(image);
    // The default shrinking filter wants mipmaps, which `replace` does not make. This acts on the
    // texture that `replace` left bound.
    set_sampling(GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
}

void Texture::replace(const Image& image) {
    width_ = image.width;
    height_ = image.height;
    bind();
    const InGl timed;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
}

void set_sampling(GLenum target, GLint shrinking, GLint enlarging, GLint wrap) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, shrinking);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, enlarging);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
}

Program::Program(const std::string& vertex_source, const std::string& fragment_source) {
    attach_shader(object_, GL_VERTEX_SHADER, vertex_source);
    attach_shader(object_, GL_FRAGMENT_SHADER, fragment_source);
    glLinkProgram(object_);
    GLint linked = GL_FALSE;
    glGetProgramiv(object_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char complaint[max_complaint_bytes] = {};
        glGetProgramInfoLog(object_, sizeof complaint, nullptr, complaint);
        throw Error("OpenGL refused to link a shader: {}", complaint);
    }
}

// The map's keys point at the caller's characters, and OpenGL reads them up to a closing zero. A
// name that is not found is kept as -1, which the setters pass on without effect.
GLint Program::location(std::string_view uniform) const {
    const auto [entry, is_new] = locations_.try_emplace(uniform);
    if (is_new) {
        entry->second = glGetUniformLocation(object_, uniform.data());
    }
    return entry->second;
}

void Program::set(std::string_view uniform, glm::vec4 value) const {
    glUniform4fv(location(uniform), 1, &value.x);
}

void Program::set(std::string_view uniform, const glm::mat4* matrices, std::size_t count) const {
    glUniformMatrix4fv(location(uniform), static_cast<GLsizei>(count), GL_FALSE, &(*matrices)[0].x);
}

}  // namespace tessalune::client
