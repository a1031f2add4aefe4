#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/camera/effects/CameraEffect.h"

namespace game {

/// Owns the camera effects, as components on its own object, one of each kind, and advances the playing ones once
/// a frame after the camera has been placed.
class EffectManager : public engine::Component {
public:
    static void Describe(engine::Fields<EffectManager>& fields);
    static EffectManager* Instance();

    /// The effect of a kind, made when missing; none for a value outside the kinds.
    CameraEffect* Create(CameraEffects::Type effectType);
    /// The effect of class `T` on this object, made, registered and initialised when missing.
    template <class T>
    T& Create() {
        if (T* found = Get<T>()) return *found;
        // Coming on, it registers and initialises itself; on an inactive object it cannot.
        T& made = Owner().Add<T>();
        if (!made.Initialised()) {
            Register(&made);
            made.Init();
        }
        return made;
    }
    void Register(CameraEffect* cameraEffect);
    void Delete(CameraEffect* cameraEffect);
    void StopAll();
    /// Advances every playing effect, in the order they were registered.
    void PostUpdate();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<CameraEffect>> effects;
};

}  // namespace game
