#pragma once

#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"

namespace game {

/// The debug camera's table: set "Default".
class DebugConfig : public Config {
public:
    std::string ClassName() const override { return "DebugConfig"; }

protected:
    void LoadDefault() override;
};

/// Flies freely: the captured mouse turns it and W, A, S and D move it.
class DebugCameraMode : public CameraMode {
public:
    static void Describe(engine::Fields<DebugCameraMode>& fields);

    game::Type Type() const override { return game::Type::Debug; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

    /// The way the keys move it, of unit length whatever is held together.
    static engine::Vec3 MoveDirection(bool forward, bool back, bool left, bool right, const engine::Vec3& ahead,
                                      const engine::Vec3& side);

private:
    void RotateCamera(engine::Vec2 input);
    void MoveCamera();

    float rotX = 0;
    float rotY = 0;
};

}  // namespace game
