#include <gmock/gmock.h>

#include "engine/input/InputEvent.h"
#include "engine/ui/Rect.h"
#include "support/PlayTest.h"

namespace {

using engine::Object;

/// Plays the menu and the game screen as a player does: the mouse on the widgets' centres, and Escape.
class MenuPlay : public support::PlayTest {
protected:
    Object* Find(std::string_view path) const { return World().Find(path); }
    bool Shown(std::string_view path) const {
        const Object* found = Find(path);
        return found && found->ActiveInHierarchy();
    }

    /// Moves the free mouse to a point and clicks there.
    void ClickAt(glm::vec2 pixels) {
        App().Input().Post(engine::MouseMoveEvent{pixels, pixels - App().Input().MousePosition()});
        Frames(1);
        Press(engine::Key::MouseLeft);
        Frames(1);
        Release(engine::Key::MouseLeft);
        Frames(1);
    }
    /// Clicks the middle of a widget that is on screen.
    void Click(std::string_view path) {
        const Object* widget = Find(path);
        ASSERT_TRUE(widget) << path << " is not on screen";
        ClickAt(widget->Get<engine::Rect>()->ScreenBounds().Center());
    }
};

TEST_F(MenuPlay, Smoke) {
    Launch("Menu");
    Frames(30);
    Screenshot("main");
    Restart("Game");
    Frames(60);
    Screenshot("game");
}

}  // namespace
