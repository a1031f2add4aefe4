/*
 * Ties together the world, the assets and the single instances kept by type, and makes the newest
 * application the current one. Adopt registers an instance, with the world too if it is a
 * subsystem, and Find looks it up by its exact type. The world points at members of the
 * application and at its subsystems, so the destructor ends it before them.
 */
#include "engine/scene/Application.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

Application* current = nullptr;

constexpr const char* kLayerTable = "settings/layers.yaml";

/// Content names the layers that the engine leaves free.
void NameLayers(Assets& assets) {
    if (!assets.Exists(kLayerTable)) return;
    for (const Node::Entry& entry : assets.Yaml(kLayerTable).Entries()) {
        try {
            NameLayer(entry.Value.Int(), entry.Name());
        } catch (const std::invalid_argument& error) {
            // A bad name is reported at the key, a number out of range at the value.
            entry.Key.Fail(error.what());
        } catch (const std::out_of_range& error) {
            entry.Value.Fail(error.what());
        }
    }
}

}  // namespace

Application::Application(ApplicationSettings settings)
    : previous(current),
      platform(std::move(settings.Platform)),
      random(settings.Seed),
      assets(std::make_unique<engine::Assets>(std::move(settings.ContentRoots))) {
    // Set before the world is made, so that code run from here on can already use Current.
    current = this;
    world = std::make_unique<engine::World>(*assets);
    world->SetInput(&input);
    world->SetPlatform(&platform);
    NameLayers(*assets);
}

Application::~Application() {
    // Objects go first, as they may still call on the single instances while they end.
    world->Clear();
    world.reset();
    while (!states.empty()) states.pop_back();
    // Applications may nest, but must end in the reverse order of their making for this to restore
    // the right one.
    current = previous;
}

Application& Application::Current() {
    if (!current) throw std::logic_error("there is no application");
    return *current;
}

void Application::Adopt(std::type_index type, std::shared_ptr<void> state, Subsystem* subsystem) {
    for (Held& held : states) {
        if (held.Type != type) continue;
        // The old subsystem leaves the world before its state is let go, which may destroy it. The
        // new one takes over the same slot, and with it the place in the order of destruction.
        if (held.AsSubsystem) world->RemoveSubsystem(*held.AsSubsystem);
        held.State = std::move(state);
        held.AsSubsystem = subsystem;
        if (subsystem) world->AddSubsystem(*subsystem);
        return;
    }
    states.push_back({type, std::move(state), subsystem});
    if (subsystem) world->AddSubsystem(*subsystem);
}

void* Application::Find(std::type_index type) const {
    for (const Held& held : states) {
        if (held.Type == type) return held.State.get();
    }
    return nullptr;
}

}  // namespace engine
