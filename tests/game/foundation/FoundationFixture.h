#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/Fakes.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace game {

/// A game with no content on a store that outlives it, so that a test can restart on the same settings.
class FoundationTest : public testing::Test {
protected:
    FoundationTest() { Restart(); }

    /// A new game on the same store.
    void Restart() {
        app.reset();
        engine::ApplicationSettings settings{{folder.Path()}};
        settings.Platform.Preferences = store;
        settings.Platform.Device = device;
        app = std::make_unique<engine::Application>(std::move(settings));
    }

    engine::World& World() const { return app->World(); }
    void Frames(int count, float seconds = 1.0f / 60) {
        for (int i = 0; i < count; ++i) World().Frame(seconds);
    }

    support::TempFolder folder;
    std::shared_ptr<engine::Preferences> store = std::make_shared<engine::Preferences>();
    std::shared_ptr<engine::FakeDevice> device = std::make_shared<engine::FakeDevice>();
    std::unique_ptr<engine::Application> app;
};

}  // namespace game
