/*
 * Turns a graphics level into engine settings and keeps the choice in the save store. Requests for
 * a preset, a raw level or a scene start meet in Apply, which reads the level's values from
 * PresetForLevel, sets rendering and traffic, stores the choice and then signals listeners. Values
 * in force sit in QualityState, which outlives each scene's component, while the stored values are
 * read back through BaseProfile. OnCreate must run before Apply, because it loads the
 * custom-settings flag and saves the two render scales that Apply picks from.
 */
#include "game/foundation/quality/QualityManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "game/foundation/Instances.h"
#include "game/foundation/quality/QualityWidgets.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

constexpr const char* kQualityLevel = "QualityLevel";
constexpr const char* kFarClipPlane = "FarClipPlane";
constexpr const char* kMaxCountVehicles = "MaxCountVehicles";
constexpr const char* kMaxCountPedestrians = "MaxCountPedestrians";
constexpr const char* kCameraSensitivity = "cameraSensitivity";
constexpr const char* kPerformanceDetected = "PerformanceDetected";

constexpr int kMidLevel = 7;
constexpr int kUltraLevel = 9;
constexpr int kFirstTwoCameraLevel = 8;
constexpr int kFarClipPerLevel = 100;
constexpr int kFarClipOffset = 450;

bool IsPresetLevel(int level) {
    return level >= kMidLevel && level <= kUltraLevel;
}

}  // namespace

REGISTER_TYPE(QualityManager);

QualityPreset PresetForLevel(int level) {
    QualityPreset preset;
    // Anything outside 7 to 9 keeps the struct's defaults, level 6 included, so a request for
    // level 12 comes back as level 6 with a 120 m far clip.
    if (!IsPresetLevel(level)) {
        preset.RenderScale = QualityManager::ResolutionReduceFactor;
        preset.FewerPeople = true;
        return preset;
    }
    preset.Level = level;
    // Level 7 gives 700 - 450 = 250 m, level 8 gives 350 m, and level 9 gives 450 m, which equals
    // MaxFarClipPlane. The shader detail is the same product without the offset: 700, 800 and 900.
    preset.FarClip = level * kFarClipPerLevel - kFarClipOffset;
    preset.ShaderLod = level * kFarClipPerLevel;
    preset.TwoCameras = level >= kFirstTwoCameraLevel;
    return preset;
}

QualityLvls PresetOfLevel(int level) {
    if (!IsPresetLevel(level)) return QualityLvls::Low;
    // Relies on the enumerators running Low, Mid, High, Ultra from zero: level 8 gives 8 - 6 = 2,
    // High. Reordering them would change what stored levels mean, here and in LevelOfPreset.
    return static_cast<QualityLvls>(level - QualityManager::LowQualityLevelIndex);
}

int LevelOfPreset(QualityLvls preset) {
    return QualityManager::LowQualityLevelIndex + static_cast<int>(preset);
}

QualityManager& QualityManager::Instance() {
    QualityManager* found = Instances::Find<QualityManager>();
    if (!found) throw std::runtime_error("QualityManager is not initialized");
    return *found;
}

QualityState& QualityManager::State() {
    return engine::App().State<QualityState>();
}

int QualityManager::QualityLevel() {
    return BaseProfile::ResolveValue<int>(kQualityLevel, LowQualityLevelIndex);
}

void QualityManager::SetQualityLevel(int level) {
    BaseProfile::StoreValue(level, kQualityLevel);
}

int QualityManager::FarClipPlane() {
    return BaseProfile::ResolveValue<int>(kFarClipPlane, LowQualityClipPlane);
}

void QualityManager::SetFarClipPlane(int farClip) {
    BaseProfile::StoreValue(farClip, kFarClipPlane);
}

int QualityManager::CountVehicles() {
    return BaseProfile::ResolveValue<int>(kMaxCountVehicles, DefaultCountVehicles);
}

void QualityManager::SetCountVehiclesStored(int count) {
    BaseProfile::StoreValue(std::clamp(count, MinCountVehicles, MaxCountVehicles), kMaxCountVehicles);
}

int QualityManager::CountPedestrians() {
    return BaseProfile::ResolveValue<int>(kMaxCountPedestrians, DefaultCountPedestrians);
}

void QualityManager::SetCountPedestriansStored(int count) {
    BaseProfile::StoreValue(std::clamp(count, MinCountPedestrians, MaxCountPedestrians), kMaxCountPedestrians);
}

float QualityManager::CameraSensitivity() {
    return BaseProfile::ResolveValue<float>(kCameraSensitivity, 1.0f);
}

void QualityManager::SetCameraSensitivity(float sensitivity) {
    BaseProfile::StoreValue(sensitivity, kCameraSensitivity);
    State().CameraSensitivity = sensitivity;
}

// Answers from the run's state, not the store; OnCreate loads it, so it is false until then unless
// it was set in this run.
bool QualityManager::CustomQualitySettings() {
    return State().customQualitySettings;
}

void QualityManager::SetCustomQualitySettings(bool custom) {
    if (!custom) return;
    QualityState& state = State();
    if (state.customQualitySettings) return;
    state.customQualitySettings = true;
    BaseProfile::StoreValue(true, CustomSettingsKey);
}

bool QualityManager::PerformanceDetected() {
    return BaseProfile::ResolveValue<bool>(kPerformanceDetected, false);
}

void QualityManager::SetPerformanceDetected(bool detected) {
    BaseProfile::StoreValue(detected, kPerformanceDetected);
}

QualityLvls QualityManager::QualityLvl() {
    return PresetOfLevel(QualityLevel());
}

void QualityManager::ChangeQuality(QualityLvls lvl, bool setNow) {
    ChangeQuality(LevelOfPreset(lvl), setNow);
}

// Passes on the preset's own level rather than the argument, so an unknown level is stored as 6.
void QualityManager::ChangeQuality(int level, bool setNow) {
    const QualityPreset preset = PresetForLevel(level);
    SetQuality(preset.Level, preset.FarClip, setNow);
}

void QualityManager::SetQuality(int level, int farClip, bool change) {
    Apply(level, farClip, change, Traffic::OfPreset);
}

// Only the engine level and the camera's far clip depend on `change`; render scale, traffic,
// shader detail and the stored values are updated on each call. The far clip is taken as given, so
// a scene start can bring back a distance the player chose apart from the preset.
void QualityManager::Apply(int level, int farClip, bool change, Traffic traffic) {
    QualityState& state = State();
    if (change) {
        // The cover hides a switch in the middle of play. The level in force needs none, and nor does the run's
        // first, which comes in with a scene as it starts: the player has seen nothing of it at another level.
        const bool switches = state.EngineLevelSet && level != state.EngineLevel;
        WaitingPanelController* waiting = switches ? WaitingPanelController::Instance() : nullptr;
        if (waiting) {
            // The callback runs after this function has returned, so it holds copies of both
            // numbers. Everything below has already happened by then.
            waiting->StartWaiting([level, farClip] { ApplyEngineLevel(level, farClip); });
        } else {
            ApplyEngineLevel(level, farClip);
        }
    }
    const QualityPreset preset = PresetForLevel(level);
    ApplyRenderScale(preset.FewerPeople ? state.reducedResolution : state.defaultResolution);
    if (preset.FewerPeople && traffic == Traffic::OfPreset) {
        SetCountVehicles(MinCountVehicles);
        SetCountPedestrians(MinCountPedestrians);
    } else {
        // Setting the stored counts again changes nothing in the store, but it refreshes the
        // density slider and raises the limit events, which is how the traffic learns its limits
        // in a new scene.
        SetCountVehicles(CountVehicles());
        SetCountPedestrians(CountPedestrians());
    }
    // The level must be stored before it is read back below and before updateQuality is raised,
    // since the quality buttons compare themselves with the stored level.
    SetQualityLevel(level);
    const QualityPreset stored = PresetForLevel(QualityLevel());
    state.m_ShaderLod = stored.ShaderLod;
    engine::App().State<engine::Rendering>().SetShaderDetail(stored.ShaderLod);
    state.TwoCameras = stored.TwoCameras;
    SetFarClipPlane(farClip);
    // Raised last: the far clip slider reads the stored distance when it hears this, and would
    // show the old one if the event came before SetFarClipPlane.
    state.updateQuality.Raise();
}

// Records the level as it reaches the engine, which may be later than the choice when the panel is
// up. Apply compares against this record to decide whether the next change is a visible switch.
void QualityManager::ApplyEngineLevel(int level, int farClip) {
    QualityState& state = State();
    state.EngineLevel = level;
    state.EngineLevelSet = true;
    engine::App().State<engine::Rendering>().SetQualityLevel(level);
    ApplyFarClip(static_cast<float>(farClip));
}

void QualityManager::ApplyFarClip(float farClip) {
    State().FarClip = farClip;
    // With no main camera the distance is still kept in the state.
    if (engine::Camera* camera = engine::Camera::Main()) camera->Far = farClip;
}

void QualityManager::ApplyRenderScale(float scale) {
    State().RenderScale = scale;
    engine::App().State<engine::Rendering>().SetRenderScale(scale);
}

// Stores first because Refresh reads the stored count. A count of 20 is stored and shown as 13,
// while the event carries 20.
void QualityManager::SetCountPedestrians(int count) {
    SetCountPedestriansStored(count);
    TrafficSlider::Refresh();
    State().PedestriansLimitChanged.Raise(count);
}

void QualityManager::SetCountVehicles(int count) {
    SetCountVehiclesStored(count);
    TrafficSlider::Refresh();
    State().VehiclesLimitChanged.Raise(count);
}

void QualityManager::ChangeCameraCliping(float farClip) {
    // Camera and store get the same truncated number, so 249.9 becomes 249 in both.
    const int whole = static_cast<int>(farClip);
    ApplyFarClip(static_cast<float>(whole));
    SetFarClipPlane(whole);
}

void QualityManager::OnCreate() {
    Instances::Register(*this);
    QualityState& state = State();
    state.customQualitySettings = BaseProfile::ResolveValue<bool>(CustomSettingsKey, false);
    // The scale is saved once a run. A later scene's manager may find Low's scale already applied,
    // and taking that as the default would shrink it again: 1 to 0.75, then to 0.5625.
    if (!state.resolutionSaved) {
        state.resolutionSaved = true;
        state.defaultResolution = engine::App().State<engine::Rendering>().RenderScale();
        state.reducedResolution = state.defaultResolution * ResolutionReduceFactor;
    }
}

void QualityManager::OnStart() {
    // Until the player sets something himself, Low keeps a slow device's city thin; after, his counts stand.
    Apply(QualityLevel(), FarClipPlane(), true, CustomQualitySettings() ? Traffic::Stored : Traffic::OfPreset);
    // The state starts at 0, so the stored sensitivity has to be copied in before the camera input
    // can use it.
    State().CameraSensitivity = CameraSensitivity();
}

void QualityManager::OnDestroy() {
    Instances::Unregister(*this);
}

}  // namespace game
