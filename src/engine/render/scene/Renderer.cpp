#include "engine/render/scene/Renderer.h"

#include "engine/core/Fields.h"
#include "engine/render/scene/FrameItems.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"

namespace engine {
namespace {

constexpr const char* kColor = "_Color";

/// A copy of `original` that lets what lies behind show through, by `alpha`.
void Fade(Material& copy, const Material& original, float alpha) {
    copy = original;
    if (copy.Blend != BlendMode::Additive) copy.Blend = BlendMode::Blended;
    copy.BaseColor.a *= alpha;
}

}  // namespace

void Renderer::Describe(Fields<Renderer>& fields) {
    fields.Add("Materials", &Renderer::Materials);
    fields.Add("CastShadows", &Renderer::CastShadows);
    fields.Add("Order", &Renderer::Order);
}

void Renderer::SetAlpha(float value) {
    alpha = Clamp01(value);
}

bool Renderer::IsVisible() const {
    return listedWith && seenInFrame == listedWith->PreparedFrame();
}

void Renderer::Submit(FrameItems& items, DrawItem item, bool billboard) {
    // No properties of its own draws as empty ones do, and costs no copy.
    item.Properties = properties.Empty() ? nullptr : &properties;
    item.CastShadows = CastShadows;
    item.Order = Order;
    if (alpha >= 1) {
        items.Add(std::move(item), Owner().Layer, billboard, this);
        return;
    }

    const std::span<const std::shared_ptr<Material>> own = item.Materials;
    const size_t count = std::max<size_t>(own.size(), 1);
    faded.resize(count);
    static const Material kPlain;
    for (size_t i = 0; i < count; ++i) {
        const Material& original = i < own.size() && own[i] ? *own[i] : kPlain;
        if (!faded[i]) faded[i] = std::make_shared<Material>();
        Fade(*faded[i], original, alpha);
    }
    // A colour of its own takes the place of the materials', so it must fade too.
    MaterialProperties see;
    if (const auto color = properties.FindColor(kColor)) {
        see = properties;
        see.SetColor(kColor, color->WithAlpha(color->a * alpha));
    }

    DrawItem through = item;
    through.Materials = faded;
    through.CastShadows = false;
    if (properties.FindColor(kColor)) through.Properties = &see;
    items.Add(through, Owner().Layer, billboard, this);
    if (!CastShadows) return;
    item.ShadowOnly = true;
    items.Add(item, Owner().Layer, billboard, this);
}

void Renderer::OnEnable() {
    App().State<Rendering>().Add(*this);
}

void Renderer::OnDisable() {
    if (listedWith) listedWith->Remove(*this);
}

}  // namespace engine
