#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneLoad;
class Slider;
}  // namespace engine

namespace game {

/// A loading screen: shows its panel, waits half a second, then loads a scene in the background and shows how far
/// it has come.
class AsyncSceneLoader : public engine::Component {
public:
    static constexpr float kWaitBeforeLoading = 0.5f;
    /// The bar starts a little filled, so that it shows at once.
    static constexpr float kBarLead = 0.1f;

    engine::Ref<engine::Slider> m_Slider;  ///< the progress bar, optional
    engine::Ref<engine::Object> m_Panel;   ///< the loading screen, optional

    static void Describe(engine::Fields<AsyncSceneLoader>& fields);

    /// Replaces the current scenes.
    void LoadScene(const std::string& sceneName);

    /// 0 to 1, as the engine reports it.
    float Progress() const { return progress; }
    bool Loading() const { return loading; }

private:
    void OnFrame() override;
    engine::Routine LoadInBackground(std::string sceneName);

    float progress = 0;
    float sliderValue = kBarLead;
    bool loading = false;
};

}  // namespace game
