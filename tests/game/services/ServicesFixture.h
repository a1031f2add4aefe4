#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Fakes.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "kits/ads/LocalAds.h"
#include "kits/analytics/LocalAnalytics.h"
#include "kits/consent/LocalConsent.h"
#include "support/TempFolder.h"

namespace game {

/// An application on the real content, with scenes of a test's own in front of it, a save folder and a store that
/// outlive a restart, and the kits' stand-ins within reach.
class ServicesFixture : public testing::Test {
protected:
    ServicesFixture() { Start(); }
    ~ServicesFixture() override;

    /// A new application on the same save folder, as a restart.
    void Start();
    /// A scene of the test's own: `objects` is YAML indented by two.
    void WriteScene(const std::string& name, const std::string& objects) const;

    engine::Application& App() const { return *app; }
    engine::World& World() const { return app->World(); }
    engine::Preferences& Store() const { return *App().Platform().Preferences; }
    kits::LocalAds& Ads() const { return App().State<kits::LocalAds>(); }
    kits::LocalConsent& Consent() const { return App().State<kits::LocalConsent>(); }
    kits::LocalAnalytics& Analytics() const { return App().State<kits::LocalAnalytics>(); }

    void Frames(int count, float seconds = 1.0f / 60);
    /// Frames of `step` seconds for about `seconds`.
    void Run(double seconds, float step = 0.05f);
    /// The active scene's name.
    std::string SceneName() const;

    support::TempFolder content;
    support::TempFolder save;
    std::shared_ptr<engine::FakeDevice> device = std::make_shared<engine::FakeDevice>();
    std::unique_ptr<engine::Application> app;
};

}  // namespace game
