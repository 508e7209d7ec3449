/*
 * Builds a sprite's default quad from the size of its rect and lets a caller replace that mesh. An
 * override is checked in full before anything is assigned, so a refused one leaves the mesh and
 * the override count as they were.
 */
#include "engine/assets/Sprite.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

Sprite::Sprite(std::string name, SpriteData data)
    : Asset(std::move(name), AssetKind::Sprite), data_(std::move(data)) {
    const float w = data_.rect[2], h = data_.rect[3];
    // A 10 by 20 rect gives (0,0), (0,20), (10,20), (10,0); the two triangles share the diagonal
    // from corner 0 to corner 2.
    vertices_ = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    triangles_ = {0, 1, 2, 2, 3, 0};
}

bool Sprite::OverrideGeometry(std::vector<Vector2> vertices, std::vector<uint16_t> triangles) {
    const float w = data_.rect[2], h = data_.rect[3];
    const char* why = nullptr;
    for (const Vector2& v : vertices) {
        // Vertices exactly on the rect's edge pass.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || v.x < 0 || v.y < 0 || v.x > w || v.y > h) {
            why = "a vertex lies outside the rect";
            break;
        }
    }
    if (!why && (triangles.empty() || triangles.size() % 3 != 0)) why = "the index count is not a positive multiple of three";
    if (!why) {
        for (uint16_t index : triangles) {
            if (index >= vertices.size()) {
                why = "an index names no vertex";
                break;
            }
        }
    }
    if (why) {
        Log::Error("Sprite " + name() + ": geometry override refused: " + why);
        return false;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ++geometryOverrides_;
    return true;
}

}  // namespace Engine
