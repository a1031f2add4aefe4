#pragma once

#include "engine/ui/Drawing.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageKind {
    Simple,  ///< the sprite stretched over the rectangle
    Sliced,  ///< nine-sliced by the sprite's borders
    Filled,  ///< a share of it, for bars and timers
};

/// A sprite, or a flat colour without one.
class Image : public Graphic {
public:
    std::shared_ptr<engine::Sprite> Sprite;
    ImageKind Kind = ImageKind::Simple;
    bool PreserveAspect = false;  ///< simple images: the largest box of the sprite's shape, centred
    bool FillCentre = true;       ///< sliced images: false leaves only the frame
    float BorderScale = 1;        ///< sliced images: thickens or thins the borders
    FillMethod Fill = FillMethod::Horizontal;
    FillOrigin Origin = FillOrigin::Left;
    float FillAmount = 1;
    bool Clockwise = true;

    static void Describe(Fields<Image>& fields);

    void SetFillAmount(float amount) { FillAmount = Clamp01(amount); }

    void Draw(const GraphicPaint& paint) override;
    /// The sprite's own size.
    LayoutSizes Measure(float width) const override;
};

}  // namespace engine
