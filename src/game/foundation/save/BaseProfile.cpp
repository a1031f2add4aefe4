#include "game/foundation/save/BaseProfile.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"

namespace game {
namespace {

/// What a new game keeps.
constexpr std::array kSettings{
    "QualityLevel",     "FarClipPlane",        "SoundVolume",       "MusicVolume",    "PerformanceDetected",
    "MaxCountVehicles", "MaxCountPedestrians", "cameraSensitivity", "CustomSettings", "LocalizationCurrentLanguage",
    "PPConfirmed"};

}  // namespace

engine::Preferences& BaseProfile::Store() {
    const auto& store = engine::App().Platform().Preferences;
    if (!store) throw std::logic_error("the application has no preference store");
    return *store;
}

std::string BaseProfile::StoredKey(std::string_view key) {
    return std::string(kPrefix) + std::string(key);
}

bool BaseProfile::HasKey(std::string_view key) {
    return Store().HasKey(StoredKey(key));
}

void BaseProfile::ClearValue(std::string_view key) {
    Store().DeleteKey(StoredKey(key));
}

void BaseProfile::StoreText(std::string_view key, const std::string& text) {
    Store().SetString(StoredKey(key), text);
    Store().Commit();
}

void BaseProfile::StoreNumber(std::string_view key, float number) {
    Store().SetFloat(StoredKey(key), number);
    Store().Commit();
}

void BaseProfile::StoreWhole(std::string_view key, int number) {
    Store().SetInt(StoredKey(key), number);
    Store().Commit();
}

std::string BaseProfile::ReadText(std::string_view key) {
    return Store().GetString(StoredKey(key));
}

float BaseProfile::ReadNumber(std::string_view key) {
    return Store().GetFloat(StoredKey(key));
}

int BaseProfile::ReadWhole(std::string_view key) {
    return Store().GetInt(StoredKey(key));
}

void BaseProfile::ClearBaseProfileWithoutSystemSettings() {
    engine::Preferences& store = Store();
    for (const std::string& key : store.Keys()) {
        if (!key.starts_with(kPrefix)) continue;
        const std::string_view bare = std::string_view(key).substr(kPrefix.size());
        if (std::find(kSettings.begin(), kSettings.end(), bare) == kSettings.end()) store.DeleteKey(key);
    }
    store.Commit();
}

}  // namespace game
