#pragma once

#include <filesystem>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Assets;
class World;

struct ApplicationSettings {
    /// Searched in order; the first that has a file wins. Usually the baked content, then the written one.
    std::vector<std::filesystem::path> ContentRoots;
    engine::Platform Platform;  ///< the default touches nothing real
    uint64_t Seed = 1;
};

/// The one global: the game that runs. It owns the world, the content, the input, the random source, the platform
/// services and every single instance ("state"), so a new Application is a clean game.
class Application {
public:
    explicit Application(ApplicationSettings settings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The newest one alive; throws when there is none.
    static Application& Current();

    engine::World& World() const { return *world; }
    engine::Assets& Assets() const { return *assets; }
    engine::Input& Input() { return input; }
    engine::Random& Random() { return random; }
    engine::Platform& Platform() { return platform; }

    /// The player asked to leave: the host ends its run at the end of the frame, raising quit as on closing.
    void RequestExit() { exitRequested = true; }
    bool ExitRequested() const { return exitRequested; }

    /// The application's one `T`, made on first use and destroyed with it, newest first.
    /// A `T` that is a `Subsystem` joins the world's frame.
    template <class T>
    T& State() {
        if (T* found = FindState<T>()) return *found;
        auto made = std::make_shared<T>();
        T& state = *made;
        Adopt(typeid(T), made, SubsystemOf(state));
        return state;
    }
    template <class T>
    T* FindState() const {
        return static_cast<T*>(Find(typeid(T)));
    }
    /// Puts a `T` of the caller's making in place, as a test does with a stand-in.
    template <class T>
    T& SetState(std::shared_ptr<T> state) {
        T& held = *state;
        Adopt(typeid(T), std::move(state), SubsystemOf(held));
        return held;
    }

private:
    template <class T>
    static Subsystem* SubsystemOf(T& state) {
        if constexpr (std::is_convertible_v<T*, Subsystem*>) {
            return &state;
        } else {
            return nullptr;
        }
    }
    void Adopt(std::type_index type, std::shared_ptr<void> state, Subsystem* subsystem);
    void* Find(std::type_index type) const;

    struct Held {
        std::type_index Type;
        std::shared_ptr<void> State;
        Subsystem* AsSubsystem;
    };

    Application* previous = nullptr;
    engine::Platform platform;
    engine::Random random;
    engine::Input input;
    std::unique_ptr<engine::Assets> assets;
    std::unique_ptr<engine::World> world;
    std::vector<Held> states;
    bool exitRequested = false;
};

/// The current application.
inline Application& App() {
    return Application::Current();
}

}  // namespace engine
