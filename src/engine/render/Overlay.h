#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Texture;

struct OverlayVertex {
    Vec2 Position;  ///< pixels from the screen's bottom left corner
    Vec2 Uv;        ///< (0, 0) is the texture's top left corner
    Color Tint;
};

/// How overlay triangles are filled. Neighbours of equal style share a draw call.
struct OverlayStyle {
    std::shared_ptr<const Texture> Image;  ///< none: white
    std::optional<Vec4> Scissor;           ///< left, bottom, right, top in pixels
    bool Additive = false;
    float Grey = 0;  ///< 1 drains all colour
    Vec3 Shine{};    ///< a bright slanted band: its place (0 to 1 across the texture), width and gain

    bool operator==(const OverlayStyle&) const = default;
};

/// Flat triangles drawn in order, over the cameras' pictures and at the screen's full resolution.
class Overlay {
public:
    struct Batch {
        OverlayStyle Style;
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
    };

    /// The indices count from the first of `corners`. Either winding is drawn.
    void AddTriangles(const OverlayStyle& style, std::span<const OverlayVertex> corners,
                      std::span<const uint32_t> triangles);
    /// An upright rectangle; by default it shows the whole texture the right way up.
    void AddRectangle(const OverlayStyle& style, Vec2 bottomLeft, Vec2 topRight, Color tint, Vec2 uvBottomLeft = {0, 1},
                      Vec2 uvTopRight = {1, 0});
    /// Another overlay's triangles, drawn over these.
    void Append(const Overlay& other);
    void Clear();

    std::span<const OverlayVertex> Vertices() const { return vertices; }
    std::span<const uint32_t> Indices() const { return indices; }
    std::span<const Batch> Batches() const { return batches; }

private:
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
};

}  // namespace engine
