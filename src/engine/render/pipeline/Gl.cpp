/*
 * Wraps OpenGL calls for shaders, vertex attributes, textures and offscreen targets. Most
 * functions act on whatever is bound at the time and leave their own bindings behind, so the order
 * of calls matters. Failures to compile, link or complete a framebuffer are thrown as
 * std::runtime_error.
 */
#include "engine/render/pipeline/Gl.h"

namespace engine::gl {
namespace {

constexpr GLsizei kLogLength = 2048;

/// OpenGL takes offsets into buffers as pointers.
const void* BufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

void AttachShader(GLuint program, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // Zero-filled, so it reads as an empty string if the driver writes nothing; longer messages
    // are cut to fit.
    std::array<char, kLogLength> log{};
    glGetShaderInfoLog(shader, kLogLength, nullptr, log.data());
    // An attached shader is only marked for deletion here. OpenGL keeps it until the program lets
    // go of it.
    glDeleteShader(shader);
    if (!compiled) throw std::runtime_error(fmt::format("A shader does not compile: {}", log.data()));
}

}  // namespace

void Attribute(GLuint location, int count, GLenum type, size_t stride, size_t offset) {
    glEnableVertexAttribArray(location);
    // Integer types are normalised, so an unsigned byte of 255 reaches the shader as 1. The call
    // also records the buffer now bound to GL_ARRAY_BUFFER, which must therefore be bound first.
    glVertexAttribPointer(location, count, type, type != GL_FLOAT, static_cast<GLsizei>(stride), BufferOffset(offset));
}

void DrawTriangles(uint32_t firstIndex, uint32_t indexCount) {
    // The offset is in bytes: index 6 starts at byte 24 of the bound element buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   BufferOffset(firstIndex * sizeof(uint32_t)));
}

void Switch(GLenum capability, bool on) {
    (on ? glEnable : glDisable)(capability);
}

void Bind(int unit, GLuint image) {
    // The unit stays active afterwards, so SetSampling and other calls on the bound texture reach
    // this image.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, image);
}

void SetSampling(bool smooth, bool mipmaps, bool repeat) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // With mipmaps the shrinking filter is the same whatever smooth says; smooth then matters only
    // for enlarging.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

Program::Program(const std::string& vertexSource, const std::string& fragmentSource) : id(glCreateProgram()) {
    AttachShader(id, GL_VERTEX_SHADER, vertexSource);
    AttachShader(id, GL_FRAGMENT_SHADER, fragmentSource);
    glLinkProgram(id);
    GLint linked = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked) return;
    std::array<char, kLogLength> log{};
    glGetProgramInfoLog(id, kLogLength, nullptr, log.data());
    throw std::runtime_error(fmt::format("A shader does not link: {}", log.data()));
}

GLint Program::Location(std::string_view name) {
    auto found = locations.find(name);
    if (found == locations.end()) {
        // A missing uniform is stored as -1, which glUniform calls ignore, so it is looked up only
        // once. The name is copied because a string_view need not end in a null.
        found = locations.emplace(name, glGetUniformLocation(id, std::string(name).c_str())).first;
    }
    return found->second;
}

Target::Target(glm::ivec2 size, int samples) : size(size), samples(samples) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    const auto attach = [&](const Renderbuffer& buffer, GLenum format, GLenum attachment) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer.Id());
        // Zero samples asks for ordinary storage. Depth and colour must have equal sample counts,
        // or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, format, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer.Id());
    };
    attach(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    if (samples > 1) {
        attach(sampledColor, GL_RGBA8, GL_COLOR_ATTACHMENT0);
    } else {
        // Qualified because the member Bind would hide the free function here.
        gl::Bind(0, color.Id());
        // The storage has a single level, so the sampling set next must not ask for mipmaps.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
        SetSampling(true, false, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.Id(), 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(fmt::format("The driver cannot draw a picture of {}x{}", size.x, size.y));
    }
    // New storage has undefined contents, so the colour starts as transparent black. The new
    // target is still bound when the constructor returns.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Target::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    // The viewport does not belong to the framebuffer, so it has to be set with each change of
    // target.
    glViewport(0, 0, size.x, size.y);
}

void Target::CopyTo(GLuint destination) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Copying from several samples also resolves them to one, which OpenGL ES allows only between
    // equal rectangles. The read and draw bindings stay changed afterwards.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace engine::gl
