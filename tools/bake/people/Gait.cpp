#include "bake/people/Gait.h"

#include "bake/people/Skeleton.h"

namespace bake {
namespace {

using namespace engine;

constexpr int kSamples = 48;
/// The share of a planted foot's travel that lies ahead of the hips.
constexpr float kReachAhead = 0.44f;
constexpr float kTwistPerSwing = 0.15f, kArmSpread = 7;
/// Shares of the stance: the heel rolls down flat by the first, and rises from the second.
constexpr float kFlatBy = 0.18f, kHeelOff = 0.55f;
/// How much more the elbow bends as the arm swings forward, for each degree of swing.
constexpr float kElbowPerSwing = 0.35f;
/// Walking, the hips sway over the planted foot and drop on the other side; running hides both.
constexpr float kSwayPerBob = 0.6f, kListPerBob = 110;

float Wave(float phase) {
    return std::cos(2 * kPi * phase);
}

/// Puts the ankle on `target`, given from the hip joint in the root's axes, with the knee forward.
void SolveLeg(Clip& clip, int side, Quat hips, Vec3 target, float toePitch) {
    const float bone = Distance(RestPosition(Thigh), RestPosition(Shin));
    const float bend = std::acos(Clamp01(Length(target) / (2 * bone))) * kRadToDeg;
    const Quat thigh = FromToRotation(kDown, target) * Euler(-bend, 0, 0), knee = Euler(2 * bend, 0, 0);
    clip.Tracks[Thigh + side].Rotations.back() = Inverse(hips) * thigh;
    clip.Tracks[Shin + side].Rotations.back() = knee;
    clip.Tracks[Foot + side].Rotations.back() = Inverse(thigh * knee) * Euler(toePitch, 0, 0);
}

/// How far the toes point down, in degrees, at a moment of one foot's step.
float ToePitch(const Gait& gait, float step) {
    if (step < gait.Stance) {
        const float share = step / gait.Stance;
        if (share < kFlatBy) return gait.Heel * (1 - SmoothStep(0, 1, share / kFlatBy));
        return gait.Toe * SmoothStep(kHeelOff, 1, share);
    }
    const float swing = InverseLerp(gait.Stance, 1, step);
    return gait.Toe * (1 - SmoothStep(0, 0.6f, swing)) + gait.Heel * SmoothStep(0.5f, 1, swing);
}

void AddSample(Clip& clip, const Gait& gait, float phase) {
    for (int bone = 0; bone < kBoneCount; ++bone) clip.Tracks[bone].Rotations.push_back(kIdentity);
    const auto turn = [&](int bone) -> Quat& { return clip.Tracks[bone].Rotations.back(); };
    const float twist = gait.Swing * kTwistPerSwing * Wave(phase);
    const float walking = std::max(0.f, gait.Bob);
    const float sway = walking * kSwayPerBob * std::sin(2 * kPi * (phase + 0.25f)), list = walking * kListPerBob;
    const Vec3 hips = RestPosition(Hips) + Vec3(sway, gait.Bob * Wave(2 * phase - gait.Stance) - gait.Crouch, 0);
    clip.Tracks[Hips].Positions.push_back(hips);
    turn(Hips) = Euler(gait.Lean / 2, -twist, list * Wave(2 * phase - gait.Stance / 2) * (Wave(phase) > 0 ? 1 : -1));
    turn(Spine) = Euler(gait.Lean / 2, twist, 0);
    turn(Chest) = Euler(Wave(2 * phase), twist, 0);
    turn(Head) = Euler(-gait.Lean * 0.7f, -twist, 0);
    const float travel = gait.Speed * gait.Seconds * gait.Stance;
    for (const int side : {0, kLeftSide}) {
        const float step = Repeat(phase + (side == 0 ? 0 : 0.5f), 1);
        const float swing = InverseLerp(gait.Stance, 1, step), arc = std::sin(kPi * swing);
        const float back = step < gait.Stance ? step / gait.Stance : SmoothStep(1, 0, swing);
        const Vec3 base = RestPosition(Foot + side) + Vec3(0, gait.Lift * arc, travel * (kReachAhead - back));
        // The foot rolls over its heel and then its ball, which stay where they are put down.
        const float pitch = ToePitch(gait, step);
        const Vec3 pivot = pitch > 0 ? kBall : kHeel;
        const Vec3 ankle = base + pivot + Euler(pitch, 0, 0) * -pivot;
        const Vec3 joint = hips + turn(Hips) * (RestPosition(Thigh + side) - RestPosition(Hips));
        SolveLeg(clip, side, turn(Hips), ankle - joint, pitch);
        const float forward = (1 - Wave(step)) / 2;
        turn(UpperArm + side) = Euler(gait.Swing * Wave(step), 0, side == 0 ? kArmSpread : -kArmSpread);
        turn(Forearm + side) = Euler(-gait.Elbow - kElbowPerSwing * gait.Swing * forward, 0, 0);
    }
}

}  // namespace

Clip MakeGait(const Gait& gait) {
    Clip clip;
    clip.Seconds = gait.Seconds;
    for (int bone = 0; bone < kBoneCount; ++bone) clip.Tracks.push_back({BoneName(bone), {}, {}});
    for (int i = 0; i <= kSamples; ++i) AddSample(clip, gait, static_cast<float>(i) / kSamples);
    clip.Tracks.push_back({"metarig", {kZero, kForward * gait.Speed * gait.Seconds}, {}});
    return clip;
}

Gait ReadGait(const Node& source) {
    source.AllowKeys(
        {"speed", "seconds", "stance", "lift", "crouch", "bob", "lean", "swing", "elbow", "heel", "toe", "footstep"});
    const auto number = [&](const char* key, float otherwise = 0) {
        return source.Find(key) ? source.At(key).Float() : otherwise;
    };
    const Gait gait{number("speed"),  number("seconds"), number("stance"), number("lift"),
                    number("crouch"), number("bob"),     number("lean"),   number("swing"),
                    number("elbow"),  number("heel"),    number("toe")};
    if (gait.Seconds <= 0 || gait.Stance <= 0 || gait.Stance >= 1)
        source.Fail("seconds must be above 0, and stance between 0 and 1");
    return gait;
}

}  // namespace bake
