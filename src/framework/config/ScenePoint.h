#pragma once
// Fixed-point values of the scene table, built from raw values (thousandths) unscaled.
#include <cstdint>

namespace Corvane {

struct SceneScalar {
    int32_t _val = 0;
};
struct ScenePoint {
    SceneScalar x, y, z;
};

inline SceneScalar MakeSceneScalar(int32_t raw) { return SceneScalar{raw}; }
inline ScenePoint MakeScenePoint(int32_t x, int32_t y, int32_t z) { return {{x}, {y}, {z}}; }

}  // namespace Corvane
