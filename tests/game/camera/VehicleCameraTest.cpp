#include <algorithm>
#include <filesystem>
#include <string>

#include "../vehicles/VehicleFixture.h"
#include "engine/core/Geometry.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/ViewCollision.h"
#include "game/camera/modes/VehicleCameraMode.h"
#include "game/camera/utils/Math.h"
#include "game/vehicles/controllers/VehicleController.h"

namespace game {
namespace {

/// One of every kind the player can drive.
const char* const kEveryKind[] = {
    "templates/vehicles/Sedan.yaml",      "templates/vehicles/Van.yaml",     "templates/vehicles/Taxi.yaml",
    "templates/vehicles/Police.yaml",     "templates/vehicles/Jeep.yaml",    "templates/vehicles/Armored.yaml",
    "templates/vehicles/Motorcycle.yaml", "templates/vehicles/Bicycle.yaml", "templates/vehicles/Helicopter.yaml",
    "templates/vehicles/Tank.yaml",       "templates/vehicles/Spider.yaml",  "templates/vehicles/Bigfoot.yaml",
};

std::vector<engine::Collider*> SolidColliders(const DrivableVehicle& vehicle) {
    std::vector<engine::Collider*> solid;
    for (engine::Collider* collider : vehicle.Owner().FindAllInChildren<engine::Collider>(true)) {
        if (!collider->IsTrigger()) solid.push_back(collider);
    }
    return solid;
}

bool CameraSees(const engine::Collider& collider) {
    return ViewCollision::GetCollisionClass(collider, "Player", "Transparent") == CollisionClass::Collision;
}

}  // namespace

// The camera's look-at point and the driver's head lie inside the roof of a van (and of a rolled car); a roof, a
// turret or a skid the camera's wall test still saw pulled the camera in to the seat.
TEST_F(VehicleTest, WhileDrivenNoColliderOfAnyKindStopsTheCameraAndOnceLeftAllDoAgain) {
    for (const char* kind : kEveryKind) {
        SCOPED_TRACE(kind);
        DrivableVehicle& vehicle = Take(kind, {0, 0.3f, 0});
        Steps(2);
        const std::vector<engine::Collider*> solid = SolidColliders(vehicle);
        ASSERT_GE(solid.size(), 1u);
        for (engine::Collider* collider : solid) EXPECT_TRUE(CameraSees(*collider)) << collider->Owner().Name;
        vehicle.Drive(*player);
        Steps(1);
        for (engine::Collider* collider : solid) EXPECT_FALSE(CameraSees(*collider)) << collider->Owner().Name;
        vehicle.GetOut();
        Seconds(1.5f);
        for (engine::Collider* collider : solid) EXPECT_TRUE(CameraSees(*collider)) << collider->Owner().Name;
        pool->ReturnToPool(&vehicle.Owner());
        Steps(1);
    }
}

// Every camera set a driving controller names is in the shipped table, and holds every key: a set the override
// text brings with keys left out would keep those of the set before it.
TEST_F(VehicleTest, EveryControllersCameraSetIsInTheTableWhole) {
    Config& table = World().Create("rig").Add<CarConfig>();
    const ParamSet& builtIn = table.Params.At("Tank");
    const std::filesystem::path folder = std::filesystem::path(UPDRAFT_CONTENT) / "templates/vehicles/controllers";
    int controllers = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string path = "templates/vehicles/controllers/" + file.path().filename().string();
        const auto* controller = Load(path)->Get<VehicleController>();
        if (!controller) continue;
        ++controllers;
        const ParamSet* set = table.Params.Find(controller->ConfigName);
        ASSERT_NE(set, nullptr) << path << " names " << controller->ConfigName;
        EXPECT_EQ(set->size(), builtIn.size()) << controller->ConfigName;
        for (const auto& [key, param] : builtIn)
            EXPECT_TRUE(set->Contains(key)) << controller->ConfigName << " " << key;
    }
    EXPECT_GE(controllers, 7);
}

// At rest the chase camera looks down over the vehicle's top, not into its back: a camera sized for a car stood
// level with the van's roof, which filled two thirds of the picture.
TEST_F(VehicleTest, EachKindsRestingCameraStandsBehindAndOverItsTop) {
    Config& table = World().Create("rig").Add<CarConfig>();
    for (const char* kind : kEveryKind) {
        SCOPED_TRACE(kind);
        DrivableVehicle& vehicle = Take(kind, {0, 0.3f, 0});
        Seconds(1);
        const auto* controller =
            vehicle.VehicleControllerPrefab ? vehicle.VehicleControllerPrefab->Get<VehicleController>() : nullptr;
        ASSERT_NE(controller, nullptr);
        const std::string& set = controller->ConfigName;
        engine::Bounds body;
        for (engine::Collider* collider : SolidColliders(vehicle)) body.Add(collider->WorldBounds());
        const engine::Object& root = vehicle.Owner();
        const engine::Vec3 lookAt = root.Position() + engine::kUp * table.GetVector3(set, "TargetOffset").y;
        const float pitch = table.GetFloat(set, "DefaultYRotation") * Math::kDegreesToPitch;
        const engine::Vec3 camera = lookAt - Math::ToCartesian(std::atan2(root.Forward().x, root.Forward().z), pitch) *
                                                 table.GetFloat(set, "Distance");
        EXPECT_GT(camera.y, body.Max.y + 0.5f) << set << " over a top at " << body.Max.y;
        // It stands facing +z: the camera is a metre or more behind its tail.
        EXPECT_LT(camera.z, body.Min.z - 1) << set << " behind a tail at " << body.Min.z;
        pool->ReturnToPool(&vehicle.Owner());
        Steps(1);
    }
}

}  // namespace game
