#include "engine/ui/Graphic.h"

#include "engine/assets/Material.h"
#include "engine/core/Fields.h"

namespace engine {

void Graphic::Describe(Fields<Graphic>& fields) {
    fields.Add("Colour", &Graphic::Colour);
    fields.Add("PointerTarget", &Graphic::PointerTarget);
    fields.Add("Material", &Graphic::Material);
}

Color Graphic::DrawnColour(float alpha) const {
    Color colour = Colour * StateTint;
    if (Material) colour = colour * Material->BaseColor;
    colour.a *= alpha;
    return colour;
}

OverlayStyle Graphic::StyleFor(const OverlayStyle& base, std::shared_ptr<const Texture> image) const {
    OverlayStyle style = base;
    style.Image = std::move(image);
    if (!Material) return style;
    if (!style.Image && Material->MainTexture) style.Image = Material->MainTexture;
    style.Additive = Material->Blend == BlendMode::Additive;
    if (Material->HasProperty("_Grey")) style.Grey = Material->GetFloat("_Grey");
    if (Material->HasProperty("_Shine")) style.Shine = Material->GetColor("_Shine").Rgb();
    return style;
}

LayoutSizes Graphic::Measure(float) const {
    return {};
}

}  // namespace engine
