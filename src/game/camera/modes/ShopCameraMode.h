#pragma once

#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"

namespace game {

/// Eases towards a viewpoint beside its target, a share of the remaining way each frame. It has no table.
class ShopCameraMode : public CameraMode {
public:
    float Indent = -2;          ///< not read
    float CameraSpeed = 0.01f;  ///< the share of the way covered each frame

    static void Describe(engine::Fields<ShopCameraMode>& fields);

    game::Type Type() const override { return game::Type::Shop; }
    void Init() override;
    void SetCameraTarget(engine::Object* target) override;
    void GameUpdate() override;
    void SetCameraConfigMode(const std::string&) override {}

    engine::Object* PositionFinder() const { return positionFinder.Get(); }

private:
    void PositionFinderInit();

    engine::Ref<engine::Object> positionFinder;
};

/// The empty camera's table: set "Default".
class EmptyConfig : public Config {
public:
    std::string ClassName() const override { return "EmptyConfig"; }

protected:
    void LoadDefault() override;
};

/// Leaves the camera where the last mode, the blend or a cutscene put it.
class EmptyCameraMode : public CameraMode {
public:
    static void Describe(engine::Fields<EmptyCameraMode>& fields);

    game::Type Type() const override { return game::Type::None; }
    void Init() override;
};

}  // namespace game
