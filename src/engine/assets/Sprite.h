#pragma once
// A rectangle of a texture. A sprite packed with an atlas tag is bound late: its atlas is asked
// for through SpriteAtlasManager when the sprite is loaded.
#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"
#include "engine/core/Vector2.h"

namespace Engine {

class Sprite : public Asset {
public:
    Sprite(std::string name, SpriteData data);
    const std::string& textureName() const { return data_.texture; }
    const std::string& atlasTag() const { return data_.atlasTag; }
    const float* rect() const { return data_.rect; }
    static bool OfKind(AssetKind k) { return k == AssetKind::Sprite; }

    // The mesh it draws with, in texels from its rect's lower-left corner: the rect's quad
    // (lower-left, upper-left, upper-right, lower-right; two triangles) until overridden.
    const std::vector<Vector2>& vertices() const { return vertices_; }
    const std::vector<uint16_t>& triangles() const { return triangles_; }
    // Replaces the mesh. Refused (logged, false, the mesh kept) when a vertex lies outside the
    // rect or is not finite, the index count is not a positive multiple of three, or an index
    // names no vertex.
    bool OverrideGeometry(std::vector<Vector2> vertices, std::vector<uint16_t> triangles);
    // How many overrides were applied.
    int geometryOverrides() const { return geometryOverrides_; }

private:
    SpriteData data_;
    std::vector<Vector2> vertices_;
    std::vector<uint16_t> triangles_;
    int geometryOverrides_ = 0;
};

}  // namespace Engine
