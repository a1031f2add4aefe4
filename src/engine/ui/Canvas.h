#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Box.h"

namespace engine {

template <class T>
class Fields;

/// The root of an interface: its rectangle is the screen, in units that scale the reference size to the window.
/// Needs a `Rect` on the same object. Canvases of a higher `Order` are drawn over and hit before the others.
class Canvas : public Component {
public:
    Vec2 ReferenceSize{1920, 1080};
    ScaleMode Scaling = ScaleMode::Expand;
    float Match = 0.5f;  ///< for `Match`; for `Fixed`, pixels a unit
    int Order = 0;

    static void Describe(Fields<Canvas>& fields);

    /// Screen pixels a canvas unit, as of the last layout.
    float Scale() const { return scale; }
    /// The canvas's size in its units.
    Vec2 Size() const { return size; }

private:
    friend class Ui;

    void OnEnable() override;
    void OnDisable() override;

    float scale = 1;
    Vec2 size{0, 0};
};

/// Fades, disables or lets pointers through a whole subtree.
class CanvasGroup : public Component {
public:
    float Alpha = 1;  ///< multiplies those of the groups above
    bool Interactable = true;
    bool BlocksPointers = true;  ///< false: pointers pass through to whatever is beneath
    bool IgnoreParentGroups = false;

    static void Describe(Fields<CanvasGroup>& fields);
};

/// Clips what lies below the object to the upright bounds of its rectangle, and takes pointers only inside it.
class Mask : public Component {
public:
    bool ShowGraphic = true;  ///< whether the object's own picture is drawn

    static void Describe(Fields<Mask>& fields);
};

}  // namespace engine
