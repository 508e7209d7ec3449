#pragma once
// A self-contained recycling grid on a scroll view's object: it builds its own content node,
// keeps items only for `viewCount` lines around the scroll position, re-uses hidden items from a
// queue and asks a callback to draw an item by (data index, item object). Each item carries a
// LoopScrollItem that knows its data index; items are named "Item_" and the index (at least three
// digits) and found again by that name. The twin LoopScrollerViewLua draws through a script
// function named by a dotted path. Whoever adopts a view hooks the scroll view's change of
// position to OnValueChange.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Vector2.h"

namespace Engine {
class RectTransform;
}  // namespace Engine

namespace Corvane {

class LoopScrollerView;

// Scroll axis of a loop scroller view.
enum class Arrangement { Horizontal = 0, Vertical = 1 };

// Draws the item object of a data index.
using UpdateHandle = std::function<void(int index, Engine::GameObject* item)>;
using UpdateHandleLua = std::function<void(int index, Engine::GameObject* item)>;

class LoopScrollItem : public Engine::MonoBehaviour {
public:
    void SetScrollerView(LoopScrollerView* view);
    int Index() const { return _index; }
    // Takes the data index: the item moves to its place in the grid, is renamed and drawn.
    void SetIndex(int index);

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<LoopScrollItem>(); }

private:
    Engine::Handle<LoopScrollerView> _scrollerView;
    int _index = -1;
};

class LoopScrollItemLua : public LoopScrollItem {
public:
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<LoopScrollItemLua>(); }
};

class LoopScrollerView : public Engine::MonoBehaviour {
public:
    // Set on the page asset, before the component wakes.
    Arrangement _movement = Arrangement::Horizontal;
    int maxPerLine = 5;
    int cellPadiding = 5;
    int gridPadiding = 0;
    int cellWidth = 500;
    int cellHeight = 100;
    float cellWidthScale = 1;
    float cellHeightScale = 1;
    int viewCount = 6;
    Engine::Handle<Engine::GameObject> itemPrefab;
    Engine::ScrollRect::MovementType movementType = Engine::ScrollRect::MovementType::Clamped;

    // Takes the callback and the count, optionally puts the content back at its start, and
    // rebuilds the items in view from scratch.
    void Init(int itemCount, UpdateHandle update, bool bResetPos);
    // Destroys every item, in use or queued, and puts the content back at its start.
    void ClearData();
    // Draws every item in use again, in list order.
    void UpdateScrollerVeiw();
    // Calls the callback with the item in use of that data index; logged when there is none.
    void UpdateItemContent(int index);
    Engine::GameObject* GetItem(int dataIndex) const;
    // Queues the items out of the lines in view and makes the missing ones.
    void UpdateItem(bool init);
    void OnValueChange(Engine::Vector2 pos);
    void TraverseAllItems(const std::function<void(LoopScrollItem*)>& action) const;
    // Inserts a data item at `index` (0 to DataCount), shifting the items after it.
    void AddItem(int index);
    // Deletes the data item at `index`, shifting the items after it back.
    void DelItem(int index);
    // Destroys an item in use and drops one data item.
    void RemoveItem(LoopScrollItem* item);
    void UpdateContentPos(float xOffset, float yOffset);
    // Moves the content the least that shows the whole item along the vertical axis.
    void ItemToCenter(Engine::GameObject* item);
    // The first line at the content's position; negative before the start.
    int GetPosIndex() const;
    // The local position of the item of data index i in the content.
    Engine::Vector2 GetPosition(int i) const;

    int DataCount() const { return _dataCount; }
    void SetDataCount(int count);
    bool IsEnable() const;
    Engine::RectTransform* Content() const { return _content.Get(); }
    std::vector<LoopScrollItem*> GetItems() const;
    Engine::ScrollRect* scrollRect() const { return _scrollRect.Get(); }
    int index() const { return _index; }
    size_t unusedCount() const { return _unUsedQueue.size(); }

    void Awake() override;
    void OnDestroy() override;

    std::unique_ptr<Engine::Component> Clone() const override;

    // The item name of a data index: "Item_007", "Item_1234".
    static std::string ItemName(int index);

protected:
    // Hands the item object of a data index to the drawing call.
    virtual void Draw(int index, Engine::GameObject* item);
    void CopySettingsTo(LoopScrollerView& copy) const;

private:
    friend class LoopScrollItem;
    // Draws data index k, on `self` when it is in use and named for k.
    void DrawItem(int index, LoopScrollItem* self);
    LoopScrollItem* FindShown(int index) const;
    void CreateItem(int index);
    void UpdateTotalWidth();
    void Queue(LoopScrollItem* item);
    // Drops the items that were destroyed behind the view's back.
    void DropDead();
    void ResetContent();

    Engine::Handle<Engine::RectTransform> _content;
    Engine::Handle<Engine::ScrollRect> _scrollRect;
    int _index = -1;
    std::vector<Engine::Handle<LoopScrollItem>> _itemList;
    int _dataCount = 0;
    std::deque<Engine::Handle<LoopScrollItem>> _unUsedQueue;
    UpdateHandle _updateItem;
};

class LoopScrollerViewLua : public LoopScrollerView {
public:
    // Keeps the callback without ever calling it.
    void Init(int itemCount, UpdateHandleLua update, bool bResetPos);
    // Draws through the script function at the dotted path `update`.
    void InitLua(int itemCount, std::string update, bool bResetPos);
    const std::string& updateItemLua() const { return _updateItemLua; }

    std::unique_ptr<Engine::Component> Clone() const override;

protected:
    void Draw(int index, Engine::GameObject* item) override;

private:
    UpdateHandleLua _updateItemHandle;
    std::string _updateItemLua;
};

}  // namespace Corvane
