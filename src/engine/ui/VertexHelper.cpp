#include "engine/ui/VertexHelper.h"

namespace Engine {

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    const int first = currentVertCount();
    for (const UIVertex& v : quad) AddVert(v);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

UIVertex* VertexHelper::VertexAt(int index) {
    if (index < 0 || index >= currentVertCount()) return nullptr;
    return &mesh_.vertices[size_t(index)];
}

}  // namespace Engine
