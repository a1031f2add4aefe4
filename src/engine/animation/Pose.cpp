/*
 * Holds the rig's lookup by name and the weighted average of poses. A PoseMixer is used in the
 * order Reset, Add for each pose, then Finish, which divides the sums by the total weight.
 */
#include "engine/animation/Pose.h"

namespace engine {

BonePose Blend(const BonePose& from, const BonePose& to, float t) {
    return {Lerp(from.Position, to.Position, t), Lerp(from.Rotation, to.Rotation, t), Lerp(from.Scale, to.Scale, t)};
}

std::string_view LastName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int Rig::Add(std::string path, const BonePose& rest) {
    Paths.push_back(std::move(path));
    Rest.push_back(rest);
    return static_cast<int>(Paths.size()) - 1;
}

int Rig::Find(std::string_view name) const {
    for (size_t i = 0; i < Paths.size(); ++i) {
        if (Paths[i] == name || LastName(Paths[i]) == name) return static_cast<int>(i);
    }
    return -1;
}

void PoseMixer::Reset(size_t bones) {
    sums.assign(bones, {});
    total = 0;
}

void PoseMixer::Add(std::span<const BonePose> pose, float weight) {
    if (weight <= 0) return;
    total += weight;
    // A pose shorter than the rig adds nothing to the bones it lacks, though its weight still
    // counts in the total.
    for (size_t i = 0; i < sums.size() && i < pose.size(); ++i) {
        Sum& sum = sums[i];
        const Quat& q = pose[i].Rotation;
        const Vec4 rotation{q.x, q.y, q.z, q.w};
        // The first rotation meets a zero sum, so it is never flipped and sets the side for those
        // that follow.
        const bool flipped = glm::dot(sum.Rotation, rotation) < 0;
        sum.Position += pose[i].Position * weight;
        sum.Rotation += rotation * (flipped ? -weight : weight);
        sum.Scale += pose[i].Scale * weight;
    }
}

void PoseMixer::Finish(std::span<const BonePose> fallback, std::span<BonePose> out) const {
    for (size_t i = 0; i < out.size(); ++i) {
        if (total <= 0 || i >= sums.size()) {
            out[i] = fallback[i];
            continue;
        }
        const Sum& sum = sums[i];
        // Normalising takes the weight out of the rotation, so it needs no division by the total.
        const Vec4 r = glm::length(sum.Rotation) > 0 ? glm::normalize(sum.Rotation) : Vec4(0, 0, 0, 1);
        out[i] = {sum.Position / total, Quat(r.w, r.x, r.y, r.z), sum.Scale / total};
    }
}

}  // namespace engine
