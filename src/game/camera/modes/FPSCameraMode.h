#pragma once

#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"

namespace game {

/// The first-person table: sets "Default" and "Crouch".
class FPSConfig : public Config {
public:
    std::string ClassName() const override { return "FPSConfig"; }

protected:
    void LoadDefault() override;
};

/// Looks from the target's eyes and, a moment after it starts, hides the target's meshes.
class FPSCameraMode : public CameraMode {
public:
    static void Describe(engine::Fields<FPSCameraMode>& fields);

    game::Type Type() const override { return game::Type::FPS; }
    void Init() override;
    void SetCameraTarget(engine::Object* target) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reset() override;
    void PostUpdate() override;

private:
    engine::Vec3 GetEyePos() const;
    void PlaceAtEyes();
    void ShowTarget(bool show);
    void RotateCamera(engine::Vec2 input);

    float rotX = 0;
    float rotY = 0;
    bool targetHide = false;
    float activateTimeout = 0;
};

}  // namespace game
