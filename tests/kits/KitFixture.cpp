/*
 * Builds the application the kit tests run in, steps its world in fixed frames and feeds it
 * touches, so that a test decides how much time passes.
 */
#include "KitFixture.h"

#include "engine/input/InputEvent.h"
#include "engine/ui/Rect.h"

namespace kits {

KitFixture::~KitFixture() = default;

void KitFixture::Start() {
    // The old application is gone before its successor opens the same save folder.
    app.reset();
    engine::ApplicationSettings settings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}};
    settings.Platform.Device = device;
    settings.Platform.SaveFolder = save.Path();
    app = std::make_unique<engine::Application>(std::move(settings));
    app->Input().SetScreenSize({1280, 720});
}

void KitFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) World().Frame(kFrame);
}

void KitFixture::Tap(std::string_view path) {
    engine::Object* widget = World().Find(path);
    // A failed assert leaves only this method; the calling test runs on.
    ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << path << " is not on screen";
    const engine::Vec2 middle = widget->Get<engine::Rect>()->ScreenBounds().Center();
    App().Input().Post(engine::TouchEvent{1, middle, true});
    // Press and release fall in separate frames.
    Frames(1);
    App().Input().Post(engine::TouchEvent{1, middle, false});
    Frames(1);
}

}  // namespace kits
