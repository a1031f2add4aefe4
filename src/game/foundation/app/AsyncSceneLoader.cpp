/*
 * Loads a scene in a routine that records the progress, while the frame callback copies that
 * progress to the slider.
 */
#include "game/foundation/app/AsyncSceneLoader.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"

namespace game {

REGISTER_TYPE(AsyncSceneLoader);

void AsyncSceneLoader::Describe(engine::Fields<AsyncSceneLoader>& fields) {
    fields.Add("m_Slider", &AsyncSceneLoader::m_Slider);
    fields.Add("m_Panel", &AsyncSceneLoader::m_Panel);
}

void AsyncSceneLoader::LoadScene(const std::string& sceneName) {
    Start(LoadInBackground(sceneName));
}

// The name is taken by value because the routine suspends and may outlive the caller's string.
engine::Routine AsyncSceneLoader::LoadInBackground(std::string sceneName) {
    progress = 0;
    loading = true;
    if (m_Panel) m_Panel->SetActive(true);
    co_await engine::Seconds(kWaitBeforeLoading);
    const std::shared_ptr<engine::SceneLoad> load = World().LoadSceneAsync(sceneName);
    while (!load->Done()) {
        progress = load->Progress();
        co_await engine::NextFrame();
    }
    progress = load->Progress();
    if (m_Panel) m_Panel->SetActive(false);
    loading = false;
}

void AsyncSceneLoader::OnFrame() {
    // The lead is added to the real progress, so 0.5 shows as 0.6 while Progress() still reports
    // 0.5.
    sliderValue = progress + kBarLead;
    if (m_Slider) m_Slider->SetValueSilently(sliderValue);
}

}  // namespace game
