/*
 * Makes colours, object visibility and tab layout follow a toggle. Start finds the toggle and,
 * through Bind, adds a listener and applies the current state at once, so nothing waits for a
 * first change. A page tab that turns on also has its TogglePageTabGroup reorder the row.
 * References are resolved against the component's own transform before each use, and the copy
 * constructors convert them with the original's root; `toggle` and mTrans are not copied but set
 * by the copy's own Start.
 */
#include "ui/widgets/ToggleWidgets.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace Corvane {

namespace {

const Engine::Transform* RootOf(const Engine::Component& c) { return c.gameObject() ? c.transform() : nullptr; }

std::vector<TreeRef> ForCopy(const std::vector<TreeRef>& refs, const Engine::Transform* root) {
    std::vector<TreeRef> copy;
    copy.reserve(refs.size());
    for (const TreeRef& r : refs) copy.push_back(r.ForCopy(root));
    return copy;
}

using Moves = std::vector<std::shared_ptr<TogglePageTab::MoveInfo>>;

// Each list is copied separately, so a record held by both `moves` and `others` becomes two
// records in the copy. Null entries stay in place and are skipped when the tab changes.
Moves ForCopy(const Moves& moves, const Engine::Transform* root) {
    Moves copy;
    copy.reserve(moves.size());
    for (const auto& m : moves) {
        if (!m) {
            copy.push_back(nullptr);
            continue;
        }
        auto record = std::make_shared<TogglePageTab::MoveInfo>(*m);
        record->rect = m->rect.ForCopy(root);
        copy.push_back(std::move(record));
    }
    return copy;
}

// The referenced object, found below `owner` first in a copy.
Engine::GameObject* ObjectOf(TreeRef& ref, const Engine::Component& owner) {
    ref.Resolve(owner.transform());
    return ref.object();
}

template <class T>
T* ComponentOf(TreeRef& ref, const Engine::Component& owner) {
    ref.Resolve(owner.transform());
    return ref.As<T>();
}

Engine::Transform* TransformOf(TreeRef& ref, const Engine::Component& owner) {
    Engine::GameObject* go = ObjectOf(ref, owner);
    return go ? go->transform() : nullptr;
}

// Adds `react` (of the component behind `self`) as the toggle's listener and applies it at once.
template <class C>
void Bind(C& self, Engine::Toggle* toggle, void (C::*react)(bool)) {
    // The listener holds a handle, not `self`, because the toggle can outlive the component. The
    // event reports changes only, hence the direct call for the present state.
    toggle->onValueChanged.AddListener(
        [h = Engine::Handle<C>(&self), react](bool on) { h.Call([&](C& c) { (c.*react)(on); }); });
    (self.*react)(toggle->isOn());
}

// The same for a component that keeps its toggle; nothing without one.
template <class C>
void BindKept(C& self, Engine::Toggle* toggle, void (C::*react)(bool)) {
    if (!toggle) return;
    self.toggle = Engine::Handle<Engine::Toggle>(toggle);
    Bind(self, toggle, react);
}

}  // namespace

ToggleColor::ToggleColor(const ToggleColor& other)
    : Engine::MonoBehaviour(other),
      graphics(ForCopy(other.graphics, RootOf(other))),
      onColor(other.onColor),
      offColor(other.offColor) {}

void ToggleColor::SetColor(bool state) {
    for (TreeRef& ref : graphics) {
        if (Engine::Graphic* g = ComponentOf<Engine::Graphic>(ref, *this)) g->SetColor(state ? onColor : offColor);
    }
}

void ToggleColor::Start() {
    BindKept(*this, GetComponentInChildren<Engine::Toggle>(false), &ToggleColor::SetColor);
}

ToggleObject::ToggleObject(const ToggleObject& other)
    : Engine::MonoBehaviour(other),
      onObjs(ForCopy(other.onObjs, RootOf(other))),
      offObjs(ForCopy(other.offObjs, RootOf(other))) {}

// `offObjs` come second, so an object listed in both sets follows the off rule: with `state` true
// it is activated, then deactivated.
void ToggleObject::SetState(bool state) {
    for (TreeRef& ref : onObjs) {
        if (Engine::GameObject* go = ObjectOf(ref, *this)) go->SetActive(state);
    }
    for (TreeRef& ref : offObjs) {
        if (Engine::GameObject* go = ObjectOf(ref, *this)) go->SetActive(!state);
    }
}

void ToggleObject::Start() {
    if (isInit) return;
    isInit = true;
    BindKept(*this, GetComponentInChildren<Engine::Toggle>(true), &ToggleObject::SetState);
}

TogglePageTab::TogglePageTab(const TogglePageTab& other)
    : Engine::MonoBehaviour(other),
      moves(ForCopy(other.moves, RootOf(other))),
      others(ForCopy(other.others, RootOf(other))),
      onParent(other.onParent.ForCopy(RootOf(other))),
      offParent(other.offParent.ForCopy(RootOf(other))),
      group(other.group.ForCopy(RootOf(other))) {}

void TogglePageTab::Place(MoveInfo& move, Engine::Vector2 at, bool scale) {
    auto* rect = ComponentOf<Engine::RectTransform>(move.rect, *this);
    if (!rect) return;
    rect->SetAnchoredPosition(at);
    if (scale && move.setScale) rect->SetLocalScale({move.scale, move.scale, move.scale});
}

// A failed step does not stop the next: `moves` are placed even when the parent is missing. The
// row is reordered last, after the change of parent, which itself alters the sibling lists.
void TogglePageTab::OnValueChanged(bool isOn) {
    Engine::Transform* own = mTrans.Get();
    Engine::Transform* parent = TransformOf(isOn ? onParent : offParent, *this);
    if (!own) {
        Engine::Log::Error("TogglePageTab on " + gameObject()->name() + ": not bound, the tab stays");
    } else if (!parent) {
        Engine::Log::Error("TogglePageTab on " + gameObject()->name() + ": no " +
                           (isOn ? "onParent" : "offParent") + ", the tab keeps its parent");
    } else {
        own->SetParent(parent, true);
    }
    for (const auto& m : moves) {
        if (m) Place(*m, isOn ? m->onVec : m->offVec, false);
    }
    if (!isOn) return;
    for (const auto& m : others) {
        if (m) Place(*m, m->onVec, true);
    }
    if (auto* row = ComponentOf<TogglePageTabGroup>(group, *this); row && own) row->RefreshSiblingIndex(own);
}

// No listener is added here, so repeated calls do not pile up reactions.
void TogglePageTab::Set() {
    mTrans = Engine::Handle<Engine::Transform>(transform());
    if (Engine::Toggle* t = GetComponent<Engine::Toggle>()) OnValueChanged(t->isOn());
}

void TogglePageTab::SS() {
    if (moves.empty()) {
        Engine::Log::Error("TogglePageTab on " + gameObject()->name() + ": SS with no moves");
        return;
    }
    // When the tab turns on, this record is now placed twice at the same onVec; the second pass
    // adds the scale if setScale is set.
    others.push_back(moves.back());
}

void TogglePageTab::Awake() {
    for (TreeRef* ref : {&onParent, &offParent, &group}) ref->Resolve(transform());
    for (const auto* list : {&moves, &others})
        for (const auto& m : *list)
            if (m) m->rect.Resolve(transform());
}

void TogglePageTab::Start() {
    // Needed before Bind, which calls OnValueChanged at once; without mTrans that call would log
    // an error and leave the tab under its old parent.
    mTrans = Engine::Handle<Engine::Transform>(transform());
    if (Engine::Toggle* t = GetComponent<Engine::Toggle>()) Bind(*this, t, &TogglePageTab::OnValueChanged);
}

TogglePageTabGroup::TogglePageTabGroup(const TogglePageTabGroup& other)
    : Engine::MonoBehaviour(other), togglePageTabs(ForCopy(other.togglePageTabs, RootOf(other))) {}

void TogglePageTabGroup::Awake() {
    for (TreeRef& ref : togglePageTabs) ref.Resolve(transform());
}

// For five tabs with the target at place 2, tabs 0 and 1 get indices 0 and 1, then tab 4 gets 2
// and tab 3 gets 3. With an absent target k stays -1, the first loop does nothing and tabs 4 down
// to 0 get 0 to 4.
void TogglePageTabGroup::RefreshSiblingIndex(Engine::Transform* target) {
    const int n = int(togglePageTabs.size());
    std::vector<Engine::Transform*> tabs(size_t(n), nullptr);
    int k = -1;
    for (int i = 0; i < n; ++i) {
        tabs[size_t(i)] = TransformOf(togglePageTabs[size_t(i)], *this);
        // Testing `target` keeps a null target from matching a gone tab, whose entry is null too;
        // k < 0 keeps the first of duplicates.
        if (k < 0 && target && tabs[size_t(i)] == target) k = i;
    }
    for (int j = 0; j < k; ++j) {
        if (tabs[size_t(j)]) tabs[size_t(j)]->SetSiblingIndex(j);
    }
    int c = k >= 0 ? k : 0;
    for (int i = n - 1; i > k; --i, ++c) {
        if (tabs[size_t(i)]) tabs[size_t(i)]->SetSiblingIndex(c);
    }
}

}  // namespace Corvane
