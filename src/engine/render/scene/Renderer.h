#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/render/View.h"
#include "engine/scene/Component.h"

namespace engine {

class FrameItems;
class Rendering;

/// Something drawn at its object's pose. While it is enabled on an active object it is listed with `Rendering`,
/// which gathers it once a frame.
class Renderer : public Component {
public:
    /// One for each sub-mesh; the last serves for the rest. Shared: a change shows on all that use them.
    std::vector<std::shared_ptr<Material>> Materials;
    bool CastShadows = true;
    int Order = 0;  ///< among blended things, higher is drawn later

    static void Describe(Fields<Renderer>& fields);

    /// Values that take the place of its materials' own for this renderer alone: "_Color", "_ColorTint" (on
    /// Tintable materials), "_Emission" and "_Progress".
    MaterialProperties& Properties() { return properties; }
    const MaterialProperties& Properties() const { return properties; }

    /// 1 leaves its materials as they are; below that it is drawn see-through, and its shadow stays.
    void SetAlpha(float alpha);
    float Alpha() const { return alpha; }

    /// What it draws now, in the world; empty when it has nothing to draw.
    virtual Bounds WorldBounds() const = 0;
    /// Whether a camera saw it in the last frame that was prepared.
    bool IsVisible() const;

protected:
    /// Adds what it draws this frame, through `Submit`.
    virtual void Gather(FrameItems& items) = 0;
    /// Adds an item with this renderer's properties, shadows and order. While it is faded the item is drawn with
    /// see-through copies of its materials, and again with its own for the shadow alone.
    void Submit(FrameItems& items, DrawItem item, bool billboard = false);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Rendering;

    MaterialProperties properties;
    float alpha = 1;
    std::vector<std::shared_ptr<Material>> faded;
    Rendering* listedWith = nullptr;
    size_t listIndex = 0;
    int64_t seenInFrame = -1;
};

}  // namespace engine
