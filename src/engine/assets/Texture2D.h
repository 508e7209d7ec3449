#pragma once
// A texture: only its size is kept (nothing is drawn headless).
#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"

namespace Engine {

class Texture2D : public Asset {
public:
    Texture2D(std::string name, TextureData data) : Asset(std::move(name), AssetKind::Texture), data_(data) {}
    int width() const { return data_.width; }
    int height() const { return data_.height; }
    static bool OfKind(AssetKind k) { return k == AssetKind::Texture; }

private:
    TextureData data_;
};

}  // namespace Engine
