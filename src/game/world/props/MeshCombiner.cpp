/*
 * Bakes the meshes of several parts into one mesh in the combiner's local space, then gives it to
 * the combiner's collider and renderer. All the work happens once, on start: parts are gathered,
 * appended one by one, and then retired as the flags ask. The parts' poses are read only at that
 * moment, so moving a part later does not move its share of the combined mesh.
 */
#include "game/world/props/MeshCombiner.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/render/scene/MeshRenderer.h"

namespace game {

REGISTER_TYPE(MeshCombiner);
REGISTER_TYPE(CityObject);

engine::Mat4 PartToCombiner(const engine::Mat4& combinerLocalToWorld, const engine::Mat4& partLocalToWorld) {
    return glm::inverse(combinerLocalToWorld) * partLocalToWorld;
}

void AppendMesh(engine::Mesh& into, const engine::Mesh& part, const engine::Mat4& matrix) {
    // Indices count from the part's own first vertex, so they shift by the vertices already
    // present: after a 4-vertex mesh, index 2 becomes 6. Take this before positions are appended.
    const auto first = static_cast<uint32_t>(into.Positions.size());
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale,
    // where the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    for (const engine::Vec3& position : part.Positions) into.Positions.emplace_back(matrix * glm::vec4(position, 1));
    for (const engine::Vec3& normal : part.Normals) into.Normals.push_back(engine::Normalized(normalMatrix * normal));
    into.Uvs.insert(into.Uvs.end(), part.Uvs.begin(), part.Uvs.end());
    into.Colors.insert(into.Colors.end(), part.Colors.begin(), part.Colors.end());
    for (const uint32_t index : part.Indices) into.Indices.push_back(first + index);
}

void MeshCombiner::Describe(engine::Fields<MeshCombiner>& fields) {
    fields.Add("useInactive", &MeshCombiner::useInactive);
    fields.Add("deleteMeshFilter", &MeshCombiner::deleteMeshFilter);
    fields.Add("deleteOldMeshCollider", &MeshCombiner::deleteOldMeshCollider);
    fields.Add("deactivateOldRenderers", &MeshCombiner::deactivateOldRenderers);
    fields.Add("meshes", &MeshCombiner::meshes);
    fields.Add("materials", &MeshCombiner::materials);
}

void MeshCombiner::OnStart() {
    // A list filled in by hand wins; the children are searched only when it is empty, leaving out
    // the combiner's own renderer.
    if (meshes.empty()) {
        for (engine::MeshRenderer* part : Owner().FindAllInChildren<engine::MeshRenderer>(useInactive)) {
            if (&part->Owner() != &Owner()) meshes.emplace_back(part);
        }
    }
    auto* renderer = Get<engine::MeshRenderer>();
    auto* collider = Get<engine::MeshCollider>();
    if (collider == nullptr) collider = &Owner().Add<engine::MeshCollider>();
    if (meshes.empty()) return;
    auto combined = std::make_shared<engine::Mesh>();
    const engine::Mat4 own = Owner().LocalToWorld();
    bool first = true;
    for (const auto& entry : meshes) {
        engine::MeshRenderer* part = entry.Get();
        if (part == nullptr || !part->Mesh) continue;
        // Each part keeps its own place: its pose relative to the combiner, not the combiner's pose for all.
        AppendMesh(*combined, *part->Mesh, PartToCombiner(own, part->Owner().LocalToWorld()));
        // The whole combined mesh is drawn with the materials of the first usable part, which
        // replace any set beforehand.
        if (first) {
            materials = part->Materials;
            first = false;
        }
        if (deleteOldMeshCollider) {
            if (auto* old = part->Owner().Get<engine::MeshCollider>()) old->Destroy();
        }
        // Removal takes precedence over disabling. It comes after the mesh and materials have been
        // read from the part.
        if (deleteMeshFilter) {
            part->Destroy();
        } else if (deactivateOldRenderers) {
            part->SetEnabled(false);
        }
    }
    combined->Apply();
    collider->SetMesh(combined);
    // The combined mesh is the combiner's own, drawn by its renderer whenever it has one.
    if (renderer) renderer->Mesh = combined;
    if (deactivateOldRenderers && !materials.empty()) {
        if (renderer == nullptr) renderer = &Owner().Add<engine::MeshRenderer>();
        renderer->Mesh = combined;
        renderer->Materials = materials;
    }
}

}  // namespace game
