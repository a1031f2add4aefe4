/*
 * Asks for the privacy policy to be confirmed on a panel, and supplies the show, hide and accept
 * steps that `PrivacyPolicyManager` shares. The panel starts hidden, `OnStart` decides whether it
 * is needed, and `Confirm` stores the answer before the closing sequence runs.
 */
#include "game/services/consent/PrivacyViewController.h"

#include "engine/assets/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

REGISTER_TYPE(PrivacyViewController);

void ShowPrivacyPanel(engine::CanvasGroup& panel, bool shown) {
    panel.Alpha = shown ? 1 : 0;
    panel.Interactable = shown;
    panel.BlocksPointers = shown;
}

// Both parameters are taken by value because the routine outlives the call: they are kept in its
// frame across the wait, where a reference could dangle.
engine::Routine AcceptSequence(std::shared_ptr<engine::AudioClip> sound, engine::Ref<engine::Object> panel) {
    const float length = sound ? sound->Length() : 0;
    if (panel) SoundManager::PlaySoundAtPosition(sound, panel->Position(), SoundManager::SoundType::Sound);
    co_await engine::RealSeconds(length);
    SoundManager::instance().SetMusicMuted(false);
    // Tested again, as the panel may have been destroyed during the wait.
    if (panel) panel->SetActive(false);
}

void PrivacyViewController::Describe(engine::Fields<PrivacyViewController>& fields) {
    fields.Add("m_CanvasGroup", &PrivacyViewController::m_CanvasGroup);
    fields.Add("m_AcceptSound", &PrivacyViewController::m_AcceptSound);
    fields.Operation("Confirm", &PrivacyViewController::Confirm);
}

void PrivacyViewController::OnCreate() {
    if (m_CanvasGroup) ShowPrivacyPanel(*m_CanvasGroup, false);
}

void PrivacyViewController::OnStart() {
    // Before performance has been detected the panel stays off and nothing is stored, so a later
    // start can still ask.
    if (BaseProfile::ResolveValue(ConfirmedKey, false) || !QualityManager::PerformanceDetected()) {
        Owner().SetActive(false);
        return;
    }
    SoundManager::instance().SetMusicMuted(true);
    if (m_CanvasGroup) ShowPrivacyPanel(*m_CanvasGroup, true);
}

void PrivacyViewController::Confirm() {
    BaseProfile::StoreValue(true, ConfirmedKey);
    if (!m_CanvasGroup) return;
    ShowPrivacyPanel(*m_CanvasGroup, false);
    Start(AcceptSequence(m_AcceptSound, &m_CanvasGroup->Owner()));
}

void PrivacyViewController::OnDestroy() {
    // Stopping the routines can cut `AcceptSequence` off before it restores the music, so the mute
    // is lifted here as well.
    StopRoutines();
    if (SoundManager::instance().MusicMuted()) SoundManager::instance().SetMusicMuted(false);
}

}  // namespace game
