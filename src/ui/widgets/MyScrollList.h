#pragma once
// The recycling list of the Lua pages: on a scroll view whose content holds a grid, it keeps only
// `loopcount` item objects (the rows that fit the viewport plus `ShowOffect` spare rows) and moves
// whole rows of them as the content scrolls. An item always shows the data index it is named
// after, and the script function `UpItem`(item transform, data index) draws it. The list places
// every item itself (the grid layout stays disabled); the data lives in the scripts.
//
// Row pitch P is the authored cell plus spacing along the scroll axis, truncated to a whole
// number; positions are exact. Slot of data index k: k mod loopcount.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Vector2.h"
#include "framework/core/CallBack.h"
#include "ui/framework/UiScript.h"
#include "ui/widgets/BaseScrollList.h"

namespace Engine {
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
}  // namespace Engine

namespace Corvane {

// Pacing of a build: wait a frame after every item, after every row, or never.
enum class ScrollItemLoadType { Single = 0, Line = 1, All = 2 };

// One start request deferred while the list's object is inactive.
struct DragInfo {
    int datacount = 0;
    ScriptRef up;
    std::string _prefPath;
    int _jumpIndex = 0;
    CallBack _AfterSetContentSize;
};

// Asked at a rebuild whether the partial scroll of the first visible row is kept.
using RefreshKeepFirstItemShowRatioCheckerHandle = std::function<bool()>;

class MyScrollList : public BaseScrollList {
public:
    enum class Orientation { None, Horizontal, Vertical };

    // Set on the page asset or by the scripts.
    bool ItemSortIsInverse = false;  // lower data indices drawn over higher ones
    int ShowOffect = 2;
    int loopcount = 0;
    ScriptRef UpItem;
    ScriptRef InitItemFinish;  // called once when a build ends, then dropped
    CallBack FirstInitItemFinish;
    bool RefreshKeepFirstItemShowRatio = false;
    RefreshKeepFirstItemShowRatioCheckerHandle RefreshKeepFirstItemShowRatioChecker;
    float FirstItemShowRatio = 0;
    bool InInit = false;
    std::string prefPath;
    int jumpIndex = 0;
    int m_targetCount = 0;
    int m_currentCount = 0;
    std::optional<DragInfo> queue;  // holds at most one request
    int64_t realTime = 0;
    int64_t dTime = 0;
    float moveDis = 0;
    float moveTime = 0;
    bool isUp = false;
    bool isDown = false;
    // Kept for the scripts; the list never reads them.
    bool alwaysEnableScroll = false;
    bool IsInitNotDrag = false;
    ScriptRef CustomDrawListItem;  // a script function (index, item object)

    ScrollItemLoadType ItemLoadType() const { return itemLoadType_; }
    void SetItemLoadType(ScrollItemLoadType type) { itemLoadType_ = type; }
    int NowIndex() const { return index_; }
    int DataCount() const { return dataCount_; }
    // The authored template, else the list object's first child.
    Engine::GameObject* ItemPref();
    void SetItemPref(Engine::GameObject* item) { itemPref_ = item; }
    // The scroll view on the list's object, enabled when first fetched.
    Engine::ScrollRect* View();
    // The first grid on or below the scroll view's object, inactive ones included.
    Engine::GridLayoutGroup* Grid();
    int wcount();

    // Starts a build for `datacount` items showing `_jumpIndex` first; deferred while inactive.
    void StartUpdataDragInfo(int datacount, ScriptRef up, std::string _prefPath = {}, int _jumpIndex = 0,
                             CallBack _AfterSetContentSize = {});
    void RefreshAllShowItem();
    void RefreshAllShowItem(int dataCount);
    void SetDataCount(int count);
    void RefreshSingle(int i);
    void ResetAllActiveItem();
    void RefreshAddKeep(int count, int increment);
    void ResetItemListShow(int ind, float amendment = 0, float offectTime = 0);
    void Jump2SpercialIndex(int datacount, int selectIndex);
    int IsInShowItem(int i) const;
    Engine::Transform* GetItem(int index);
    int NowShowIndex();
    int GetScrollViewMinIndex() const;
    int GetScrollViewMaxIndex() const;
    void SetItemPosition(Engine::Transform* item, int value);
    void SortItemSiblingIndex(int nowItemIdex);
    Engine::Tween Move(ScriptRef func, float duration = 1, int jump = 0);
    Engine::Tween JumpToIndexByMove(int jump, float duration, ScriptRef func);
    static int64_t CurrentTimeMillis();

    // The slot of data index k, or -1 (logged) when `loopcount` is not positive.
    int SlotOf(int k) const;
    // The orientation the list behaves by: none as well when the row pitch is below 1.
    Orientation orientation();
    int RowPitch();

    void OnEnable() override;
    void Update() override;

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    // The geometry read once for a step: everything the recycling needs from the components.
    struct Geometry {
        Orientation orientation = Orientation::None;
        Engine::GridLayoutGroup* grid = nullptr;
        Engine::RectTransform* rect = nullptr;
        int cc = 1;
        int pitch = 0;
        Engine::Vector2 cell, spacing;
        float padLeft = 0, padTop = 0;
    };
    Geometry Read();
    void Place(const Geometry& g, Engine::Transform* item, int k);
    Engine::RectTransform* GridRect();
    Engine::Vector2 MoveDirection();
    float Offset();
    void SetContentDistance(float distance);
    void setPanelSize(const CallBack& after);
    void SetItem(int k, int slot, const std::string& path);
    int GetJumpTrueIndex(int jump);
    void StartBuild();
    Engine::Routine Build();
    Engine::Routine RefreshItems();
    // One recycling step: moves the cc items of the row starting at data index `first`; false
    // when a slot is missing or empty (the step ends there).
    bool MoveRow(const Geometry& g, int first);
    void MoveAnim();
    void DrawItem(Engine::GameObject* item, int k);
    void PlaceNew(Engine::GameObject* item, int k, int slot, bool scaleOne);

    ScrollItemLoadType itemLoadType_ = ScrollItemLoadType::Line;
    int index_ = 0;
    int dataCount_ = 0;
    Engine::Handle<Engine::GameObject> itemPref_;
    Engine::Handle<Engine::ScrollRect> view_;
    Engine::Handle<Engine::GridLayoutGroup> grid_;
    Engine::Coroutine build_;
    Engine::Coroutine refresh_;
    bool pitchLogged_ = false;
};

}  // namespace Corvane
