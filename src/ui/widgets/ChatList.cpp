/*
 * Runs the record list as coroutines over one shared state: Init, AddLast and AddHead clear
 * IsComplete, place items, and end in Layout, which sets it again so that Update may ask for older
 * records. Display order is the sibling order under the content, not the order of Items, since
 * head items are also appended there. An item's name is its record number, which AddHead parses
 * and shifts. Pooled items stay children of the content, so their name keeps them out of Layout.
 */
#include "ui/widgets/ChatList.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Corvane {

namespace {

std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

void ChatList::Awake() {
    if (!content && transform()->childCount() > 0)
        content = dynamic_cast<Engine::RectTransform*>(transform()->GetChild(0));
    if (!scroll) scroll = gameObject()->GetComponent<Engine::ScrollRect>();
}

void ChatList::Init(int count, ScriptRef func, bool isOver) {
    if (count < 0) {
        Engine::Log::Error("ChatList.Init: negative record count " + std::to_string(count) + ", taken as 0");
        count = 0;
    }
    Count = count;
    // Reset returns the old items to the pool before Build draws from it, and StopAllCoroutines
    // below keeps a placement or layout still under way from adding to the new list.
    Reset();
    isNoRecord = isOver;
    isCd = false;
    luaFunc = std::move(func);
    if (Engine::RectTransform* c = Content()) c->gameObject()->SetActive(true);
    IsComplete = false;
    StopAllCoroutines();
    StartCoroutine(Build());
}

void ChatList::Reset() {
    for (const auto& item : Items) {
        Engine::RectTransform* rect = item.Get();
        // An item destroyed elsewhere is dropped here instead of entering the pool.
        if (!rect) continue;
        rect->gameObject()->SetActive(false);
        rect->gameObject()->SetName("==");
        pool.push_back(item);
    }
    Items.clear();
}

void ChatList::SetRecordState(bool state) {
    isNoRecord = state;
    // Clearing the flag lets the next pull past the top call the script again, unless state is
    // true, which stops the requests.
    isCd = false;
}

void ChatList::AddLast() {
    IsComplete = false;
    const int index = Count;
    Count += 1;
    Place(index, false, true);
    StartCoroutine(Layout(true));
}

void ChatList::AddHead(int count) {
    if (count < 0) {
        Engine::Log::Error("ChatList.AddHead: negative record count " + std::to_string(count));
        return;
    }
    IsComplete = false;
    // The height before the new items go in; Layout(false) needs it to work out how far the shown
    // records moved.
    if (Engine::RectTransform* c = Content()) originalY = c->size().y;
    for (const auto& item : Items) {
        Engine::RectTransform* rect = item.Get();
        if (!rect) continue;
        const std::string& name = rect->gameObject()->name();
        int number = 0;
        // The whole name must be a number, so a partly numeric name is logged and left alone. With
        // count 2, items 0, 1, 2 become 2, 3, 4, which frees 0 and 1 for the new records.
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (ec != std::errc() || end != name.data() + name.size()) {
            Engine::Log::Error("ChatList.AddHead: item \"" + name + "\" has no record number");
            continue;
        }
        rect->gameObject()->SetName(std::to_string(number + count));
    }
    Count += count;
    StartCoroutine(PlaceHead(count));
}

// The oldest entry goes first, and dead handles are discarded on the way. The item is still hidden
// and named "==" until Place renames it and Layout shows it.
Engine::GameObject* ChatList::GetItemFromPool() {
    while (!pool.empty()) {
        Engine::RectTransform* rect = pool.front().Get();
        pool.erase(pool.begin());
        if (rect) return rect->gameObject();
    }
    return nullptr;
}

Engine::RectTransform* ChatList::Place(int index, bool first, bool drawBeforeJoining) {
    Engine::RectTransform* parent = Content();
    if (!parent) {
        Engine::Log::Error("ChatList: no content to place record " + std::to_string(index) + " under");
        return nullptr;
    }
    Engine::GameObject* go = GetItemFromPool();
    if (!go) {
        const Engine::GameObject* prefab = Prefab.Get();
        if (!prefab) {
            Engine::Log::Error("ChatList: no item template for record " + std::to_string(index));
            return nullptr;
        }
        go = Engine::Object::Instantiate(prefab, nullptr);
    }
    auto* rect = go ? dynamic_cast<Engine::RectTransform*>(go->transform()) : nullptr;
    if (!rect) {
        Engine::Log::Error("ChatList: the item template has no rect");
        if (go) Engine::Object::Destroy(go);
        return nullptr;
    }
    rect->SetParent(parent, false);
    // Both anchors at the parent's top left make Layout's negative y offsets count down from the
    // content's top.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    go->SetName(std::to_string(index));
    if (first)
        rect->SetAsFirstSibling();
    else
        rect->SetAsLastSibling();
    Engine::Handle<Engine::RectTransform> handle(rect);
    // The flag decides whether the script callback runs before or after the item is in Items,
    // which matters to a script that looks at the list while drawing.
    if (drawBeforeJoining) UiScript::Call(luaFunc, go, double(index));
    Items.push_back(handle);
    if (!drawBeforeJoining) UiScript::Call(luaFunc, go, double(index));
    return rect;
}

Engine::Routine ChatList::Build() {
    for (int i = 0; i < Count; ++i) {
        co_await Engine::WaitForNextFrame{};
        Place(i, false, false);
    }
    // An empty list still waits a frame, then Layout shrinks the content to height 0 and marks the
    // list complete.
    if (Count == 0) co_await Engine::WaitForNextFrame{};
    co_await Layout(true);
}

Engine::Routine ChatList::PlaceHead(int count) {
    // Counting down while inserting at the front leaves the records ascending: for count 3,
    // records 2, 1, 0 are placed in turn and 0 ends on top.
    for (int i = count - 1; i >= 0; --i) {
        Place(i, true, false);
        if (i > 0) co_await Engine::WaitForNextFrame{};
    }
    co_await Layout(false);
}

Engine::Routine ChatList::Layout(bool toEnd) {
    co_await Engine::WaitForEndOfFrame{};
    Engine::Log::Error("originalY:" + FloatText(originalY));
    Engine::RectTransform* parent = Content();
    // Without content IsComplete stays false, so Update keeps from asking for more.
    if (!parent) co_return;
    float t = 0;
    float height = 0;
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* child = dynamic_cast<Engine::RectTransform*>(parent->GetChild(i));
        if (!child || child->gameObject()->name() == "==") continue;
        // With space 20 and heights 100 and 60, the items go to y -20 and -140 and the content
        // height becomes 200.
        child->SetAnchoredPosition({0, t - space});
        child->gameObject()->SetActive(true);
        const float h = child->size().y;
        t -= space + h;
        height += h + space;
    }
    parent->SetSizeDelta({parent->sizeDelta().x, height});
    if (toEnd) {
        if (Engine::ScrollRect* view = Scroll()) view->SetVerticalNormalizedPosition(0);
    } else {
        // Moves the content by the height that was added: growing from 200 to 500 puts it at y
        // 300, so the earlier records stay in view.
        parent->SetAnchoredPosition({parent->anchoredPosition().x, height - originalY});
    }
    IsComplete = true;
}

void ChatList::Update() {
    if (isNoRecord || isCd || !IsComplete || !IsAlive(luaFuncContentOver)) return;
    Engine::ScrollRect* view = Scroll();
    if (!view || view->verticalNormalizedPosition() <= 1) return;
    // Set before the call, so a callback that calls SetRecordState at once has the last word.
    isCd = true;
    UiScript::Call(luaFuncContentOver);
}

}  // namespace Corvane
