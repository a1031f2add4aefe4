/*
 * Holds a value between 0 and its maximum and mirrors it on an optional display. The setters clamp
 * and redraw at once, while regeneration adds a fixed amount per physics step and redraws through
 * a slower timer made on the first regenerating step.
 */
#include "game/economy/stats/CharacterStat.h"

#include <algorithm>

#include "engine/scene/Time.h"
#include "game/economy/displays/CharacterStatDisplay.h"

namespace game {

void CharacterStat::Describe(engine::Fields<CharacterStat>& fields) {
    fields.Add("Name", &CharacterStat::Name);
    fields.Add("Max", &CharacterStat::Max);
    fields.Add("Current", &CharacterStat::Current);
    fields.Add("RegenPerSecond", &CharacterStat::RegenPerSecond);
    fields.Add("StatDisplay", &CharacterStat::StatDisplay);
}

// The redraw timer is not copied because its callback captures the source's own address; the copy
// makes its own and works out its step afresh.
CharacterStat::CharacterStat(const CharacterStat& other)
    : Name(other.Name),
      Max(other.Max),
      Current(other.Current),
      RegenPerSecond(other.RegenPerSecond),
      StatDisplay(other.StatDisplay) {}

CharacterStat& CharacterStat::operator=(const CharacterStat& other) {
    if (this == &other) return *this;
    Name = other.Name;
    Max = other.Max;
    Current = other.Current;
    RegenPerSecond = other.RegenPerSecond;
    StatDisplay = other.StatDisplay;
    regenModifier = 0;
    slowUpdateProc.reset();
    return *this;
}

void CharacterStat::ShowCurrent() {
    if (CharacterStatDisplay* display = StatDisplay.Get()) display->SetCurrent(Current);
}

void CharacterStat::Setup() {
    Setup(Max, Max);
}

void CharacterStat::Setup(float current, float max) {
    if (max > 0) Max = max;
    Current = std::clamp(current, 0.0f, Max);
    if (CharacterStatDisplay* display = StatDisplay.Get()) display->Setup(Max, Current);
}

void CharacterStat::SetAmount(float amount) {
    Current = std::clamp(Current + amount, 0.0f, Max);
    ShowCurrent();
}

// The display hears the requested amount, not the clamped one: at 95 of 100, a change of 10 ends
// at 100 but reports 10.
void CharacterStat::Change(float amount) {
    SetAmount(amount);
    if (CharacterStatDisplay* display = StatDisplay.Get()) display->OnChanged(amount);
}

void CharacterStat::Set(float value) {
    Current = std::clamp(value, 0.0f, Max);
    ShowCurrent();
}

// 0 doubles as "not computed yet", so once a step is cached, a new RegenPerSecond needs
// UpdateRegenModifier to take effect.
float CharacterStat::RegenModifier() {
    if (regenModifier == 0) UpdateRegenModifier();
    return regenModifier;
}

void CharacterStat::UpdateRegenModifier() {
    regenModifier = RegenPerSecond * engine::Time::kStep;
}

void CharacterStat::DoFixedUpdate() {
    const float step = RegenModifier();
    if (step == 0) return;
    if (!slowUpdateProc) slowUpdateProc.emplace([this] { ShowCurrent(); }, SlowUpdatePeriod);
    // Takes back the overshoot of the step before: from 99.9 of 100, a step of 0.2 leaves 100.1
    // until this runs.
    if (Current >= Max) {
        Current = Max;
        return;
    }
    // Unclamped here: the next step clamps.
    Current += step;
    slowUpdateProc->ProceedOnFixedUpdate(engine::Time::kStep);
}

}  // namespace game
