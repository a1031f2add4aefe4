/*
 * Holds the motions of the single camera effects: shakes from smooth noise, pushes from a spring,
 * and nods and kicks from fixed curves. OnPlay prepares the spring or notes the starting state,
 * and OnUpdate works out the offset of the frame from the fade weight. Angle offsets go through
 * ApplyAngles, with `diff` remembering what to take back next time. Position pushes are added to
 * wherever the camera stands at that moment.
 */
#include "game/camera/effects/Effects.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/effects/Noise.h"

namespace game {

REGISTER_TYPE(SprintShake);
REGISTER_TYPE(Earthquake);
REGISTER_TYPE(ExplosionCFX);
REGISTER_TYPE(Stomp);
REGISTER_TYPE(Fall);
REGISTER_TYPE(FireKick);
REGISTER_TYPE(Yes);
REGISTER_TYPE(No);

namespace {

constexpr float kFullDipImpact = 10;  ///< metres per second of landing speed for the deepest dip
constexpr float kDeepestDip = 2;      ///< metres

template <class Shake>
void DescribeShake(engine::Fields<Shake>& fields) {
    fields.template Extends<CameraEffect>();
    fields.Add("Size", &Shake::Size);
    fields.Add("Speed", &Shake::Speed);
}

template <class Pushed>
void DescribeSpring(engine::Fields<Pushed>& fields) {
    fields.template Extends<CameraEffect>();
    fields.Add("Mass", &Pushed::Mass);
    fields.Add("Distance", &Pushed::Distance);
    fields.Add("Strength", &Pushed::Strength);
    fields.Add("Damping", &Pushed::Damping);
}

}  // namespace

void SprintShake::Describe(engine::Fields<SprintShake>& fields) {
    DescribeShake(fields);
}

void SprintShake::OnUpdate() {
    size = Size * Weight();
    ApplyAngles(diff, SmoothRandom::GetVector3(Speed) * size);
}

void Earthquake::Describe(engine::Fields<Earthquake>& fields) {
    DescribeShake(fields);
}

void Earthquake::OnUpdate() {
    size = Size * Weight();
    ApplyAngles(diff, SmoothRandom::GetVector3(Speed) * size);
}

void ExplosionCFX::Describe(engine::Fields<ExplosionCFX>& fields) {
    // Size and Speed are added by hand below, since DescribeShake would extend the base a second
    // time.
    DescribeSpring(fields);
    fields.Add("position", &ExplosionCFX::position);
    fields.Add("Size", &ExplosionCFX::Size);
    fields.Add("Speed", &ExplosionCFX::Speed);
}

void ExplosionCFX::OnPlay() {
    posSpring.Setup(Mass, Distance, Strength, Damping);
    // The direction from the camera to `position` is fixed on play, so later camera movement does
    // not turn the push. Without a camera it is zero.
    v0 = Camera() ? engine::Normalized(position - Camera()->Position()) : engine::kZero;
}

void ExplosionCFX::OnUpdate() {
    size = Size * Weight();
    ApplyAngles(diff, SmoothRandom::GetVector3(Speed) * size);
    // A spring without mass would push the camera by a division by zero.
    if (!Camera() || !posSpring.Usable()) return;
    const float s = posSpring.Calculate(DeltaTime());
    Camera()->SetPosition(Camera()->Position() + v0 * (PositionWeight(s) * s));
}

void Stomp::Describe(engine::Fields<Stomp>& fields) {
    DescribeSpring(fields);
}

void Stomp::OnPlay() {
    spring.Setup(Mass, Distance, Strength, Damping);
}

void Stomp::OnUpdate() {
    if (!Camera() || !spring.Usable()) return;
    const float s = spring.Calculate(DeltaTime());
    // Nothing is taken back from the position, unlike the angles: the push is laid over the place
    // the camera was given before this update.
    Camera()->SetPosition(Camera()->Position() + engine::kUp * (PositionWeight(s) * s));
}

void Fall::Describe(engine::Fields<Fall>& fields) {
    DescribeSpring(fields);
    fields.Add("Force", &Fall::Force);
    fields.Add("ForceFrames", &Fall::ForceFrames);
    fields.Add("ImpactVelocity", &Fall::ImpactVelocity);
}

float Fall::DistanceMaxFor(float impactVelocity) {
    // A landing at 5 m/s gives 2 × 0.5 = 1 m; 10 m/s or more gives the full 2 m, and zero or a
    // negative speed gives none.
    return kDeepestDip * engine::Clamp01(impactVelocity / kFullDipImpact);
}

void Fall::Init() {
    CameraEffect::Init();
    spring.Setup(Mass, Distance, Strength, Damping);
}

void Fall::OnPlay() {
    frameCounter = static_cast<float>(ForceFrames);
    spring.Setup(Mass, Distance, Strength, Damping);
}

void Fall::OnUpdate() {
    // Cleared first, so that an update that returns early reports no dip.
    depth = 0;
    if (!Camera() || !spring.Usable()) return;
    // The force is counted in updates, not seconds: ForceFrames of 3 pushes the spring in the
    // first three updates after Play.
    if (frameCounter > 0) {
        spring.AddForce(Force);
        frameCounter -= 1;
    }
    float s = spring.Calculate(DeltaTime());
    DistanceMax = DistanceMaxFor(ImpactVelocity);
    const float weight = PositionWeight(s);
    // Cuts from above only. Outside the fades the weight is 1, so with an ImpactVelocity of 5 a
    // spring at 1.4 lowers the camera by 1 m, while a negative value raises it.
    s = std::min(s, DistanceMax);
    depth = weight * s;
    Camera()->SetPosition(Camera()->Position() - engine::kUp * depth);
}

void FireKick::Describe(engine::Fields<FireKick>& fields) {
    fields.Extends<CameraEffect>();
    fields.Add("KickTime", &FireKick::KickTime);
    fields.Add("KickAngle", &FireKick::KickAngle);
}

// The kick rises along u + u² − u³ and settles along a reversed smoothstep; both give `kickAngle`
// at `kickTime`, so the curve has no jump there. With a kickTime of 0.1, a length of 0.5 and an
// angle of 4, the time 0.05 gives 4 × 0.625 = 2.5 and 0.3 gives 4 × 0.5 = 2. A kickTime of 0 skips
// the rise and its division.
float FireKick::KickAt(float timeout, float kickTime, float length, float kickAngle) {
    // A long frame steps past the end; the settling curve beyond it would climb again, and its last value stays.
    timeout = engine::Clamp(timeout, 0, length);
    if (timeout < kickTime) {
        const float u = timeout / kickTime;
        return kickAngle * (u + u * u - u * u * u);
    }
    // A kick that takes its whole length to rise has no time to settle in.
    if (length - kickTime <= 0) return 0;
    const float w = (timeout - kickTime) / (length - kickTime);
    return kickAngle * (1 - (3 * w * w - 2 * w * w * w));
}

// KickTime is cut to `Length` because KickAt stops its clock there; a longer rise would end on a
// raised angle.
void FireKick::OnPlay() {
    // `diff` keeps the angles a kick still playing added, so that a shot before it settles takes them back.
    KickTime = engine::Clamp(KickTime, 0, Length);
    kickTimeout = 0;
}

void FireKick::OnUpdate() {
    kickTimeout += DeltaTime();
    // On the update that ends a kick without Loop, KickAt returns 0 and ApplyAngles takes the last
    // of it back out.
    ApplyAngles(diff, {-KickAt(timeout, KickTime, Length, KickAngle), 0, 0});
}

void Yes::Describe(engine::Fields<Yes>& fields) {
    fields.Extends<CameraEffect>();
    fields.Add("Angle", &Yes::Angle);
    fields.Add("Speed", &Yes::Speed);
}

void Yes::OnPlay() {
    if (Camera()) origPos = Camera()->Position();
}

void Yes::OnUpdate() {
    if (!Camera()) return;
    size = Angle * Weight();
    currPos = origPos;
    // The camera is held where it stood on play, then let go during the fade-out: at a weight of
    // 0.375 it has covered 62.5% of the way to its current position, so it does not jump when the
    // effect ends.
    if (State() == FadeState::FadeOut) currPos = origPos + (Camera()->Position() - origPos) * (1 - Weight());
    Camera()->SetPosition(currPos);
    // `Speed` is in radians per second, as it multiplies seconds inside the sine.
    ApplyAngles(diff, {std::sin(timeout * Speed) * size, 0, 0});
}

void No::Describe(engine::Fields<No>& fields) {
    fields.Extends<CameraEffect>();
    fields.Add("Angle", &No::Angle);
    fields.Add("Speed", &No::Speed);
}

void No::OnPlay() {
    if (Camera()) origPos = Camera()->Position();
}

void No::OnUpdate() {
    if (!Camera()) return;
    size = Angle * Weight();
    currPos = origPos;
    if (State() == FadeState::FadeOut) currPos = origPos + (Camera()->Position() - origPos) * (1 - Weight());
    Camera()->SetPosition(currPos);
    // Turns about y in the local rotation, where Yes turns about x in the world rotation.
    ApplyAngles(diff, {0, std::sin(timeout * Speed) * size, 0}, true);
}

}  // namespace game
