#pragma once

#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/render/View.h"
#include "engine/render/pipeline/Vertex.h"

namespace engine {

class GpuCache;
struct ResidentMesh;

/// All of a material that one draw call must agree on. Colour is not part of it, as batched vertices carry their own.
struct Surface {
    ShadingMode Shading = ShadingMode::Lit;
    BlendMode Blend = BlendMode::Opaque;
    uint32_t Image = 0;
    Vec4 UvTransform{1, 1, 0, 0};
    Vec3 Emission{0};
    float Gloss = 0;
    float Cutoff = 0;
    float Progress = 0;
    bool DoubleSided = false;
    bool DepthTest = true;
    bool Fog = true;

    bool IsSolid() const { return Blend == BlendMode::Opaque || Blend == BlendMode::Cutout; }
    bool operator==(const Surface&) const = default;
};

struct DrawCommand {
    Surface Look;
    const ResidentMesh* Resident = nullptr;  ///< none: the batched vertices, which are in world space
    Mat4 Transform{1};
    Vec4 Tint{1};
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

enum class PassContent { Everything, ShadowCasters, LandmarkShadows };

/// One look at the items, by the camera or by the sun.
struct Pass {
    PassContent Content = PassContent::Everything;
    Mat4 ToClip{1};
    Vec3 Eye{0};                 ///< far back, for parallel rays
    float SmallestPerMetre = 0;  ///< a thing smaller than this times its distance is left out
};

/// Whether an item is large enough to be taken for scenery, whose shadow is kept from frame to frame.
bool IsLandmark(const DrawItem& item);

/// Turns a view's items into few draw calls. Small and skinned meshes are moved into world space here, once for all
/// passes, and merged by surface; of large ones only the indices of the visible clusters are sent.
class DrawList {
public:
    explicit DrawList(GpuCache& cache) : cache(cache) {}

    void Begin(std::span<const DrawItem> newItems);
    /// In drawing order: solid things near to far, then blended things far to near.
    std::vector<DrawCommand> Build(const Pass& pass);

    std::span<const Vertex> Vertices() const { return vertices; }
    std::span<const uint32_t> Indices() const { return indices; }

private:
    /// A sub-mesh of an item, as a pass sees it.
    struct Piece {
        const DrawItem* Item = nullptr;
        size_t SubMeshIndex = 0;
        Surface Look;
        Vec4 Tint{1};
        bool Batched = false;
        std::tuple<int, int, float> SortKey;
    };

    std::vector<Piece> Collect(const Pass& pass);
    Piece MakePiece(const DrawItem& item, size_t subMesh);
    void AppendBatched(const Piece& piece, std::vector<DrawCommand>& commands);
    void AppendResident(const Piece& piece, const Pass& pass, std::vector<DrawCommand>& commands);
    /// Gives what to add to the piece's indices.
    uint32_t PlaceVertices(const Piece& piece, std::span<const uint32_t> used);

    GpuCache& cache;
    Material plain;
    std::span<const DrawItem> items;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::map<std::pair<const DrawItem*, size_t>, uint32_t> placed;
};

}  // namespace engine
