#pragma once
// The sibling order of loaded pages, shared by the page managers: pages sorted stably by their
// order; a last-sibling page ends last whatever the order, a page that ignores the order keeps
// its sibling place, the others take their sorted index.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {
class Transform;
}  // namespace Engine

namespace Corvane {

struct PageSlot {
    Engine::Transform* transform = nullptr;
    int32_t pageOrder = 0;
    bool ignoreOrger = false;
    bool isLastSibling = false;
};

// Orders the pages' siblings; answers the stable sort of the slots' indices by pageOrder, for
// the caller to sort its own list by.
std::vector<size_t> OrderPageSiblings(const std::vector<PageSlot>& pages);

// `list` rearranged as `order` (indices into it) says.
template <class T>
void ApplyOrder(std::vector<T>& list, const std::vector<size_t>& order) {
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (size_t i : order) sorted.push_back(list[i]);
    list = std::move(sorted);
}

}  // namespace Corvane
