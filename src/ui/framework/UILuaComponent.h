#pragma once
// A window whose behaviour lives in two Lua modules named after it: "<name>View" and
// "<name>Ctrl" (the object name without "(Clone)"). Every operation calls its Lua function in the
// view module, then in the controller module, by dotted path resolved at each call. A function a
// module leaves out is skipped (logged once per module and function); an error raised by the
// view's function ends the operation, so the controller's is not called. A close waits until the
// scripts run the close agent handed to "OnCloseIng"; it then finishes at the end of that frame.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "ui/framework/UiScript.h"
#include "ui/framework/XUIBaseWindow.h"

namespace Corvane {

class UILuaComponent : public XUIBaseWindow {
public:
    std::string m_luaPageCtrl;
    std::string m_luaPageView;

    UILuaComponent() = default;
    // A copy derives its module names again when it wakes.
    UILuaComponent(const UILuaComponent& other) : XUIBaseWindow(other) {}
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<UILuaComponent>(*this);
    }

    void AwakeImpl() override;
    void OnEnableImpl() override;
    void StartImpl() override;
    void UpdateImpl() override;
    void OnDisableImpl() override;
    void OnDestroyImpl() override;
    void OnPerSecondTick() override;
    void RefreshImpl() override;
    void OnCloseIng(Completion continuation) override;

    // Calls `func` in the view module, then in the controller module, with the same arguments.
    // Throws UiScriptError when the view's function raised an error.
    void CallMethod(std::string_view func, std::span<const UiValue> args);
    // What the close agent runs: finishes the pending close at the end of the frame. Further
    // calls for the same close are ignored.
    void CloseAgentBackCall();
    // The end-of-frame wait of the close, then the stored continuation.
    Engine::Routine CloseDelay();

private:
    // Calls one module's function; false when the function raised an error.
    bool CallOne(std::string_view module, std::string_view func, std::span<const UiValue> args);
    template <class... A>
    void Forward(std::string_view func, const A&... args) {
        const UiValue values[] = {UiValue(args)...};
        CallMethod(func, values);
    }

    bool closeAgreed_ = false;  // the agent ran for the pending close
};

}  // namespace Corvane
