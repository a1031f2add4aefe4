/*
 * Makes an OpenGL ES 3 context current through Mesa's surfaceless platform; it has no default
 * framebuffer, so drawing must go into framebuffer objects.
 */
#include "engine/render/OffscreenContext.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine {

OffscreenContext::OffscreenContext()
    : display(eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)) {
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        throw std::runtime_error("Drawing without a display needs Mesa's EGL (libegl-mesa0 and libgl1-mesa-dri)");
    }
    // eglCreateContext makes a context for the API bound on this thread, so this has to come
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    constexpr std::array<EGLint, 3> kAttributes{EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kAttributes.data());
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        throw std::runtime_error(fmt::format("The driver offers no OpenGL ES 3 (EGL error {:#x})", eglGetError()));
    }
}

// The display stays initialised: it is the whole process's, and another context may be using it.
OffscreenContext::~OffscreenContext() {
    // Another context may have become current since. A context destroyed while current lives on
    // until it is released, so this one is released first.
    if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
}

}  // namespace engine
