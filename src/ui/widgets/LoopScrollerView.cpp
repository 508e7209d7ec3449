/*
 * Shows a long list with a small set of item objects, giving them new data indices as the content
 * scrolls. Awake builds the content node and must run before Init, which stores the callback and
 * count and fills the view. After that, OnValueChange compares the first line with _index and
 * calls UpdateItem, which queues items that left the range and has CreateItem place, name and draw
 * the missing ones. _itemList holds the items in use and _unUsedQueue the hidden ones; both keep
 * handles, so DropDead clears destroyed items before loops dereference them.
 */
#include "ui/widgets/LoopScrollerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "ui/framework/UiScript.h"
#include "ui/framework/UtilUI.h"

namespace Corvane {

namespace {

// Alive and not on its way out.
bool Live(const LoopScrollItem* item) { return item && !item->gameObject()->isDestroyed(); }

}  // namespace

// --- LoopScrollItem ------------------------------------------------------------------------

void LoopScrollItem::SetScrollerView(LoopScrollerView* view) { _scrollerView = view; }

void LoopScrollItem::SetIndex(int index) {
    _index = index;
    LoopScrollerView* view = _scrollerView.Get();
    // Without a view only the index is stored; the place, the name and the drawing all come from
    // the view.
    if (!view) return;
    Engine::Vector2 pos = view->GetPosition(index);
    Engine::Vector3 local = transform()->localPosition();
    transform()->SetLocalPosition({pos.x, pos.y, local.z});
    // The name must be set before DrawItem, which accepts this item only when its name matches the
    // index.
    gameObject()->SetName(LoopScrollerView::ItemName(index));
    view->DrawItem(index, this);
}

// --- LoopScrollerView ----------------------------------------------------------------------

std::string LoopScrollerView::ItemName(int index) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Item_%03d", index);
    return buf;
}

// Carries over the configuration only. The content node, item lists, data count and callback stay
// at their defaults, so a copy builds its own in Awake and needs its own Init.
void LoopScrollerView::CopySettingsTo(LoopScrollerView& copy) const {
    copy._movement = _movement;
    copy.maxPerLine = maxPerLine;
    copy.cellPadiding = cellPadiding;
    copy.gridPadiding = gridPadiding;
    copy.cellWidth = cellWidth;
    copy.cellHeight = cellHeight;
    copy.cellWidthScale = cellWidthScale;
    copy.cellHeightScale = cellHeightScale;
    copy.viewCount = viewCount;
    copy.itemPrefab = itemPrefab;
    copy.movementType = movementType;
}

std::unique_ptr<Engine::Component> LoopScrollerView::Clone() const {
    auto copy = std::make_unique<LoopScrollerView>();
    CopySettingsTo(*copy);
    return copy;
}

void LoopScrollerView::Awake() {
    // The scaled cell size replaces the configured one and is cut to a whole number: 75 at a scale
    // of 0.5 becomes 37. All later position arithmetic uses these values.
    cellWidth = int(cellWidthScale * float(cellWidth));
    cellHeight = int(cellHeightScale * float(cellHeight));

    Engine::GameObject* contentObject =
        Engine::GameObject::CreateWith<Engine::RectTransform>("Content", transform());
    auto* content = static_cast<Engine::RectTransform*>(contentObject->transform());
    // Anchors and pivot sit at the parent's top left corner, which is why GetPosition counts rows
    // in negative y. The offsets make a 1 by 1 rect there; UpdateTotalWidth later sets the size
    // along the scroll axis only.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetOffsetMin({0, -1});
    content->SetOffsetMax({1, 0});
    content->SetLocalScale({1, 1, 1});
    _content = content;

    // Clipping is done by a RectMask2D, which cuts by rectangle and does not depend on the
    // transparent image added below.
    if (auto* mask = GetComponent<Engine::Mask>()) Engine::Object::DestroyImmediate(mask);
    if (!GetComponent<Engine::RectMask2D>()) gameObject()->AddComponent<Engine::RectMask2D>();
    // Invisible, but it catches touches on the empty parts of the view.
    Engine::Image* image = gameObject()->AddComponent<Engine::Image>();
    Engine::Color clear = image->color();
    clear.a = 0;
    image->SetColor(clear);

    _scrollRect = GetComponent<Engine::ScrollRect>();
    if (Engine::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->SetContent(content);
        scroll->SetMovementType(movementType);
        scroll->SetHorizontal(_movement == Arrangement::Horizontal);
        scroll->SetVertical(_movement == Arrangement::Vertical);
    } else {
        Engine::Log::Error("LoopScrollerView on " + gameObject()->name() + ": no scroll view on the object");
    }
    // The template itself is hidden; CreateItem shows each copy it makes.
    if (Engine::GameObject* prefab = itemPrefab.Get()) UtilUI::FastShowHideUIRoot(prefab, false, false);
}

void LoopScrollerView::OnDestroy() {
    UtilUI::SafeDestroy(GetComponent<Engine::RectMask2D>());
    UtilUI::SafeDestroy(GetComponent<Engine::ScrollRect>());
    UtilUI::SafeDestroy(GetComponent<Engine::Image>());
    // Items in use and queued ones are children of the content, so they go with it.
    if (Engine::RectTransform* content = _content.Get()) Engine::Object::Destroy(content->gameObject());
}

void LoopScrollerView::DropDead() {
    std::erase_if(_itemList, [](const Engine::Handle<LoopScrollItem>& h) { return !Live(h.Get()); });
    std::erase_if(_unUsedQueue, [](const Engine::Handle<LoopScrollItem>& h) { return !Live(h.Get()); });
}

// Returns a separate vector, so a draw callback that changes _itemList does not invalidate the
// iterators of a caller's loop.
std::vector<LoopScrollItem*> LoopScrollerView::GetItems() const {
    std::vector<LoopScrollItem*> items;
    for (const auto& h : _itemList)
        if (LoopScrollItem* item = h.Get(); Live(item)) items.push_back(item);
    return items;
}

bool LoopScrollerView::IsEnable() const {
    Engine::ScrollRect* scroll = _scrollRect.Get();
    return scroll && scroll->enabled();
}

// Resizes the content but leaves the items as they are; UpdateItem is what brings them in line
// with the new count.
void LoopScrollerView::SetDataCount(int count) {
    _dataCount = std::max(count, 0);
    UpdateTotalWidth();
}

void LoopScrollerView::UpdateTotalWidth() {
    Engine::RectTransform* content = _content.Get();
    if (!content || maxPerLine < 1) return;
    // Rounds up to whole lines: 12 items at 5 per line give (12 + 4) / 5 = 3 lines, which with a
    // cell height of 100 and a gap of 5 is 310 vertically.
    int lines = (_dataCount + maxPerLine - 1) / maxPerLine;
    Engine::Vector2 size = content->sizeDelta();
    if (_movement == Arrangement::Vertical)
        size.y = float(lines * cellHeight + (lines - 1) * cellPadiding);
    else
        size.x = float(lines * cellWidth + (lines - 1) * cellPadiding);
    content->SetSizeDelta(size);
}

// The remainder picks the place within a line and the quotient picks the line. With 5 per line,
// cells of 500 by 100, a gap of 5 and no grid gap, index 7 lies at (1000, -105) when scrolling
// vertically and at (505, -210) horizontally.
Engine::Vector2 LoopScrollerView::GetPosition(int i) const {
    if (maxPerLine < 1) return {};
    int c = i % maxPerLine;
    int r = i / maxPerLine;
    if (_movement == Arrangement::Vertical)
        return {float(c * (cellWidth + gridPadiding)), float(-r * (cellHeight + cellPadiding))};
    // The gap between lines counts along the scroll axis, as the content size and the first
    // line shown count it.
    return {float(r * (cellWidth + cellPadiding)), float(-c * (cellHeight + cellPadiding + gridPadiding))};
}

int LoopScrollerView::GetPosIndex() const {
    Engine::RectTransform* content = _content.Get();
    if (!content) return -1;
    Engine::Vector2 pos = content->anchoredPosition();
    if (_movement == Arrangement::Vertical) {
        if (std::fabs(pos.y) < 0.01f) return 0;
        return int(std::floor(pos.y / float(cellHeight + cellPadiding)));
    }
    if (std::fabs(pos.x) < 0.01f) return 0;
    return int(std::floor(pos.x / float(-cellWidth - cellPadiding)));
}

// Does not touch _itemList, so the caller must take the item out. Its old name and index remain,
// which does no harm because lookups search only the items in use.
void LoopScrollerView::Queue(LoopScrollItem* item) {
    UtilUI::FastShowHideUIRoot(item->gameObject(), false, false);
    _unUsedQueue.push_back(item);
}

void LoopScrollerView::UpdateItem(bool /*init*/) {
    if (maxPerLine < 1) {
        Engine::Log::Error("LoopScrollerView on " + gameObject()->name() + ": maxPerLine below 1");
        return;
    }
    int p = GetPosIndex();
    // Keeps the current items while the content is pulled before its start or has not been built.
    if (p < 0) return;
    _index = p;
    DropDead();
    int first = p * maxPerLine;
    int end = maxPerLine * (p + viewCount);
    // Leaving items are queued before the missing ones are made, so CreateItem can use them again.
    // Walking backwards keeps the remaining positions valid across the erase.
    for (size_t i = _itemList.size(); i-- > 0;) {
        LoopScrollItem* item = _itemList[i].Get();
        if (item->Index() < first || item->Index() >= end) {
            _itemList.erase(_itemList.begin() + std::ptrdiff_t(i));
            Queue(item);
        }
    }
    for (int k = first; k < end; ++k) {
        if (k < 0 || k > _dataCount - 1) continue;
        // An index already shown is skipped, not redrawn; Init queues everything first to force a
        // full redraw.
        if (!FindShown(k)) CreateItem(k);
    }
}

LoopScrollItem* LoopScrollerView::FindShown(int index) const {
    for (const auto& h : _itemList)
        if (LoopScrollItem* item = h.Get(); Live(item) && item->Index() == index) return item;
    return nullptr;
}

void LoopScrollerView::CreateItem(int index) {
    LoopScrollItem* item = nullptr;
    // Takes the longest-waiting item first and passes over those destroyed while queued; a new
    // copy is made only when none is left.
    while (!item && !_unUsedQueue.empty()) {
        item = _unUsedQueue.front().Get();
        _unUsedQueue.pop_front();
        if (!Live(item)) item = nullptr;
    }
    if (!item) {
        Engine::GameObject* prefab = itemPrefab.Get();
        if (!prefab) {
            Engine::Log::Error("LoopScrollerView on " + gameObject()->name() + ": no item template");
            return;
        }
        Engine::GameObject* copy = Engine::Object::Instantiate(prefab, _content.Get());
        copy->SetActive(true);
        item = copy->GetComponent<LoopScrollItem>();
        if (!item) {
            Engine::Log::Error("LoopScrollerView on " + gameObject()->name() + ": the item template has no LoopScrollItem");
            Engine::Object::Destroy(copy);
            return;
        }
    }
    UtilUI::FastShowHideUIRoot(item->gameObject(), true, false);
    Engine::Handle<LoopScrollItem> handle(item);
    // The item must be in _itemList and know its view before SetIndex, because that call draws at
    // once and DrawItem finds only items in use.
    if (std::find(_itemList.begin(), _itemList.end(), handle) == _itemList.end()) _itemList.push_back(handle);
    item->SetScrollerView(this);
    item->SetIndex(index);
}

void LoopScrollerView::UpdateItemContent(int index) { DrawItem(index, nullptr); }

void LoopScrollerView::DrawItem(int index, LoopScrollItem* self) {
    Engine::GameObject* object = nullptr;
    // `self` is preferred because names can repeat during a shift: when AddItem moves item 2 to 3,
    // the old item 3 still has that name, and a search by name could draw the wrong one.
    if (Live(self) && self->gameObject()->name() == ItemName(index) &&
        std::find(_itemList.begin(), _itemList.end(), Engine::Handle<LoopScrollItem>(self)) != _itemList.end())
        object = self->gameObject();
    else
        object = GetItem(index);
    if (!object) {
        Engine::Log::Error("scrollview error index_ = " + std::to_string(index));
        return;
    }
    Draw(index, object);
}

void LoopScrollerView::Draw(int index, Engine::GameObject* item) {
    if (_updateItem) _updateItem(index, item);
}

// Searches by object name, so an item that a callback renames can no longer be found here.
Engine::GameObject* LoopScrollerView::GetItem(int dataIndex) const {
    std::string name = ItemName(dataIndex);
    for (const auto& h : _itemList)
        if (LoopScrollItem* item = h.Get(); Live(item) && item->gameObject()->name() == name)
            return item->gameObject();
    return nullptr;
}

void LoopScrollerView::ResetContent() {
    // Stopping first keeps leftover scroll speed from carrying the content away from its start.
    if (Engine::ScrollRect* scroll = _scrollRect.Get()) scroll->StopMovement();
    if (Engine::RectTransform* content = _content.Get()) content->SetAnchoredPosition({0, 0});
}

// The callback and count are stored first because UpdateItem draws before this returns. DropDead
// must come before the queueing loop, which dereferences each handle.
void LoopScrollerView::Init(int itemCount, UpdateHandle update, bool bResetPos) {
    _updateItem = std::move(update);
    SetDataCount(itemCount);
    if (bResetPos) ResetContent();
    DropDead();
    for (const auto& h : _itemList) Queue(h.Get());
    _itemList.clear();
    UpdateItem(true);
    if (Engine::ScrollRect* scroll = _scrollRect.Get()) {
        Engine::Vector2 n = scroll->normalizedPosition();
        // When the position is kept and the list got shorter, the view may lie past the end;
        // clamping brings, say, -0.3 back to 0.
        scroll->SetNormalizedPosition({std::clamp(n.x, 0.f, 1.f), std::clamp(n.y, 0.f, 1.f)});
    }
}

void LoopScrollerView::ClearData() {
    DropDead();
    for (const auto& h : _itemList) Engine::Object::Destroy(h.Get()->gameObject());
    for (const auto& h : _unUsedQueue) Engine::Object::Destroy(h.Get()->gameObject());
    _itemList.clear();
    _unUsedQueue.clear();
    // The data count and callback are kept, and -1 differs from any valid line, so the next
    // OnValueChange fills the view again from them.
    _index = -1;
    ResetContent();
}

void LoopScrollerView::UpdateScrollerVeiw() {
    for (LoopScrollItem* item : GetItems()) UpdateItemContent(item->Index());
}

void LoopScrollerView::OnValueChange(Engine::Vector2 /*pos*/) {
    int p = GetPosIndex();
    if (p >= 0 && p != _index) UpdateItem(false);
}

void LoopScrollerView::UpdateContentPos(float xOffset, float yOffset) {
    Engine::RectTransform* content = _content.Get();
    if (!content) return;
    Engine::Vector2 pos = content->anchoredPosition();
    content->SetAnchoredPosition({pos.x + xOffset, pos.y + yOffset});
    Engine::ScrollRect* scroll = _scrollRect.Get();
    // Called directly so that the items match the new position before this returns.
    OnValueChange(scroll ? scroll->normalizedPosition() : Engine::Vector2{});
}

// Takes the item's local y as its top edge. If that edge is above the view, the content moves
// back: content at 300 and an item at 210 give a move of -90. If the bottom is below, it moves on:
// content at 0, a view of 400, an item at 420 and a cell height of 100 give +120. The position is
// read again for the second test because the first may have changed it.
void LoopScrollerView::ItemToCenter(Engine::GameObject* item) {
    Engine::RectTransform* content = _content.Get();
    if (!item || item->isDestroyed() || !content) return;
    float itemY = std::fabs(item->transform()->localPosition().y);
    float a = content->anchoredPosition().y - itemY;
    if (a > 0) UpdateContentPos(0, -a);
    auto* view = dynamic_cast<Engine::RectTransform*>(transform());
    float viewHeight = view ? view->rect().height : 0;
    float b = content->anchoredPosition().y + viewHeight - (itemY + float(cellHeight));
    if (b < 0) UpdateContentPos(0, -b);
}

void LoopScrollerView::TraverseAllItems(const std::function<void(LoopScrollItem*)>& action) const {
    for (LoopScrollItem* item : GetItems()) action(item);
}

// An index equal to the count appends. Shifted items are redrawn at once with their new indices,
// so the data behind the callback must already hold the new entry, while DataCount() still gives
// the old count during those calls.
void LoopScrollerView::AddItem(int index) {
    if (index < 0 || _dataCount < index) {
        Engine::Log::Error("添加错误:" + std::to_string(index));
        return;
    }
    for (LoopScrollItem* item : GetItems())
        if (item->Index() >= index) item->SetIndex(item->Index() + 1);
    CreateItem(index);
    ++_dataCount;
    UpdateTotalWidth();
}

// Later items are redrawn at once with their lowered index, so the data behind the callback must
// already lack the entry.
void LoopScrollerView::DelItem(int index) {
    if (index < 0 || index > _dataCount - 1) {
        Engine::Log::Error("删除错误:" + std::to_string(index));
        return;
    }
    DropDead();
    int m = -1;
    for (size_t i = _itemList.size(); i-- > 0;) {
        LoopScrollItem* item = _itemList[i].Get();
        int at = item->Index();
        m = std::max(m, at);
        if (at == index) {
            _itemList.erase(_itemList.begin() + std::ptrdiff_t(i));
            Engine::Object::Destroy(item->gameObject());
        } else if (at > index) {
            item->SetIndex(at - 1);
        }
    }
    // `m` is the highest index that was in use, and the shift leaves it free. With 10 data items,
    // 0 to 5 shown and 2 deleted, items 3 to 5 become 2 to 4 and a new item 5 shows the former 6;
    // if m was the last data index, nothing follows to fill it.
    if (m >= 0 && m < _dataCount - 1) CreateItem(m);
    --_dataCount;
    UpdateTotalWidth();
}

// Acts only on an item in this view's _itemList; a queued item or one from another view changes
// nothing.
void LoopScrollerView::RemoveItem(LoopScrollItem* item) {
    if (!Live(item)) return;
    auto it = std::find(_itemList.begin(), _itemList.end(), Engine::Handle<LoopScrollItem>(item));
    if (it == _itemList.end()) return;
    _itemList.erase(it);
    Engine::Object::Destroy(item->gameObject());
    _dataCount = std::max(_dataCount - 1, 0);
    UpdateTotalWidth();
}

// --- LoopScrollerViewLua -------------------------------------------------------------------

std::unique_ptr<Engine::Component> LoopScrollerViewLua::Clone() const {
    auto copy = std::make_unique<LoopScrollerViewLua>();
    CopySettingsTo(*copy);
    return copy;
}

void LoopScrollerViewLua::Init(int itemCount, UpdateHandleLua update, bool bResetPos) {
    _updateItemHandle = std::move(update);
    // The base gets no callback because this class overrides Draw, which does not use the base's
    // one.
    LoopScrollerView::Init(itemCount, nullptr, bResetPos);
}

void LoopScrollerViewLua::InitLua(int itemCount, std::string update, bool bResetPos) {
    // Stored before the base Init, which already draws the first items through this path.
    _updateItemLua = std::move(update);
    LoopScrollerView::Init(itemCount, nullptr, bResetPos);
}

// An empty path draws nothing. The script receives the index as a double, still counted from 0,
// then the item object; its result is dropped.
void LoopScrollerViewLua::Draw(int index, Engine::GameObject* item) {
    if (_updateItemLua.empty()) return;
    const UiValue args[] = {double(index), item};
    (void)UiScript::CallPath(_updateItemLua, args);
}

}  // namespace Corvane
