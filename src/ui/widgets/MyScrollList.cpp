/*
 * Shows a long list with a limited set of item objects used as a ring: item k belongs in slot k %
 * loopcount of Items, and each object's name is its number, which lookups and refreshes read back.
 * StartUpdataDragInfo stores the data count and the item callback, sizes the content through
 * setPanelSize and starts the Build coroutine, which fills the slots and sets index_, the first
 * item of the window. From then on Update compares the scroll offset with index_ and moves rows
 * from one end of the ring to the other. InInit holds that step back during a build. A request
 * made while the list is inactive waits in queue for the next Update.
 */
#include "ui/widgets/MyScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Corvane {

namespace {

constexpr float kDeceleration = 0.135f;
// 1970-01-01 08:00:00 on the local clock.
constexpr int64_t kInitTimeMillis = 8LL * 3600 * 1000;

// SetItem treats a slot that fails this test as free and makes a new object for it.
bool Live(const Engine::GameObject* item) { return item && !item->isDestroyed(); }

// trunc(b / pitch) and fmod(b, pitch) for a whole pitch, without the library's loop: the quotient
// is exact in double precision for any float b, and so is b less the multiple.
struct RowAndRest {
    int row;
    float rest;
};
// Both parts keep the sign of b: 250 with pitch 100 gives row 2 and rest 50, -30 gives row 0 and
// rest -30. The pitch must not be 0; Read ensures this by turning a scrolling list with a pitch
// below 1 into Orientation::None.
RowAndRest Divide(float b, int pitch) {
    const double q = std::trunc(double(b) / double(pitch));
    return {int(q), float(double(b) - q * double(pitch))};
}

void CallUpItem(const ScriptRef& up, Engine::GameObject* item, int k) {
    UiScript::Call(up, static_cast<Engine::Component*>(item->transform()), double(k));
}

}  // namespace

// Copies settings only. Items, callbacks, data count and running coroutines stay behind, so the
// copy shows nothing until it gets its own StartUpdataDragInfo call.
std::unique_ptr<Engine::Component> MyScrollList::Clone() const {
    auto copy = std::unique_ptr<MyScrollList>(new MyScrollList());
    copy->prefabName = prefabName;
    copy->isGetByPool = isGetByPool;
    copy->isAutoRecovery = isAutoRecovery;
    copy->ItemSortIsInverse = ItemSortIsInverse;
    copy->ShowOffect = ShowOffect;
    copy->alwaysEnableScroll = alwaysEnableScroll;
    copy->IsInitNotDrag = IsInitNotDrag;
    copy->itemLoadType_ = itemLoadType_;
    copy->itemPref_ = itemPref_;
    return copy;
}

// --- geometry ---------------------------------------------------------------------------------

Engine::GameObject* MyScrollList::ItemPref() {
    // With no template set, the first child of the list's own transform serves as one.
    if (!itemPref_.Get() && transform()->childCount() > 0) itemPref_ = transform()->GetChild(0)->gameObject();
    return itemPref_.Get();
}

Engine::ScrollRect* MyScrollList::View() {
    if (Engine::ScrollRect* view = view_.Get()) return view;
    Engine::ScrollRect* view = GetComponent<Engine::ScrollRect>();
    // A failed lookup stores null, so the next call searches again; a found view is enabled once,
    // here.
    view_ = view;
    if (view) view->SetEnabled(true);
    return view;
}

Engine::GridLayoutGroup* MyScrollList::Grid() {
    if (Engine::GridLayoutGroup* grid = grid_.Get()) return grid;
    Engine::ScrollRect* view = View();
    Engine::GameObject* from = view ? view->gameObject() : gameObject();
    Engine::GridLayoutGroup* grid = from->GetComponentInChildren<Engine::GridLayoutGroup>(true);
    grid_ = grid;
    return grid;
}

Engine::RectTransform* MyScrollList::GridRect() {
    Engine::GridLayoutGroup* grid = Grid();
    return grid ? grid->rectTransform() : nullptr;
}

int MyScrollList::wcount() {
    Engine::GridLayoutGroup* grid = Grid();
    return grid ? grid->constraintCount() : 1;
}

// The distance between rows along the scroll axis, cut to a whole number: a cell height of 96 with
// a spacing of 4.5 gives 100. Without a scroll view the vertical measure is used.
int MyScrollList::RowPitch() {
    Engine::GridLayoutGroup* grid = Grid();
    if (!grid) return 0;
    Engine::ScrollRect* view = View();
    if (view && view->horizontal()) return int(grid->cellSize().x + grid->spacing().x);
    return int(grid->cellSize().y + grid->spacing().y);
}

MyScrollList::Orientation MyScrollList::orientation() {
    Engine::ScrollRect* view = View();
    Orientation o = !view               ? Orientation::None
                    : view->horizontal() ? Orientation::Horizontal
                    : view->vertical()   ? Orientation::Vertical
                                         : Orientation::None;
    // Offsets are divided by the pitch, so a pitch below 1 has to switch scrolling off. The flag
    // keeps repeated calls from filling the log.
    if (o != Orientation::None && RowPitch() < 1) {
        if (!pitchLogged_)
            Engine::Log::Error("MyScrollList on " + gameObject()->name() +
                               ": the row pitch is below 1; the list does not scroll");
        pitchLogged_ = true;
        return Orientation::None;
    }
    return o;
}

// Scrolling forward moves the content left or up, hence -1 on x and +1 on y. Offset undoes the
// same signs, so a forward distance is positive on both axes.
Engine::Vector2 MyScrollList::MoveDirection() {
    switch (orientation()) {
        case Orientation::Horizontal:
            return {-1, 0};
        case Orientation::Vertical:
            return {0, 1};
        default:
            return {0, 0};
    }
}

float MyScrollList::Offset() {
    Engine::RectTransform* rect = GridRect();
    if (!rect) return 0;
    switch (orientation()) {
        case Orientation::Horizontal:
            return -rect->anchoredPosition().x;
        case Orientation::Vertical:
            return rect->anchoredPosition().y;
        default:
            return 0;
    }
}

void MyScrollList::SetContentDistance(float distance) {
    Engine::Vector2 dir = MoveDirection();
    if (Engine::RectTransform* rect = GridRect()) rect->SetAnchoredPosition({dir.x * distance, dir.y * distance});
}

// Item 14 with loopcount 6 belongs in slot 2. Callers must test for a negative result: it stands
// for a ring without slots, and a negative k also gives one, since the remainder keeps its sign.
int MyScrollList::SlotOf(int k) const {
    if (loopcount <= 0) {
        Engine::Log::Error("MyScrollList on " + gameObject()->name() + ": loopcount " + std::to_string(loopcount) +
                           " is not positive; nothing placed");
        return -1;
    }
    return k % loopcount;
}

int MyScrollList::NowShowIndex() {
    if (orientation() == Orientation::None) return 0;
    // The result counts rows, not items: offset 250 with pitch 100 gives 2, and with three items a
    // row that row starts at item 6.
    return int(Offset() / float(RowPitch()));
}

// --- sizing and placing -----------------------------------------------------------------------

void MyScrollList::setPanelSize(const CallBack& after) {
    Engine::GridLayoutGroup* grid = Grid();
    if (!grid) {
        Engine::Log::Error("MyScrollList on " + gameObject()->name() + ": no grid layout below the list");
        // The callback runs on this path too, so a caller that continues in it is not left
        // waiting.
        if (after) after();
        return;
    }
    const Orientation o = orientation();
    const int cc = grid->constraintCount();
    const int weight = int(grid->cellSize().x + grid->spacing().x);
    const int high = int(grid->cellSize().y + grid->spacing().y);
    auto* own = dynamic_cast<Engine::RectTransform*>(transform());
    int v = 0;
    // orientation() answers None for a pitch below 1, so neither division meets a zero.
    if (own && o == Orientation::Horizontal) v = int(own->rect().width / float(weight));
    if (own && o == Orientation::Vertical) v = int(own->rect().height / float(high));
    // The number of slots is the full rows that fit plus ShowOffect spare rows, times the items
    // per row. A height of 450 with pitch 100, two items a row and ShowOffect 2 gives 2 * (4 + 2)
    // = 12. The data count caps this, and the floor of 1 keeps the later remainder by loopcount
    // valid for an empty list.
    loopcount = int(std::max<int64_t>(1, std::min<int64_t>(int64_t(cc) * (v + ShowOffect), dataCount_)));

    const Engine::RectOffset& pad = grid->padding();
    const bool horizontal = o == Orientation::Horizontal;
    const float cross = horizontal ? float(high * cc) - grid->spacing().y + float(pad.left + pad.right)
                                   : float(weight * cc) - grid->spacing().x + float(pad.left + pad.right);
    // Rounds up so that a part-filled last row gets its full space: 25 items at two a row need 13
    // rows. The row total then has one spacing too many, which the next step takes off.
    const int rows = (dataCount_ + cc - 1) / cc;
    const float main = float(int64_t(horizontal ? weight : high) * rows) -
                       (horizontal ? grid->spacing().x : grid->spacing().y) + float(pad.top + pad.bottom);
    if (Engine::RectTransform* rect = grid->rectTransform())
        rect->SetSizeDelta(horizontal ? Engine::Vector2{main, cross} : Engine::Vector2{cross, main});
    if (after) after();
}

// Collects what placing needs in one go, so that Update does not look up the grid and view again
// for every item. A null grid in the result is the sign of failure, and callers must test it
// before using the rest.
MyScrollList::Geometry MyScrollList::Read() {
    Geometry g;
    g.grid = Grid();
    if (!g.grid) return g;
    Engine::ScrollRect* view = View();
    Engine::Transform* own = g.grid->transform();
    g.rect = own->isRectTransform() ? static_cast<Engine::RectTransform*>(own) : nullptr;
    if (!g.rect) {
        // A grid without a rect transform is reported like a missing grid, so one test covers
        // both.
        g.grid = nullptr;
        return g;
    }
    g.cc = g.grid->constraintCount();
    g.cell = g.grid->cellSize();
    g.spacing = g.grid->spacing();
    const bool horizontal = view && view->horizontal();
    g.pitch = horizontal ? int(g.cell.x + g.spacing.x) : int(g.cell.y + g.spacing.y);
    g.orientation = horizontal                ? Orientation::Horizontal
                    : view && view->vertical() ? Orientation::Vertical
                                               : Orientation::None;
    // Here orientation() returns None and logs the reason, which keeps Divide away from a zero
    // pitch.
    if (g.orientation != Orientation::None && g.pitch < 1) g.orientation = orientation();  // logs once
    g.padLeft = float(g.grid->padding().left);
    g.padTop = float(g.grid->padding().top);
    return g;
}

// Turns an item number into the centre of its cell, with y going down from the top. In a vertical
// list with three items a row, cells of 100 by 50, spacing 10 by 5 and no padding, item 7 is
// column 1, row 2 and lands at x = 100 + 10 + 50 = 160, y = -(100 + 10 + 25) = -135. A horizontal
// list swaps column and row. The item should already be in its slot, because the sibling sort at
// the end looks it up there.
void MyScrollList::Place(const Geometry& g, Engine::Transform* item, int k) {
    int x = k % g.cc, y = k / g.cc;
    if (g.orientation == Orientation::Horizontal) std::swap(x, y);
    const float fx = float(x), fy = float(y);
    item->SetLocalPosition({g.cell.x * fx + g.spacing.x * fx + g.cell.x * 0.5f + g.padLeft,
                            -(g.cell.y * fy + g.spacing.y * fy + g.cell.y * 0.5f + g.padTop), 0});
    SortItemSiblingIndex(k);
}

void MyScrollList::SetItemPosition(Engine::Transform* item, int value) {
    if (!item) return;
    const Geometry g = Read();
    if (g.grid) Place(g, item, value);
}

void MyScrollList::SortItemSiblingIndex(int nowItemIdex) {
    if (!ItemSortIsInverse || loopcount <= 0) return;
    const int slot = nowItemIdex % loopcount;
    if (slot < 0 || size_t(slot) >= Items.size()) return;
    if (Engine::GameObject* item = Items[size_t(slot)].Get(); Live(item))
        item->transform()->SetSiblingIndex(loopcount + index_ - nowItemIdex);
}

// The name is set even for a number past the data, since other methods find items by it. Such an
// item is hidden and the script is not called for it; the others are active and named by the time
// the script sees them.
void MyScrollList::DrawItem(Engine::GameObject* item, int k) {
    item->SetName(std::to_string(k));
    const bool shown = k < dataCount_;
    item->SetActive(shown);
    if (shown) CallUpItem(UpItem, item, k);
}

void MyScrollList::PlaceNew(Engine::GameObject* item, int k, int slot, bool scaleOne) {
    item->SetActive(true);
    Engine::RectTransform* grid = GridRect();
    item->transform()->SetParent(grid, false);
    if (scaleOne) item->transform()->SetLocalScale({1, 1, 1});
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(item->transform())) {
        rect->SetAnchorMin({0, 1});
        rect->SetAnchorMax({0, 1});
        // The layout group is switched off before a build, so the cell size has to be given to the
        // item here.
        if (Engine::GridLayoutGroup* g = Grid()) rect->SetSizeDelta(g->cellSize());
    }
    // Appending gives the right place only when slot equals the current size; Build and
    // RefreshItems resize Items first, so they take the other branch.
    if (Items.size() <= size_t(slot))
        Items.emplace_back(item);
    else
        Items[size_t(slot)] = item;
    DrawItem(item, k);
}

// Fills one slot in one of three ways. A live object is reused and redrawn, whatever the path
// says. Otherwise a non-empty path loads an instance from the resources, and an empty one takes an
// object from the pool or copies the template. On failure the method logs and returns before
// placing anything.
void MyScrollList::SetItem(int k, int slot, const std::string& path) {
    if (SlotOf(k) < 0 || slot < 0) return;
    Engine::GameObject* item = size_t(slot) < Items.size() ? Items[size_t(slot)].Get() : nullptr;
    const bool fromPath = !Live(item) && !path.empty();
    if (Live(item)) {
        item->SetActive(true);
        DrawItem(item, k);
    } else if (!fromPath) {
        Engine::GameObject* made = nullptr;
        if (isGetByPool) {
            made = GetObj();
        } else if (Engine::GameObject* pref = ItemPref()) {
            made = Engine::Object::Instantiate(pref);
        }
        if (!made) {
            Engine::Log::Error("MyScrollList on " + gameObject()->name() + ": no item to place at " +
                               std::to_string(k));
            return;
        }
        item = made;
        PlaceNew(item, k, slot, false);
    } else {
        item = Engine::Resources::Instantiate(path);
        if (!item) {
            Engine::Log::Error("MyScrollList on " + gameObject()->name() + ": no item template at " + path +
                               "; slot " + std::to_string(slot) + " stays empty");
            return;
        }
        // If the list is destroyed by the time the instance exists, nothing would own the new
        // object, which has no parent yet, so it is destroyed as well.
        if (gameObject()->isDestroyed()) {
            Engine::Object::Destroy(item);
            return;
        }
        PlaceNew(item, k, slot, true);
    }
    SetItemPosition(item->transform(), k);
    if (fromPath) {
        // Only instances loaded from a path are counted; reused, pooled and template items are
        // not.
        ++m_currentCount;
        if (m_currentCount == m_targetCount && FirstInitItemFinish) FirstInitItemFinish();
    }
    PlayAnim(item->transform(), false);
}

// --- building ---------------------------------------------------------------------------------

void MyScrollList::StartUpdataDragInfo(int datacount, ScriptRef up, std::string _prefPath, int _jumpIndex,
                                       CallBack _AfterSetContentSize) {
    // A single request is kept, so a later one replaces it. Update passes it back to this method.
    if (!gameObject()->activeInHierarchy()) {
        queue = DragInfo{datacount, std::move(up), std::move(_prefPath), _jumpIndex, std::move(_AfterSetContentSize)};
        return;
    }
    datacount = std::max(datacount, 0);
    m_targetCount = std::min(datacount, loopcount);
    m_currentCount = 0;
    // An enabled layout group would arrange the children by its own order and undo the positions
    // that Place computes.
    if (Engine::GridLayoutGroup* grid = Grid()) grid->SetEnabled(false);
    dataCount_ = datacount;
    prefPath = std::move(_prefPath);
    jumpIndex = _jumpIndex;
    UpItem = std::move(up);
    // Keeps leftover scroll speed from carrying the content on while slots are being filled; Build
    // sets the normal rate at its end.
    if (Engine::ScrollRect* view = View()) view->SetDecelerationRate(0);
    setPanelSize(_AfterSetContentSize);
    const size_t m = size_t(std::max(0, std::min(loopcount, dataCount_)));
    // Objects beyond the new window are hidden but stay in Items, so a longer list can use them
    // again.
    for (size_t p = 0; p < Items.size(); ++p)
        if (Engine::GameObject* item = Items[p].Get(); Live(item)) item->SetActive(p < m);
    // A refresh still under way would write to the same slots as the build.
    StopCoroutine(refresh_);
    refresh_ = {};
    StartBuild();
}

void MyScrollList::StartBuild() {
    StopCoroutine(build_);
    build_ = StartCoroutine(Build());
}

// Rounds the jump down to the start of its row, then steps back by whole rows when the window
// would reach more than ShowOffect rows past the data. With 25 items, two a row, loopcount 12 and
// ShowOffect 2, a jump to 21 first gives 20. The window then overshoots by 12 + 20 - 4 - 25 = 3,
// which rounds up to two rows, so the result is 16.
int MyScrollList::GetJumpTrueIndex(int jump) {
    const int64_t cc = wcount();
    int64_t s = std::max(jump, 0);
    s -= s % cc;
    // The steps of cc taken at once: a jump far past the end costs no loop.
    const int64_t over = int64_t(loopcount) + s - cc * ShowOffect - dataCount_;
    if (over > 0) s -= (over + cc - 1) / cc * cc;
    if (s < 0) s += (-s + cc - 1) / cc * cc;
    return int(s);
}

Engine::Routine MyScrollList::Build() {
    if (dataCount_ <= 0 || loopcount <= 0) co_return;
    // Stays set if the coroutine is cut off, which is how OnEnable knows that a build has to be
    // started again.
    InInit = true;
    co_await Engine::WaitForNextFrame{};

    KillAnim();
    if (haveAnim && !over) EnableHandle(false);
    if (Items.size() < size_t(std::max(loopcount, 0))) Items.resize(size_t(loopcount));
    const int cc = wcount();
    const int S = GetJumpTrueIndex(jumpIndex);
    // How far the first number is moved back so that the slots hold real items. With 25 items,
    // loopcount 12 and S = 16, only 9 items remain, so o is 3 and the loop fills 13 to 24. Items
    // 13 to 15 then use the slots that 25 to 27 would have had.
    int o = 0;
    if (dataCount_ < loopcount)
        o = S;
    else if (dataCount_ - S < loopcount)
        o = loopcount + S - dataCount_;

    // The first jump target that counts as the end of the list. With 25 items, two a row,
    // ShowOffect 2 and loopcount 12 it is 17: a jump to 21 goes to the very end, while a jump to
    // 10 scrolls to row 5, at 500 for a pitch of 100. With RefreshKeepFirstItemShowRatio on and a
    // ratio of 0.3, the latter becomes 530.
    const int64_t L = int64_t(dataCount_) + int64_t(cc) * ShowOffect - loopcount;
    if (L <= 0 || jumpIndex < L) {
        const int P = RowPitch();
        float R = 0;
        if (RefreshKeepFirstItemShowRatio &&
            (!RefreshKeepFirstItemShowRatioChecker || RefreshKeepFirstItemShowRatioChecker()))
            R = float(P) * FirstItemShowRatio;
        SetContentDistance(float(int64_t(P) * (S / cc)) + R);
    } else if (Engine::ScrollRect* view = View()) {
        if (orientation() == Orientation::Horizontal)
            view->SetHorizontalNormalizedPosition(1);
        else if (orientation() == Orientation::Vertical)
            view->SetVerticalNormalizedPosition(0);
    }

    for (int i = 0; i < loopcount; ++i) {
        const int k = S + i - o;
        const int slot = SlotOf(k);
        if (slot < 0) break;
        SetItem(k, slot, prefPath);
        SortItemSiblingIndex(k);
        // Single pauses after each item, Line after the last item of a row, as after 2, 5 and 8
        // with three a row; other types fill the window in one frame. Item 0 causes no pause in
        // Line mode, which matters only with one item a row.
        if (itemLoadType_ == ScrollItemLoadType::Single ||
            (itemLoadType_ == ScrollItemLoadType::Line && k != 0 && k % cc == cc - 1))
            co_await Engine::WaitForNextFrame{};
    }
    co_await Engine::WaitForNextFrame{};

    if (Engine::ScrollRect* view = View()) view->SetDecelerationRate(kDeceleration);
    index_ = S;
    // The member is emptied before the call, so the script runs once per assignment and can set a
    // new callback from inside.
    if (ScriptRef finish = std::exchange(InitItemFinish, nullptr)) UiScript::Call(finish);
    over = true;
    if (haveAnim) EnableHandle(true);
    // Cleared last, because from here on Update relies on filled slots and on index_.
    InInit = false;
}

// --- the per-frame step -----------------------------------------------------------------------

void MyScrollList::OnEnable() {
    over = false;
    // Starts the interrupted build over from its first slot; objects it had already made are
    // reused by SetItem.
    if (InInit) StartBuild();
}

void MyScrollList::Update() {
    if (queue) {
        // Taken out of queue before the call, because StartUpdataDragInfo may store a new request
        // there.
        DragInfo info = std::move(*queue);
        queue.reset();
        StartUpdataDragInfo(info.datacount, std::move(info.up), std::move(info._prefPath), info._jumpIndex,
                            std::move(info._AfterSetContentSize));
        return;
    }
    if (InInit || Items.empty()) return;
    if (loopcount <= 0) {
        SlotOf(0);  // logs the refusal
        return;
    }
    MoveAnim();
    const Geometry g = Read();
    if (!g.grid) return;
    const int cc = g.cc;
    const bool scrolls = g.orientation != Orientation::None;
    const float b = !scrolls ? 0
                    : g.orientation == Orientation::Horizontal ? -g.rect->anchoredPosition().x
                                                                : g.rect->anchoredPosition().y;
    const float P = float(g.pitch);
    const RowAndRest split = scrolls ? Divide(b, g.pitch) : RowAndRest{0, 0};
    FirstItemShowRatio = scrolls ? split.rest / P : 0;
    const int d = split.row;
    // The usual way out: no row border was crossed since the last step. A negative row means the
    // content is pulled more than a row before its start, where there is nothing to bring in.
    if (d == index_ / cc || d < 0) return;

    if (g.grid->enabled()) g.grid->SetEnabled(false);
    // Moves one row per pass until the window starts at row d. With two items a row, pitch 100,
    // loopcount 12, index_ 0 and an offset of 250, the first pass brings in items 12 and 13, the
    // second 14 and 15, and index_ ends at 4, which is row 2. A pass that moves nothing, as at
    // either end of the data, must end the loop, or it would not stop.
    for (;;) {
        bool moved = false;
        if (b > P * float(index_ / cc + 1)) {
            isUp = int64_t(index_) + loopcount < dataCount_;
            if (isUp) {
                // Row index_ + loopcount falls into the slots of row index_, so the objects
                // leaving at the front are the ones reused at the back. index_ changes only after
                // the move succeeded.
                if (!MoveRow(g, index_ + loopcount)) return;
                index_ += cc;
                moved = true;
            }
        } else {
            isUp = false;
        }
        if (b < P * float(index_ / cc)) {
            isDown = index_ > 0;
            if (isDown) {
                if (!MoveRow(g, index_ - cc)) return;
                index_ -= cc;
                moved = true;
            }
        } else {
            isDown = false;
        }
        if (index_ / cc == d || !moved) break;
    }
}

// Gives the objects in the slots of row first their new numbers, positions and content. A dead or
// missing slot returns false, and Update then leaves index_ as it was, so the row is tried again
// on a later frame. Numbers past the data are hidden without a script call, which covers a
// part-filled last row.
bool MyScrollList::MoveRow(const Geometry& g, int first) {
    const int cc = g.cc;
    for (int i = 0; i < cc && size_t(i) < Items.size(); ++i) {
        const int k = first + i;
        const int s = k % loopcount;
        if (s < 0 || size_t(s) >= Items.size()) return false;
        Engine::GameObject* item = Items[size_t(s)].Get();
        if (!Live(item)) return false;
        Place(g, item->transform(), k);
        item->SetName(std::to_string(k));
        item->SetActive(k < dataCount_);
        SortItemSiblingIndex(k);
        if (k < dataCount_) CallUpItem(UpItem, item, k);
    }
    return true;
}

void MyScrollList::MoveAnim() {
    if (moveDis == 0 || moveTime < 0) {
        dTime = 0;
        return;
    }
    const int64_t now = CurrentTimeMillis();
    // A clock set back counts as no time passed.
    if (realTime >= 1) dTime = std::max<int64_t>(0, now - realTime);
    realTime = now;
    if (dTime == 0) return;
    Engine::RectTransform* rect = GridRect();
    if (!rect) return;
    const bool horizontal = orientation() == Orientation::Horizontal;
    const Engine::Vector3 current = rect->localPosition();
    Engine::Vector3 target = current;
    if (horizontal)
        target.x += moveDis;
    else
        target.y += moveDis;
    // The share of the remaining time that has passed. With 100 to go in 0.5 seconds and 100 ms
    // gone, t is 0.2 and the content moves 20, leaving 80 for 0.4 seconds. The next 100 ms give
    // 0.25 of 80, again 20, so the speed is even. A time of 0 covers the whole distance at once.
    const float t = moveTime > 0 ? std::clamp(float(dTime) / (moveTime * 1000), 0.f, 1.f) : 1.f;
    const Engine::Vector3 next{current.x + (target.x - current.x) * t, current.y + (target.y - current.y) * t,
                               current.z + (target.z - current.z) * t};
    if ((horizontal && next.x <= 0) || (!horizontal && next.y <= 0)) {
        moveDis = moveTime = 0;
        return;
    }
    rect->SetLocalPosition(next);
    moveDis = horizontal ? target.x - next.x : target.y - next.y;
    moveTime -= float(dTime) / 1000;
}

int64_t MyScrollList::CurrentTimeMillis() {
    const double millis = double(Engine::LocalClock::NowMilliseconds() - kInitTimeMillis);
    return int64_t(std::nearbyint(millis));
}

// --- refreshing -------------------------------------------------------------------------------

void MyScrollList::RefreshAllShowItem(int dataCount) {
    dataCount_ = std::max(dataCount, 0);
    // Needs the new dataCount_, from which it derives loopcount and the content size; the refresh
    // below then works with both.
    setPanelSize({});
    if (dataCount_ < loopcount) {
        if (Engine::ScrollRect* view = View()) {
            if (orientation() == Orientation::Horizontal) view->SetHorizontalNormalizedPosition(1);
            if (orientation() == Orientation::Vertical) view->SetVerticalNormalizedPosition(1);
        }
    }
    RefreshAllShowItem();
}

void MyScrollList::RefreshAllShowItem() {
    // Nothing is remembered for an inactive list, unlike in StartUpdataDragInfo.
    if (!gameObject()->activeInHierarchy()) return;
    StopCoroutine(refresh_);
    refresh_ = StartCoroutine(RefreshItems());
    KillAnim();
    over = true;
}

Engine::Routine MyScrollList::RefreshItems() {
    // When the window has grown, the slots are filled first, one item a frame; SetItem keeps live
    // objects and makes the missing ones.
    if (Items.size() < size_t(std::max(loopcount, 0))) {
        Items.resize(size_t(loopcount));
        for (int k = 0; k < loopcount; ++k) {
            const int slot = SlotOf(k);
            if (slot < 0) break;
            SetItem(k, slot, prefPath);
            SortItemSiblingIndex(k);
            co_await Engine::WaitForNextFrame{};
        }
    }
    for (size_t s = 0; s < Items.size(); ++s) {
        Engine::GameObject* item = Items[s].Get();
        int k = 0;
        // The number comes from the object's name, not from the slot, so each object is redrawn as
        // the item it currently shows. Objects without a readable number are left alone.
        if (!Live(item) || !ItemNumber(item, "MyScrollList", k)) continue;
        item->SetActive(k < dataCount_);
        if (k < dataCount_) CallUpItem(UpItem, item, k);
    }
}

// Adjusts the count, loopcount and content size only. Objects on screen keep their content and
// active state until a refresh or a row move reaches them.
void MyScrollList::SetDataCount(int count) {
    dataCount_ = std::max(count, 0);
    setPanelSize({});
}

void MyScrollList::RefreshSingle(int i) {
    Engine::RectTransform* grid = GridRect();
    // Finds the object by its name, so a number that no object currently carries is ignored.
    Engine::Transform* child = grid ? grid->Find(std::to_string(i)) : nullptr;
    int k = 0;
    if (child && ItemNumber(child->gameObject(), "MyScrollList", k)) CallUpItem(UpItem, child->gameObject(), k);
}

// Calls the script at once for the active items and, unlike RefreshItems, neither shows nor hides
// anything and makes no new objects.
void MyScrollList::ResetAllActiveItem() {
    for (size_t s = 0; s < Items.size(); ++s) {
        Engine::GameObject* item = Items[s].Get();
        int k = 0;
        if (Live(item) && item->activeInHierarchy() && ItemNumber(item, "MyScrollList", k))
            CallUpItem(UpItem, item, k);
    }
}

void MyScrollList::RefreshAddKeep(int count, int increment) {
    InInit = true;
    const int old = index_;
    index_ = old + increment;
    dataCount_ = std::max(count, 0);
    setPanelSize({});
    const int cc = wcount();
    // Lines the content up with the start of index_'s row: item 6 with two a row and pitch 100
    // gives 300. A partly scrolled row is not kept.
    SetContentDistance(float(int64_t(RowPitch()) * (index_ / cc)));
    bool logged = false;
    for (size_t i = 0; i < Items.size(); ++i) {
        const int k = index_ + int(i);
        const int s = SlotOf(k);
        if (s < 0) break;
        const std::string oldName = std::to_string(old + int(i));
        auto found = std::find_if(Items.begin(), Items.end(), [&](const Engine::Handle<Engine::GameObject>& h) {
            const Engine::GameObject* item = h.Get();
            return Live(item) && item->name() == oldName;
        });
        if (found == Items.end() || size_t(s) >= Items.size()) {
            if (!logged)
                Engine::Log::Error("MyScrollList on " + gameObject()->name() + ": RefreshAddKeep finds no item for " +
                                   oldName + "; skipped");
            logged = true;
            continue;
        }
        std::swap(*found, Items[size_t(s)]);
        Engine::GameObject* item = Items[size_t(s)].Get();
        SetItemPosition(item->transform(), k);
        item->SetName(std::to_string(k));
        SortItemSiblingIndex(k);
    }
    InInit = false;
}

// --- jumping and moving -----------------------------------------------------------------------

void MyScrollList::ResetItemListShow(int ind, float amendment, float offectTime) {
    if (Engine::GridLayoutGroup* grid = Grid()) grid->SetEnabled(false);
    jumpIndex = ind;
    // A build already running is stopped first: two interleaved builds would leave mixed slots.
    StartBuild();
    // The extra move begins only after the build, because Update returns before MoveAnim while
    // InInit is set. A time of 0 leaves moveDis and moveTime untouched.
    if (offectTime != 0) {
        moveDis = amendment;
        moveTime = offectTime;
    }
}

// Gives 1 for an item before the window, -1 for one behind it and 0 otherwise. With index_ 4,
// loopcount 12, two items a row and ShowOffect 2 the limit is 4 + 12 - 4 = 12, so 12 gives 0 and
// 13 gives -1.
int MyScrollList::IsInShowItem(int i) const {
    if (i < index_) return 1;
    // Reads the cached handle, since Grid() is not const; until a grid has been found, a row
    // counts as one item.
    const int cc = grid_.Get() ? grid_.Get()->constraintCount() : 1;
    if (int64_t(i) > int64_t(index_) + loopcount - int64_t(cc) * ShowOffect) return -1;
    return 0;
}

void MyScrollList::Jump2SpercialIndex(int datacount, int selectIndex) {
    const int m = GetScrollViewMinIndex();
    // A selected item already in the window keeps the list near its present place by rebuilding
    // from the lowest number held; otherwise the selected item is the target. datacount only
    // guards against a lowest number that no longer exists, in which case 0 is used; it is not
    // stored.
    const int t = IsInShowItem(selectIndex) != 0 ? selectIndex : m < datacount ? m : 0;
    ResetItemListShow(t, 0, 0);
}

int MyScrollList::GetScrollViewMinIndex() const {
    if (Items.empty()) return 0;
    // Also the result when Items holds no object with a readable number; an empty Items gives 0
    // instead.
    int least = 99999;
    for (const auto& h : Items) {
        int k = 0;
        if (Engine::GameObject* item = h.Get(); Live(item) && ItemNumber(item, "MyScrollList", k))
            least = std::min(least, k);
    }
    return least;
}

// Hidden objects count as well, so the result can lie past the last data item when the final row
// is not full.
int MyScrollList::GetScrollViewMaxIndex() const {
    int most = 0;
    for (const auto& h : Items) {
        int k = 0;
        if (Engine::GameObject* item = h.Get(); Live(item) && ItemNumber(item, "MyScrollList", k))
            most = std::max(most, k);
    }
    return most;
}

// Null when no object below the grid currently has this number.
Engine::Transform* MyScrollList::GetItem(int index) {
    Engine::RectTransform* grid = GridRect();
    return grid ? grid->Find(std::to_string(index)) : nullptr;
}

namespace {
Engine::Tween Completing(Engine::Tween tween, ScriptRef func) {
    // The lambda keeps its own copy of the reference, since the tween completes after this call
    // has returned.
    if (func) tween.OnComplete([func] { UiScript::Call(func); });
    return tween;
}
}  // namespace

Engine::Tween MyScrollList::Move(ScriptRef func, float duration, int /*jump*/) {
    Engine::RectTransform* rect = GridRect();
    if (!rect) return {};
    // A non-null rect came from the grid itself, so the grid needs no test of its own.
    Engine::GridLayoutGroup* grid = Grid();
    const Engine::Vector2 at = rect->anchoredPosition();
    // The target is relative, one cell height plus spacing above the present position, and x
    // stays.
    return Completing(Engine::DOAnchorPos(rect, {at.x, at.y + grid->cellSize().y + grid->spacing().y}, duration),
                      std::move(func));
}

Engine::Tween MyScrollList::JumpToIndexByMove(int jump, float duration, ScriptRef func) {
    Engine::RectTransform* rect = GridRect();
    if (!rect) return {};
    Engine::GridLayoutGroup* grid = Grid();
    // Here the target is absolute and jump counts rows: row 3 with a cell height of 100 and a
    // spacing of 10 gives 330. While the tween runs, Update moves the rows as it does for a drag.
    const float y = (grid->cellSize().y + grid->spacing().y) * float(jump);
    return Completing(Engine::DOAnchorPos(rect, {rect->anchoredPosition().x, y}, duration), std::move(func));
}

}  // namespace Corvane
