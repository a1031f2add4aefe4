#include "engine/animation/Ik.h"

#include <vector>

namespace engine {
namespace {

/// How close to straight a limb may get, in metres short of its full length, so that its bend stays defined.
constexpr float kStraightSlack = 1e-4f;

/// Turns `joints[from]` by `turn` about its own position, carrying the joints after it and `extra` along.
void Turn(std::span<Joint> joints, size_t from, const Quat& turn, std::span<Joint> extra = {}) {
    const Vec3 pivot = joints[from].Position;
    const auto carry = [&](Joint& joint) {
        joint.Position = pivot + turn * (joint.Position - pivot);
        joint.Rotation = Normalized(turn * joint.Rotation);
    };
    for (size_t i = from; i < joints.size(); ++i) carry(joints[i]);
    for (Joint& joint : extra) carry(joint);
}

Vec3 AnyPerpendicular(const Vec3& v) {
    const Vec3 other = std::abs(v.y) < 0.9f ? kUp : kRight;
    return Normalized(Cross(v, other));
}

}  // namespace

void SolveLookAt(std::span<Joint> body, std::span<Joint> head, std::span<Joint> eyes, const Vec3& facing,
                 const Vec3& target, const LookAtWeights& weights) {
    const float weight = Clamp01(weights.Weight);
    if (weight <= 0 || head.empty()) return;
    const Vec3 from = head.back().Position;
    const Vec3 start = Normalized(facing);
    Vec3 wanted = Normalized(target - from);
    if (wanted == kZero || start == kZero) return;
    const float limit = (1 - Clamp01(weights.Clamp)) * 180;
    const float angle = Angle(start, wanted);
    if (angle > limit) wanted = Slerp(start, wanted, limit / angle);
    const Vec3 goal = Slerp(start, wanted, weight);

    Vec3 looking = start;
    // Each part takes its share of what is left of the turn after the parts below it.
    const auto part = [&](std::span<Joint> joints, float share, std::span<Joint> carried) {
        share = Clamp01(share);
        if (joints.empty() || share <= 0) return;
        const Quat turn = Slerp(kIdentity, FromToRotation(looking, goal), share);
        const Quat step = Slerp(kIdentity, turn, 1.0f / static_cast<float>(joints.size()));
        for (size_t i = 0; i < joints.size(); ++i) Turn(joints, i, step, carried);
        looking = turn * looking;
    };
    // The body carries the head and the eyes, and the head carries the eyes.
    std::vector<Joint> above(head.begin(), head.end());
    above.insert(above.end(), eyes.begin(), eyes.end());
    part(body, weights.Body, above);
    std::copy(above.begin(), above.begin() + static_cast<ptrdiff_t>(head.size()), head.begin());
    std::copy(above.begin() + static_cast<ptrdiff_t>(head.size()), above.end(), eyes.begin());
    part(head, weights.Head, eyes);
    const float eyeShare = Clamp01(weights.Eyes);
    if (eyeShare > 0) {
        const Quat turn = Slerp(kIdentity, FromToRotation(looking, goal), eyeShare);
        for (Joint& eye : eyes) eye.Rotation = Normalized(turn * eye.Rotation);
    }
}

void SolveTwoBone(Joint& upper, Joint& lower, Joint& end, const LimbGoal& goal) {
    Joint chain[] = {upper, lower, end};
    const float reachWeight = Clamp01(goal.PositionWeight);
    if (reachWeight > 0) {
        const Vec3 a = chain[0].Position;
        const float upperLength = Distance(a, chain[1].Position);
        const float lowerLength = Distance(chain[1].Position, chain[2].Position);
        const Vec3 target = Lerp(chain[2].Position, goal.Position, reachWeight);
        Vec3 toward = Normalized(target - a);
        if (toward == kZero) toward = Normalized(chain[2].Position - a);
        const float reach = Clamp(Distance(a, target), kStraightSlack,
                                  std::max(kStraightSlack, upperLength + lowerLength - kStraightSlack));
        // The middle joint bends away from the line to the target, on the side of the hint.
        const Vec3 bend = Lerp(chain[1].Position - a, goal.Hint - a, Clamp01(goal.HintWeight));
        Vec3 side = Normalized(bend - toward * Dot(bend, toward));
        if (side == kZero) side = AnyPerpendicular(toward);
        const float along = (upperLength * upperLength - lowerLength * lowerLength + reach * reach) / (2 * reach);
        const float out = std::sqrt(std::max(0.0f, upperLength * upperLength - along * along));
        const Vec3 middle = a + toward * along + side * out;
        Turn(chain, 0, FromToRotation(chain[1].Position - a, middle - a));
        Turn(chain, 1, FromToRotation(chain[2].Position - chain[1].Position, a + toward * reach - chain[1].Position));
    }
    chain[2].Rotation = Slerp(chain[2].Rotation, goal.Rotation, goal.RotationWeight);
    upper = chain[0];
    lower = chain[1];
    end = chain[2];
}

}  // namespace engine
