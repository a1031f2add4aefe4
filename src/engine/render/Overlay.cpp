/*
 * Gathers triangles as vertices, indices into them, and batches, which are runs of indices with
 * one style. Each batch starts where the one before it ends, so drawing them in turn keeps the
 * order in which triangles were added. Rectangles go through AddTriangles, while Append joins
 * whole overlays by the same merging rule.
 */
#include "engine/render/Overlay.h"

namespace engine {

void Overlay::AddTriangles(const OverlayStyle& style, std::span<const OverlayVertex> corners,
                           std::span<const uint32_t> triangles) {
    // Leaving here keeps batches without indices out of the list.
    if (triangles.empty()) return;
    if (batches.empty() || batches.back().Style != style) {
        batches.push_back({style, static_cast<uint32_t>(indices.size()), 0});
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    // The caller counts from its own corners: with 4 vertices already stored, 0, 1, 2 become 4, 5,
    // 6.
    for (const uint32_t index : triangles) indices.push_back(base + index);
    batches.back().IndexCount += static_cast<uint32_t>(triangles.size());
}

void Overlay::AddRectangle(const OverlayStyle& style, Vec2 bottomLeft, Vec2 topRight, Color tint, Vec2 uvBottomLeft,
                           Vec2 uvTopRight) {
    constexpr std::array<uint32_t, 6> kTriangles{0, 1, 2, 0, 2, 3};
    const std::array<OverlayVertex, 4> corners{{{bottomLeft, uvBottomLeft, tint},
                                                {{bottomLeft.x, topRight.y}, {uvBottomLeft.x, uvTopRight.y}, tint},
                                                {topRight, uvTopRight, tint},
                                                {{topRight.x, bottomLeft.y}, {uvTopRight.x, uvBottomLeft.y}, tint}}};
    AddTriangles(style, corners, kTriangles);
}

void Overlay::Append(const Overlay& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const auto shift = static_cast<uint32_t>(indices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const uint32_t index : other.indices) indices.push_back(base + index);
    for (const Batch& batch : other.batches) {
        if (!batches.empty() && batches.back().Style == batch.Style) {
            // The start stays as it is, because the other overlay's indices were put straight
            // after this batch's.
            batches.back().IndexCount += batch.IndexCount;
        } else {
            batches.push_back({batch.Style, batch.FirstIndex + shift, batch.IndexCount});
        }
    }
}

void Overlay::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

}  // namespace engine
