/*
 * Holds the table of bones and builds the node tree from it. The table has the right side only: a
 * left bone is looked up as its right twin, then given its own name, a mirrored place and the
 * matching parent.
 */
#include "bake/people/Skeleton.h"

namespace bake {
namespace {

struct BoneRow {
    const char* Name;
    int Parent;
    Vec3 Position;
};

// Rows follow the order of the Bone enum, which indexes them; positions are in model space.
constexpr BoneRow kBones[] = {{"hips", -1, {0, 0.98f, 0}},
                              {"spine", Hips, {0, 1.1f, 0}},
                              {"chest", Spine, {0, 1.28f, 0}},
                              {"neck", Chest, {0, 1.5f, 0}},
                              {"head", Neck, {0, 1.58f, 0}},
                              {"shoulder", Chest, {0.06f, 1.44f, 0}},
                              {"upper_arm", Shoulder, {0.22f, 1.43f, 0}},
                              {"forearm", UpperArm, {0.22f, 1.15f, 0}},
                              {"hand", Forearm, {0.22f, 0.9f, 0}},
                              {"thigh", Hips, {0.095f, 0.93f, 0}},
                              {"shin", Thigh, {0.095f, 0.51f, 0}},
                              {"foot", Shin, {0.095f, 0.09f, 0}}};
constexpr Vec3 kGripOffset{0, -0.07f, 0};

int RightOf(int bone) {
    return bone > Foot ? bone - kLeftSide : bone;
}

// The left forearm, 14, has the right row's parent UpperArm, 6, moved on to 13. The left thigh
// keeps Hips, which has no twin.
int ParentOf(int bone) {
    const int parent = kBones[RightOf(bone)].Parent;
    return bone > Foot && parent >= Shoulder ? parent + kLeftSide : parent;
}

ModelNode BoneNode(int bone, Vec3 origin) {
    ModelNode node;
    node.Name = BoneName(bone);
    // A plain difference is enough for the local position, because no bone is rotated at rest.
    node.Position = RestPosition(bone) - origin;
    for (int child = 0; child < kBoneCount; ++child) {
        if (ParentOf(child) == bone) node.Children.push_back(BoneNode(child, RestPosition(bone)));
    }
    if (RightOf(bone) == Hand) {
        ModelNode& grip = node.Children.emplace_back();
        grip.Name = bone == Hand ? "grip.R" : "grip.L";
        grip.Position = kGripOffset;
    }
    return node;
}

}  // namespace

std::string BoneName(int bone) {
    const std::string name = kBones[RightOf(bone)].Name;
    return bone < Shoulder ? name : name + (bone > Foot ? ".L" : ".R");
}

Vec3 RestPosition(int bone) {
    return kBones[RightOf(bone)].Position * Vec3(bone > Foot ? -1 : 1, 1, 1);
}

ModelNode Skeleton() {
    ModelNode rig;
    rig.Name = "metarig";
    rig.Children.push_back(BoneNode(Hips, engine::kZero));
    return rig;
}

}  // namespace bake
