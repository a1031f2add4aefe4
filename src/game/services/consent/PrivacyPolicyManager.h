#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class Text;
struct AudioClip;
}  // namespace engine

namespace game {

class ConsentManagerAndroid;

/// The first scene's consent flow. Once the player has accepted the game's own panel it goes straight on to the
/// main scene. Otherwise it asks the consent kit: a user in the European area gets the kit's form, settled by the
/// kit, and everyone else the game's own accept panel; then the main scene loads. The kit's answers queue the
/// steps that change the game, one a frame.
class PrivacyPolicyManager : public engine::Component {
public:
    static constexpr const char* Message =
        "Before playing our game first confirm you have read and accepted our privacy policy";

    std::string mainSceneName = "Menu";
    engine::Ref<engine::CanvasGroup> showPrivacyPolicy;  ///< the game's own accept panel
    engine::Ref<engine::Text> text;
    std::shared_ptr<engine::AudioClip> acceptSound;
    bool useDEBUG_GEOGRAPHY_EEA = false;
    std::string testDeviceHashedId;

    static void Describe(engine::Fields<PrivacyPolicyManager>& fields);

    PrivacyPolicyManager();
    ~PrivacyPolicyManager() override;

    void AcceptButtonClicked();
    /// Leaves the game, as there is no task to move to the back here.
    void CloseButtonClicked();
    /// Records that the policy was confirmed, and says so to the analytics.
    void Confirm();

private:
    void OnStart() override;
    void OnFrame() override;

    void OnConsentInfoUpdateSuccess(bool isConsentFormAvailable);
    void OnConsentInfoUpdateFailure(const std::string& message);
    void OnConsentFormLoadSuccess(int consentStatusCode);
    void OnConsentFormLoadFailure(const std::string& message);
    void OnConsentFormDismissed(const std::string& message);

    void LoadMainScene();
    void ShowPanel(bool shown);

    std::deque<std::function<void()>> tasks;
    std::unique_ptr<ConsentManagerAndroid> consentManagerAndroid;
};

}  // namespace game
