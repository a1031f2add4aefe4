#pragma once

namespace engine {

/// An OpenGL ES 3 context that needs no display. It is current on this thread while it lives.
class OffscreenContext {
public:
    /// Throws std::runtime_error that says what is missing.
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

private:
    void* display = nullptr;
    void* context = nullptr;
};

}  // namespace engine
