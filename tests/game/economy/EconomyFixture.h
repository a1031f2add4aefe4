#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Fakes.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace game {

/// A game scene of the content's own name with the counters and the level rules, over a store that outlives a
/// restart of the application.
class EconomyFixture : public testing::Test {
protected:
    /// Extra objects of the scene go in `objects`, YAML indented by two.
    void Start(const std::string& objects = {});
    /// A new application on the same store, as closing and starting the game does.
    void Restart();
    engine::World& World() const { return app->World(); }
    engine::Preferences& Store() const { return *store; }
    /// The stored number, none when the key is missing.
    std::optional<int> Stored(const std::string& key) const;
    void Frames(int count, float seconds = 1.0f / 60);

    support::TempFolder folder;
    std::shared_ptr<engine::Preferences> store = std::make_shared<engine::Preferences>();
    /// The device's wall clock, which a test may set; it outlives a restart too.
    std::shared_ptr<engine::FakeClock> clock = std::make_shared<engine::FakeClock>();
    std::unique_ptr<engine::Application> app;

private:
    void Make();
};

}  // namespace game
