/*
 * Holds a material's look as plain fields plus a list of named properties for everything else.
 * Names that have a field of their own, such as `_Color` and `_MainTex`, are routed to it by the
 * accessors, and other names go to the list, where each value is a colour whatever it means.
 * Loading starts from a default material and applies a YAML node to it, or takes the material from
 * a model.
 */
#include "engine/assets/Material.h"

#include <algorithm>
#include <cstdint>

#include "engine/assets/Model.h"
#include "engine/assets/Reader.h"
#include "engine/assets/Texture.h"

namespace engine {

namespace {

constexpr std::string_view kMainTexture = "_MainTex";

/// A placement kept by name: scale in x and y, offset in z and w.
std::string PlacementName(std::string_view texture) {
    return std::string(texture) + "_ST";
}

}  // namespace

int PropertyToID(std::string_view name) {
    // FNV-1a: the same number in every run and on every machine.
    uint32_t hash = 2166136261U;
    for (const char c : name) {
        // Whether char is signed depends on the platform; without the cast, bytes from 0x80 up
        // would hash differently.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    // Hashes above the largest int come out negative, so an ID's sign means nothing.
    return static_cast<int>(hash);
}

// Removes the old entry first, so an ID occurs at most once and the lookup may stop at its first
// match.
void MaterialProperties::SetColor(int id, Color value) {
    std::erase_if(values, [&](const auto& entry) { return entry.first == id; });
    values.emplace_back(id, value);
}

// A float is read from the red part of a colour, so asking for a colour by this way gives its red.
std::optional<float> MaterialProperties::FindFloat(int id) const {
    const std::optional<Color> value = FindColor(id);
    return value ? std::optional(value->r) : std::nullopt;
}

std::optional<Color> MaterialProperties::FindColor(int id) const {
    for (const auto& [key, value] : values) {
        if (key == id) return value;
    }
    return std::nullopt;
}

// These names are what material files spell, and some differ from the members: "Color" sets
// `BaseColor` and "Texture" sets `MainTexture`. Changing one breaks the files that use it.
void Material::Describe(Fields<Material>& fields) {
    fields.Add("Shading", &Material::Shading);
    fields.Add("Blend", &Material::Blend);
    fields.Add("Color", &Material::BaseColor);
    fields.Add("Emission", &Material::Emission);
    fields.Add("Texture", &Material::MainTexture);
    fields.Add("TextureOffset", &Material::TextureOffset);
    fields.Add("TextureScale", &Material::TextureScale);
    fields.Add("Gloss", &Material::Gloss);
    fields.Add("Cutoff", &Material::Cutoff);
    fields.Add("Tintable", &Material::Tintable);
    fields.Add("DoubleSided", &Material::DoubleSided);
    fields.Add("DepthTest", &Material::DepthTest);
    fields.Add("Fog", &Material::Fog);
    fields.Add("Keywords", &Material::Keywords);
    fields.Add("Detail", &Material::Detail);
}

// Anything but a ".yaml" path is taken as a material inside a model.
std::shared_ptr<Material> Material::Load(Assets& assets, const std::string& path) {
    if (!path.ends_with(".yaml")) return Model::MaterialAt(assets, path);
    auto material = std::make_shared<Material>();
    material->Name = std::filesystem::path(path).stem().string();
    material->Change(assets, assets.Yaml(path));
    return material;
}

// Applies only what the node mentions and leaves the rest of the material as it was, so it also
// serves to alter one that is already filled.
void Material::Change(Assets& assets, const Node& fields) {
    Node plain = fields;
    for (const Node::Entry& entry : fields.Entries()) {
        // A leading underscore marks a named property. A list or a text starting with '#' is a
        // colour, and anything else must be a number.
        if (!entry.Name().starts_with('_')) continue;
        if (entry.Value.IsList() || entry.Value.Text().starts_with('#')) {
            SetColor(entry.Name(), entry.Value.AsColor());
        } else {
            SetFloat(entry.Name(), entry.Value.Float());
        }
        // Taken out of the copy, while the loop walks the original, so that the reader below meets
        // just the names from `Describe`.
        plain.Remove(entry.Name());
    }
    Reader(&assets).ReadFields(plain, ValueOf(*this));
}

void Material::SetColor(std::string_view name, Color value) {
    if (name == "_Color") {
        BaseColor = value;
    } else if (name == "_Emission") {
        Emission = value;
    } else {
        properties.SetColor(name, value);
    }
}

// A property that was never set reads as white; `HasProperty` tells the two apart.
Color Material::GetColor(std::string_view name) const {
    if (name == "_Color") return BaseColor;
    return name == "_Emission" ? Emission : properties.FindColor(name).value_or(kWhite);
}

bool Material::HasProperty(std::string_view name) const {
    return name == "_Color" || name == "_Emission" || properties.FindColor(name);
}

// Checks first, so a keyword is not added twice.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) Keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase(Keywords, keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::ranges::find(Keywords, keyword) != Keywords.end();
}

// An unset placement reads as offset 0 and scale 1, which leaves the texture where it is.
Vec2 Material::GetTextureOffset(std::string_view texture) const {
    if (texture == kMainTexture) return TextureOffset;
    const std::optional<Color> placement = properties.FindColor(PlacementName(texture));
    return placement ? Vec2(placement->b, placement->a) : Vec2(0);
}

Vec2 Material::GetTextureScale(std::string_view texture) const {
    if (texture == kMainTexture) return TextureScale;
    const std::optional<Color> placement = properties.FindColor(PlacementName(texture));
    return placement ? Vec2(placement->r, placement->g) : Vec2(1);
}

// Scale and offset share one stored value, so the other half is read back and written again. An
// offset of (0.5, 0) on a texture without a placement stores (1, 1, 0.5, 0).
void Material::SetTextureOffset(std::string_view texture, Vec2 offset) {
    SetTexturePlacement(texture, GetTextureScale(texture), offset);
}

void Material::SetTextureScale(std::string_view texture, Vec2 scale) {
    SetTexturePlacement(texture, scale, GetTextureOffset(texture));
}

void Material::SetTexturePlacement(std::string_view texture, Vec2 scale, Vec2 offset) {
    if (texture == kMainTexture) {
        TextureScale = scale;
        TextureOffset = offset;
        return;
    }
    properties.SetColor(PlacementName(texture), {scale.x, scale.y, offset.x, offset.y});
}

}  // namespace engine
