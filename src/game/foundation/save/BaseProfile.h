#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace engine {
class Preferences;
}

namespace game {

/// The keys of the device settings, whose member names are their stored keys.
enum class SystemSettingsList { QualityLevel, FarClipPlane, SoundVolume, MusicVolume, PerformanceDetected };

/// All progress and settings, in the application's preference store. A key is stored behind the prefix "v1_3_";
/// every write is committed at once. Numbers, flags, enumerations and texts.
class BaseProfile {
public:
    static constexpr std::string_view kPrefix = "v1_3_";

    template <class T>
    static void StoreValue(const T& value, std::string_view key) {
        if constexpr (std::is_same_v<T, std::string>) {
            StoreText(key, value);
        } else if constexpr (std::is_floating_point_v<T>) {
            StoreNumber(key, static_cast<float>(value));
        } else {
            StoreWhole(key, static_cast<int>(value));
        }
    }

    /// The stored value; the default, now stored too, when there is none.
    template <class T>
    static T ResolveValue(std::string_view key, const T& defaultValue) {
        if (!HasKey(key)) {
            StoreValue(defaultValue, key);
            return defaultValue;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            return ReadText(key);
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(ReadNumber(key));
        } else if constexpr (std::is_same_v<T, bool>) {
            return ReadWhole(key) != 0;
        } else {
            return static_cast<T>(ReadWhole(key));
        }
    }

    static bool HasKey(std::string_view key);
    static void ClearValue(std::string_view key);
    /// The new-game clear: every stored key but the device settings and the language.
    static void ClearBaseProfileWithoutSystemSettings();

    /// The key as it is stored.
    static std::string StoredKey(std::string_view key);

private:
    static engine::Preferences& Store();
    static void StoreText(std::string_view key, const std::string& text);
    static void StoreNumber(std::string_view key, float number);
    static void StoreWhole(std::string_view key, int number);
    static std::string ReadText(std::string_view key);
    static float ReadNumber(std::string_view key);
    static int ReadWhole(std::string_view key);
};

}  // namespace game
