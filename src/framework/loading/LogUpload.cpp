/*
 * Hooks the toggle or button on its own object, as `type` selects, and calls a script function
 * when the toggle goes on or the button is clicked. The listeners hold a handle and check it at
 * each call, so they do nothing once this component is gone.
 */
#include "framework/loading/LogUpload.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

void LogUpload::OnEnable() {
    // Enabling again must not add a second listener, which would report each click twice.
    if (hooked_) return;
    hooked_ = true;
    Engine::Handle<LogUpload> self(this);
    if (type == OpType::OnTog) {
        Engine::Toggle* toggle = gameObject()->GetComponent<Engine::Toggle>();
        state = false;
        if (toggle == nullptr) return;
        toggle->onValueChanged.AddListener([self](bool on) {
            LogUpload* log = self.Get();
            if (log == nullptr || on == log->state) return;
            log->state = on;
            if (on) log->Report();
        });
    } else if (type == OpType::OnClick) {
        Engine::Button* button = gameObject()->GetComponent<Engine::Button>();
        if (button == nullptr) return;
        button->onClick.AddListener([self] {
            if (LogUpload* log = self.Get()) log->Report();
        });
    }
}

void LogUpload::Report() const {
    const ScriptValue args[] = {name, int64_t(version), int64_t(type)};
    UtilLua::CallMethod(kScriptFunction, args);
}

}  // namespace Corvane
