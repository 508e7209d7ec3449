/*
 * Fills a grid inside a scroll view with one object per position and reveals them gradually. A
 * start request resets the shown list, stops a reveal still running and starts a coroutine, which
 * sizes the content, then takes each position's object, activates it and passes it to the script
 * function. Two lists carry the state: `items` holds the made objects by position and outlives a
 * restart unless they went back to the pool, while `Items` holds what the current run has shown.
 * The grid and its root must be known before a start, or the coroutine logs an error and ends.
 */
#include "ui/widgets/NormalScrollList.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/core/TimerManager.h"
#include "framework/core/TransformEx.h"

namespace Corvane {

namespace {
// Null counts as not live, so a handle's Get() result can be passed straight in.
bool Live(const Engine::Transform* t) { return t && !t->gameObject()->isDestroyed(); }
}  // namespace

// Carries over the settings only. Both item lists and the handles to the scroll view and the root
// stay behind, as they describe this list's own state; Create finds the handles for the copy.
std::unique_ptr<Engine::Component> NormalScrollList::Clone() const {
    auto copy = std::unique_ptr<NormalScrollList>(new NormalScrollList());
    copy->prefabName = prefabName;
    copy->isGetByPool = isGetByPool;
    copy->isAutoRecovery = isAutoRecovery;
    copy->content = content;
    copy->tempItem = tempItem;
    copy->order = order;
    copy->delay = delay;
    copy->duration = duration;
    return copy;
}

void NormalScrollList::Create() {
    scroll = GetComponent<Engine::ScrollRect>();
    if (Engine::ScrollRect* view = scroll.Get()) scrollTrans = dynamic_cast<Engine::RectTransform*>(view->transform());
    if (Engine::GridLayoutGroup* grid = content.Get()) root = grid->rectTransform();
}

// Items per line, at least 1 because Reveal divides by it. In a flexible grid it is the number of
// whole pitches in the view width: cells of 100 with spacing 10 in a width of 350 give 350 / 110 =
// 3.18, so 3.
int NormalScrollList::LineLength() {
    Engine::GridLayoutGroup* grid = content.Get();
    if (!grid) return 1;
    int c = 0;
    if (grid->constraint() != Engine::GridLayoutGroup::Constraint::Flexible) {
        c = grid->constraintCount();
    } else {
        Engine::RectTransform* view = scrollTrans.Get();
        const float pitch = grid->cellSize().x + grid->spacing().x;
        const float width = view ? view->sizeDelta().x : 0;
        const float lines = pitch != 0 ? width / pitch : 0;
        // These comparisons also turn away NaN and amounts too large for an int, whose conversion
        // would be undefined; they become 0 and end as 1 below.
        c = lines >= 1 && lines < 1e9f ? int(lines) : 0;
    }
    if (c < 1) {
        Engine::Log::Error("NormalScrollList on " + gameObject()->name() + ": line length " + std::to_string(c) +
                           " below 1; 1 is used");
        c = 1;
    }
    return c;
}

void NormalScrollList::StartUpdataDragInfo(int count, ScriptRef funcName) {
    count = std::max(count, 0);
    if (isGetByPool && isAutoRecovery) {
        RetrunToCache();
    } else {
        // The made objects stay in `items` for re-use, so only those past the new count need
        // hiding: going from 8 to 5 hides positions 5, 6 and 7.
        for (size_t p = size_t(count); p < Items.size(); ++p)
            if (Engine::GameObject* item = Items[p].Get(); item && !item->isDestroyed()) item->SetActive(false);
        Items.clear();
    }
    // Two reveals running together would both append to `Items`, so the old one ends first.
    StopAllCoroutines();
    StartCoroutine(Reveal(count, std::move(funcName)));
}

void NormalScrollList::RetrunToCache() {
    if (!isGetByPool) return;
    // Every made item goes back, shown or not: one left out would keep its pool entry in use.
    for (const auto& h : items)
        if (Engine::Transform* item = h.Get(); Live(item)) ReturnOne(item->gameObject());
    // With `items` empty, the next reveal fetches an object for each position again instead of
    // re-using one that now belongs to the pool.
    items.clear();
    Items.clear();
}

void NormalScrollList::Reset() { StopAllCoroutines(); }

// Re-uses the object made at `i` if `i` is below `made` and the object is live; otherwise takes
// one from the pool or copies the template. When neither gives an object the result is null, and
// Reveal skips that position.
Engine::Transform* NormalScrollList::ItemAt(int i, int made) {
    if (i < made && size_t(i) < items.size())
        if (Engine::Transform* item = items[size_t(i)].Get(); Live(item)) return item;
    Engine::GameObject* object = nullptr;
    if (isGetByPool) {
        object = GetObj();
    } else if (Engine::Transform* templ = tempItem.Get()) {
        object = Engine::Object::Instantiate(templ->gameObject());
    }
    if (!object) {
        Engine::Log::Error("NormalScrollList on " + gameObject()->name() + ": no item to show at " +
                           std::to_string(i));
        return nullptr;
    }
    Engine::Transform* item = object->transform();
    item->SetParent(root.Get(), true);
    TransformEx::Reset(item);
    // A made item that died is replaced where it was, so positions keep their items.
    if (size_t(i) < items.size() && !Live(items[size_t(i)].Get()))
        items[size_t(i)] = item;
    else
        items.emplace_back(item);
    object->SetName(std::to_string(i));
    return item;
}

Engine::Routine NormalScrollList::Reveal(int count, ScriptRef funcName) {
    Engine::GridLayoutGroup* grid = content.Get();
    Engine::RectTransform* rootRect = root.Get();
    if (!grid || !rootRect) {
        Engine::Log::Error("NormalScrollList on " + gameObject()->name() + ": no content grid");
        co_return;
    }
    const int c = LineLength();
    // Lines are rounded up: 7 items at 3 per line give 2 + 1 = 3. With cells of 100 and spacing 10
    // the content then needs 100 * 3 + 10 * 2 = 320. The view's size is the lower limit, which
    // also covers zero items, where the formula alone gives -10.
    const int n = count / c + (count % c > 0 ? 1 : 0);
    Engine::ScrollRect* view = scroll.Get();
    Engine::RectTransform* viewRect = scrollTrans.Get();
    const Engine::Vector2 viewSize = viewRect ? viewRect->sizeDelta() : Engine::Vector2{};
    const Engine::Vector2 cell = grid->cellSize(), spacing = grid->spacing();
    const Engine::Vector2 size = rootRect->sizeDelta();
    const bool vertical = view && view->vertical();
    const float fn = float(n);
    if (vertical)
        rootRect->SetSizeDelta({size.x, std::max(viewSize.y, cell.y * fn + spacing.y * (fn - 1))});
    else
        rootRect->SetSizeDelta({std::max(viewSize.x, cell.x * fn + spacing.x * (fn - 1)), size.y});
    // Taken before the loop appends anything, so it counts only the objects left from earlier
    // runs.
    const int made = int(items.size());
    co_await Engine::WaitForEndOfFrame{};

    const bool scaleIn = order && count <= c;
    float t = 0;
    for (int i = 0; i < count; ++i) {
        Engine::Transform* item = ItemAt(i, made);
        if (!item) continue;
        Items.emplace_back(item->gameObject());
        item->gameObject()->SetActive(true);
        int number = 0;
        if (funcName && ItemNumber(item->gameObject(), "NormalScrollList", number))
            UiScript::Call(funcName, static_cast<Engine::Component*>(item), double(number));
        // With 3 per line, positions 0 to 3 pass without a wait and position 4 is shown before the
        // first one, so five items appear together.
        if (i > c) {
            if (vertical) co_await Engine::WaitForEndOfFrame{};
        } else if (scaleIn) {
            item->SetLocalScale({0, 0, 0});
            // The timer holds a handle and a copy of the duration, not the list, so an item gone
            // by then is skipped. With a delay of 0.1 the items start growing at 0, 0.1 and 0.2
            // seconds.
            Engine::Handle<Engine::Transform> target(item);
            const float length = duration;
            if (TimerManager* timers = TimerManager::Instance())
                timers->DelayCall(t, [target, length] {
                    if (Engine::Transform* grown = target.Get()) Engine::DOScale(grown, 1.f, length);
                });
            t += delay;
        }
    }
}

}  // namespace Corvane
