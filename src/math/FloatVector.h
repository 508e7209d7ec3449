#pragma once
// The single-precision vectors of the display side: what the fixed-point vectors hand to the
// presentation for drawing. No battle arithmetic uses them.

namespace Corvane {

struct FloatVector2 {
    float x = 0, y = 0;
    friend bool operator==(const FloatVector2&, const FloatVector2&) = default;
};

struct FloatVector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const FloatVector3&, const FloatVector3&) = default;
};

}  // namespace Corvane
