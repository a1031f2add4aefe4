#include "bake/people/Gait.h"

#include "bake/people/Skeleton.h"

namespace bake {
namespace {

using namespace engine;

constexpr int kSamples = 48;
/// The share of a planted foot's travel that lies ahead of the hips.
constexpr float kReachAhead = 0.44f;
constexpr float kTwistPerSwing = 0.15f, kToePitchPerLift = 200, kArmSpread = 7;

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

void AddSample(Clip& clip, const Gait& gait, float phase) {
    for (int bone = 0; bone < kBoneCount; ++bone) clip.Tracks[bone].Rotations.push_back(kIdentity);
    const auto turn = [&](int bone) -> Quat& { return clip.Tracks[bone].Rotations.back(); };
    const float twist = gait.Swing * kTwistPerSwing * Wave(phase);
    const Vec3 hips = RestPosition(Hips) + kUp * (gait.Bob * Wave(2 * phase - gait.Stance) - gait.Crouch);
    clip.Tracks[Hips].Positions.push_back(hips);
    turn(Hips) = Euler(gait.Lean / 2, -twist, 0);
    turn(Spine) = Euler(gait.Lean / 2, twist, 0);
    turn(Chest) = Euler(Wave(2 * phase), twist, 0);
    turn(Head) = Euler(-gait.Lean * 0.7f, -twist, 0);
    const float travel = gait.Speed * gait.Seconds * gait.Stance;
    for (const int side : {0, kLeftSide}) {
        const float step = Repeat(phase + (side == 0 ? 0 : 0.5f), 1);
        const float swing = InverseLerp(gait.Stance, 1, step), arc = std::sin(kPi * swing);
        const float back = step < gait.Stance ? step / gait.Stance : SmoothStep(1, 0, swing);
        const Vec3 ankle = RestPosition(Foot + side) + Vec3(0, gait.Lift * arc, travel * (kReachAhead - back));
        const Vec3 joint = hips + turn(Hips) * (RestPosition(Thigh + side) - RestPosition(Hips));
        SolveLeg(clip, side, turn(Hips), ankle - joint, kToePitchPerLift * gait.Lift * arc * (1 - swing));
        turn(UpperArm + side) = Euler(gait.Swing * Wave(step), 0, side == 0 ? kArmSpread : -kArmSpread);
        turn(Forearm + side) = Euler(gait.Swing * 0.3f * Wave(step - 0.1f) - gait.Elbow, 0, 0);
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

Outputs BakeGaits(const Recipe& recipe) {
    std::vector<Clip> clips;
    for (const auto& entry : recipe.Root.At("clips").Entries()) {
        const Node& source = entry.Value;
        source.AllowKeys({"speed", "seconds", "stance", "lift", "crouch", "bob", "lean", "swing", "elbow", "footstep"});
        const auto number = [&](const char* key) { return source.At(key).Float(); };
        const Gait gait{number("speed"), number("seconds"), number("stance"), number("lift"), number("crouch"),
                        number("bob"),   number("lean"),    number("swing"),  number("elbow")};
        if (gait.Seconds <= 0 || gait.Stance <= 0 || gait.Stance >= 1)
            source.Fail("seconds must be above 0, and stance between 0 and 1");
        Clip& clip = clips.emplace_back(MakeGait(gait));
        clip.Name = entry.Name();
        if (const Node* call = source.Find("footstep"))
            clip.Events = {{0.0f, call->Text()}, {gait.Seconds / 2, call->Text()}};
    }
    return {{recipe.Name + ".glb", WriteGlb(Skeleton(), clips)}};
}

}  // namespace bake
