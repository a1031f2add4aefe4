#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Renderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// Where one picture of a texture atlas lies: its number, and the texture offset and scale that show it. Pictures
/// run left to right and top to bottom, at `fps` a second from time 0.
struct SheetFrame {
    int Index = 0;
    engine::Vec2 Offset{0, 0};
    engine::Vec2 Scale{1, 1};
};
SheetFrame SpriteSheetFrame(double seconds, float fps, int columns, int rows);

/// Plays a texture atlas of `_uvTieX` columns by `_uvTieY` rows on the renderer on its object, on game time since
/// it came into the scene. The renderer gets a material of its own for it.
class sprite_sheet : public engine::Component {
public:
    int _uvTieX = 1;
    int _uvTieY = 1;
    float _fps = 10;

    static void Describe(engine::Fields<sprite_sheet>& fields);

    int Shown() const { return _lastIndex; }

private:
    void OnStart() override;
    void OnFrame() override;

    engine::Ref<engine::Renderer> _myRenderer;
    std::shared_ptr<engine::Material> own;
    int _lastIndex = -1;
};

/// The ring that pulses around a highlighted map mark: its renderer's "_Progress" goes round from 0 to 1 every
/// 1 / `m_Speed` seconds of real time, pause or no pause, in the colour of the mark's icon when it has one.
class CircleHighlight : public engine::Component {
public:
    engine::Ref<engine::Renderer> m_Renderer;
    engine::Ref<engine::SpriteRenderer> m_ControlSpriteRender;
    float m_Speed = 1;

    static void Describe(engine::Fields<CircleHighlight>& fields);

private:
    void OnFrame() override;
};

}  // namespace game
