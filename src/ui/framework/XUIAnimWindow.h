#pragma once
// A window that plays an enter animation when shown and a quit animation before it is hidden or
// closed. Its close skips the handshake and always destroys the object, cached or not. The
// animations of this base finish at once; ScaleIn and ScaleOut serve kinds that replace them.
#include <string>

#include "ui/framework/XUIBaseWindow.h"

namespace Corvane {

class XUIAnimWindow : public XUIBaseWindow {
public:
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<XUIAnimWindow>(*this);
    }
    // Marks the window shown and activates its object (its enabled state is left as it is), then
    // plays the enter animation, which calls `completion`.
    void ShowWindow(Completion completion) override;
    // Plays the quit animation, then disables the window, deactivates its object and calls
    // `completion`.
    void HideWindow(Completion completion, bool directly = false) override;
    // Plays the quit animation, then disables the window, destroys its object and calls
    // `completion`.
    void CloseWindow(Completion completion, bool directly = false) override;
    virtual void EnterAnimation(Completion onComplete);
    virtual void QuitAnimation(Completion onComplete);
    virtual void ResetAnimation() {}

    // From scale 0.01 to 1 in 0.3 s (OutBack); `completion` when the tween completes.
    void ScaleIn(Engine::Transform* node, Completion completion);
    // To scale 0.01 in 0.25 s (InExpo); `completion` when the tween completes. `name` is not used.
    void ScaleOut(const std::string& name, Engine::Transform* node, Completion completion);
};

}  // namespace Corvane
