#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/explosions/Explosion.h"
#include "support/PlayTest.h"
#include "support/Sounds.h"

namespace game {
namespace {

using engine::Vec3;

/// The game scene heard through a loopback device, with the music and the interface's sounds turned down so that
/// the world's are heard alone.
class SoundPlayTest : public support::PlayTest {
protected:
    void SetUp() override { LaunchListening("Game"); }

    /// What a blast sounds like over its first half second, set off `metres` to the camera's right.
    support::StereoEnergy BlastAt(float metres) {
        const MultiCamera& camera = *CameraManager::Instance()->CameraStack;
        const Vec3 right = camera.Rotation() * engine::kRight;
        const Vec3 at = camera.Position() + Vec3(right.x, 0, right.z) * metres;
        const auto blast = App().Assets().Get<engine::Template>("templates/weapons/Blast.yaml");
        engine::Audio& audio = App().State<engine::Audio>();
        Seconds(3);  // the last blast has died away
        audio.TakeMix();
        engine::Object& made = World().Instantiate(*blast, at, engine::kIdentity);
        made.Get<Explosion>()->Init(nullptr);
        Seconds(0.5f);
        made.Destroy();
        return support::Energy(audio.TakeMix());
    }
};

TEST_F(SoundPlayTest, ABlastIsHeardFromItsSideFainterFartherOffAndNotInAPause) {
    const support::StereoEnergy near = BlastAt(20);
    const support::StereoEnergy far = BlastAt(80);
    const support::StereoEnergy quiet = [&] {
        engine::Audio& audio = App().State<engine::Audio>();
        audio.TakeMix();
        Seconds(0.5f);
        return support::Energy(audio.TakeMix());
    }();
    EXPECT_GT(near.Right, 4 * near.Left) << "from the right";
    EXPECT_GT(far.Right, far.Left);
    EXPECT_LT(far.Total(), 0.5 * near.Total()) << "fainter four times as far";
    EXPECT_GT(far.Total(), 4 * quiet.Total()) << "but still heard over the street";

    Tap(engine::Key::Escape);
    Frames(15);
    EXPECT_LT(BlastAt(20).Total(), 0.01 * near.Total()) << "a pause silences the world";
}

}  // namespace
}  // namespace game
