/*
 * Stores and answers a material's properties by name. Textures live in two maps: the names, which
 * come from the entry or from SetTexture, and the texture objects, which only SetTexture fills. A
 * property may therefore have a name while GetTexture still answers null.
 */
#include "engine/assets/Material.h"

namespace Engine {

std::shared_ptr<Material> Material::WithShader(std::string name, std::string shader, bool supported) {
    MaterialData data;
    data.shader = std::move(shader);
    data.supported = supported;
    return std::make_shared<Material>(std::move(name), std::move(data));
}

// The maps are copied, so later changes to either material's properties do not reach the other,
// but both point to the same texture objects.
std::shared_ptr<Material> Material::CopyOf(const Material& other) {
    auto copy = std::make_shared<Material>(other.name(), other.data_);
    copy->textures_ = other.textures_;
    copy->scales_ = other.scales_;
    return copy;
}

bool Material::HasProperty(const std::string& property) const {
    return data_.floats.contains(property) || data_.colors.contains(property) ||
           data_.textures.contains(property) || textures_.contains(property);
}

float Material::GetFloat(const std::string& property) const {
    auto it = data_.floats.find(property);
    return it == data_.floats.end() ? 0 : it->second;
}

std::array<float, 4> Material::GetColor(const std::string& property) const {
    auto it = data_.colors.find(property);
    return it == data_.colors.end() ? std::array<float, 4>{1, 1, 1, 1} : it->second;
}

// The shared empty pointer exists because a reference is returned and must outlive the call.
const std::shared_ptr<Texture2D>& Material::GetTexture(const std::string& property) const {
    static const std::shared_ptr<Texture2D> none;
    auto it = textures_.find(property);
    return it == textures_.end() ? none : it->second;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
    // Read the name before the pointer is moved away below. A null texture stores an empty name,
    // so HasProperty still answers true for it.
    data_.textures[property] = texture ? texture->name() : std::string();
    textures_[property] = std::move(texture);
}

std::string Material::GetTextureName(const std::string& property) const {
    auto it = data_.textures.find(property);
    return it == data_.textures.end() ? std::string() : it->second;
}

std::array<float, 2> Material::GetTextureScale(const std::string& property) const {
    auto it = scales_.find(property);
    return it == scales_.end() ? std::array<float, 2>{1, 1} : it->second;
}

}  // namespace Engine
