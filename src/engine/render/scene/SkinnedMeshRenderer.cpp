/*
 * Turns a mesh and the scene objects that serve as its bones into one skinned draw item. Gather
 * has Bind catch up with a changed mesh, then Pose works out a matrix for each bind pose, and the
 * same matrices go out with the item and move the boxes that bound it. WorldBounds repeats the
 * last two steps without binding, so it uses the boxes only while they belong to the present mesh.
 */
#include "engine/render/scene/SkinnedMeshRenderer.h"

#include <map>

#include "engine/core/Fields.h"

namespace engine {

REGISTER_TYPE(SkinnedMeshRenderer);

void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& fields) {
    fields.Extends<Renderer>();
    fields.Add("Mesh", &SkinnedMeshRenderer::Mesh);
    fields.Add("Bones", &SkinnedMeshRenderer::Bones);
}

void SkinnedMeshRenderer::Bind() {
    if (Mesh == bound && Mesh->Revision() == boundRevision) return;
    // False only at the first bind. After that even a new revision of the same mesh counts as a
    // swap and has its bones found by name again.
    const bool swapped = bound != nullptr;
    bound = Mesh;
    boundRevision = Mesh->Revision();

    const size_t count = Mesh->BindPoses.size();
    boneBoxes.assign(count, {});
    for (size_t i = 0; i < Mesh->Skin.size(); ++i) {
        const BoneWeights& weights = Mesh->Skin[i];
        // The used weights must come first, since the first zero ends the loop: {0.7, 0.3, 0, 0}
        // widens two boxes.
        for (size_t k = 0; k < weights.Bones.size() && weights.Weights[k] > 0; ++k) {
            if (weights.Bones[k] < count) boneBoxes[weights.Bones[k]].Add(Mesh->Positions[i]);
        }
    }

    // Content lists the bones of the mesh it names; a mesh put in later brings only their names.
    if ((!swapped && Bones.size() == count) || Mesh->BoneNames.empty()) return;
    Object* top = Owner().Parent() ? Owner().Parent() : &Owner();
    std::map<std::string, Object*, std::less<>> byName;
    // When names repeat, the object visited first keeps the name.
    top->Visit([&](Object& object) { byName.try_emplace(object.Name, &object); });
    Bones.clear();
    for (const std::string& name : Mesh->BoneNames) {
        const auto found = byName.find(name);
        // A name not found still takes its place, as Bones and BindPoses are matched by index.
        Bones.emplace_back(found == byName.end() ? nullptr : found->second);
    }
}

void SkinnedMeshRenderer::Pose(std::vector<Mat4>& bones) const {
    const size_t count = Mesh->BindPoses.size();
    bones.resize(count);
    for (size_t k = 0; k < count; ++k) {
        Object* bone = k < Bones.size() ? Bones[k].Get() : nullptr;
        // The bind pose is applied first, then the bone's own placement in the world.
        bones[k] = bone ? bone->LocalToWorld() * Mesh->BindPoses[k] : Owner().LocalToWorld();
    }
}

Bounds SkinnedMeshRenderer::PosedBounds(std::span<const Mat4> bones) const {
    Bounds box;
    for (size_t k = 0; k < boneBoxes.size() && k < bones.size(); ++k) box.Add(boneBoxes[k].Transformed(bones[k]));
    return box.Empty() ? Mesh->LocalBounds().Transformed(Owner().LocalToWorld()) : box;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    if (!Mesh) return {};
    if (Mesh != bound) return Mesh->LocalBounds().Transformed(Owner().LocalToWorld());
    std::vector<Mat4> bones;
    Pose(bones);
    return PosedBounds(bones);
}

void SkinnedMeshRenderer::Gather(FrameItems& items) {
    if (!Mesh || Mesh->Indices.empty() || Mesh->LocalBounds().Empty()) return;
    Bind();
    Pose(skin);
    Submit(items, {.Shape = Mesh,
                   .Materials = Materials,
                   .Transform = Owner().LocalToWorld(),
                   .Skin = skin,
                   .WorldBounds = PosedBounds(skin)});
}

}  // namespace engine
