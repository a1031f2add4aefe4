/*
 * Sorts a mesh's triangles into clusters once, then picks the clusters worth drawing for each
 * viewer. The constructor measures the connected pieces of the whole mesh first, as AddSubMesh
 * groups triangles by cell, facing and piece size. The regrouped indices of all sub-meshes lie in
 * one array, and a cluster is a range in it. AppendVisible only reads these and copies the ranges
 * that pass its tests.
 */
#include "engine/render/pipeline/MeshClusters.h"

#include <bit>

#include "engine/assets/Mesh.h"
#include "engine/render/Frustum.h"

namespace engine {
namespace {

constexpr float kCellSize = 32;

/// For each vertex, the first one at the same place.
std::vector<uint32_t> Weld(const std::vector<Vec3>& positions) {
    // Marks an empty slot. The table has a power of two slots, so a mask can wrap the probe, and
    // more than twice as many as there are vertices, so a probe always meets an empty one: 3
    // vertices give 8 slots.
    constexpr uint32_t kFree = ~0U;
    std::vector<uint32_t> table(std::bit_ceil(positions.size() * 2 + 1), kFree);
    std::vector<uint32_t> firsts(positions.size());
    for (uint32_t i = 0; i < positions.size(); ++i) {
        uint64_t hash = 0;
        for (int axis = 0; axis < 3; ++axis) {
            // Adding 0.0f turns -0 into 0; the two compare equal but differ in their bits, and
            // would hash to different slots.
            hash = (hash ^ std::bit_cast<uint32_t>(positions[i][axis] + 0.0f)) * 0x9E3779B97F4A7C15ULL;
        }
        size_t slot = (hash >> 32) & (table.size() - 1);
        while (table[slot] != kFree && positions[table[slot]] != positions[i]) slot = (slot + 1) & (table.size() - 1);
        if (table[slot] == kFree) table[slot] = i;
        firsts[i] = table[slot];
    }
    return firsts;
}

/// For each vertex, the diagonal of the connected piece it is part of. Whole pieces vanish with distance, as leaving
/// out single small triangles would make holes.
std::vector<float> MeasureThings(const Mesh& mesh) {
    // Welding gives the first links of a union-find forest, so pieces that share a place but not a
    // vertex, as at a seam in the normals, still count as one.
    std::vector<uint32_t> parents = Weld(mesh.Positions);
    const auto root = [&](uint32_t vertex) {
        while (parents[vertex] != vertex) vertex = parents[vertex] = parents[parents[vertex]];
        return vertex;
    };
    for (size_t i = 0; i < mesh.Indices.size(); ++i) {
        // The first corner of the same triangle: for i = 7 it is 6. Joining each corner to it
        // links all three.
        const uint32_t joined = root(mesh.Indices[i - i % 3]);
        parents[root(mesh.Indices[i])] = joined;
    }
    std::vector<Bounds> spans(parents.size());
    for (uint32_t i = 0; i < parents.size(); ++i) spans[root(i)].Add(mesh.Positions[i]);
    std::vector<float> sizes(parents.size());
    for (uint32_t i = 0; i < parents.size(); ++i) sizes[i] = Length(spans[root(i)].Size());
    return sizes;
}

// Gives an axis only to normals within about a quarter of a degree of it. A triangle without area
// has length 0, fails the strict comparison and gets 0.
int FacingOf(Vec3 normal) {
    const float length = glm::length(normal);
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) > 0.99999f * length) return normal[axis] > 0 ? axis + 1 : -axis - 1;
    }
    return 0;
}

// An eye below the box's least x is behind every +x face in it, wherever in the box that face
// lies.
bool FacesAway(int facing, const Bounds& box, Vec3 eye) {
    if (facing == 0) return false;
    const int axis = std::abs(facing) - 1;
    return facing > 0 ? eye[axis] < box.Min[axis] : eye[axis] > box.Max[axis];
}

}  // namespace

MeshClusters::MeshClusters(const Mesh& mesh) {
    const std::vector<float> thingSizes = MeasureThings(mesh);
    indices.reserve(mesh.Indices.size());
    for (size_t i = 0; i < mesh.SubMeshCount(); ++i) AddSubMesh(mesh, i, thingSizes);
}

void MeshClusters::AddSubMesh(const Mesh& mesh, size_t subMesh, const std::vector<float>& thingSizes) {
    using Key = std::array<int, 5>;
    std::map<Key, std::vector<uint32_t>> groups;
    const SubMesh range = mesh.SubMeshAt(subMesh);
    for (uint32_t i = range.First; i < range.First + range.Count; i += 3) {
        const uint32_t* corners = &mesh.Indices[i];
        const Vec3 a = mesh.Positions[corners[0]];
        const Vec3 b = mesh.Positions[corners[1]];
        const Vec3 c = mesh.Positions[corners[2]];
        // The centroid in cells, clamped so that it fits an int. Floor keeps the cells on both
        // sides of zero apart: a centroid at -1 falls in cell -1, not 0.
        const glm::ivec3 cell(glm::floor(glm::clamp((a + b + c) / (3 * kCellSize), -1e6f, 1e6f)));
        // Gives five classes from -2 to 2: a thing of 3 falls in class 1, and all from 4 up in
        // class 2. Small things thus do not share a cluster with large ones, which would keep them
        // drawn at any distance.
        const int sizeClass = std::ilogb(std::clamp(thingSizes[corners[0]], 0.25f, 4.0f));
        auto& group = groups[{cell.x, cell.y, cell.z, FacingOf(glm::cross(b - a, c - a)), sizeClass}];
        group.insert(group.end(), corners, corners + 3);
    }

    // Added even for a sub-mesh without triangles, so that the sub-mesh number stays the place in
    // this list.
    auto& clusters = clustersBySubMesh.emplace_back();
    for (const auto& [key, group] : groups) {
        Bounds span;
        float thingSize = 0;
        for (const uint32_t index : group) {
            span.Add(mesh.Positions[index]);
            thingSize = std::max(thingSize, thingSizes[index]);
        }
        clusters.push_back(
            {span, key[3], thingSize, static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(group.size())});
        indices.insert(indices.end(), group.begin(), group.end());
    }
}

void MeshClusters::AppendVisible(size_t subMesh, const ClusterViewer& viewer, std::vector<uint32_t>& out) const {
    std::vector<std::pair<float, const Cluster*>> visible;
    for (const Cluster& cluster : clustersBySubMesh[subMesh]) {
        if (!viewer.BothSides && FacesAway(cluster.Facing, cluster.Box, viewer.Eye)) continue;
        const float distance = DistanceToBox(viewer.Eye, cluster.Box);
        // With SmallestPerMetre at 0.01, a cluster 100 away is left out if its largest thing is
        // below 1. At 0 none is too small.
        if (cluster.ThingSize < distance * viewer.SmallestPerMetre || !viewer.Sees.Intersects(cluster.Box)) continue;
        visible.emplace_back(distance, &cluster);
    }
    std::sort(visible.begin(), visible.end());
    for (const auto& [distance, cluster] : visible) {
        out.insert(out.end(), indices.begin() + cluster->First, indices.begin() + cluster->First + cluster->Count);
    }
}

}  // namespace engine
