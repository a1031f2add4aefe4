#pragma once

#include <string>
#include <string_view>

namespace game {

/// The keys of the device settings, whose member names are their stored keys.
enum class SystemSettingsList { QualityLevel, FarClipPlane, SoundVolume, MusicVolume, PerformanceDetected };

/// Progress and settings in the application's preference store. A key is stored behind the prefix "v1_3_", a value
/// as its JSON text, and every write is committed at once. Reading forgives: a missing value, or one that cannot be
/// read as what is asked, gives the caller's default and stores it.
///
/// This holds only the plain values the settings need; the full store, with arrays and records, takes its place.
class BaseProfile {
public:
    static constexpr std::string_view kPrefix = "v1_3_";

    static void StoreValue(bool value, std::string_view key);
    static void StoreValue(int value, std::string_view key);
    static void StoreValue(float value, std::string_view key);
    static void StoreValue(double value, std::string_view key);

    /// The stored value; the default, now stored too, when there is none or it cannot be read as a `T`.
    template <class T>
    static T ResolveValue(std::string_view key, const T& defaultValue);

    static bool HasKey(std::string_view key);

    /// The settings of the sound and music sliders: a double under "SoundVolume" and a float under "MusicVolume".
    static double SoundVolume();
    static void SetSoundVolume(double volume);
    static float MusicVolume();
    static void SetMusicVolume(float volume);

    /// The key as it is stored.
    static std::string StoredKey(std::string_view key);
};

template <>
bool BaseProfile::ResolveValue<bool>(std::string_view key, const bool& defaultValue);
template <>
int BaseProfile::ResolveValue<int>(std::string_view key, const int& defaultValue);
template <>
float BaseProfile::ResolveValue<float>(std::string_view key, const float& defaultValue);
template <>
double BaseProfile::ResolveValue<double>(std::string_view key, const double& defaultValue);

}  // namespace game
