/*
 * Switches between a fitted and a fixed width anew every frame, so changes to the text or the
 * limits take effect without a notification.
 */
#include "ui/widgets/ChatText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvane {

void ChatText::Start() {
    if (!text) text = gameObject()->GetComponent<Engine::Text>();
}

void ChatText::Update() {
    Engine::Text* t = text.Get();
    if (!t) return;
    auto* rect = dynamic_cast<Engine::RectTransform*>(t->transform());
    auto* fitter = t->gameObject()->GetComponent<Engine::ContentSizeFitter>();
    const float w = t->preferredWidth();
    const bool beyond = IsNormal ? w > float(maxWidth) : w < float(minWidth);
    // With the default limits, a normal text preferring 800 is fixed at 720 and one preferring 300
    // is fitted. The fitter is released before the width is set, as it would otherwise drive the
    // width itself.
    if (beyond) {
        if (fitter) fitter->SetHorizontalFit(Engine::ContentSizeFitter::FitMode::Unconstrained);
        if (rect) rect->SetSizeDelta({float(IsNormal ? maxWidth : minWidth), rect->sizeDelta().y});
    } else if (fitter) {
        fitter->SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    }
}

}  // namespace Corvane
