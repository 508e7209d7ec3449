#pragma once
// A rectangle of a texture. A sprite packed with an atlas tag is bound late: its atlas is asked
// for through SpriteAtlasManager when the sprite is loaded.
#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"

namespace Engine {

class Sprite : public Asset {
public:
    Sprite(std::string name, SpriteData data)
        : Asset(std::move(name), AssetKind::Sprite), data_(std::move(data)) {}
    const std::string& textureName() const { return data_.texture; }
    const std::string& atlasTag() const { return data_.atlasTag; }
    const float* rect() const { return data_.rect; }
    static bool OfKind(AssetKind k) { return k == AssetKind::Sprite; }

private:
    SpriteData data_;
};

}  // namespace Engine
