/*
 * Checks that opening a window without a desktop throws one clear error and prints nothing to
 * stderr.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "engine/platform/Window.h"

namespace engine {
namespace {

TEST(WindowTest, WithoutADesktopItSaysSoAloneAndThrows) {
    // Unset, so the test also finds no desktop when it is run inside one.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
        unsetenv(variable);
    testing::internal::CaptureStderr();
    try {
        Window window({"Test", {640, 480}, false});
        ADD_FAILURE() << "a window opened";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("No display: the game needs an X11 or Wayland desktop"));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace engine
