/*
 * Builds one shared Sprite per data entry and finds them by a linear name search in which the
 * first match wins.
 */
#include "engine/assets/SpriteAtlas.h"

namespace Engine {

// An empty tag falls back to the asset's name, read through this because the parameter has been
// moved from.
SpriteAtlas::SpriteAtlas(std::string name, const SpriteAtlasData& data)
    : Asset(std::move(name), AssetKind::SpriteAtlas), tag_(data.tag.empty() ? this->name() : data.tag) {
    for (const auto& [spriteName, sprite] : data.sprites)
        sprites_.push_back(std::make_shared<Sprite>(spriteName, sprite));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    if (!alive()) return nullptr;
    for (const auto& s : sprites_)
        if (s->name() == name) return s;
    return nullptr;
}

void SpriteAtlas::UnloadSprites() {
    for (const auto& s : sprites_) s->MarkUnloaded();
    MarkUnloaded();
}

}  // namespace Engine
