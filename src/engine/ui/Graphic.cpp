/*
 * Works out the colour and style shared by whatever is drawn in a rectangle. Both start from the
 * graphic or canvas and then take in the optional material.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Material.h"
#include "engine/core/Fields.h"

namespace engine {
namespace {

constexpr std::string_view kMixFactor = "_MixFactor";
constexpr std::string_view kShineLocation = "_ShineLocation";
constexpr std::string_view kShineWidth = "_ShineWidth";
constexpr std::string_view kEmissionGain = "_EmissionGain";

}  // namespace

void Graphic::Describe(Fields<Graphic>& fields) {
    fields.Add("Colour", &Graphic::Colour);
    fields.Add("PointerTarget", &Graphic::PointerTarget);
    fields.Add("Material", &Graphic::Material);
}

Color Graphic::DrawnColour(float alpha) const {
    Color colour = Colour * StateTint;
    if (Material) colour = colour * Material->BaseColor;
    // The canvas alpha touches only opacity: 0.5 under a group at 0.8 is drawn at 0.4.
    colour.a *= alpha;
    return colour;
}

OverlayStyle Graphic::StyleFor(const OverlayStyle& base, std::shared_ptr<const Texture> image) const {
    OverlayStyle style = base;
    style.Image = std::move(image);
    if (!Material) return style;
    // The graphic's own picture comes first; the material's texture is used only when there is
    // none.
    if (!style.Image && Material->MainTexture) style.Image = Material->MainTexture;
    // Unlike the properties below, the blend mode replaces the base style's whether or not it is
    // additive.
    style.Additive = Material->Blend == BlendMode::Additive;
    if (Material->HasProperty(kMixFactor)) style.Grey = Material->GetFloat(kMixFactor);
    // The location alone switches the gleam on; width and gain are then read without a check.
    if (Material->HasProperty(kShineLocation)) {
        style.Shine = {Material->GetFloat(kShineLocation), Material->GetFloat(kShineWidth),
                       Material->GetFloat(kEmissionGain)};
    }
    return style;
}

LayoutSizes Graphic::Measure(float) const {
    return {};
}

}  // namespace engine
