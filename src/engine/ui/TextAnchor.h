#pragma once
namespace Engine {

// Where content sits in a larger box: row (upper, middle, lower) times column (left, centre, right).
// Texts align by it and layout groups place their children by it.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

}  // namespace Engine
