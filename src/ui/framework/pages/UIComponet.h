#pragma once
// The configuration of a page run by the page-component framework, on the page's root object:
// its order among the loaded pages and how the page manager treats it. The values are authored.
#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace Corvane::Pages {

class UIComponet : public Engine::MonoBehaviour {
public:
    UIComponet() = default;
    // A copy takes the authored values; it finds its own objects when it wakes.
    UIComponet(const UIComponet& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIComponet>(*this); }

    int32_t pageOrder = 0;
    bool defaultOpen = false;  // carried, not read
    bool isHideOther = false;  // carried, not read
    bool ignoreOrger = false;
    bool isLastSibling = false;
    bool isSigleClose = false;
    bool cacheable = false;
    Engine::Handle<Engine::GameObject> _pageObj;
    Engine::Handle<Engine::GameObject> _pageMain;  // the child "panel_main"

    // Takes the page's objects once; the page component calls it too, so that its own wake
    // finds them whichever of the two wakes first.
    void TakeObjects();
    void Awake() override { TakeObjects(); }

private:
    bool taken_ = false;
};

}  // namespace Corvane::Pages
