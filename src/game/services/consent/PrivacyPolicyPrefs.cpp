/*
 * Stores consent flags as whole numbers, where only 1 reads as true, and commits each write at
 * once rather than leaving it pending.
 */
#include "game/services/consent/PrivacyPolicyPrefs.h"

#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"

namespace game {

bool PrivacyPolicyPrefs::GetBool(const std::string& key) {
    return engine::App().Platform().Preferences->GetInt(key) == 1;
}

void PrivacyPolicyPrefs::SetBool(const std::string& key, bool state) {
    engine::Preferences& store = *engine::App().Platform().Preferences;
    store.SetInt(key, state ? 1 : 0);
    store.Commit();
}

}  // namespace game
