#include "game/camera/collision/TransparencyManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/World.h"
#include "game/camera/utils/Math.h"
#include "game/foundation/Instances.h"
#include "game/input/CameraInstance.h"

namespace game {

REGISTER_TYPE(TransparencyManager);

namespace {

/// Alphas this close are one to the eye. The spring never quite arrives in floats: it can settle one step short.
constexpr float kSameAlpha = 1e-4f;

std::vector<engine::Renderer*> RenderersOf(const engine::Object& obj) {
    return obj.FindAllInChildren<engine::Renderer>(true);
}

/// The first renderer on or below the object that has a material, and that material.
std::pair<engine::Renderer*, const engine::Material*> FirstPainted(const engine::Object& obj) {
    for (engine::Renderer* renderer : RenderersOf(obj)) {
        for (const auto& material : renderer->Materials) {
            if (material) return {renderer, material.get()};
        }
    }
    return {nullptr, nullptr};
}

}  // namespace

void TransparencyManager::Describe(engine::Fields<TransparencyManager>& fields) {
    fields.Add("TransparencyMax", &TransparencyManager::TransparencyMax);
    fields.Add("TransparencyFadeOut", &TransparencyManager::TransparencyFadeOut);
    fields.Add("TransparencyFadeIn", &TransparencyManager::TransparencyFadeIn);
}

TransparencyManager& TransparencyManager::Instance() {
    if (TransparencyManager* registered = Find()) return *registered;
    return CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager");
}

TransparencyManager* TransparencyManager::Find() {
    return Instances::Find<TransparencyManager>();
}

void TransparencyManager::OnCreate() {
    Instances::Register(*this);
}

void TransparencyManager::OnDestroy() {
    RestoreAll();
    Instances::Unregister(*this);
}

void TransparencyManager::OnQuit() {
    RestoreAll();
}

float TransparencyManager::GetAlpha(const engine::Object& obj) {
    const auto [renderer, material] = FirstPainted(obj);
    return material ? material->BaseColor.a * renderer->Alpha() : 1.0f;
}

bool TransparencyManager::IsFading(const engine::Object& obj) const {
    return std::any_of(objects.begin(), objects.end(),
                       [&](const TransObject& entry) { return entry.object.Get() == &obj; });
}

void TransparencyManager::UpdateObject(engine::Object& obj) {
    Crossed(obj).goal.reset();
}

void TransparencyManager::UpdateObject(engine::Object& obj, float alpha) {
    Crossed(obj).goal = alpha;
}

TransparencyManager::TransObject& TransparencyManager::Crossed(engine::Object& obj) {
    for (TransObject& entry : objects) {
        if (entry.object.Get() == &obj) {
            entry.fadeIn = true;
            entry.fadeoutTimer = 0;
            return entry;
        }
    }
    TransObject& entry = objects.emplace_back();
    entry.object = &obj;
    // Its own alpha, as it was before anything faded it: another faded object above or below it may hold its
    // renderer already.
    if (const auto [renderer, material] = FirstPainted(obj); material) {
        const auto held = originals.find(engine::Ref<engine::Renderer>(renderer));
        entry.originalAlpha =
            material->BaseColor.a * (held != originals.end() ? held->second.alpha : renderer->Alpha());
    }
    entry.alpha = entry.originalAlpha;
    Apply(entry);
    return entry;
}

void TransparencyManager::Apply(TransObject& entry) {
    const std::vector<engine::Renderer*> now = RenderersOf(*entry.object);
    // A pistol he dropped, or a renderer gone, is let go; one that came under him since (a pistol picked up) fades
    // with him.
    std::erase_if(entry.renderers, [&](const engine::Ref<engine::Renderer>& held) {
        if (held && std::find(now.begin(), now.end(), held.Get()) != now.end()) return false;
        Release(held);
        return true;
    });
    for (engine::Renderer* renderer : now) {
        if (std::find(entry.renderers.begin(), entry.renderers.end(), renderer) != entry.renderers.end()) continue;
        Hold(*renderer);
        entry.renderers.emplace_back(renderer);
    }
    // Each renderer keeps its part of the object's look: the object's alpha is that of its first.
    const float share =
        entry.originalAlpha > 0 ? engine::Clamp01(entry.alpha / entry.originalAlpha) : engine::Clamp01(entry.alpha);
    for (const engine::Ref<engine::Renderer>& renderer : entry.renderers) {
        renderer->SetAlpha(originals.at(renderer).alpha * share);
    }
}

void TransparencyManager::Hold(engine::Renderer& renderer) {
    const auto [at, added] = originals.try_emplace(engine::Ref<engine::Renderer>(renderer));
    // The first to fade a renderer keeps its own alpha; another that holds it too finds it faded already.
    if (added) at->second.alpha = renderer.Alpha();
    ++at->second.users;
}

void TransparencyManager::Release(const engine::Ref<engine::Renderer>& renderer) {
    const auto found = originals.find(renderer);
    if (found == originals.end() || --found->second.users > 0) return;
    if (renderer) renderer->SetAlpha(found->second.alpha);
    originals.erase(found);
}

void TransparencyManager::RestoreAll() {
    for (const auto& [renderer, original] : originals) {
        if (renderer) renderer->SetAlpha(original.alpha);
    }
    objects.clear();
    originals.clear();
}

void TransparencyManager::OnAfterFrame() {
    const float delta = World().Time().Delta();
    for (auto entry = objects.begin(); entry != objects.end();) {
        if (!entry->object) {
            for (const auto& renderer : entry->renderers) Release(renderer);
            entry = objects.erase(entry);
            continue;
        }
        // Crossed since the last frame, it fades in whatever the frame's length: at a few frames a second one frame
        // outlasts the timer, and what the camera came up against for a frame would never fade at all.
        const bool crossedSinceLastFrame = entry->fadeoutTimer <= 0;
        entry->fadeoutTimer += delta;
        if (entry->fadeoutTimer > fadeoutTimerMax && !crossedSinceLastFrame) entry->fadeIn = false;
        float& velocity = entry->goal ? entry->velocity : fadeVelocity;
        if (entry->fadeIn) {
            entry->alpha = engine::SmoothDamp(entry->alpha, entry->goal.value_or(TransparencyMax), velocity,
                                              TransparencyFadeIn, delta);
            Apply(*entry);
            ++entry;
            continue;
        }
        entry->alpha = engine::SmoothDamp(entry->alpha, entry->originalAlpha, velocity, TransparencyFadeOut, delta);
        if (std::abs(entry->alpha - entry->originalAlpha) < kSameAlpha) {
            // One object is let go a frame; the others wait for the next.
            for (const auto& renderer : entry->renderers) Release(renderer);
            objects.erase(entry);
            break;
        }
        Apply(*entry);
        ++entry;
    }
}

}  // namespace game
