#pragma once

#include <gmock/gmock.h>

#include "engine/input/InputEvent.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"

namespace game {

/// A fresh game with a canvas at 1920x1080 pixels, frames of a sixtieth of a second, and the keyboard.
class UiFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    /// `content` is searched before the game's own.
    explicit UiFixture(const std::filesystem::path& content = {})
        : app(engine::ApplicationSettings{{content, UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}}) {
        app.Input().SetScreenSize({1920, 1080});
        canvas = &app.World().Create("Canvas");
        canvas->Add<engine::Rect>();
        canvas->Add<engine::Canvas>();
    }

    engine::World& World() { return app.World(); }
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) app.World().Frame(kFrame);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    /// Escape down for a frame, then up.
    void Back() {
        app.Input().Post(engine::KeyEvent{engine::Key::Escape, true});
        Frames();
        app.Input().Post(engine::KeyEvent{engine::Key::Escape, false});
        Frames();
    }

    /// A child of the canvas with a rectangle.
    engine::Object& Widget(std::string name, engine::Object* parent = nullptr) {
        engine::Object& made = (parent ? *parent : *canvas).AddChild(std::move(name));
        made.Add<engine::Rect>();
        return made;
    }

    engine::Application app;
    engine::Object* canvas = nullptr;
};

}  // namespace game
