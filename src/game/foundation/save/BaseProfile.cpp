/*
 * Moves saved values between typed variables and text in the application's preference store. The
 * header's templates serialize a value and pass the text here, or pass an `engine::Value` that
 * refers to the caller's variable for a read to fill. Forgiving reads go through `Load`, which
 * sorts the result into an `Outcome`, and the template then decides on the default; `Get` goes
 * straight to the store and throws. Keys travel without their prefix until the store is touched,
 * so a key must not be passed through `StoredKey` twice.
 */
#include "game/foundation/save/BaseProfile.h"

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "game/foundation/save/StoredConversion.h"

namespace game {
namespace {

/// A count past this is damage, not an array: reading it would only fill memory with empty elements.
constexpr int kLongestArray = 1 << 16;

constexpr double kFullVolume = 1;

// The key is the member's name, so renaming a member of the enum leaves the value saved under the
// old name unread.
std::string SettingKey(SystemSettingsList setting) {
    return std::string(engine::EnumName(setting));
}

}  // namespace

engine::Preferences& BaseProfile::Store() {
    return *engine::App().Platform().Preferences;
}

std::string BaseProfile::StoredKey(std::string_view key) {
    return fmt::format("{}{}", kPrefix, key);
}

// Still without the prefix: "Cars" and 2 give "Cars2", which the caller passes on to `StoredKey`
// or to a method that adds the prefix itself.
std::string BaseProfile::ElementKey(std::string_view key, int index) {
    return fmt::format("{}{}", key, index);
}

void BaseProfile::StoreText(std::string_view key, const std::string& text) {
    engine::Preferences& store = Store();
    store.SetString(StoredKey(key), text);
    store.Commit();
}

void BaseProfile::StoreTexts(std::string_view key, const std::vector<std::string>& texts) {
    engine::Preferences& store = Store();
    // One commit for the count and the elements, so that a game killed meanwhile finds either array whole.
    const engine::Preferences::Batch together(store);
    // Storing 2 texts over an array of 5 leaves elements 2 to 4 in the store, but readers stop at
    // the count.
    StoreValue(static_cast<int>(texts.size()), fmt::format("{}{}", key, kLength));
    for (size_t i = 0; i < texts.size(); ++i)
        store.SetString(StoredKey(ElementKey(key, static_cast<int>(i))), texts[i]);
}

void BaseProfile::StoreLast(std::string_view key, const std::string& text) {
    engine::Preferences& store = Store();
    // Opened before `ArrayLength`, which itself stores a 0 when the count is missing.
    const engine::Preferences::Batch together(store);
    // The old count is also the new element's index: with 3 elements the count becomes 4 and the
    // text goes under N + "3". A count that reads as none starts the array again at index 0.
    const int count = ArrayLength(key);
    StoreValue(count + 1, fmt::format("{}{}", key, kLength));
    store.SetString(StoredKey(ElementKey(key, count)), text);
}

int BaseProfile::ArrayLength(std::string_view key) {
    const std::string lengthKey = fmt::format("{}{}", key, kLength);
    const int count = ResolveValue<int>(lengthKey, 0);
    if (count >= 0 && count <= kLongestArray) return count;
    engine::LogWarning("BaseProfile: the array {} claims {} elements; it reads as none", StoredKey(key), count);
    return 0;
}

void BaseProfile::ClearArray(std::string_view key) {
    engine::Preferences& store = Store();
    const engine::Preferences::Batch together(store);
    const int count = ArrayLength(key);
    if (count == 0) return;
    for (int i = 0; i < count; ++i) store.DeleteKey(StoredKey(ElementKey(key, i)));
    StoreValue(0, fmt::format("{}{}", key, kLength));
}

bool BaseProfile::HasKey(std::string_view key) {
    return Store().HasKey(StoredKey(key));
}

void BaseProfile::ClearValue(std::string_view key) {
    Store().DeleteKey(StoredKey(key));
}

void BaseProfile::ClearProfile() {
    Store().DeleteAll();
    Store().Commit();
}

BaseProfile::Outcome BaseProfile::Load(std::string_view key, engine::Value into, std::string& problem) {
    const std::string stored = StoredKey(key);
    // Checked first, so that a key never written counts as missing and not as damaged text.
    if (!Store().HasKey(stored)) return Outcome::Missing;
    try {
        const engine::Boxed value = KelvoraSerializier::JSONDeserialize(Store().GetString(stored), into.Of);
        if (!value.Of) return Outcome::Null;
        // The stored type may differ from the one asked for, as long as it converts.
        if (ConvertStoredValue(value, into)) return Outcome::Read;
        problem = fmt::format("a {} cannot be read as a {}", value.Of->Name, into.Of->Name);
    } catch (const SerializerError& error) {
        problem = error.what();
    }
    return Outcome::Damaged;
}

// A null passes without a log line. `ResolveValue` then overwrites whatever was not read with the
// default, so the same damage is not reported again at the next read.
BaseProfile::Outcome BaseProfile::Resolve(std::string_view key, engine::Value into) {
    std::string problem;
    const Outcome outcome = Load(key, into, problem);
    if (outcome == Outcome::Damaged) {
        engine::LogWarning("BaseProfile: the value under {} is damaged ({}); the default takes its place",
                           StoredKey(key), problem);
    }
    return outcome;
}

// Nothing is stored after a failure, so each further read of the same key logs again.
BaseProfile::Outcome BaseProfile::ResolveQuietly(std::string_view key, engine::Value into) {
    std::string problem;
    const Outcome outcome = Load(key, into, problem);
    if (outcome == Outcome::Missing) engine::LogInfo("BaseProfile: Error loading value with key = {}", StoredKey(key));
    if (outcome == Outcome::Damaged) {
        engine::LogWarning("BaseProfile: Error loading value with key = {} ({})", StoredKey(key), problem);
    }
    return outcome;
}

// There is no check for the key: a missing one reaches the deserializer as it is and ends in its
// exception.
void BaseProfile::Get(std::string_view key, engine::Value into) {
    const engine::Boxed value = KelvoraSerializier::JSONDeserialize(Store().GetString(StoredKey(key)), into.Of);
    if (!value.Of) throw NullValueStoredExeption(fmt::format("BaseProfile: the value under {} is null", key));
    if (!ConvertStoredValue(value, into)) {
        throw SerializerError(fmt::format("BaseProfile: a {} cannot be read as a {}", value.Of->Name, into.Of->Name));
    }
}

// The first read of a volume also writes it, because `ResolveValue` stores the default.
double BaseProfile::SoundVolume() {
    return ResolveValue<double>(SettingKey(SystemSettingsList::SoundVolume), kFullVolume);
}

void BaseProfile::SetSoundVolume(double volume) {
    StoreValue(volume, SettingKey(SystemSettingsList::SoundVolume));
}

float BaseProfile::MusicVolume() {
    return ResolveValue<float>(SettingKey(SystemSettingsList::MusicVolume), kFullVolume);
}

void BaseProfile::SetMusicVolume(float volume) {
    StoreValue(volume, SettingKey(SystemSettingsList::MusicVolume));
}

}  // namespace game
