#include <fmt/format.h>
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/render/effects/ParticleSystem.h"
#include "game/combat/effects/WeaponManager.h"

namespace game {
namespace {

/// The city's one shared muzzle flash, a burst that moves with its gun, in both of its ways of firing.
class MuzzleFlashFixture : public CombatFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Start(fmt::format(R"(  Flash:
    components:
      ParticleSystem: {{Duration: 0.05, Looping: false, PlayOnEnable: false, StartLifetime: 0.07, StartSpeed: 0,
                        Emission: {{RateOverTime: 0, Bursts: [{{Count: 1}}]}}, Shape: {{Kind: Point}}}}
      GunSFX: {{useParticles: {}}}
)",
                          GetParam()));
        flash = &Get<GunSFX>("Flash");
    }
    /// Whether a particle of any flash burns within a few centimetres of `at`.
    bool BurnsAt(const engine::Vec3& at) const {
        for (auto* system : World().FindAllOfType<engine::ParticleSystem>()) {
            for (const engine::Particle& particle : system->Particles()) {
                if (engine::Distance(system->Owner().TransformPoint(particle.Position), at) < 0.05f) return true;
            }
        }
        return false;
    }

    GunSFX* flash = nullptr;
};

TEST_P(MuzzleFlashFixture, AShotElsewhereWhileTheHerosFlashBurnsNeitherPutsItOutNorDragsItAway) {
    const engine::Vec3 hero{0, 1.5f, 0}, gangster{120, 1.5f, 10};
    flash->Emit(hero, engine::kForward);
    Frames(1);
    ASSERT_TRUE(BurnsAt(hero));
    flash->Emit(gangster, engine::kForward);
    Frames(1);
    EXPECT_TRUE(BurnsAt(hero)) << "the hero's flash burns on at his muzzle";
    EXPECT_TRUE(BurnsAt(gangster)) << "and the gangster's at his";

    // Once both have gone out the shared flash serves the next shot, and no copy is made for it.
    Frames(10);
    const size_t flashes = World().FindAllOfType<GunSFX>().size();
    flash->Emit(hero + engine::Vec3(0, 0, 1), engine::kForward);
    Frames(1);
    EXPECT_TRUE(flash->Burning());
    EXPECT_EQ(World().FindAllOfType<GunSFX>().size(), flashes);
}

INSTANTIATE_TEST_SUITE_P(Ways, MuzzleFlashFixture, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& way) { return way.param ? "Replayed" : "Emitted"; });

}  // namespace
}  // namespace game
