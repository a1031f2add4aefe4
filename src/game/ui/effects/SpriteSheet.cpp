/*
 * Drives two material animations from the clock instead of counting frames, so a slow frame skips
 * ahead and the speed holds. The atlas player turns scene time into a cell and writes it to a
 * private material; the highlight writes a phase and a tint to its renderer's properties.
 */
#include "game/ui/effects/SpriteSheet.h"

#include <cmath>

#include "engine/assets/Material.h"
#include "engine/core/Fields.h"
#include "engine/render/scene/Renderer.h"
#include "engine/render/scene/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(sprite_sheet);
REGISTER_TYPE(CircleHighlight);

// Both counts must be at least 1, which OnStart checks. With 4 columns, 2 rows and 10 fps, 0.55 s
// gives picture 5: column 1, row 1, offset (0.25, 0). Row 0 gets the highest vertical offset.
SheetFrame SpriteSheetFrame(double seconds, float fps, int columns, int rows) {
    const int count = std::max(1, columns * rows);
    const int index = static_cast<int>(static_cast<int64_t>(std::floor(seconds * fps)) % count);
    const engine::Vec2 size{1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)};
    const int column = index % columns;
    const int row = index / columns;
    return {index, {static_cast<float>(column) * size.x, 1 - size.y - static_cast<float>(row) * size.y}, size};
}

void sprite_sheet::Describe(engine::Fields<sprite_sheet>& fields) {
    fields.Add("_uvTieX", &sprite_sheet::_uvTieX);
    fields.Add("_uvTieY", &sprite_sheet::_uvTieY);
    fields.Add("_fps", &sprite_sheet::_fps);
}

void sprite_sheet::OnStart() {
    _myRenderer = Get<engine::Renderer>();
    if (!_myRenderer || _myRenderer->Materials.empty() || _uvTieX < 1 || _uvTieY < 1) {
        SetEnabled(false);
        return;
    }
    // The copy keeps the moving offset off other users of the same material.
    own = _myRenderer->Materials.front()->Copy();
    _myRenderer->Materials.front() = own;
}

void sprite_sheet::OnFrame() {
    if (!own) return;
    const SheetFrame frame = SpriteSheetFrame(World().Time().SinceSceneLoad(), _fps, _uvTieX, _uvTieY);
    // The index starts at -1, so the first picture is written too.
    if (frame.Index == _lastIndex) return;
    own->TextureOffset = frame.Offset;
    own->TextureScale = frame.Scale;
    _lastIndex = frame.Index;
}

void CircleHighlight::Describe(engine::Fields<CircleHighlight>& fields) {
    fields.Add("m_Renderer", &CircleHighlight::m_Renderer);
    fields.Add("m_ControlSpriteRender", &CircleHighlight::m_ControlSpriteRender);
    fields.Add("m_Speed", &CircleHighlight::m_Speed);
}

void CircleHighlight::OnFrame() {
    if (!m_Renderer) return;
    const double turns = World().Time().RealNow() * m_Speed;
    // Only the fraction is passed on: 2.3 turns give 0.3.
    m_Renderer->Properties().SetFloat("_Progress", static_cast<float>(turns - std::floor(turns)));
    if (m_ControlSpriteRender) m_Renderer->Properties().SetColor("_Color", m_ControlSpriteRender->Tint);
}

}  // namespace game
