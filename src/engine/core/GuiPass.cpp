/*
 * Gathers labels while a pass is open and publishes them together when it ends.
 */
#include "engine/core/GuiPass.h"

#include <utility>

namespace Engine {

void GuiPass::Begin() {
    open_ = true;
    current_.clear();
}

void GuiPass::End() {
    if (!open_) return;
    open_ = false;
    // Swapping hands over the finished labels without copying them.
    std::swap(last_, current_);
    current_.clear();
    ++passes_;
}

bool GuiPass::AddLabel(Rect position, std::string text) {
    if (!open_) return false;
    current_.push_back({position, std::move(text)});
    return true;
}

}  // namespace Engine
