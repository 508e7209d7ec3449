/*
 * Forwards the engine's moments to the Impl hooks and carries out show, hide and close. Show and
 * hide finish before they return, whereas a close finishes when the continuation given to
 * OnCloseIng runs. The enabled state and `isStart` together decide whether ReStart may run
 * StartImpl again.
 */
#include "ui/framework/XUIBaseWindow.h"

#include "engine/core/GameObject.h"
#include "framework/core/EventParam.h"

namespace Corvane {

// The fields missing from this list take their defaults, so a copy begins not shown and not
// started, with new callback holders. A new authored field must be added here or copies lose it.
XUIBaseWindow::XUIBaseWindow(const XUIBaseWindow& other)
    : MonoBehaviour(other),
      pageOrder(other.pageOrder),
      defaultOpen(other.defaultOpen),
      ignoreOrger(other.ignoreOrger),
      isLastSibling(other.isLastSibling),
      isHideOther(other.isHideOther),
      isSigleClose(other.isSigleClose),
      isCache(other.isCache),
      bgMusic(other.bgMusic) {}

std::string XUIBaseWindow::Name() const {
    const Engine::GameObject* go = gameObject();
    return go ? go->name() : std::string();
}

void XUIBaseWindow::Awake() { AwakeImpl(); }

void XUIBaseWindow::OnEnable() {
    isShow = true;
    OnEnableImpl();
}

void XUIBaseWindow::Start() {
    InvokeRepeating([this] { OnPerSecondTick(); }, 0, 1);
    StartImpl();
    // Set last, so a ReStart called from within StartImpl does nothing.
    isStart = true;
}

void XUIBaseWindow::Update() { UpdateImpl(); }

void XUIBaseWindow::OnDisable() {
    isShow = false;
    OnDisableImpl();
}

void XUIBaseWindow::OnDestroy() { OnDestroyImpl(); }

void XUIBaseWindow::ShowWindow(Completion completion) {
    isShown = true;
    SetEnabled(true);
    gameObject()->SetActive(true);
    if (completion) completion();
}

void XUIBaseWindow::HideWindow(Completion completion, bool) {
    isShown = false;
    SetEnabled(false);
    gameObject()->SetActive(false);
    if (completion) completion();
}

void XUIBaseWindow::CloseWindow(Completion completion, bool) {
    // The window may be gone when a script finally lets the close finish: the continuation holds
    // a handle, and runs once.
    auto done = std::make_shared<bool>(false);
    Completion continuation = [self = Engine::Handle<XUIBaseWindow>(this), done,
                               completion = std::move(completion)] {
        // The flag is shared because a std::function can be copied; a second run through another
        // copy stops here too.
        if (*done) return;
        *done = true;
        if (XUIBaseWindow* window = self.Get()) {
            window->isShown = false;
            window->SetEnabled(false);
            if (!window->isCache) Engine::Object::Destroy(window->gameObject());
        }
        if (completion) completion();
    };
    OnCloseIng(std::move(continuation));
}

void XUIBaseWindow::OnCloseIng(Completion continuation) {
    if (continuation) continuation();
}

void XUIBaseWindow::ReStart() {
    if (isStart && !enabled()) StartImpl();
}

}  // namespace Corvane
