/*
 * Runs the consent steps ahead of the main scene as a chain of kit answers. `OnStart` either skips
 * to the main scene or requests consent information; that answer leads to the kit's form or to the
 * game's own panel. Handlers talk to the kit directly but push preference writes, panel changes
 * and scene loads onto `tasks`, which `OnFrame` runs in order of arrival, one a frame. The
 * handlers need `consentManagerAndroid`, which `OnStart` creates only when the policy has not been
 * accepted yet.
 */
#include "game/services/consent/PrivacyPolicyManager.h"

#include "engine/assets/AudioClip.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/services/analytics/BaseAnalyticsManager.h"
#include "game/services/consent/ConsentManagerAndroid.h"
#include "game/services/consent/PrivacyPolicyPrefs.h"
#include "game/services/consent/PrivacyViewController.h"

namespace game {

REGISTER_TYPE(PrivacyPolicyManager);

void PrivacyPolicyManager::Describe(engine::Fields<PrivacyPolicyManager>& fields) {
    fields.Add("mainSceneName", &PrivacyPolicyManager::mainSceneName);
    fields.Add("showPrivacyPolicy", &PrivacyPolicyManager::showPrivacyPolicy);
    fields.Add("text", &PrivacyPolicyManager::text);
    fields.Add("acceptSound", &PrivacyPolicyManager::acceptSound);
    fields.Add("useDEBUG_GEOGRAPHY_EEA", &PrivacyPolicyManager::useDEBUG_GEOGRAPHY_EEA);
    fields.Add("testDeviceHashedId", &PrivacyPolicyManager::testDeviceHashedId);
    fields.Operation("AcceptButtonClicked", &PrivacyPolicyManager::AcceptButtonClicked);
    fields.Operation("CloseButtonClicked", &PrivacyPolicyManager::CloseButtonClicked);
    fields.Operation("Confirm", &PrivacyPolicyManager::Confirm);
}

// Defined here, where `ConsentManagerAndroid` is a complete type; the header only declares it, and
// the `unique_ptr` member needs the full type to delete it.
PrivacyPolicyManager::PrivacyPolicyManager() = default;
PrivacyPolicyManager::~PrivacyPolicyManager() = default;

void PrivacyPolicyManager::OnStart() {
    // Only `AcceptButtonClicked` sets this flag. A user who went through the kit's form has not
    // set it, so the consent request is made again on the next start.
    if (PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::PrivacyPolicyAcceptedKey)) {
        LoadMainScene();
        return;
    }
    if (text) {
        LocalizationManager* localization = LocalizationManager::Instance();
        // The English message doubles as the translation key, and is shown as it stands when there
        // is no localization manager.
        text->SetContent(localization ? localization->Translate(Message) : std::string(Message));
    }
    ShowPanel(false);

    consentManagerAndroid = std::make_unique<ConsentManagerAndroid>();
    // The callbacks go in before the request below, since an answer without a callback is dropped.
    consentManagerAndroid->Init([this](bool form) { OnConsentInfoUpdateSuccess(form); },
                                [this](const std::string& message) { OnConsentInfoUpdateFailure(message); },
                                [this](int status) { OnConsentFormLoadSuccess(status); },
                                [this](const std::string& message) { OnConsentFormLoadFailure(message); },
                                [this](const std::string& message) { OnConsentFormDismissed(message); });
    engine::LogInfo("RequestConsentInfo");
    consentManagerAndroid->RequestConsentInfo(useDEBUG_GEOGRAPHY_EEA, testDeviceHashedId);
}

void PrivacyPolicyManager::OnConsentInfoUpdateSuccess(bool isConsentFormAvailable) {
    engine::LogInfo("OnConsentInfoUpdateSuccess");
    engine::LogInfo("IsConsentFormAvailable = {}", isConsentFormAvailable ? "True" : "False");
    if (isConsentFormAvailable) {
        // Queued before the form is asked for, so the flag is stored ahead of any scene load that
        // a later answer queues. `KitAnalyticsAdapter` reads it once, when it starts.
        tasks.emplace_back([] { PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::EuropeanUserKey, true); });
        consentManagerAndroid->LoadForm();
        return;
    }
    tasks.emplace_back([this] {
        PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::EuropeanUserKey, false);
        ShowPanel(true);
    });
}

void PrivacyPolicyManager::OnConsentInfoUpdateFailure(const std::string& message) {
    engine::LogInfo("OnConsentInfoUpdateFailure");
    engine::LogWarning("{}", message);
    tasks.emplace_back([this] {
        // With no fresh answer, the flag from an earlier run decides: a known European user goes
        // on to the main scene, while false or a missing key brings up the game's own panel.
        if (PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::EuropeanUserKey)) {
            LoadMainScene();
        } else {
            ShowPanel(true);
        }
    });
}

void PrivacyPolicyManager::OnConsentFormLoadSuccess(int consentStatusCode) {
    const auto status = static_cast<ConsentStatus>(consentStatusCode);
    engine::LogInfo("OnConsentFormLoadSuccess");
    engine::LogInfo("ConsentStatus = {}", engine::EnumName(status));
    // REQUIRED shows the form, and its dismissal loads a form again, which leads back here. The
    // loop ends once the status is something else, such as OBTAINED, and the main scene is queued.
    if (status == ConsentStatus::REQUIRED) {
        SoundManager::instance().SetMusicMuted(true);
        consentManagerAndroid->ShowForm();
        return;
    }
    tasks.emplace_back([this] {
        ShowPanel(false);
        LoadMainScene();
    });
}

void PrivacyPolicyManager::OnConsentFormLoadFailure(const std::string& message) {
    engine::LogInfo("OnConsentFormLoadFailure");
    engine::LogWarning("{}", message);
    // A form that cannot be loaded does not hold the player up: the game goes on without a new
    // choice.
    tasks.emplace_back([this] { LoadMainScene(); });
}

void PrivacyPolicyManager::OnConsentFormDismissed(const std::string& message) {
    engine::LogInfo("OnConsentFormDismissed");
    if (!message.empty()) engine::LogWarning("{}", message);
    consentManagerAndroid->LoadForm();
}

void PrivacyPolicyManager::OnFrame() {
    if (tasks.empty()) return;
    // The task is moved out and popped before it runs, so it may push further tasks without
    // disturbing the one being executed. Two queued tasks take two frames.
    const auto next = std::move(tasks.front());
    tasks.pop_front();
    next();
}

void PrivacyPolicyManager::LoadMainScene() {
    World().LoadScene(mainSceneName);
}

void PrivacyPolicyManager::ShowPanel(bool shown) {
    if (showPrivacyPolicy) ShowPrivacyPanel(*showPrivacyPolicy, shown);
}

void PrivacyPolicyManager::AcceptButtonClicked() {
    PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::PrivacyPolicyAcceptedKey, true);
    LoadMainScene();
}

// Stores nothing, so the next start asks again.
void PrivacyPolicyManager::CloseButtonClicked() {
    engine::App().RequestExit();
}

void PrivacyPolicyManager::Confirm() {
    // The same key that `PrivacyViewController` checks, so its panel stays away afterwards. It is
    // separate from `PrivacyPolicyAcceptedKey`, which `OnStart` tests, and no scene is loaded
    // here.
    BaseProfile::StoreValue(true, PrivacyViewController::ConfirmedKey);
    ShowPanel(false);
    // The panel is already invisible, but its object stays active until the sequence has played
    // the sound at its position.
    if (showPrivacyPolicy) Start(AcceptSequence(acceptSound, &showPrivacyPolicy->Owner()));
    if (BaseAnalyticsManager* analytics = BaseAnalyticsManager::Instance()) {
        analytics->SendEvent(AnalyticEventActionType::AM, "PPolicy", "Confirmed");
    }
}

}  // namespace game
