/*
 * Forwards a rect's size changes to one stored callback, which ChangeCallBack installs on the
 * object of a fitter.
 */
#include "ui/widgets/ContentSizeFitterEvent.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"

namespace Corvane {

void ContentSizeFitterEvent::OnRectTransformDimensionsChange() {
    if (!callBack) return;
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (!rect) return;
    // A copy: the callback may replace itself while it runs.
    CallBack call = callBack;
    call(rect->size());
}

void ContentSizeFitterExtensions::ChangeCallBack(Engine::ContentSizeFitter* contentSizeFitter,
                                                 ContentSizeFitterEvent::CallBack change) {
    if (!contentSizeFitter) {
        Engine::Log::Error("ChangeCallBack: no size fitter");
        return;
    }
    Engine::GameObject* go = contentSizeFitter->gameObject();
    auto* event = go->GetComponent<ContentSizeFitterEvent>();
    if (!event) event = go->AddComponent<ContentSizeFitterEvent>();
    // The callback is set after the component is added, so a change raised while adding finds
    // none. Installing reports nothing by itself: the callback first hears a size at the next
    // change.
    if (event) event->callBack = std::move(change);
}

}  // namespace Corvane
