/*
 * Culls a view's items, sorts their sub-meshes and writes the draw commands with the vertices and
 * indices they refer to. Begin starts a new set of items, and Build may then run once for each
 * pass. Collect makes the sorted-to-be pieces, which go either to AppendBatched, which merges
 * world-space copies, or to AppendResident, which picks clusters of a mesh held by the cache.
 * Vertices and indices grow from pass to pass, so the offsets in earlier commands hold until the
 * next Begin.
 */
#include "engine/render/pipeline/DrawList.h"

#include "engine/render/Frustum.h"
#include "engine/render/pipeline/GpuCache.h"

namespace engine {
namespace {

constexpr size_t kMostBatchedVertices = 4096;
constexpr float kLandmarkRadius = 15;

/// The stages of a pass, in order. Water lies under everything else, so drawing it late saves its costly pixels.
enum Stage { kBatchedStage, kResidentStage, kWaterStage, kBlendedStage };

bool IsBatched(const DrawItem& item) {
    // Skinned and dynamic meshes are batched whatever their size.
    if (!item.Skin.empty() || item.Shape->Dynamic) return true;
    // A mesh of few vertices still goes the resident way if it is a landmark, such as a large
    // plain box.
    return item.Shape->VertexCount() <= kMostBatchedVertices && !IsLandmark(item);
}

bool Takes(PassContent content, const DrawItem& item) {
    // A ShadowOnly item is left out here but can still be taken by the shadow passes, if it casts
    // shadows.
    if (content == PassContent::Everything) return !item.ShadowOnly;
    return item.CastShadows && (content == PassContent::ShadowCasters || IsLandmark(item));
}

/// Of a shadow caster only the outline matters, so most merge into one draw call.
Surface Silhouette(const Surface& look) {
    // The image and cutoff decide where a cutout has holes, so its shadow needs the full look.
    if (look.Blend == BlendMode::Cutout) return look;
    return {.DoubleSided = look.DoubleSided};
}

void Skin(Vertex& vertex, const BoneWeights& weights, std::span<const Mat4> bones) {
    // Position and normal are copied first, because the vertex is zeroed and then used to gather
    // the weighted sums.
    const Vec4 position(vertex.Position, 1);
    const Vec3 normal = vertex.Normal;
    vertex.Position = vertex.Normal = Vec3(0);
    // The loop stops at the first weight of zero, so the weights in use must come first.
    for (size_t i = 0; i < weights.Bones.size() && weights.Weights[i] > 0; ++i) {
        const Mat4& bone = bones[weights.Bones[i]];
        vertex.Position += Vec3(bone * position) * weights.Weights[i];
        vertex.Normal += Mat3(bone) * normal * weights.Weights[i];
    }
}

}  // namespace

bool IsLandmark(const DrawItem& item) {
    return item.Skin.empty() && !item.Shape->Dynamic && glm::length(item.WorldBounds.Extents()) > kLandmarkRadius;
}

void DrawList::Begin(std::span<const DrawItem> newItems) {
    // Only the span is kept, so the items must stay alive and in place through the Build calls
    // that follow. The placed map is keyed by their addresses and has to be emptied with them.
    items = newItems;
    vertices.clear();
    indices.clear();
    placed.clear();
}

std::vector<DrawCommand> DrawList::Build(const Pass& pass) {
    const std::vector<Piece> pieces = Collect(pass);
    std::vector<const Piece*> order;
    order.reserve(pieces.size());
    for (const Piece& piece : pieces) order.push_back(&piece);
    // Keys compare by stage, then batch or order, then distance; equal keys keep the items' order.
    // The pointers lead into pieces, which must not change from here on.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->SortKey < b->SortKey; });

    std::vector<DrawCommand> commands;
    for (const Piece* piece : order) {
        if (piece->Batched) {
            AppendBatched(*piece, commands);
        } else {
            AppendResident(*piece, pass, commands);
        }
    }
    return commands;
}

std::vector<DrawList::Piece> DrawList::Collect(const Pass& pass) {
    const Frustum frustum(pass.ToClip);
    std::vector<Piece> pieces;
    std::vector<Surface> batches;
    for (const DrawItem& item : items) {
        if (!Takes(pass.Content, item) || !frustum.Intersects(item.WorldBounds)) continue;
        const float distance = DistanceToBox(pass.Eye, item.WorldBounds);
        // With SmallestPerMetre at 0.01, an item 100 metres away is dropped if its size is below
        // 1. At 0 nothing is dropped.
        if (2 * glm::length(item.WorldBounds.Extents()) < distance * pass.SmallestPerMetre) continue;

        for (size_t subMesh = 0; subMesh < item.Shape->SubMeshCount(); ++subMesh) {
            Piece piece = MakePiece(item, subMesh);
            const bool water = piece.Look.Shading == ShadingMode::Water;
            if (pass.Content != PassContent::Everything) {
                // The test is made for each sub-mesh, so the solid parts of an item cast shadows
                // even if its glass does not.
                if (!piece.Look.IsSolid() || water) continue;
                // This has to come before the batch search below, so that looks which differ only
                // in what a shadow ignores share a batch.
                piece.Look = Silhouette(piece.Look);
            }
            // Tested first, so water gets its own stage whatever its blend mode.
            if (water) {
                piece.SortKey = {kWaterStage, 0, distance};
            } else if (!piece.Look.IsSolid()) {
                // Order outranks distance. The distance is negated to put far things first: 30
                // metres becomes -30 and sorts before -10.
                piece.SortKey = {kBlendedStage, item.Order, -glm::distance(pass.Eye, item.WorldBounds.Center())};
            } else if (!piece.Batched) {
                piece.SortKey = {kResidentStage, 0, distance};
            } else {
                // Equal looks get the same number, which makes them neighbours after sorting.
                // Looks A, B, A are numbered 0, 1, 0 and drawn as A, A, B in two commands. Near to
                // far therefore holds only within a batch.
                const auto batch = std::find(batches.begin(), batches.end(), piece.Look) - batches.begin();
                if (batch == std::ssize(batches)) batches.push_back(piece.Look);
                piece.SortKey = {kBatchedStage, static_cast<int>(batch), distance};
            }
            pieces.push_back(piece);
        }
    }
    return pieces;
}

DrawList::Piece DrawList::MakePiece(const DrawItem& item, size_t subMesh) {
    // Sub-meshes beyond the last material reuse it: three sub-meshes with two materials take 0, 1,
    // 1. An empty list or a null entry falls back to the plain material.
    const Material* chosen =
        item.Materials.empty() ? nullptr : item.Materials[std::min(subMesh, item.Materials.size() - 1)].get();
    const Material& material = chosen ? *chosen : plain;
    const MaterialProperties none;
    const MaterialProperties& own = item.Properties ? *item.Properties : none;

    // "_Color" replaces the material's colour, while "_ColorTint" multiplies the result and only
    // where the material is tintable.
    Vec4 tint = own.FindColor("_Color").value_or(material.BaseColor).Rgba();
    if (const auto paint = own.FindColor("_ColorTint"); paint && material.Tintable) tint *= paint->Rgba();
    // Emission and progress set on a single item are part of its look, so items that differ in
    // them do not merge.
    const Surface look{
        .Shading = material.Shading,
        .Blend = material.Blend,
        .Image = material.MainTexture ? cache.Image(material.MainTexture) : 0,
        .UvTransform = Vec4(material.TextureScale, material.TextureOffset),
        .Emission = own.FindColor("_Emission").value_or(material.Emission).Rgb(),
        .Gloss = material.Gloss,
        .Cutoff = material.Cutoff,
        .Progress = own.FindFloat("_Progress").value_or(material.GetFloat("_Progress")),
        .DoubleSided = material.DoubleSided,
        .DepthTest = material.DepthTest,
        .Fog = material.Fog,
    };
    return {&item, subMesh, look, tint, IsBatched(item)};
}

void DrawList::AppendBatched(const Piece& piece, std::vector<DrawCommand>& commands) {
    const DrawItem& item = *piece.Item;
    const SubMesh range = item.Shape->SubMeshAt(piece.SubMeshIndex);
    // PlaceVertices reads the first index, so an empty range must not reach it.
    if (range.Count == 0) return;
    const auto used = std::span(item.Shape->Indices).subspan(range.First, range.Count);
    const uint32_t shift = PlaceVertices(piece, used);

    const size_t first = indices.size();
    // Only the last command can be extended. Blended pieces thus merge when they are neighbours,
    // and their far to near order is kept.
    if (commands.empty() || commands.back().Resident || commands.back().Look != piece.Look) {
        commands.push_back({.Look = piece.Look, .FirstIndex = static_cast<uint32_t>(first)});
    }
    commands.back().IndexCount += range.Count;
    indices.resize(first + used.size());
    for (size_t i = 0; i < used.size(); ++i) indices[first + i] = used[i] + shift;
    // A mirroring transform turns triangles inside out; swapping two corners, (0, 1, 2) to (1, 0,
    // 2), turns them back. For a skinned item its first bone decides for the whole mesh.
    if (glm::determinant(Mat3(item.Skin.empty() ? item.Transform : item.Skin[0])) < 0) {
        for (size_t i = first; i < indices.size(); i += 3) std::swap(indices[i], indices[i + 1]);
    }
}

uint32_t DrawList::PlaceVertices(const Piece& piece, std::span<const uint32_t> used) {
    // A piece already placed for an earlier pass is reused, and only its indices are written
    // again.
    const auto [entry, isNew] = placed.try_emplace({piece.Item, piece.SubMeshIndex});
    if (!isNew) return entry->second;

    const DrawItem& item = *piece.Item;
    const Mesh& mesh = *item.Shape;
    uint32_t lowest = used[0];
    uint32_t highest = used[0];
    for (const uint32_t index : used) {
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    // The subtraction may wrap below zero, and adding an index wraps it back. With 10 vertices
    // placed and a lowest index of 50, index 52 becomes 12.
    entry->second = static_cast<uint32_t>(vertices.size()) - lowest;

    // With fewer bones than bind poses the weights could point past the end, so the item is then
    // placed rigidly by its transform.
    const bool skinned = !mesh.Skin.empty() && item.Skin.size() >= mesh.BindPoses.size();
    const Mat3 normalTransform = NormalTransform(item.Transform);
    // The whole span from lowest to highest is copied, including vertices this sub-mesh does not
    // use, so that one shift fits all its indices.
    for (uint32_t i = lowest; i <= highest; ++i) {
        Vertex vertex = VertexOf(mesh, i, piece.Tint);
        if (skinned) {
            Skin(vertex, mesh.Skin[i], item.Skin);
        } else {
            vertex.Position = Vec3(item.Transform * Vec4(vertex.Position, 1));
            vertex.Normal = normalTransform * vertex.Normal;
        }
        vertices.push_back(vertex);
    }
    return entry->second;
}

void DrawList::AppendResident(const Piece& piece, const Pass& pass, std::vector<DrawCommand>& commands) {
    const Mat4& transform = piece.Item->Transform;
    const ResidentMesh& resident = cache.Resident(piece.Item->Shape);
    // So large a mesh is drawn from the GPU's copy wherever it stands, and its arrays are not read again. A smaller
    // landmark keeps them: the same mesh may stand elsewhere at a smaller scale, to be batched.
    if (piece.Item->Shape->VertexCount() > kMostBatchedVertices) piece.Item->Shape->Uploaded();
    // Frustum and eye are brought into the mesh's own space, so its clusters can be tested as they
    // are stored.
    const Frustum frustum(pass.ToClip * transform);
    const Vec3 eye(glm::inverse(transform) * Vec4(pass.Eye, 1));

    const auto first = static_cast<uint32_t>(indices.size());
    resident.Clusters.AppendVisible(piece.SubMeshIndex, {frustum, eye, pass.SmallestPerMetre, piece.Look.DoubleSided},
                                    indices);
    const uint32_t count = static_cast<uint32_t>(indices.size()) - first;
    // These indices count into the resident mesh's vertices, not the batched ones, so the command
    // carries the mesh and its transform. If no cluster is visible there is nothing to draw.
    if (count > 0) commands.push_back({piece.Look, &resident, transform, piece.Tint, first, count});
}

}  // namespace engine
