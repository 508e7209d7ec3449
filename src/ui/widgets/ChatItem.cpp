/*
 * Start hooks a callback onto the content fitter's object, and a reported size goes through a
 * handle to OnContentSize, which works outwards: bubble, then item, then root.
 */
#include "ui/widgets/ChatItem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ContentSizeFitterEvent.h"

namespace Corvane {

void ChatItem::Start() {
    if (!content) {
        Engine::Log::Error("ChatItem: no content fitter to watch");
        return;
    }
    // The item may go before the text it watches: the callback asks for it each time.
    Engine::Handle<ChatItem> self(this);
    ContentSizeFitterExtensions::ChangeCallBack(content.Get(), [self](Engine::Vector2 size) {
        self.Call([size](ChatItem& item) { item.OnContentSize(size); });
    });
}

void ChatItem::OnContentSize(Engine::Vector2 size) {
    Engine::RectTransform* bubble = bg.Get();
    Engine::RectTransform* base = baseTf.Get();
    Engine::RectTransform* title = titleName.Get();
    Engine::RectTransform* shifted = root.Get();
    if (!bubble || !base || !title || !shifted) {
        Engine::Log::Error("ChatItem: a bubble, item, title or root rect is missing");
        return;
    }
    bubble->SetSizeDelta({size.x + 40, size.y + 30});
    // The bubble must be resized first because its new height is read here. With point anchors, a
    // text height of 60 and a title of 30 give 90 + 30 = 120, raised to 140, and the root goes to
    // 70 - 50 = 20.
    const float height = std::max(title->size().y + bubble->size().y, minHeght);
    base->SetSizeDelta({base->sizeDelta().x, height});
    shifted->SetAnchoredPosition({0, base->size().y * 0.5f - 50});
}

}  // namespace Corvane
