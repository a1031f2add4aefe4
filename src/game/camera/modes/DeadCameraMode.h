#pragma once

#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"

namespace game {

/// The dead camera's table: set "Default".
class DeadConfig : public Config {
public:
    std::string ClassName() const override { return "DeadConfig"; }

protected:
    void LoadDefault() override;
};

/// Circles a body that will not get up, looking down on it, kept out of walls.
class DeadCameraMode : public CameraMode {
public:
    static void Describe(engine::Fields<DeadCameraMode>& fields);

    game::Type Type() const override { return game::Type::Dead; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

private:
    void RotateCamera();
    void UpdateCollision();
    void UpdateDir();

    float rotX = 0;
    float rotY = 0;
    float angle = 0;
};

}  // namespace game
