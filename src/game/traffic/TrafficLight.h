#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

enum class TrafficLightColor { None = -1, Red = 0, Yellow = 1, Green = 2 };

/// One colour of a light and what it switches on: the lamps, and for the colours that stop traffic the
/// pseudo-obstacles that drivers' look-ahead runs into.
struct LightObjects {
    TrafficLightColor TrafficLight = TrafficLightColor::Red;
    float ActiveTime = 0;  ///< seconds
    std::vector<engine::Ref<engine::Object>> Objects;

    static void Describe(engine::Fields<LightObjects>& fields);
};

/// Where a light's sequence stands at a time: the lit entry, the seconds it has left and the direction.
struct LightPhase {
    int entry = 0;
    float remaining = 0;
    bool redPhase = true;  ///< climbing from Red towards Green
};
/// The phase at game time `now` of entries of these (already halved) times; lights of the same `redFirst` agree.
LightPhase PhaseAt(const std::vector<float>& activeTimes, bool redFirst, double now);

/// A traffic light synchronised to the game clock: every light with the same `RedFirst` shows the same colour at the
/// same time, those with the other setting the opposite. Entries are in colour order Red, Yellow, Green; the end
/// colours are each lit twice in a row, for half their time, so Red and Green last their time and the period is
/// R + 2Y + G.
class TrafficLight : public engine::Component {
public:
    static constexpr const char* TrafficObstaclesLayerName = "TrafficPseudoObstacles";
    static inline bool IsDebug = false;

    bool RedFirst = false;
    std::vector<LightObjects> LightAndObjects;

    static void Describe(engine::Fields<TrafficLight>& fields);

    TrafficLightColor CurrentTrafficLight() const { return currentTrafficLight; }
    float CurrentSignalLength() const { return currentSignalLength; }
    float CycleTime() const { return cycleTime; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnStep() override;

    void ActivateLight(TrafficLightColor color);
    void NextSignal();
    double Now() const;

    double lastSignalChangeTime = 0;
    TrafficLightColor currentTrafficLight = TrafficLightColor::Red;
    bool lit = false;
    float currentSignalLength = 0;
    bool redPhase = true;
    float cycleTime = 0;
};

}  // namespace game
