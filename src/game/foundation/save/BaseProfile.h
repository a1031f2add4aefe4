#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "game/foundation/save/KelvoraSerializier.h"

namespace engine {
class Preferences;
}

namespace game {

/// The keys of the device settings, whose member names are their stored keys.
enum class SystemSettingsList { QualityLevel, FarClipPlane, SoundVolume, MusicVolume, PerformanceDetected };

/// Raised by `GetValue` when the value stored is null.
class NullValueStoredExeption : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// All progress and settings, in the application's preference store. A key is stored behind the prefix "v1_3_"; a
/// value is its save text (KelvoraSerializier) with its type named; every write is committed at once. An array named
/// N keeps its count under N + "Length" and its elements under N + "0", N + "1", ...
///
/// Reading forgives: a missing value, or one that cannot be read as what is asked, gives the caller's default and
/// stores it. A damaged value is also reported as a warning.
class BaseProfile {
public:
    static constexpr std::string_view kPrefix = "v1_3_";
    static constexpr std::string_view kLength = "Length";

    template <class T>
    static void StoreValue(const T& value, std::string_view key) {
        StoreText(key, KelvoraSerializier::JSONSerialize(value));
    }

    /// The stored value; the default, now stored too, when there is none or it cannot be read as a `T`.
    template <class T>
    static T ResolveValue(std::string_view key, const T& defaultValue) {
        T value = defaultValue;
        if (Resolve(key, engine::ValueOf(value)) != Outcome::Read) {
            value = defaultValue;
            StoreValue(defaultValue, key);
        }
        return value;
    }

    /// The stored value, or an empty `T` (0, false, the member numbered 0); nothing is stored.
    template <class T>
    static T ResolveValueWitoutDefault(std::string_view key) {
        T value{};
        if (ResolveQuietly(key, engine::ValueOf(value)) != Outcome::Read) value = T{};
        return value;
    }

    /// For keys known to exist: throws `NullValueStoredExeption` for a stored null and `SerializerError` when there
    /// is nothing ("No input") or it cannot be read.
    template <class T>
    static T GetValue(std::string_view key) {
        T value{};
        Get(key, engine::ValueOf(value));
        return value;
    }

    static bool HasKey(std::string_view key);
    /// Not committed by itself.
    static void ClearValue(std::string_view key);
    /// Every key of the store, committed.
    static void ClearProfile();
    /// The new game: wipes the player's progress and keeps the device settings, the language, the privacy answers,
    /// achievements and the lifetime totals; committed. The menu calls it, then marks the shops to reset their own
    /// data at their next start. It is defined with the economy, which owns what it clears.
    static void ClearBaseProfileWithoutSystemSettings();

    /// The count and the elements, committed together.
    template <class T>
    static void StoreArray(std::span<const T> values, std::string_view key) {
        std::vector<std::string> texts;
        for (const T& value : values) texts.push_back(KelvoraSerializier::JSONSerialize(value));
        StoreTexts(key, texts);
    }
    template <class T>
    static void StoreArray(const std::vector<T>& values, std::string_view key) {
        StoreArray(std::span<const T>(values), key);
    }

    /// None, rather than an empty array, when the count is 0 (a missing count is stored as 0). An element that cannot
    /// be read comes back empty.
    template <class T>
    static std::optional<std::vector<T>> ResolveArray(std::string_view key) {
        const int count = ArrayLength(key);
        if (count == 0) return std::nullopt;
        std::vector<T> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i) values.push_back(ResolveValueWitoutDefault<T>(ElementKey(key, i)));
        return values;
    }

    /// Deletes the elements and stores the count 0, together.
    static void ClearArray(std::string_view key);

    /// Adds one element at the end, committing the count and the element together.
    template <class T>
    static void StoreLastElementOfArray(const T& value, std::string_view key) {
        StoreLast(key, KelvoraSerializier::JSONSerialize(value));
    }

    /// The settings of the sound and music sliders: a double under "SoundVolume" and a float under "MusicVolume".
    static double SoundVolume();
    static void SetSoundVolume(double volume);
    static float MusicVolume();
    static void SetMusicVolume(float volume);

    /// The key as it is stored.
    static std::string StoredKey(std::string_view key);
    static std::string ElementKey(std::string_view key, int index);

private:
    enum class Outcome { Read, Null, Missing, Damaged };

    static engine::Preferences& Store();
    static void StoreText(std::string_view key, const std::string& text);
    static void StoreTexts(std::string_view key, const std::vector<std::string>& texts);
    static void StoreLast(std::string_view key, const std::string& text);
    static int ArrayLength(std::string_view key);
    /// Warns of a damaged value.
    static Outcome Resolve(std::string_view key, engine::Value into);
    /// Tells of a failure as information only.
    static Outcome ResolveQuietly(std::string_view key, engine::Value into);
    static Outcome Load(std::string_view key, engine::Value into, std::string& problem);
    static void Get(std::string_view key, engine::Value into);
};

}  // namespace game
