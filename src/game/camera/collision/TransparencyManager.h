#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Component.h"

namespace game {

/// Fades what the camera looks through and brings it back once it is no longer in the way. Each renderer on and below a
/// crossed object is drawn see-through by an alpha of its own, never by its materials, which are shared: a gang
/// member's pistol that shares the hero's paint stays whole while he fades. A renderer's own alpha is kept once,
/// however many faded objects hold it, and given back when the last of them has recovered or leaves, when the
/// renderer leaves the object, or when the manager goes.
class TransparencyManager : public engine::Component {
public:
    static constexpr float fadeoutTimerMax = 0.1f;  ///< seconds without a crossing before an object fades back

    float TransparencyMax = 0.5f;      ///< the alpha a crossed object fades to
    float TransparencyFadeOut = 0.2f;  ///< seconds of smoothing back to its own alpha
    float TransparencyFadeIn = 0.1f;   ///< seconds of smoothing towards `TransparencyMax`

    static void Describe(engine::Fields<TransparencyManager>& fields);

    /// The registered manager; else one made under the camera rig's root ("TransparencyManager").
    static TransparencyManager& Instance();
    static TransparencyManager* Find();

    /// The object is crossed in this update.
    void UpdateObject(engine::Object& obj);
    /// The object is crossed in this update and fades to `alpha` rather than `TransparencyMax`, on a smoothing of its
    /// own: how far it fades is its own, and so is how fast it gets there, whatever else is fading.
    void UpdateObject(engine::Object& obj, float alpha);
    bool IsFading(const engine::Object& obj) const;
    size_t Count() const { return objects.size(); }

    /// The alpha the object is drawn with: that of the first material of the renderers on and below it, times the
    /// renderer's own; 1 without one.
    static float GetAlpha(const engine::Object& obj);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnQuit() override;
    void OnAfterFrame() override;

private:
    struct TransObject {
        engine::Ref<engine::Object> object;
        float originalAlpha = 1;
        bool fadeIn = true;
        float fadeoutTimer = 0;
        float alpha = 1;            ///< the alpha it is drawn with now
        std::optional<float> goal;  ///< its own alpha to fade to, smoothed with `velocity`; else the shared ones
        float velocity = 0;
        std::vector<engine::Ref<engine::Renderer>> renderers;  ///< those it holds faded
    };
    /// What a renderer's alpha was before anything faded it.
    struct Original {
        float alpha = 1;
        int users = 0;
    };

    TransObject& Crossed(engine::Object& obj);
    /// Draws the object at the entry's alpha, taking in the renderers that came under it and letting go of those
    /// that left.
    void Apply(TransObject& entry);
    void Hold(engine::Renderer& renderer);
    void Release(const engine::Ref<engine::Renderer>& renderer);
    void RestoreAll();

    float fadeVelocity = 0;
    std::vector<TransObject> objects;
    std::unordered_map<engine::Ref<engine::Renderer>, Original> originals;
};

}  // namespace game
