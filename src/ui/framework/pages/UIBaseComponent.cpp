#include "ui/framework/pages/UIBaseComponent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventParam.h"
#include "ui/framework/pages/UIComponet.h"

namespace Corvane::Pages {

Engine::GameObject* UIBaseComponent::GetWidget(const std::vector<std::string>&) { return nullptr; }

UIComponet* UIBaseComponent::Config() const {
    UIComponet* config = uiConfig.Get();
    return config ? config : gameObject()->GetComponent<UIComponet>();
}

bool UIBaseComponent::Cacheable() const {
    const UIComponet* config = Config();
    return config && config->cacheable;
}

void UIBaseComponent::Awake() {
    UIComponet* config = gameObject()->GetComponent<UIComponet>();
    if (config) config->TakeObjects();
    uiConfig = Engine::Handle<UIComponet>(config);
    con = Engine::Handle<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(transform()));
    OnAutoLoadedUIObj();
    _AwakeImpl();
}

void UIBaseComponent::Start() {
    _start = true;
    InvokeRepeating([this] { TickPerSecond(); }, 1, 1);
    _StartImpl();
}

void UIBaseComponent::OnEnable() {
    // The engine enables a component before its first frame too: nothing runs then.
    if (!_start) return;
    if (Cacheable()) _StartImpl();
    _EnableImpl();
}

void UIBaseComponent::ShowWindow(Action action) {
    isShown = true;
    // A hide disabled the component: showing enables it again, or the page would stay without
    // its enable and per-frame hooks (a cacheable page could never replay its entrance).
    SetEnabled(true);
    gameObject()->SetActive(true);
    if (action) action();
}

void UIBaseComponent::HideWindow(Action action, bool) {
    isShown = false;
    SetEnabled(false);
    gameObject()->SetActive(false);
    if (action) action();
}

void UIBaseComponent::CloseWindow(Action action, bool) {
    // The page may be gone when its exit animation lets the close finish: the continuation holds
    // a handle, and runs once.
    auto done = std::make_shared<bool>(false);
    Action continuation = [self = Engine::Handle<UIBaseComponent>(this), done, action = std::move(action)] {
        if (*done) return;
        *done = true;
        if (UIBaseComponent* page = self.Get()) {
            page->isShown = false;
            page->SetEnabled(false);
            if (page->Cacheable()) {
                page->gameObject()->SetActive(false);
            } else {
                Engine::Object::Destroy(page->gameObject());
            }
        }
        if (action) action();
    };
    OnCloseIng(std::move(continuation));
}

void UIBaseComponent::OnCloseIng(Action call) {
    if (call) call();
}

}  // namespace Corvane::Pages
