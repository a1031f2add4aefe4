/*
 * Collects a frame's items in two steps, because the shared arrays may move while they grow: Add
 * copies the data and notes indexes, and Finish turns these into spans and pointers. Another Add
 * or a Clear after that can leave them dangling. `entries` and `copies` run in step, one of each
 * per item.
 */
#include "engine/render/scene/FrameItems.h"

namespace engine {

void FrameItems::Add(DrawItem item, int layer, bool billboard, Renderer* from) {
    Copies copy{materials.size(), bones.size()};
    materials.insert(materials.end(), item.Materials.begin(), item.Materials.end());
    bones.insert(bones.end(), item.Skin.begin(), item.Skin.end());
    if (item.Properties) {
        copy.Properties = static_cast<int>(properties.size());
        properties.push_back(*item.Properties);
    }
    entries.push_back({std::move(item), layer, billboard, from});
    copies.push_back(copy);
}

void FrameItems::Clear() {
    entries.clear();
    copies.clear();
    materials.clear();
    bones.clear();
    properties.clear();
}

std::span<const FrameItems::Entry> FrameItems::Finish() {
    for (size_t i = 0; i < entries.size(); ++i) {
        DrawItem& item = entries[i].Item;
        const Copies& copy = copies[i];
        // The old span still tells how many were copied; its pointer is not followed.
        item.Materials = std::span(materials).subspan(copy.FirstMaterial, item.Materials.size());
        item.Skin = std::span(bones).subspan(copy.FirstBone, item.Skin.size());
        item.Properties = copy.Properties < 0 ? nullptr : &properties[copy.Properties];
    }
    return entries;
}

}  // namespace engine
