#include "engine/assets/Material.h"

#include "engine/assets/Model.h"
#include "engine/assets/Reader.h"
#include "engine/assets/Texture.h"

namespace engine {

void MaterialProperties::SetColor(std::string_view name, Color value) {
    std::erase_if(values, [&](const auto& entry) { return entry.first == name; });
    values.emplace_back(name, value);
}

std::optional<float> MaterialProperties::FindFloat(std::string_view name) const {
    const std::optional<Color> value = FindColor(name);
    return value ? std::optional(value->r) : std::nullopt;
}

std::optional<Color> MaterialProperties::FindColor(std::string_view name) const {
    for (const auto& [key, value] : values) {
        if (key == name) return value;
    }
    return std::nullopt;
}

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
}

std::shared_ptr<Material> Material::Load(Assets& assets, const std::string& path) {
    if (!path.ends_with(".yaml")) return Model::MaterialAt(assets, path);
    auto material = std::make_shared<Material>();
    material->Name = std::filesystem::path(path).stem().string();
    material->Change(assets, assets.Yaml(path));
    return material;
}

void Material::Change(Assets& assets, const Node& fields) {
    Node plain = fields;
    for (const Node::Entry& entry : fields.Entries()) {
        if (!entry.Name().starts_with('_')) continue;
        if (entry.Value.IsList() || entry.Value.Text().starts_with('#')) {
            SetColor(entry.Name(), entry.Value.AsColor());
        } else {
            SetFloat(entry.Name(), entry.Value.Float());
        }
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

Color Material::GetColor(std::string_view name) const {
    if (name == "_Color") return BaseColor;
    return name == "_Emission" ? Emission : properties.FindColor(name).value_or(kWhite);
}

bool Material::HasProperty(std::string_view name) const {
    return name == "_Color" || name == "_Emission" || properties.FindColor(name);
}

}  // namespace engine
