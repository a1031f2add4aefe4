#pragma once

#include <memory>
#include <optional>

#include "game/vehicles/controllers/VehicleController.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace game {

/// A mech's walk: its front is its -z. The move input turns and carries the body that way at a walking pace, the turn
/// buttons turn it a quarter at a time, and the feet sound as it goes. It fires only while standing still.
class MechController : public VehicleController {
public:
    float WalkSpeed = 4;   ///< metres a second at full input
    float TurnSpeed = 70;  ///< degrees a second at full input
    float QuarterTurnTime = 0.8f;
    bool ClimbsSlopes = false;  ///< the spider: it stands on what is under it
    float StepHeight = 0.45f;   ///< the highest kerb or rise its legs step up onto as it walks
    float FootReach = 2;        ///< metres ahead of its middle where its leading feet come down
    std::shared_ptr<engine::AudioClip> FootStepsClip;
    std::shared_ptr<engine::AudioClip> IdleClip;
    std::shared_ptr<engine::AudioClip> StadUp;          ///< once, as it stands up for its pilot
    std::shared_ptr<engine::AudioClip> SitDown;         ///< once, as it sits down when he leaves
    std::shared_ptr<engine::AudioClip> toSideRotation;  ///< once, at the start of a quarter turn
    std::shared_ptr<engine::AudioClip> toBackRotation;  ///< once, at the start of a half turn
    /// The bigfoot does not walk backwards: a pull back this far stamps it round a half turn instead.
    static constexpr float kTurnBackInput = -0.9f;

    static void Describe(engine::Fields<MechController>& fields);

    void Init(DrivableVehicle& vehicle) override;
    void DeInit(DeInitCallback callbackAfterDeInit) override;
    /// The camera follows the mech's camera target, which looks the way the mech walks and shoots.
    void SetCameraFollowTarget(DrivableVehicle& vehicle) override;
    bool Standing() const { return standing; }
    /// Whether its feet stand on something, as of the last step.
    bool OnGround() const { return onGround; }

protected:
    void OnStep() override;

    /// Metres below its feet that still count as standing; a step must rise more than this to be stepped up.
    static constexpr float kStandingSlack = 0.05f;
    /// Metres a second it rises stepping up.
    static constexpr float kStepUpSpeed = 3;

    /// The height of the top of what stands under `at`, looking from `above` over it to as far below.
    std::optional<float> GroundUnder(const engine::Vec3& at, float above) const;
    /// A one-shot at the mech, through the scene's point sounds.
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) const;

    engine::Ref<class MechAnimationController> animationController;
    bool onGround = false;
    float turnLeft = 0;  ///< degrees of a quarter or half turn still to make
    bool turnHeld = false;
    bool backHeld = false;  ///< the pull back that turned it is still held
    bool standing = true;
};

}  // namespace game
