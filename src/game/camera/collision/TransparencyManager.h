#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Fades what the camera looks through and brings it back once it is no longer in the way. The alpha is that of the
/// objects' shared materials, so everything that shares a material fades with it; each material's own alpha is kept
/// once, however many faded objects share it, and given back when its last object has recovered, leaves or the
/// manager goes.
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

    /// The alpha of the first material of the renderers on and below the object; 1 without one.
    static float GetAlpha(const engine::Object& obj);
    /// Sets it on every such material.
    static void SetAlpha(const engine::Object& obj, float alpha);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnQuit() override;
    void OnFrame() override;

private:
    struct TransObject {
        engine::Ref<engine::Object> object;
        float originalAlpha = 1;
        bool fadeIn = true;
        float fadeoutTimer = 0;
        std::optional<float> goal;  ///< its own alpha to fade to, smoothed with `velocity`; else the shared ones
        float velocity = 0;
        std::vector<std::shared_ptr<engine::Material>> materials;
    };
    /// What a material was before anything faded it.
    struct Original {
        float alpha = 1;
        engine::BlendMode blend = engine::BlendMode::Opaque;
        int users = 0;
    };

    TransObject& Crossed(engine::Object& obj);
    void Hold(TransObject& entry);
    void Release(const TransObject& entry);
    void RestoreAll();

    float fadeVelocity = 0;
    std::vector<TransObject> objects;
    std::map<const engine::Material*, Original> originals;
};

}  // namespace game
