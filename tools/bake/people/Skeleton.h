#pragma once

#include "bake/mesh/GltfWriter.h"

namespace bake {

/// The bones every person shares. Those of the left side follow those of the right, `kLeftSide` further on.
enum Bone : uint8_t { Hips, Spine, Chest, Neck, Head, Shoulder, UpperArm, Forearm, Hand, Thigh, Shin, Foot };
inline constexpr int kLeftSide = 7, kBoneCount = 19;

std::string BoneName(int bone);
/// In model space, standing with the arms down. No bone is rotated at rest.
Vec3 RestPosition(int bone);
/// The node "metarig", which carries root motion, with the bones below it and a grip in each hand.
ModelNode Skeleton();

}  // namespace bake
