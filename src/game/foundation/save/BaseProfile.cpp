#include "game/foundation/save/BaseProfile.h"

#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"

namespace game {
namespace {

constexpr double kFullVolume = 1;

engine::Preferences& Store() {
    return *engine::App().Platform().Preferences;
}

void StoreText(std::string_view key, const std::string& text) {
    engine::Preferences& store = Store();
    store.SetString(BaseProfile::StoredKey(key), text);
    store.Commit();
}

std::optional<std::string> StoredText(std::string_view key) {
    const engine::Preferences& store = Store();
    const std::string stored = BaseProfile::StoredKey(key);
    if (!store.HasKey(stored)) return std::nullopt;
    return store.GetString(stored);
}

template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (problem != std::errc() || stop != end) return std::nullopt;
    return value;
}

template <class T>
T ResolveNumber(std::string_view key, T fallback) {
    if (const auto text = StoredText(key)) {
        if (const auto value = ParseNumber<T>(*text)) return *value;
    }
    BaseProfile::StoreValue(fallback, key);
    return fallback;
}

std::string SettingKey(SystemSettingsList setting) {
    return std::string(engine::EnumName(setting));
}

}  // namespace

std::string BaseProfile::StoredKey(std::string_view key) {
    return fmt::format("{}{}", kPrefix, key);
}

bool BaseProfile::HasKey(std::string_view key) {
    return Store().HasKey(StoredKey(key));
}

void BaseProfile::StoreValue(bool value, std::string_view key) {
    StoreText(key, value ? "true" : "false");
}

void BaseProfile::StoreValue(int value, std::string_view key) {
    StoreText(key, fmt::format("{}", value));
}

void BaseProfile::StoreValue(float value, std::string_view key) {
    StoreText(key, fmt::format("{}", value));
}

void BaseProfile::StoreValue(double value, std::string_view key) {
    StoreText(key, fmt::format("{}", value));
}

template <>
bool BaseProfile::ResolveValue<bool>(std::string_view key, const bool& defaultValue) {
    if (const auto text = StoredText(key); text == "true" || text == "false") return *text == "true";
    StoreValue(defaultValue, key);
    return defaultValue;
}

template <>
int BaseProfile::ResolveValue<int>(std::string_view key, const int& defaultValue) {
    return ResolveNumber<int>(key, defaultValue);
}

template <>
float BaseProfile::ResolveValue<float>(std::string_view key, const float& defaultValue) {
    return ResolveNumber<float>(key, defaultValue);
}

template <>
double BaseProfile::ResolveValue<double>(std::string_view key, const double& defaultValue) {
    return ResolveNumber<double>(key, defaultValue);
}

double BaseProfile::SoundVolume() {
    return ResolveValue<double>(SettingKey(SystemSettingsList::SoundVolume), kFullVolume);
}

void BaseProfile::SetSoundVolume(double volume) {
    StoreValue(volume, SettingKey(SystemSettingsList::SoundVolume));
}

float BaseProfile::MusicVolume() {
    return ResolveValue<float>(SettingKey(SystemSettingsList::MusicVolume), static_cast<float>(kFullVolume));
}

void BaseProfile::SetMusicVolume(float volume) {
    StoreValue(volume, SettingKey(SystemSettingsList::MusicVolume));
}

}  // namespace game
