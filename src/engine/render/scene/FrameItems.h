#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/render/View.h"

namespace engine {

class Renderer;

/// What the renderers hand over in one frame. It keeps copies of all that an item points to, so a renderer may go
/// before the frame is drawn.
class FrameItems {
public:
    struct Entry {
        DrawItem Item;
        int Layer = 0;
        bool Billboard = false;    ///< turned to face each camera about the origin of its transform
        Renderer* From = nullptr;  ///< valid only while the frame is prepared
    };

    void Add(DrawItem item, int layer, bool billboard, Renderer* from);
    void Clear();
    /// Points the items at the copies. Call it once all are in.
    std::span<const Entry> Finish();

private:
    struct Copies {
        size_t FirstMaterial = 0;
        size_t FirstBone = 0;
        int Properties = -1;
    };

    std::vector<Entry> entries;
    std::vector<Copies> copies;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<Mat4> bones;
    std::vector<MaterialProperties> properties;
};

}  // namespace engine
