#pragma once

#include <optional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace game {

class CharacterStatDisplay;

/// A bounded value that may regenerate: health, stamina, body armour, a vehicle's condition. Amounts are in the
/// stat's own units; regeneration is per second of game time, applied by the owner's physics step.
class CharacterStat {
public:
    static constexpr float SlowUpdatePeriod = 1;  ///< seconds between redraws of a regenerating bar

    std::string Name;
    float Max = 100;
    float Current = 0;
    float RegenPerSecond = 0;
    engine::Ref<CharacterStatDisplay> StatDisplay;

    static void Describe(engine::Fields<CharacterStat>& fields);

    CharacterStat() = default;
    CharacterStat(const CharacterStat& other);
    CharacterStat& operator=(const CharacterStat& other);

    /// Full.
    void Setup();
    /// The maximum only when `max` > 0; the current value clamped to it.
    void Setup(float current, float max);
    /// Adds and clamps, without telling the display of a change.
    void SetAmount(float amount);
    /// Adds and clamps, and the display reacts to the change (it blinks).
    void Change(float amount);
    /// Sets and clamps.
    void Set(float value);
    /// Puts the current value on the display as it stands, for a value written directly.
    void ShowCurrent();

    /// Regeneration per physics step, computed when first needed.
    float RegenModifier();
    void UpdateRegenModifier();
    /// Once per physics step of the owner.
    void DoFixedUpdate();

private:
    float regenModifier = 0;
    std::optional<SlowUpdateProc> slowUpdateProc;
};

}  // namespace game
