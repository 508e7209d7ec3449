#pragma once
// Components placed next to a toggle so that its state drives other things without code: the
// colour of graphics, which objects show, and page tabs that change parent, move other elements
// and reorder their siblings. Each binds itself to its toggle on its first frame and then follows
// the toggle's value-changed event. References are to nodes of the page; a pooled copy of a page
// refers to its own nodes.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Vector2.h"
#include "engine/ui/Color.h"
#include "ui/framework/TreeRef.h"

namespace Engine {
class Toggle;
class Transform;
}  // namespace Engine

namespace Corvane {

// Colours its graphics with the toggle's state. It keeps following the toggle while disabled
// (greying a page switches it off, and its listener stays bound).
class ToggleColor : public Engine::MonoBehaviour {
public:
    std::vector<TreeRef> graphics;  // Graphic components
    Engine::Color onColor = Engine::Color::white();
    Engine::Color offColor{0.5f, 0.5f, 0.5f, 1};
    Engine::Handle<Engine::Toggle> toggle;  // bound on the first frame

    ToggleColor() = default;
    // A copy colours its own page's graphics and binds its own toggle.
    ToggleColor(const ToggleColor& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ToggleColor>(*this); }

    // Every graphic gets `onColor` when `state`, `offColor` otherwise; gone ones are skipped.
    void SetColor(bool state);
    // Binds the first toggle on its object or its active children; none: nothing happens.
    void Start() override;
};

// Shows one set of objects while the toggle is on and another while it is off.
class ToggleObject : public Engine::MonoBehaviour {
public:
    std::vector<TreeRef> onObjs;  // objects; an absent set is empty
    std::vector<TreeRef> offObjs;
    Engine::Handle<Engine::Toggle> toggle;  // bound on the first frame
    bool isInit = false;  // the binding was tried (it is tried once)

    ToggleObject() = default;
    // A copy has not tried its binding yet.
    ToggleObject(const ToggleObject& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ToggleObject>(*this); }

    // `onObjs` are activated when `state` and deactivated otherwise; `offObjs` the reverse.
    void SetState(bool state);
    // Unless tried before: binds the first toggle on its object or its children, inactive ones
    // included.
    void Start() override;
};

class TogglePageTabGroup;

// A tab of a tab row: on its toggle's change it moves under the parent for its state, places
// other rects, and (turning on) has its row reorder the remaining tabs.
class TogglePageTab : public Engine::MonoBehaviour {
public:
    struct MoveInfo {
        TreeRef rect;  // a RectTransform
        Engine::Vector2 onVec;
        Engine::Vector2 offVec;
        bool setScale = false;  // read for `others` entries only
        float scale = 0;
    };

    // Records are shared: one appended to `others` by SS is the same record as in `moves`. A copy
    // of the tab has records of its own.
    std::vector<std::shared_ptr<MoveInfo>> moves;   // placed on every change
    std::vector<std::shared_ptr<MoveInfo>> others;  // placed (and scaled) only when the tab turns on
    TreeRef onParent;              // transforms holding the tab while on and while off
    TreeRef offParent;
    Engine::Handle<Engine::Transform> mTrans;  // its own transform, taken when it binds
    TreeRef group;                             // the row's TogglePageTabGroup, optional

    TogglePageTab() = default;
    TogglePageTab(const TogglePageTab& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<TogglePageTab>(*this); }

    // Re-parents the tab (world placement kept), places `moves`; when on also places and scales
    // `others` and reorders the row. A missing parent leaves the parent (logged).
    void OnValueChanged(bool isOn);
    // Takes its own transform again and applies the state of the toggle on its own object, if any.
    void Set();
    // Appends the last of `moves` (the same record, not a copy) to `others`; with no moves it is
    // refused (logged).
    void SS();
    // A copy finds its parents, row and rects before anything can move the tabs.
    void Awake() override;
    // Takes its own transform and binds the toggle of its own object only.
    void Start() override;

private:
    void Place(MoveInfo& move, Engine::Vector2 at, bool scale);
};

// Orders the tabs of a row around the selected one so that the tabs nearest to it are drawn last.
class TogglePageTabGroup : public Engine::MonoBehaviour {
public:
    std::vector<TreeRef> togglePageTabs;  // the tabs' transforms in tab order

    TogglePageTabGroup() = default;
    TogglePageTabGroup(const TogglePageTabGroup& other);
    std::unique_ptr<Engine::Component> Clone() const override {
        return std::make_unique<TogglePageTabGroup>(*this);
    }

    // With k the target's place in the list (-1 when absent): tabs 0..k-1 get sibling indices
    // 0..k-1; then tabs from the last down to k+1 get k, k+1, ... (from 0 when absent). The
    // target is not touched; a gone tab keeps its count in the order.
    void RefreshSiblingIndex(Engine::Transform* target);
    // A copy finds its tabs before a selection moves one out of the row.
    void Awake() override;
};

}  // namespace Corvane
