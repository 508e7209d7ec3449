#include "ui/framework/PageOrder.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/core/Transform.h"

namespace Corvane {

std::vector<size_t> OrderPageSiblings(const std::vector<PageSlot>& pages) {
    std::vector<size_t> order(pages.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pages[a].pageOrder < pages[b].pageOrder; });
    // The kept places, taken before anything moves; given back in ascending order, each lands
    // where it was. Last siblings go last after that, so they end last whatever else moved.
    std::vector<std::pair<int, Engine::Transform*>> kept;
    for (size_t i : order) {
        const PageSlot& p = pages[i];
        if (p.ignoreOrger) kept.emplace_back(p.transform->GetSiblingIndex(), p.transform);
    }
    for (size_t at = 0; at < order.size(); ++at) {
        const PageSlot& p = pages[order[at]];
        if (!p.ignoreOrger && !p.isLastSibling) p.transform->SetSiblingIndex(int(at));
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, t] : kept) t->SetSiblingIndex(index);
    for (size_t i : order) {
        const PageSlot& p = pages[i];
        if (p.isLastSibling && !p.ignoreOrger) p.transform->SetAsLastSibling();
    }
    return order;
}

}  // namespace Corvane
