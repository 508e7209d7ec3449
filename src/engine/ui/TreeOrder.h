#pragma once
// Sibling indices from the root down to an object's transform: comparing two of these orders
// objects as a depth-first walk of the tree meets them (draw order, raycaster order).
#include <vector>

namespace Engine {

class Transform;

std::vector<int> TreePath(const Transform* t);

}  // namespace Engine
