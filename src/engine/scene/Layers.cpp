/*
 * Keeps one table of layer names for the whole process and turns what content writes into layer
 * numbers and masks. A few slots are filled on first use and the rest stay empty until content
 * names them. Reading a mask goes through the reading of single layers, which tries names before
 * numbers.
 */
#include "engine/scene/Layers.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/Node.h"
#include "engine/core/Names.h"

namespace engine {
namespace {

std::array<std::string, layers::kCount>& Names() {
    static std::array<std::string, layers::kCount> names = [] {
        std::array<std::string, layers::kCount> fixed;
        fixed[layers::kDefault] = "Default";
        fixed[layers::kIgnoreRaycast] = "IgnoreRaycast";
        fixed[layers::kWater] = "Water";
        fixed[layers::kUi] = "UI";
        fixed[layers::kTerrain] = "Terrain";
        fixed[layers::kSmallDynamic] = "SmallDynamic";
        fixed[layers::kBigDynamic] = "BigDynamic";
        fixed[layers::kCharacter] = "Character";
        fixed[layers::kMiniMap] = "MiniMap";
        return fixed;
    }();
    return names;
}

}  // namespace

int LayerNamed(std::string_view name) {
    const auto& names = Names();
    for (int layer = 0; layer < layers::kCount; ++layer) {
        if (names[layer] == name) return layer;
    }
    return -1;
}

const std::string& LayerName(int layer) {
    // Returned by reference, so the empty name has to outlive the call.
    static const std::string none;
    return layer >= 0 && layer < layers::kCount ? Names()[layer] : none;
}

void NameLayer(int layer, std::string_view name) {
    if (layer < 0 || layer >= layers::kCount) throw std::out_of_range(fmt::format("there is no layer {}", layer));
    auto& names = Names();
    // Giving a layer the name it has already is no error, so the same content may be applied
    // again.
    if (names[layer] == name) return;
    if (!names[layer].empty()) {
        throw std::invalid_argument(fmt::format("layer {} is '{}' already", layer, names[layer]));
    }
    // One name may not stand for two layers: naming layer 3 "Water" throws, as layer 4 has that
    // name.
    if (LayerNamed(name) >= 0) {
        throw std::invalid_argument(fmt::format("'{}' names layer {} already", name, LayerNamed(name)));
    }
    names[layer] = name;
}

int ReadLayer(const Node& node) {
    const std::string& text = node.Text();
    if (const int named = LayerNamed(text); named >= 0) return named;
    // Only plain digits count as a number, so "-1" and "1.5" fall through to the error, as does
    // "32", which is one past the last layer.
    if (!text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = node.Int();
        if (number < layers::kCount) return number;
    }
    std::vector<std::string> names;
    for (int layer = 0; layer < layers::kCount; ++layer) {
        if (!LayerName(layer).empty()) names.push_back(LayerName(layer));
    }
    node.Fail(UnknownName("layer", text, names));
}

LayerSet LayerSet::Read(const Node& node) {
    if (!node.IsList()) node.Fail("a layer mask is a list of layers");
    LayerMask mask = 0;
    // Layers add up as bits: Default and 4 give 1 | 16 = 17. Repeats change nothing, and an empty
    // list gives 0, no layer at all.
    for (const Node& layer : node.Items()) mask |= MaskOf(ReadLayer(layer));
    return mask;
}

}  // namespace engine
