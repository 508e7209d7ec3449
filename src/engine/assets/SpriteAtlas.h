#pragma once
// A tagged set of sprites. The sprites belong to the atlas and are unloaded with it.
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/assets/Sprite.h"

namespace Engine {

class SpriteAtlas : public Asset {
public:
    SpriteAtlas(std::string name, const SpriteAtlasData& data);
    const std::string& tag() const { return tag_; }
    // The sprite of that name, or null when the atlas has none or was unloaded.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    size_t spriteCount() const { return sprites_.size(); }
    // Unloads the atlas and its sprites.
    void UnloadSprites();
    static bool OfKind(AssetKind k) { return k == AssetKind::SpriteAtlas; }

private:
    std::string tag_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace Engine
