#pragma once
// A material record: a shader (by name, with whether it runs here) and properties by name:
// floats, colours (r, g, b, a) and textures (a texture set by code, else the name the entry
// gave). Headless nothing is drawn; the properties are kept for the classes that read them. A copy
// is a new instance with the same shader and properties.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Texture2D.h"

namespace Engine {

class Material : public Asset {
public:
    Material(std::string name, MaterialData data)
        : Asset(std::move(name), AssetKind::Material), data_(std::move(data)) {}
    // A material of that shader with no properties.
    static std::shared_ptr<Material> WithShader(std::string name, std::string shader, bool supported = true);
    static std::shared_ptr<Material> CopyOf(const Material& other);

    const std::string& shaderName() const { return data_.shader; }
    bool shaderSupported() const { return data_.supported; }

    bool HasProperty(const std::string& property) const;
    // Unset properties answer 0, white and null.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { data_.floats[property] = value; }
    std::array<float, 4> GetColor(const std::string& property) const;
    void SetColor(const std::string& property, std::array<float, 4> rgba) { data_.colors[property] = rgba; }
    const std::shared_ptr<Texture2D>& GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);
    // The texture's name as the entry or the texture set gave it; empty when none.
    std::string GetTextureName(const std::string& property) const;
    // The tiling of a texture property ((1, 1) unless set); mainTextureScale is "_MainTex"'s.
    std::array<float, 2> GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, std::array<float, 2> scale) { scales_[property] = scale; }
    std::array<float, 2> mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(std::array<float, 2> scale) { SetTextureScale("_MainTex", scale); }

    static bool OfKind(AssetKind k) { return k == AssetKind::Material; }

private:
    MaterialData data_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::array<float, 2>> scales_;
};

}  // namespace Engine
