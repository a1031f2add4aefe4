#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Assets;
class Node;
class Texture;
template <class T>
class Fields;

enum class ShadingMode {
    Lit,
    Unlit,
    Water,   ///< lit, with moving ripples that mirror the sky and the sun
    Reveal,  ///< unlit, shown only where the texture's u is below "_Progress"
    Ring,    ///< unlit, a ring that widens and fades as "_Progress" goes from 0 to 1
};

enum class BlendMode { Opaque, Cutout, Blended, Additive };

/// A named value's number, the same for its name in every run, to be looked up once rather than by name each frame.
int PropertyToID(std::string_view name);

/// Named values. On a renderer they take the place of its materials' own: "_Color", "_Emission" and "_Progress", and
/// "_ColorTint", which multiplies the colour of the materials that are Tintable.
class MaterialProperties {
public:
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    void SetFloat(int id, float value) { SetColor(id, {value, 0, 0, 0}); }
    void SetColor(std::string_view name, Color value) { SetColor(PropertyToID(name), value); }
    void SetColor(int id, Color value);
    std::optional<float> FindFloat(std::string_view name) const { return FindFloat(PropertyToID(name)); }
    std::optional<float> FindFloat(int id) const;
    std::optional<Color> FindColor(std::string_view name) const { return FindColor(PropertyToID(name)); }
    std::optional<Color> FindColor(int id) const;
    void Clear() { values.clear(); }
    bool Empty() const { return values.empty(); }

private:
    std::vector<std::pair<int, Color>> values;
};

/// How a surface looks. A material is shared: a change shows on everything that uses it.
class Material {
public:
    std::string Name;
    ShadingMode Shading = ShadingMode::Lit;
    BlendMode Blend = BlendMode::Opaque;
    Color BaseColor{1, 1, 1, 1};  ///< multiplies the vertex colours and the texture
    Color Emission{0, 0, 0, 1};
    std::shared_ptr<Texture> MainTexture;
    Vec2 TextureOffset{0, 0};
    Vec2 TextureScale{1, 1};
    float Gloss = 0;      ///< how much sky a lit surface mirrors: 0.3 is paint, 1 is glass
    float Cutoff = 0.5f;  ///< a cutout shows where its alpha is at least this
    bool Tintable = false;
    bool DoubleSided = false;
    bool DepthTest = true;
    bool Fog = true;
    /// Switches of its shading that are on, such as "PIXELSNAP_ON" (keep to whole pixels) or "_BumpMap".
    std::vector<std::string> Keywords;
    /// The shader detail its shading needs: a renderer allowing less cannot draw it (0 for any).
    int Detail = 0;

    /// A YAML file of the fields above (`Color` and `Texture` for short), or "models/x.glb#Name".
    static std::shared_ptr<Material> Load(Assets& assets, const std::string& path);
    static void Describe(Fields<Material>& fields);
    /// Sets the fields that a map names; a name that begins with "_" is a named property.
    void Change(Assets& assets, const Node& fields);
    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

    /// "_Color" and "_Emission" are the fields above. A name never set reads as zero, or white.
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { properties.SetFloat(name, value); }
    float GetFloat(std::string_view name) const { return properties.FindFloat(name).value_or(0.0f); }
    void SetFloat(int id, float value) { properties.SetFloat(id, value); }
    float GetFloat(int id) const { return properties.FindFloat(id).value_or(0.0f); }
    bool HasProperty(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    /// Where a texture is placed: "_MainTex" is TextureOffset and TextureScale, others are kept by name. A placement
    /// never set is offset 0, scale 1.
    Vec2 GetTextureOffset(std::string_view texture) const;
    Vec2 GetTextureScale(std::string_view texture) const;
    void SetTextureOffset(std::string_view texture, Vec2 offset);
    void SetTextureScale(std::string_view texture, Vec2 scale);

private:
    void SetTexturePlacement(std::string_view texture, Vec2 scale, Vec2 offset);

    MaterialProperties properties;
};

}  // namespace engine
