/*
 * Puts an animation between a request to show, hide or close a window and the end of that request.
 * The shown mark changes at once, while the rest is handed to EnterAnimation or QuitAnimation as a
 * continuation. An animation that replaces either must call it, or the request never finishes.
 */
#include "ui/framework/XUIAnimWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"

namespace Corvane {

void XUIAnimWindow::ShowWindow(Completion completion) {
    isShown = true;
    gameObject()->SetActive(true);
    EnterAnimation([completion = std::move(completion)] {
        if (completion) completion();
    });
}

void XUIAnimWindow::HideWindow(Completion completion, bool) {
    isShown = false;
    // The animation may end after the window went away.
    QuitAnimation([self = Engine::Handle<XUIAnimWindow>(this), completion = std::move(completion)] {
        if (XUIAnimWindow* window = self.Get()) {
            window->SetEnabled(false);
            window->gameObject()->SetActive(false);
        }
        // Runs even when the window is already gone, so whoever waits for the hide is still
        // answered.
        if (completion) completion();
    });
}

void XUIAnimWindow::CloseWindow(Completion completion, bool) {
    isShown = false;
    QuitAnimation([self = Engine::Handle<XUIAnimWindow>(this), completion = std::move(completion)] {
        if (XUIAnimWindow* window = self.Get()) {
            window->SetEnabled(false);
            Engine::Object::Destroy(window->gameObject());
        }
        if (completion) completion();
    });
}

void XUIAnimWindow::EnterAnimation(Completion onComplete) {
    if (onComplete) onComplete();
}

void XUIAnimWindow::QuitAnimation(Completion onComplete) {
    if (onComplete) onComplete();
}

void XUIAnimWindow::ScaleIn(Engine::Transform* node, Completion completion) {
    if (!node) return;
    // Set before the tween is made, which then grows the node from this scale.
    node->SetLocalScale({0.01f, 0.01f, 0.01f});
    Engine::DOScale(node, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack).OnComplete(std::move(completion));
}

void XUIAnimWindow::ScaleOut(const std::string&, Engine::Transform* node, Completion completion) {
    // With a null node no tween starts and `completion` is not called.
    if (!node) return;
    Engine::DOScale(node, 0.01f, 0.25f).SetEase(Engine::Ease::InExpo).OnComplete(std::move(completion));
}

}  // namespace Corvane
