#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace engine {

/// An application over a folder of the test's own scenes, the baked models and the written content.
class RenderStage : public testing::Test {
protected:
    RenderStage() { app.Input().SetScreenSize({kWidth, kHeight}); }

    /// Writes scenes/<name>.yaml and runs the frames that load it and prepare it.
    void Load(const std::string& name, std::string_view yaml) {
        folder.Write("scenes/" + name + ".yaml", yaml);
        app.World().LoadScene(name);
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.World().Frame(1.0f / 60);
    }
    Object& Find(std::string_view path) const {
        Object* found = app.World().Find(path);
        if (!found) throw std::logic_error("no " + std::string(path));
        return *found;
    }

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    support::TempFolder folder;
    Application app{{{folder.Path(), UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}}};
};

}  // namespace engine
