/*
 * Keeps the list of enabled effects, advances the live ones and batches what they draw into shared
 * meshes. The first Gather of a frame runs BeginFrame, which picks the eye, drops effects no
 * camera sees and sorts the rest into groups. The first member of a group to be gathered then has
 * the whole group built through Submit, and later members find it done. Each renderer carries its
 * own bookkeeping (list index, awake flag, group and frame stamp), which must stay in step with
 * the lists here.
 */
#include "engine/render/effects/Effects.h"

#include <algorithm>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/render/effects/EffectRenderer.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

/// The properties that would make a renderer look unlike others of its material.
constexpr std::array kOwnLook{"_Color", "_ColorTint", "_Emission", "_Progress"};

std::shared_ptr<Material> MakePlain() {
    auto material = std::make_shared<Material>();
    material->Name = "Effect";
    material->Shading = ShadingMode::Unlit;
    material->Blend = BlendMode::Blended;
    material->DoubleSided = true;
    material->MainTexture = App().Assets().Get<Texture>("builtin:SoftDot");
    return material;
}

// A batch is submitted through one member's settings, so a renderer that is faded or has one of
// these properties set cannot share it.
bool LooksOwn(const EffectRenderer& renderer) {
    if (renderer.Alpha() < 1) return true;
    return std::ranges::any_of(kOwnLook,
                               [&](const char* name) { return renderer.Properties().FindColor(name).has_value(); });
}

/// The camera that effects turn to: the main one, else the first that draws to the screen, else any.
const Camera* Viewer(const std::vector<Camera*>& cameras) {
    if (const Camera* main = Camera::Main()) return main;
    const auto onScreen = std::ranges::find_if(cameras, [](const Camera* camera) { return !camera->Target; });
    if (onScreen != cameras.end()) return *onScreen;
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace

Effects::Effects() : plain(MakePlain()) {}

// Renderers that outlive this object must not call back into it when they are disabled.
Effects::~Effects() {
    for (EffectRenderer* renderer : renderers) renderer->listedWith = nullptr;
}

size_t Effects::LiveCount() const {
    return static_cast<size_t>(std::ranges::count_if(live, [](const Ref<EffectRenderer>& one) { return bool(one); }));
}

void Effects::Add(EffectRenderer& renderer) {
    if (renderer.listedWith) return;
    renderer.listedWith = this;
    renderer.listIndex = renderers.size();
    renderers.push_back(&renderer);
    if (renderer.IsLive()) Wake(renderer);
}

// Fills the gap with the last entry, so removal needs no search: taking B from A, B, C, D leaves
// A, D, C, with D's index now 1. List order is therefore not the order of enabling.
void Effects::Remove(EffectRenderer& renderer) {
    if (renderer.listedWith != this) return;
    EffectRenderer* last = renderers.back();
    renderers[renderer.listIndex] = last;
    last->listIndex = renderer.listIndex;
    renderers.pop_back();
    renderer.listedWith = nullptr;
    if (renderer.awake) {
        std::erase_if(live, [&](const Ref<EffectRenderer>& one) { return one.Get() == &renderer; });
        renderer.awake = false;
    }
}

void Effects::Wake(EffectRenderer& renderer) {
    if (renderer.awake || renderer.listedWith != this) return;
    // The flag keeps a renderer from being in the live list twice, which would advance it twice a
    // frame.
    renderer.awake = true;
    live.emplace_back(&renderer);
}

void Effects::Animate(float delta, float realDelta) {
    size_t kept = 0;
    // By index: an effect may wake another as it moves on.
    for (size_t i = 0; i < live.size(); ++i) {
        // A copy, since Advance may wake another effect and make the list reallocate. An effect
        // woken that way is appended and still advanced in this pass.
        const Ref<EffectRenderer> renderer = live[i];
        if (!renderer) continue;
        try {
            renderer->Advance(delta, realDelta);
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& error) {
            LogError("{} of '{}' cannot move on: {}", renderer->Class().Name, renderer->Owner().Path(), error.what());
        }
        if (renderer->IsLive()) {
            // Survivors slide down over the entries that dropped out; kept never passes i, so
            // nothing unread is overwritten.
            live[kept++] = renderer;
        } else {
            renderer->awake = false;
        }
    }
    live.resize(kept);
}

bool Effects::Seen(const EffectRenderer& renderer) const {
    const Bounds bounds = renderer.EffectBounds();
    if (bounds.Empty()) return false;
    const LayerMask layer = MaskOf(renderer.Owner().Layer);
    return std::ranges::any_of(
        sights, [&](const auto& sight) { return (sight.second & layer) != 0 && sight.first.Intersects(bounds); });
}

void Effects::BeginFrame(int64_t newFrame) {
    // Stored before the early return below, so a frame without a camera is not prepared again by
    // every renderer; the empty eye makes Gather stop.
    frame = newFrame;
    groups.clear();
    sights.clear();
    eye.reset();
    meshesBuilt = 0;
    trianglesBuilt = 0;

    const std::vector<Camera*> cameras = App().State<Rendering>().Cameras();
    const Camera* viewer = Viewer(cameras);
    if (!viewer) return;
    eye = Eye::Of(viewer->GetView());
    for (const Camera* camera : cameras) sights.emplace_back(camera->Frustum(), camera->CullingMask);

    std::map<Key, size_t> found;
    for (EffectRenderer* renderer : renderers) {
        if (!renderer->HasGeometry() || !Seen(*renderer)) continue;
        const Material* material = renderer->Materials.empty() ? nullptr : renderer->Materials.front().get();
        const Key look{material ? material : plain.get(), renderer->Owner().Layer, renderer->Order,
                       renderer->CastShadows};
        // Marks the group index as valid for this frame. An unseen effect keeps an older stamp,
        // and Gather passes it by.
        renderer->groupFrame = frame;
        if (LooksOwn(*renderer)) {
            renderer->group = groups.size();
            groups.push_back({{renderer}, false, true});
            continue;
        }
        const auto [at, isNew] = found.try_emplace(look, groups.size());
        if (isNew) groups.push_back({{}, false, false});
        renderer->group = at->second;
        groups[at->second].Members.push_back(renderer);
    }
}

void Effects::Gather(EffectRenderer& renderer, FrameItems& items) {
    const int64_t prepared = App().State<Rendering>().PreparedFrame();
    if (prepared != frame) BeginFrame(prepared);
    if (!eye || renderer.groupFrame != frame) return;
    Group& group = groups[renderer.group];
    if (group.Submitted) return;
    // Set before building, so a group that turns out empty is not built again by its next member.
    group.Submitted = true;

    std::shared_ptr<Mesh>* mesh = &renderer.own;
    if (!group.Alone) {
        // Indices count lone groups too, so the entries at their places may stay null.
        if (meshes.size() <= renderer.group) meshes.resize(renderer.group + 1);
        mesh = &meshes[renderer.group];
    }
    if (!*mesh) {
        *mesh = std::make_shared<Mesh>();
        (*mesh)->Name = "Effects";
        (*mesh)->Dynamic = true;
    }
    Submit(renderer, group.Members, items, *mesh);
}

void Effects::Submit(EffectRenderer& by, std::span<EffectRenderer* const> members, FrameItems& items,
                     const std::shared_ptr<Mesh>& mesh) {
    const std::shared_ptr<Material>& material =
        by.Materials.empty() || !by.Materials.front() ? plain : by.Materials.front();
    std::vector<EffectRenderer*> ordered(members.begin(), members.end());
    if (material->Blend != BlendMode::Opaque && material->Blend != BlendMode::Cutout) {
        // Blended things cover what lies behind them, so the farthest go first.
        const Vec3 from = eye->Position;
        // An orthographic eye has no meaningful distance to a point, so depth along its forward
        // axis takes its place. Equal depths keep list order, as the sort is stable.
        const auto distance = [&](const EffectRenderer* one) {
            return eye->Parallel ? Dot(one->EffectBounds().Center(), eye->Forward())
                                 : Distance(one->EffectBounds().Center(), from);
        };
        std::ranges::stable_sort(ordered, [&](auto* a, auto* b) { return distance(a) > distance(b); });
    }

    mesh->Clear();
    for (EffectRenderer* member : ordered) member->Build(*mesh, *eye);
    if (mesh->Indices.empty()) return;
    mesh->Apply();
    ++meshesBuilt;
    trianglesBuilt += mesh->Indices.size() / 3;
    by.SubmitMesh(items, mesh, material);
}

}  // namespace engine
