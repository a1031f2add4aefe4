#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace game {

/// Where a part's mesh goes in the combined one: the part's own pose seen from the combiner, so that every part
/// keeps its place in the world once the combiner draws it.
engine::Mat4 PartToCombiner(const engine::Mat4& combinerLocalToWorld, const engine::Mat4& partLocalToWorld);
/// Appends `part`, moved by `matrix`, to `into`; normals follow the rotation and scale.
void AppendMesh(engine::Mesh& into, const engine::Mesh& part, const engine::Mat4& matrix);

/// Merges the meshes of a group of static objects into one mesh and collider when it starts, so that a street block
/// costs one draw and one collider.
class MeshCombiner : public engine::Component {
public:
    bool useInactive = false;
    bool deleteMeshFilter = false;  ///< the parts' renderers are removed
    bool deleteOldMeshCollider = false;
    bool deactivateOldRenderers = true;
    std::vector<engine::Ref<engine::MeshRenderer>> meshes;
    std::vector<std::shared_ptr<engine::Material>> materials;

    static void Describe(engine::Fields<MeshCombiner>& fields);

private:
    void OnStart() override;
};

/// Marks a city object for the sector stasher's collecting tool.
class CityObject : public engine::Component {};

}  // namespace game
