#include "game/camera/collision/TransparencyManager.h"

#include <cmath>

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

/// The materials of the renderers on and below an object, each once.
std::vector<std::shared_ptr<engine::Material>> MaterialsOf(const engine::Object& obj) {
    std::vector<std::shared_ptr<engine::Material>> found;
    for (engine::Renderer* renderer : obj.FindAllInChildren<engine::Renderer>(true)) {
        for (const auto& material : renderer->Materials) {
            if (material && std::find(found.begin(), found.end(), material) == found.end()) found.push_back(material);
        }
    }
    return found;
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
    const auto materials = MaterialsOf(obj);
    return materials.empty() ? 1.0f : materials.front()->BaseColor.a;
}

void TransparencyManager::SetAlpha(const engine::Object& obj, float alpha) {
    for (const auto& material : MaterialsOf(obj)) material->BaseColor.a = alpha;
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
    entry.materials = MaterialsOf(obj);
    Hold(entry);
    return entry;
}

void TransparencyManager::Hold(TransObject& entry) {
    for (const auto& material : entry.materials) {
        const auto [at, added] = originals.try_emplace(material.get());
        Original& original = at->second;
        if (added) {
            // The first to fade a material keeps its own look; others that share it find it already faded.
            original.alpha = material->BaseColor.a;
            original.blend = material->Blend;
            if (material->Blend != engine::BlendMode::Additive) material->Blend = engine::BlendMode::Blended;
        }
        ++original.users;
    }
    entry.originalAlpha = entry.materials.empty() ? 1.0f : originals.at(entry.materials.front().get()).alpha;
}

void TransparencyManager::Release(const TransObject& entry) {
    for (const auto& material : entry.materials) {
        const auto found = originals.find(material.get());
        if (found == originals.end() || --found->second.users > 0) continue;
        material->BaseColor.a = found->second.alpha;
        material->Blend = found->second.blend;
        originals.erase(found);
    }
}

void TransparencyManager::RestoreAll() {
    for (const TransObject& entry : objects) {
        for (const auto& material : entry.materials) {
            const auto found = originals.find(material.get());
            if (found == originals.end()) continue;
            material->BaseColor.a = found->second.alpha;
            material->Blend = found->second.blend;
        }
    }
    objects.clear();
    originals.clear();
}

void TransparencyManager::OnFrame() {
    const float delta = World().Time().Delta();
    for (auto entry = objects.begin(); entry != objects.end();) {
        if (!entry->object) {
            Release(*entry);
            entry = objects.erase(entry);
            continue;
        }
        entry->fadeoutTimer += delta;
        if (entry->fadeoutTimer > fadeoutTimerMax) entry->fadeIn = false;
        const float alpha = GetAlpha(*entry->object);
        float& velocity = entry->goal ? entry->velocity : fadeVelocity;
        if (entry->fadeIn) {
            SetAlpha(*entry->object, engine::SmoothDamp(alpha, entry->goal.value_or(TransparencyMax), velocity,
                                                        TransparencyFadeIn, delta));
            ++entry;
            continue;
        }
        const float back = engine::SmoothDamp(alpha, entry->originalAlpha, velocity, TransparencyFadeOut, delta);
        if (std::abs(back - entry->originalAlpha) < kSameAlpha) {
            // One object is let go a frame; the others wait for the next.
            SetAlpha(*entry->object, entry->originalAlpha);
            Release(*entry);
            objects.erase(entry);
            break;
        }
        SetAlpha(*entry->object, back);
        ++entry;
    }
}

}  // namespace game
