/*
 * Runs a traffic light from the game clock. Creation puts all its objects out and halves the times
 * of the end entries; enabling asks PhaseAt which entry is due and how much of it is left. Each
 * step then compares the clock with the time of the last change and moves one colour up or down,
 * turning round at the ends.
 */
#include "game/traffic/TrafficLight.h"

#include <cmath>

#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(TrafficLight);

void LightObjects::Describe(engine::Fields<LightObjects>& fields) {
    fields.Add("TrafficLight", &LightObjects::TrafficLight);
    fields.Add("ActiveTime", &LightObjects::ActiveTime);
    fields.Add("Objects", &LightObjects::Objects);
}

void TrafficLight::Describe(engine::Fields<TrafficLight>& fields) {
    fields.Add("RedFirst", &TrafficLight::RedFirst);
    fields.Add("LightAndObjects", &TrafficLight::LightAndObjects);
}

// The entries run forwards in one half of the period and backwards in the next. With times 5, 3,
// 5, `redFirst` set and `now` at 20, a half lasts 13: one has passed and 7 seconds of the second,
// which runs backwards, so entry 1 is lit with 1 second left. Empty or zero times give the default
// phase.
LightPhase PhaseAt(const std::vector<float>& activeTimes, bool redFirst, double now) {
    LightPhase phase;
    float cycle = 0;
    for (const float time : activeTimes) cycle += time;
    if (activeTimes.empty() || cycle <= 0) return phase;
    const double halves = std::floor(now / cycle);
    const auto phaseTime = static_cast<float>(now - halves * cycle);
    const bool even = std::fmod(halves, 2.0) == 0;
    const bool upwards = redFirst == even;
    phase.redPhase = !even != redFirst;
    const int count = static_cast<int>(activeTimes.size());
    float start = 0;
    for (int step = 0; step < count; ++step) {
        const int entry = upwards ? step : count - 1 - step;
        const float length = activeTimes[static_cast<size_t>(entry)];
        if (phaseTime >= start && phaseTime < start + length) {
            phase.entry = entry;
            phase.remaining = length - (phaseTime - start);
            return phase;
        }
        start += length;
    }
    // Rounding can leave the time just past the last window: that entry has nothing left.
    phase.entry = upwards ? count - 1 : 0;
    phase.remaining = 0;
    return phase;
}

void TrafficLight::OnCreate() {
    if (!LightAndObjects.empty()) {
        LightAndObjects.front().ActiveTime *= 0.5f;
        // The size check keeps a lone entry, both front and back, from being halved twice.
        if (LightAndObjects.size() > 1) LightAndObjects.back().ActiveTime *= 0.5f;
    }
    cycleTime = 0;
    for (const LightObjects& entry : LightAndObjects) cycleTime += entry.ActiveTime;
    for (const LightObjects& entry : LightAndObjects)
        for (const auto& object : entry.Objects)
            if (object) object->SetActive(false);
}

void TrafficLight::OnEnable() {
    if (LightAndObjects.empty()) return;
    std::vector<float> times;
    for (const LightObjects& entry : LightAndObjects) times.push_back(entry.ActiveTime);
    const LightPhase phase = PhaseAt(times, RedFirst, Now());
    redPhase = phase.redPhase;
    ActivateLight(LightAndObjects[static_cast<size_t>(phase.entry)].TrafficLight);
    // Must follow ActivateLight, which sets the length to the entry's whole time.
    currentSignalLength = phase.remaining;
}

void TrafficLight::OnStep() {
    if (LightAndObjects.empty()) return;
    if (Now() >= lastSignalChangeTime + currentSignalLength) NextSignal();
}

void TrafficLight::ActivateLight(TrafficLightColor color) {
    const auto entryOf = [this](TrafficLightColor wanted) -> LightObjects* {
        for (LightObjects& entry : LightAndObjects)
            if (entry.TrafficLight == wanted) return &entry;
        return nullptr;
    };
    // Before the first activation `currentTrafficLight` holds only its default, so there is
    // nothing to put out.
    if (lit)
        if (LightObjects* old = entryOf(currentTrafficLight))
            for (const auto& object : old->Objects)
                if (object) object->SetActive(false);
    if (LightObjects* entry = entryOf(color)) {
        for (const auto& object : entry->Objects)
            if (object) object->SetActive(true);
        currentSignalLength = entry->ActiveTime;
    }
    currentTrafficLight = color;
    lit = true;
    lastSignalChangeTime = Now();
}

void TrafficLight::NextSignal() {
    const int next = static_cast<int>(currentTrafficLight) + (redPhase ? 1 : -1);
    // Colour values serve as entry indices here: with three entries, climbing from Green gives 3,
    // past the end, so the direction turns instead.
    if (next >= 0 && next < static_cast<int>(LightAndObjects.size())) {
        ActivateLight(static_cast<TrafficLightColor>(next));
        return;
    }
    // The end colour stays lit for the other half of its time.
    redPhase = !redPhase;
    lastSignalChangeTime = Now();
}

double TrafficLight::Now() const {
    return World().Time().Now();
}

}  // namespace game
