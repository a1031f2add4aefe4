#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Node;

/// The 32 layers of objects. Some have fixed numbers that the physics' layer matrix and the cameras rely on; the
/// rest are named by content.
namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUi = 5;
inline constexpr int kTerrain = 8;
inline constexpr int kSmallDynamic = 12;
inline constexpr int kBigDynamic = 13;
inline constexpr int kCharacter = 15;
inline constexpr int kMiniMap = 21;
inline constexpr int kCount = 32;
}  // namespace layers

using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};

constexpr LayerMask MaskOf(int layer) {
    return LayerMask{1} << layer;
}

/// The number of a layer by name, or -1.
int LayerNamed(std::string_view name);
/// Empty for an unnamed layer.
const std::string& LayerName(int layer);
/// Gives a free layer a name; a name already given elsewhere, or a fixed layer renamed, is an error.
void NameLayer(int layer, std::string_view name);

/// A layer as content writes it, by name or number; anything else is a `ContentError` naming the nearest layer.
int ReadLayer(const Node& node);

/// A mask as content writes it: a list of layers by name or number. It stands in for a `LayerMask` in code.
struct LayerSet {
    LayerMask Mask = kAllLayers;

    LayerSet() = default;
    LayerSet(LayerMask mask) : Mask(mask) {}
    operator LayerMask() const { return Mask; }
    bool Has(int layer) const { return layer >= 0 && layer < layers::kCount && (Mask & MaskOf(layer)) != 0; }

    static LayerSet Read(const Node& node);
};

}  // namespace engine
