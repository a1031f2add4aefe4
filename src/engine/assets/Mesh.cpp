/*
 * Makes the built-in shapes, passes other paths on to the model lookup, and keeps a mesh's arrays
 * in agreement. Callers fill the public arrays and then call Apply, which checks them and measures
 * the bounds. Once the drawing has copied the vertices, Uploaded may free them, and VertexCount
 * then answers from a saved number. A freed mesh keeps its indices, so its vertex arrays must be
 * filled again before another Apply can pass.
 */
#include "engine/assets/Mesh.h"

#include "engine/assets/Model.h"

namespace engine {
namespace {

/// Adds a square that is seen from the side `normal` points to.
void AddFace(Mesh& mesh, Vec3 center, Vec3 normal, Vec3 up, float size) {
    // The corners run bottom left, top left, top right, bottom right: clockwise from the normal's
    // side. `up` must not be parallel to `normal`, or the cross product is zero and the square
    // collapses to a line.
    const Vec3 right = Cross(normal, up);
    const auto first = static_cast<uint32_t>(mesh.Positions.size());
    for (const Vec2& uv : {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)}) {
        mesh.Positions.push_back(center + (right * (uv.x - 0.5f) + up * (0.5f - uv.y)) * size);
        mesh.Normals.push_back(normal);
        mesh.Uvs.push_back(uv);
    }
    mesh.AddQuad(first, first + 1, first + 2, first + 3);
}

void AddSphere(Mesh& mesh) {
    constexpr uint32_t kAround = 20;
    constexpr uint32_t kRings = 12;
    for (uint32_t ring = 0; ring <= kRings; ++ring) {
        for (uint32_t step = 0; step <= kAround; ++step) {
            const Vec2 uv = Vec2(step, ring) / Vec2(kAround, kRings);
            const Vec3 normal = Euler(uv.y * 180 - 90, -uv.x * 360, 0) * kForward;
            const auto index = static_cast<uint32_t>(mesh.Positions.size());
            mesh.Positions.push_back(normal / 2.0f);
            mesh.Normals.push_back(normal);
            mesh.Uvs.push_back(uv);
            // A row has 21 vertices because the seam is stored twice, with u 0 and u 1. Index 22
            // (ring 1, step 1) thus joins 21, 0, 1 and 22.
            if (ring > 0 && step > 0) mesh.AddQuad(index - 1, index - kAround - 2, index - kAround - 1, index);
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Load(Assets& assets, const std::string& path) {
    auto mesh = std::make_shared<Mesh>();
    if (path == "builtin:Cube") {
        for (const Vec3& side : {kLeft, kRight, kForward, kBack}) AddFace(*mesh, side / 2.0f, side, kUp, 1);
        for (const Vec3& side : {kUp, kDown}) AddFace(*mesh, side / 2.0f, side, kForward, 1);
    } else if (path == "builtin:Quad") {
        AddFace(*mesh, kZero, kBack, kUp, 1);
    } else if (path == "builtin:Plane") {
        AddFace(*mesh, kZero, kUp, kBack, 10);
    } else if (path == "builtin:Sphere") {
        AddSphere(*mesh);
    } else {
        return Model::MeshAt(assets, path);
    }
    mesh->Name = path;
    mesh->Apply();
    return mesh;
}

void Mesh::Apply() {
    // Reset before the check, so that a mesh that fails it is left with empty bounds.
    bounds = {};
    ++revision;
    Validate();
    released = false;
    for (const Vec3& position : Positions) bounds.Add(position);
}

void Mesh::Uploaded() const {
    // A second call must stop here, or it would overwrite the saved vertex count with 0.
    if (Readable || Dynamic || !Skin.empty() || released) return;
    auto& self = const_cast<Mesh&>(*this);  // every mesh is made non-const; see the declaration
    self.releasedVertices = Positions.size();
    self.released = true;
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<Vec3>().swap(self.Positions);
    std::vector<Vec3>().swap(self.Normals);
    std::vector<Vec2>().swap(self.Uvs);
    std::vector<Color>().swap(self.Colors);
}

void Mesh::Validate() const {
    const auto require = [&](bool holds, const char* problem) {
        if (!holds) throw std::invalid_argument(fmt::format("mesh '{}' {}", Name, problem));
    };
    for (const size_t size : {Normals.size(), Uvs.size(), Colors.size(), Skin.size()}) {
        require(size == 0 || size == Positions.size(), "has vertex arrays of different lengths");
    }
    for (const Vec3& position : Positions) require(IsFinite(position), "has a position that is not a number");
    for (const uint32_t index : Indices) require(index < Positions.size(), "has an index beyond its vertices");
    for (size_t i = 0; i < SubMeshCount(); ++i) {
        const SubMesh run = SubMeshAt(i);
        require(run.First % 3 == 0 && run.Count % 3 == 0 && Indices.size() % 3 == 0, "has an incomplete triangle");
        // Added as size_t because 32 bits could wrap: First 4294967292 with Count 6 would give 2
        // and pass.
        require(size_t{run.First} + run.Count <= Indices.size(), "has a sub-mesh beyond its indices");
    }
    for (const BoneWeights& vertex : Skin) {
        for (const uint16_t bone : vertex.Bones) require(bone < BindPoses.size(), "names a bone it does not have");
    }
}

void Mesh::Clear() {
    Positions.clear();
    Normals.clear();
    Uvs.clear();
    Colors.clear();
    Skin.clear();
    Indices.clear();
    SubMeshes.clear();
}

void Mesh::RecalculateNormals() {
    Normals.assign(Positions.size(), kZero);
    for (size_t i = 0; i + 2 < Indices.size(); i += 3) {
        // The cross product's length is twice the triangle's area, so large triangles weigh more
        // in the sum.
        const Vec3 a = Positions.at(Indices[i]);
        const Vec3 normal = Cross(Positions.at(Indices[i + 1]) - a, Positions.at(Indices[i + 2]) - a);
        for (size_t corner = i; corner < i + 3; ++corner) Normals[Indices[corner]] += normal;
    }
    // A vertex in no triangle has a zero sum, which would normalise to NaN, so it gets kUp.
    for (Vec3& normal : Normals) normal = SqrLength(normal) > 0 ? glm::normalize(normal) : kUp;
}

void Mesh::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Indices.insert(Indices.end(), {a, b, c, a, c, d});
}

SubMesh Mesh::SubMeshAt(size_t index) const {
    return SubMeshes.empty() ? SubMesh{0, static_cast<uint32_t>(Indices.size())} : SubMeshes[index];
}

}  // namespace engine
