#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class SceneLoad;
class Slider;
}  // namespace engine

namespace game {

/// Loads a scene in the background behind a loading screen with a progress bar.
class AsyncSceneLoader : public engine::Component {
public:
    static constexpr float kLeadIn = 0.5f;     ///< seconds of game time before the load starts
    static constexpr float kBarOffset = 0.1f;  ///< the bar shows a little more than the load has done

    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::Object> m_Panel;  ///< the loading screen, shown during a load

    static void Describe(engine::Fields<AsyncSceneLoader>& fields);

    void LoadScene(const std::string& sceneName);
    bool Loading() const { return loading; }
    float Progress() const { return progress; }

private:
    void OnFrame() override;
    engine::Routine Loading(std::string sceneName);

    std::shared_ptr<engine::SceneLoad> load;
    float progress = 0;
    bool loading = false;
};

}  // namespace game
