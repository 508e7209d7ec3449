/*
 * Finds the page's own object and its "panel_main" child once, whichever component wakes first,
 * and copies a configuration without those findings.
 */
#include "ui/framework/pages/UIComponet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Corvane::Pages {

// taken_ stays false in the copy; carrying over a true value would make TakeObjects return early
// and leave the copy's handles empty.
UIComponet::UIComponet(const UIComponet& other)
    : MonoBehaviour(other),
      pageOrder(other.pageOrder),
      defaultOpen(other.defaultOpen),
      isHideOther(other.isHideOther),
      ignoreOrger(other.ignoreOrger),
      isLastSibling(other.isLastSibling),
      isSigleClose(other.isSigleClose),
      cacheable(other.cacheable) {}

void UIComponet::TakeObjects() {
    if (taken_) return;
    taken_ = true;
    _pageObj = Engine::Handle<Engine::GameObject>(gameObject());
    Engine::Transform* main = transform()->Find("panel_main");
    _pageMain = Engine::Handle<Engine::GameObject>(main ? main->gameObject() : nullptr);
}

}  // namespace Corvane::Pages
