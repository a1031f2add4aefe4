/*
 * Finds or creates the shared camera root and keeps a reference in application state, so the
 * search by name runs only when the cached object is gone or being destroyed.
 */
#include "game/input/CameraInstance.h"

#include "engine/core/Ref.h"

namespace game {
namespace {

/// The application's cache of the root.
struct CachedRoot {
    engine::Ref<engine::Object> Root;
};

}  // namespace

engine::Object& CameraInstance::GetCameraRoot() {
    CachedRoot& cache = engine::App().State<CachedRoot>();
    if (cache.Root && !cache.Root->BeingDestroyed()) return *cache.Root;
    engine::World& world = engine::App().World();
    engine::Object* root = world.Find(RootName);
    cache.Root = root ? root : &world.Create(RootName);
    return *cache.Root;
}

}  // namespace game
