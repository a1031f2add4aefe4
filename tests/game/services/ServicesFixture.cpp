/*
 * Builds and restarts the application under test and moves its time on in fixed frames.
 */
#include "ServicesFixture.h"

#include <cmath>

namespace game {

ServicesFixture::~ServicesFixture() = default;

void ServicesFixture::Start() {
    // Null on the first call, from the constructor. Later the old world quits before the new
    // application opens the same save folder.
    if (app) app->World().Quit();
    app.reset();
    engine::ApplicationSettings settings{{content.Path(), UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}};
    settings.Platform.Device = device;
    settings.Platform.SaveFolder = save.Path();
    // Read anew from the save file, so a restart sees what was stored.
    settings.Platform.Preferences = std::make_shared<engine::Preferences>(engine::Platform::SaveFile(save.Path()));
    app = std::make_unique<engine::Application>(std::move(settings));
    app->Input().SetScreenSize({1280, 720});
}

void ServicesFixture::WriteScene(const std::string& name, const std::string& objects) const {
    content.Write("scenes/" + name + ".yaml", "objects:\n" + objects);
}

void ServicesFixture::Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) World().Frame(seconds);
}

void ServicesFixture::Run(double seconds, float step) {
    // Rounds because 0.05f is slightly above 0.05: one second gives 19.9999997 steps, which a
    // plain cast would cut to 19 instead of 20.
    Frames(static_cast<int>(std::lround(seconds / step)), step);
}

std::string ServicesFixture::SceneName() const {
    return World().ActiveScene() ? World().ActiveScene()->Name() : std::string();
}

}  // namespace game
