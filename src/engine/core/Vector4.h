#pragma once
// Single-precision 4-component vector of the presentation side (ranges and colours).
namespace Engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend constexpr bool operator==(Vector4, Vector4) = default;
};

}  // namespace Engine
