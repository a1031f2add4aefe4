/*
 * Evaluates, bounds and parses values that are constant, drawn from a range or read off a curve,
 * and hashes integers into repeatable draws. The Shape tag decides which fields count, and the
 * factories set both together. Evaluation holds no random state: the caller passes in the pick, so
 * equal arguments give equal results.
 */
#include "engine/render/effects/Varying.h"

#include <algorithm>

#include "engine/assets/Node.h"
#include "engine/assets/Reader.h"

namespace engine {
namespace {

constexpr int kLargestSamples = 32;

float LargestOf(const Curve& curve) {
    // Starting below every number lets a curve that is negative throughout report its own negative
    // peak.
    float largest = -kInfinity;
    for (const Curve::Key& key : curve.Keys) largest = std::max(largest, key.Value);
    // Slopes may carry a curve above its keys.
    for (int i = 0; i <= kLargestSamples; ++i) {
        largest = std::max(largest, curve.Evaluate(static_cast<float>(i) / kLargestSamples));
    }
    // Without keys the answer is 0.
    return curve.Keys.empty() ? 0 : largest;
}

bool IsColorText(const Node& node) {
    return node.IsScalar() && node.Text().starts_with('#');
}

}  // namespace

Varying Varying::Between(float low, float high) {
    // The constructor sets both bounds to low, and High is then replaced. The bounds may come in
    // either order, as Largest compares them.
    Varying made(low);
    made.Shape = Form::Between;
    made.High = high;
    return made;
}

Varying Varying::Along(engine::Curve curve) {
    Varying made;
    made.Shape = Form::Curve;
    made.LowCurve = std::move(curve);
    return made;
}

Varying Varying::BetweenCurves(engine::Curve low, engine::Curve high) {
    Varying made;
    made.Shape = Form::BetweenCurves;
    made.LowCurve = std::move(low);
    made.HighCurve = std::move(high);
    return made;
}

float Varying::Evaluate(float time, float pick) const {
    switch (Shape) {
        case Form::Constant: return Low;
        // For [1, 3] a pick of 0.25 gives 1.5.
        case Form::Between: return LerpUnclamped(Low, High, pick);
        case Form::Curve: return LowCurve.Evaluate(time);
        case Form::BetweenCurves: break;
    }
    // One pick serves both curves, so a particle that keeps its pick stays at the same fraction
    // between them as time runs.
    return LerpUnclamped(LowCurve.Evaluate(time), HighCurve.Evaluate(time), pick);
}

float Varying::Largest() const {
    switch (Shape) {
        case Form::Constant: return Low;
        case Form::Between: return std::max(Low, High);
        case Form::Curve: return LargestOf(LowCurve);
        case Form::BetweenCurves: break;
    }
    return std::max(LargestOf(LowCurve), LargestOf(HighCurve));
}

Varying Varying::Read(const Node& node) {
    if (node.IsScalar()) return {node.Float()};
    // Either key is enough to choose the two-curve form; any other map is read as a single curve.
    if (node.IsMap() && (node.Find("Low") || node.Find("High"))) {
        node.AllowKeys({"Low", "High"});
        Reader reader;
        return BetweenCurves(reader.Read<Curve>(node.At("Low")), reader.Read<Curve>(node.At("High")));
    }
    if (node.IsMap()) return Along(Reader().Read<Curve>(node));
    // A node that is no list gives an empty span, fails both tests below and ends at the error.
    const auto items = node.IsList() ? node.Items() : std::span<const Node>();
    // [1, 3] is a range, while [[0, 1], [1, 0]] also has two items but they are lists, so it goes
    // on to the curve.
    if (items.size() == 2 && items[0].IsScalar() && items[1].IsScalar())
        return Between(items[0].Float(), items[1].Float());
    if (!items.empty() && items[0].IsList()) return Along(Reader().Read<Curve>(node));
    node.Fail("expected a number, [low, high], a curve [[time, value], ...] or {Low: curve, High: curve}");
}

VaryingColor VaryingColor::Between(Color low, Color high) {
    VaryingColor made(low);
    made.Shape = Form::Between;
    made.High = high;
    return made;
}

Color VaryingColor::Evaluate(float pick) const {
    switch (Shape) {
        case Form::Constant: return Low;
        case Form::Between: return LerpUnclamped(Low, High, pick);
        case Form::Gradient: break;
    }
    return Range.Evaluate(pick);
}

VaryingColor VaryingColor::Read(const Node& node) {
    if (node.IsMap()) {
        node.AllowKeys({"Gradient"});
        VaryingColor made;
        made.Shape = Form::Gradient;
        made.Range = Reader().Read<Gradient>(node.At("Gradient"));
        return made;
    }
    const auto items = node.IsList() ? node.Items() : std::span<const Node>();
    // A colour may itself be a list of numbers, so two items alone do not make a pair. The first
    // must be a colour on its own, either '#' text or a list; otherwise the whole node is read as
    // one colour.
    const bool pair = items.size() == 2 && (IsColorText(items[0]) || items[0].IsList());
    if (pair) return Between(items[0].AsColor(), items[1].AsColor());
    return {node.AsColor()};
}

float Hash01(uint32_t seed, uint32_t salt) {
    // A few rounds of multiply and shift mix every bit of both into the top 24.
    uint32_t bits = seed ^ (salt * 0x9E3779B9u);
    bits ^= bits >> 16;
    bits *= 0x7FEB352Du;
    bits ^= bits >> 15;
    bits *= 0x846CA68Bu;
    bits ^= bits >> 16;
    // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216, still below 1.
    // Converting all 32 bits could round up to 1.
    return static_cast<float>(bits >> 8) * 0x1p-24f;
}

}  // namespace engine
