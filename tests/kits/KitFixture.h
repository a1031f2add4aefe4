#pragma once

#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/platform/Fakes.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace kits {

/// An application on the real content and a save folder of its own, run frame by frame on the real clock's
/// seconds, with a finger to touch the stand-ins' cards.
class KitFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    KitFixture() { Start(); }
    ~KitFixture() override;

    /// A new application on the same save folder, as a restart.
    void Start();
    engine::Application& App() const { return *app; }
    engine::World& World() const { return app->World(); }

    void Frames(int count);
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    /// Touches the middle of a widget on screen and lifts the finger.
    void Tap(std::string_view path);

    support::TempFolder save;
    std::shared_ptr<engine::FakeDevice> device = std::make_shared<engine::FakeDevice>();
    std::unique_ptr<engine::Application> app;
};

}  // namespace kits
