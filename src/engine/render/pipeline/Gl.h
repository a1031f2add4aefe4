#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include <GLES3/gl3.h>

#include "engine/core/Math.h"

/// Owners of OpenGL objects. Only the pipeline's own files include this.
namespace engine::gl {

template <void (*Generate)(GLsizei, GLuint*), void (*Delete)(GLsizei, const GLuint*)>
class Name {
public:
    Name() { Generate(1, &id); }
    ~Name() { Delete(1, &id); }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;

    GLuint Id() const { return id; }

private:
    GLuint id = 0;
};

using Buffer = Name<glGenBuffers, glDeleteBuffers>;
using Framebuffer = Name<glGenFramebuffers, glDeleteFramebuffers>;
using Renderbuffer = Name<glGenRenderbuffers, glDeleteRenderbuffers>;
using Image = Name<glGenTextures, glDeleteTextures>;
using VertexArray = Name<glGenVertexArrays, glDeleteVertexArrays>;

template <typename T>
void Upload(GLenum target, const Buffer& buffer, std::span<const T> data, GLenum usage) {
    glBindBuffer(target, buffer.Id());
    glBufferData(target, static_cast<GLsizeiptr>(data.size_bytes()), data.data(), usage);
}

/// Describes an attribute of the bound vertex array. Bytes are read as fractions.
void Attribute(GLuint location, int count, GLenum type, size_t stride, size_t offset);
void DrawTriangles(uint32_t firstIndex, uint32_t indexCount);
void Switch(GLenum capability, bool on);
void Bind(int unit, GLuint image);
/// For the bound texture.
void SetSampling(bool smooth, bool mipmaps, bool repeat);

class Program {
public:
    /// Throws std::runtime_error with the compiler's message.
    Program(const std::string& vertexSource, const std::string& fragmentSource);
    ~Program() { glDeleteProgram(id); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Use() const { glUseProgram(id); }

    /// For the program in use. A uniform it does not have is ignored.
    void Set(std::string_view name, int value) { glUniform1i(Location(name), value); }
    void Set(std::string_view name, float value) { glUniform1f(Location(name), value); }
    void Set(std::string_view name, Vec2 value) { glUniform2fv(Location(name), 1, &value.x); }
    void Set(std::string_view name, Vec3 value) { glUniform3fv(Location(name), 1, &value.x); }
    void Set(std::string_view name, Vec4 value) { glUniform4fv(Location(name), 1, &value.x); }
    void Set(std::string_view name, const Mat3& value) { glUniformMatrix3fv(Location(name), 1, 0, &value[0].x); }
    void Set(std::string_view name, const Mat4& value) { glUniformMatrix4fv(Location(name), 1, 0, &value[0].x); }

private:
    GLint Location(std::string_view name);

    GLuint id;
    std::map<std::string, GLint, std::less<>> locations;
};

/// Colour and 24-bit depth to draw into. With several samples its colour can only be copied, not sampled.
class Target {
public:
    explicit Target(glm::ivec2 size, int samples = 1);

    void Bind() const;
    /// To a framebuffer of the same size.
    void CopyTo(GLuint destination) const;

    glm::ivec2 Size() const { return size; }
    int Samples() const { return samples; }
    GLuint Id() const { return framebuffer.Id(); }
    GLuint ColorImage() const { return color.Id(); }

private:
    glm::ivec2 size;
    int samples;
    Framebuffer framebuffer;
    Image color;
    Renderbuffer sampledColor;
    Renderbuffer depth;
};

}  // namespace engine::gl
