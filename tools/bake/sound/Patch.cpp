/*
 * Turns recipe nodes into layers and contours, failing on the node at fault when a value is out of
 * range. ReadPatch reads a list through Layer::Read, which leaves the envelope to ReadEnvelope and
 * values that may move to Contour::Read. Missing optional keys keep the defaults of Layer, so
 * changing a default changes the recipes that rely on it.
 */
#include "bake/sound/Patch.h"

#include <algorithm>

namespace bake {
namespace {

using engine::Node;

constexpr float kLongest = 600;

// The place in kNames becomes the enum value, so the names must keep the order of Wave: "saw" has
// index 2, which is Wave::Saw.
Wave ReadWave(const Node& node) {
    constexpr std::string_view kNames[] = {"sine", "triangle", "saw", "square", "noise", "pink", "brown"};
    const auto* found = std::find(std::begin(kNames), std::end(kNames), node.Text());
    if (found == std::end(kNames)) node.Fail(fmt::format("a wave is one of {}", fmt::join(kNames, ", ")));
    return static_cast<Wave>(found - kNames);
}

Wobble ReadWobble(const Node* node) {
    if (!node) return {};
    node->AllowKeys({"rate", "depth"});
    return {node->At("rate").Float(), node->At("depth").Float()};
}

// A single number is treated as a list of one. An empty list gives no starts, so the layer is
// never heard.
std::vector<float> ReadStarts(const Node& node) {
    std::vector<float> starts;
    for (const Node& item : node.IsList() ? node.Items() : std::span(&node, 1)) {
        if (item.Float() < 0 || item.Float() > kLongest) item.Fail("this time is outside the sound");
        starts.push_back(item.Float());
    }
    return starts;
}

void ReadEnvelope(const Node& node, Layer& layer) {
    if (const Node* gain = node.Find("gain")) layer.Gain = Contour::Read(*gain);
    layer.Attack = NumberIn(node, "attack", 0.0001f, kLongest, layer.Attack);
    // Decay and Hold stay empty without their keys, and RenderSound chooses between a drone and a
    // note by that. The fallback 0 is never used, as the key has just been found.
    if (node.Find("decay")) layer.Decay = NumberIn(node, "decay", 0.001f, kLongest, 0);
    layer.Sustain = NumberIn(node, "sustain", 0, 1, layer.Sustain);
    layer.Release = NumberIn(node, "release", 0.001f, kLongest, layer.Release);
    if (node.Find("hold")) layer.Hold = NumberIn(node, "hold", 0, kLongest, 0);
    if (const Node* at = node.Find("at")) layer.Starts = ReadStarts(*at);
}

}  // namespace

float NumberIn(const Node& map, std::string_view key, float low, float high, float fallback) {
    const Node* node = map.Find(key);
    if (!node) return fallback;
    const float value = node->Float();
    // The range test is negated so that NaN fails too. The fallback is returned above without
    // being checked.
    if (!(value >= low && value <= high)) node->Fail(fmt::format("'{}' must be from {} to {}", key, low, high));
    return value;
}

// A plain number becomes one point, which At returns for any time. A list needs at least one
// point, because At ends on the last, and strictly rising times, or At could divide by zero.
Contour Contour::Read(const Node& node) {
    if (!node.IsList()) return {{{0, node.Float()}}};
    Contour contour;
    for (const Node& point : node.Items()) {
        if (!point.IsList()) point.Fail("expected [seconds, value]");
        const engine::Vec2 read = point.AsVec2();
        if (!contour.Points.empty() && read.x <= contour.Points.back().x) point.Fail("the times must rise");
        contour.Points.push_back(read);
    }
    if (contour.Points.empty()) node.Fail("expected a number or a list of [seconds, value]");
    return contour;
}

// Finds the first segment that ends after `seconds` and blends along it: points (0, 100) and (2,
// 200) give 125 at 0.5. From the last point on, the value stays.
float Contour::At(float seconds) const {
    for (size_t i = 1; i < Points.size(); ++i) {
        const engine::Vec2 from = Points[i - 1];
        const engine::Vec2 to = Points[i];
        if (seconds < to.x) return engine::Lerp(from.y, to.y, (seconds - from.x) / (to.x - from.x));
    }
    return Points.back().y;
}

Layer Layer::Read(const Node& node) {
    node.AllowKeys({"wave", "frequency", "ratio", "fm", "vibrato", "tremolo", "drive", "lowpass", "highpass",
                    "bandpass", "resonance", "gain", "attack", "decay", "sustain", "release", "hold", "at"});
    Layer layer;
    if (const Node* wave = node.Find("wave")) layer.Shape = ReadWave(*wave);
    if (const Node* frequency = node.Find("frequency")) layer.Frequency = Contour::Read(*frequency);
    layer.Ratio = NumberIn(node, "ratio", 0.01f, 64, layer.Ratio);
    if (const Node* fm = node.Find("fm")) {
        fm->AllowKeys({"ratio", "depth"});
        layer.FmRatio = NumberIn(*fm, "ratio", 0.01f, 64, layer.FmRatio);
        layer.FmDepth = Contour::Read(fm->At("depth"));
    }
    layer.Vibrato = ReadWobble(node.Find("vibrato"));
    layer.Tremolo = ReadWobble(node.Find("tremolo"));
    layer.Drive = NumberIn(node, "drive", 0, 100, layer.Drive);
    constexpr std::pair<const char*, Pass> kFilters[] = {
        {"lowpass", Pass::Low}, {"highpass", Pass::High}, {"bandpass", Pass::Band}};
    // Filters are stored in the order low, high, band, whatever their order in the recipe, and
    // share the layer's one resonance.
    for (const auto& [key, kind] : kFilters) {
        if (const Node* cutoff = node.Find(key)) layer.Filters.push_back({kind, Contour::Read(*cutoff)});
    }
    layer.Resonance = NumberIn(node, "resonance", 0.1f, 50, layer.Resonance);
    ReadEnvelope(node, layer);
    return layer;
}

Patch ReadPatch(const Node& layers) {
    Patch patch;
    for (const Node& layer : layers.Items()) patch.push_back(Layer::Read(layer));
    return patch;
}

}  // namespace bake
