/*
 * Runs the economy tests' application: Start writes the scene, Make opens an application on the
 * shared store and clock and loads it, and Restart quits the old one first. Stored tells a missing
 * key from a stored 0.
 */
#include "EconomyFixture.h"

#include "game/foundation/save/BaseProfile.h"

namespace game {

void EconomyFixture::Start(const std::string& objects) {
    folder.Write("scenes/Game.yaml",
                 "objects:\n  Counters: {components: {PlayerInfoManager: {}, LevelManager: {}}}\n" + objects);
    Make();
}

void EconomyFixture::Make() {
    engine::ApplicationSettings settings{{folder.Path()}};
    settings.Platform.Preferences = store;
    settings.Platform.Clock = clock;
    app = std::make_unique<engine::Application>(std::move(settings));
    app->World().LoadScene("Game");
    // Past the first physics step, so that every start has run.
    Frames(3);
}

void EconomyFixture::Restart() {
    // Quit must come before the reset, as counters that fell are written then.
    app->World().Quit();
    app.reset();
    Make();
}

std::optional<int> EconomyFixture::Stored(const std::string& key) const {
    if (!BaseProfile::HasKey(key)) return std::nullopt;
    return BaseProfile::ResolveValueWitoutDefault<int>(key);
}

void EconomyFixture::Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) app->World().Frame(seconds);
}

}  // namespace game
