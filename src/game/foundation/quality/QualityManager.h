#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// The graphics presets.
enum class QualityLvls { Low, Mid, High, Ultra };

/// What a preset gives, by engine quality level (6 to 9; anything else counts as Low's 6).
struct QualityPreset {
    int Level = 6;
    int FarClip = 120;         ///< metres
    int ShaderLod = 600;       ///< the most detailed shaders allowed
    float RenderScale = 1;     ///< of the screen's resolution
    bool TwoCameras = false;   ///< near and far cameras, rather than one
    bool FewerPeople = false;  ///< sets 3 vehicles and 3 pedestrians
};
QualityPreset PresetForLevel(int level);
QualityLvls PresetOfLevel(int level);
int LevelOfPreset(QualityLvls preset);

/// What the presets have set in the engine and the game, for the application's life: the engine quality level and
/// far clip as applied, the render scale, the shader detail, the camera layering and the traffic limits.
struct QualityState {
    bool customQualitySettings = false;
    bool resolutionSaved = false;
    float defaultResolution = 1;  ///< the render scale as the run began
    float reducedResolution = 1;
    int m_ShaderLod = 900;

    int EngineLevel = 9;          ///< the engine's quality level in force
    bool EngineLevelSet = false;  ///< once a preset's level has been applied in the run
    float FarClip = 450;          ///< the camera's far clip in force, metres
    float RenderScale = 1;        ///< as applied to the rendering
    bool TwoCameras = true;
    float CameraSensitivity = 0;  ///< as the camera input reads it; set as a QualityManager starts

    /// After a preset is applied.
    engine::Event<> updateQuality;
    /// The traffic's limits, for the traffic manager: unclamped, as the density slider gives them.
    engine::Event<int> VehiclesLimitChanged;
    engine::Event<int> PedestriansLimitChanged;
};

/// Applies the graphics presets and keeps the device settings in the save store: "QualityLevel", "FarClipPlane",
/// "MaxCountVehicles", "MaxCountPedestrians", "cameraSensitivity", "CustomSettings" and "PerformanceDetected". Its
/// programming interface is static; the component in a scene applies the stored preset as it starts.
class QualityManager : public engine::Component {
public:
    static constexpr int LowQualityLevelIndex = 6;
    static constexpr int LowQualityClipPlane = 120;
    static constexpr float ResolutionReduceFactor = 0.75f;
    static constexpr int MinFarClipPlane = 120;
    static constexpr int MaxFarClipPlane = 450;
    static constexpr int MinCountVehicles = 3;
    static constexpr int MaxCountVehicles = 10;
    static constexpr int MinCountPedestrians = 3;
    static constexpr int MaxCountPedestrians = 13;
    static constexpr int DefaultCountVehicles = 7;
    static constexpr int DefaultCountPedestrians = 10;
    static constexpr const char* CustomSettingsKey = "CustomSettings";

    /// Throws "QualityManager is not initialized" when there is none.
    static QualityManager& Instance();
    static QualityState& State();

    // The stored settings. Reading a missing one stores its default.
    static int QualityLevel();
    static void SetQualityLevel(int level);
    static int FarClipPlane();
    static void SetFarClipPlane(int farClip);
    static int CountVehicles();
    static void SetCountVehiclesStored(int count);  ///< clamped to 3..10
    static int CountPedestrians();
    static void SetCountPedestriansStored(int count);  ///< clamped to 3..13
    static float CameraSensitivity();
    static void SetCameraSensitivity(float sensitivity);
    static bool CustomQualitySettings();
    /// Only true is taken, and stored for good.
    static void SetCustomQualitySettings(bool custom);
    static bool PerformanceDetected();
    static void SetPerformanceDetected(bool detected);

    /// The current preset: Mid, High, Ultra for stored levels 7, 8, 9; Low for anything else.
    static QualityLvls QualityLvl();

    static void ChangeQuality(QualityLvls lvl, bool setNow);
    /// 7 to 9 are their own presets; any other level is Low.
    static void ChangeQuality(int level, bool setNow);
    /// Applies a level and far clip as a choice: Low thins the traffic to its least. With `change` the engine's level
    /// and the camera's far clip follow behind the waiting panel; without, they wait for the next scene's manager.
    static void SetQuality(int level, int farClip, bool change);

    /// Store the count (clamped), show it on the density slider, and hand the traffic the value as it is.
    static void SetCountPedestrians(int count);
    static void SetCountVehicles(int count);
    /// The camera's far clip, truncated to whole metres, now and stored.
    static void ChangeCameraCliping(float farClip);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// Low's traffic applies when Low is chosen, and as a scene starts only while the settings are not the player's
    /// own: a count he set since is not lost again as each scene's manager re-applies the stored settings.
    enum class Traffic { OfPreset, Stored };
    static void Apply(int level, int farClip, bool change, Traffic traffic);
    static void ApplyEngineLevel(int level, int farClip);
    static void ApplyFarClip(float farClip);
    static void ApplyRenderScale(float scale);
};

}  // namespace game
