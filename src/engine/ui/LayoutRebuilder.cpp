#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The rect transform a transform is, without a cast search (the kind is known to the transform).
static RectTransform* AsRect(Transform* t) {
    return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}

namespace {

struct RebuildState {
    uint32_t world = 0;
    std::vector<Handle<RectTransform>> pending;
    // The roots being rebuilt now (an immediate rebuild may run inside the pass).
    std::vector<const RectTransform*> running;
    std::vector<uint32_t> hooked;
};

RebuildState& State() {
    static RebuildState state;
    World* world = World::Current();
    const uint32_t serial = world ? world->serial() : 0;
    if (serial != state.world) {
        state.pending.clear();
        state.running.clear();
        state.world = serial;
        // One pass per frame for worlds without a canvas; a canvas runs it before its graphics.
        if (world && std::find(state.hooked.begin(), state.hooked.end(), serial) == state.hooked.end()) {
            state.hooked.push_back(serial);
            world->AddFrameHook(FramePhase::Layout, [] { LayoutRebuilder::RebuildPending(); });
        }
    }
    return state;
}

// A behaviour active and enabled, any other component on an object active in the hierarchy.
bool Participates(const Component* component) {
    if (!component || !component->gameObject()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(component)) return b->isActiveAndEnabled();
    return component->gameObject()->activeInHierarchy();
}

RectTransform* ParentRect(const RectTransform* rect) {
    return rect->parent() ? AsRect(rect->parent()) : nullptr;
}

bool IsUsable(const RectTransform* rect) {
    return rect && rect->gameObject() && rect->gameObject()->activeInHierarchy();
}

// An object holding nothing but its transform (most children of a layout) has no layout parts:
// its lookups are skipped without a cast.
bool OnlyTransform(const RectTransform* rect) { return rect->gameObject()->componentCount() == 1; }

// A child the walks need not visit: no object, or nothing but its transform (no input, no
// controller, so nothing below it is reached either).
bool Inert(const RectTransform* rect) { return !rect->gameObject() || OnlyTransform(rect); }

template <class T>
void ParticipatingOn(const RectTransform* rect, std::vector<T*>& out) {
    out.clear();
    if (OnlyTransform(rect)) return;
    for (T* t : rect->gameObject()->GetComponents<T>()) {
        if (Participates(dynamic_cast<const Component*>(t))) out.push_back(t);
    }
}

template <class T>
bool HasParticipating(const RectTransform* rect) {
    if (OnlyTransform(rect)) return false;
    for (T* t : rect->gameObject()->GetComponents<T>()) {
        if (Participates(dynamic_cast<const Component*>(t))) return true;
    }
    return false;
}

bool HasGroup(const RectTransform* rect) { return HasParticipating<ILayoutGroup>(rect); }
bool HasController(const RectTransform* rect) { return HasParticipating<ILayoutController>(rect); }

bool Inside(const RectTransform* rect, const RectTransform* root) {
    for (const Transform* t = rect; t; t = t->parent()) {
        if (t == root) return true;
    }
    return false;
}

void CalculateInput(const RectTransform* rect, int axis) {
    if (!IsUsable(rect)) return;
    if (HasGroup(rect)) {
        for (Transform* child : rect->children()) {
            if (auto* childRect = AsRect(child); childRect && !Inert(childRect)) CalculateInput(childRect, axis);
        }
    }
    std::vector<ILayoutElement*> elements;
    ParticipatingOn(rect, elements);
    for (ILayoutElement* e : elements) {
        if (axis == 0) {
            e->CalculateLayoutInputHorizontal();
        } else {
            e->CalculateLayoutInputVertical();
        }
    }
}

void Control(const RectTransform* rect, int axis) {
    if (!IsUsable(rect)) return;
    std::vector<ILayoutController*> controllers;
    ParticipatingOn(rect, controllers);
    if (controllers.empty()) return;
    // Self-sizing controllers first: the groups place children inside the rect they settle.
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) != nullptr; });
    for (ILayoutController* c : controllers) {
        if (axis == 0) {
            c->SetLayoutHorizontal();
        } else {
            c->SetLayoutVertical();
        }
    }
    // A controller may re-parent or destroy children: walk a copy by handle.
    std::vector<Handle<RectTransform>> children;
    for (Transform* child : rect->children()) {
        if (auto* childRect = AsRect(child); childRect && !Inert(childRect)) children.emplace_back(childRect);
    }
    for (const auto& child : children) {
        if (RectTransform* c = child.Get()) Control(c, axis);
    }
}

void Rebuild(RectTransform* root) {
    RebuildState& state = State();
    const Handle<RectTransform> handle(root);
    state.running.push_back(root);
    for (int axis = 0; axis < 2; ++axis) {
        RectTransform* r = handle.Get();
        if (!r) break;
        CalculateInput(r, axis);
        if ((r = handle.Get())) Control(r, axis);
    }
    State().running.pop_back();
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    // An inactive rect (one just deactivated) still marks the group that placed it.
    if (!rect || !rect->gameObject()) return;
    RectTransform* root = rect;
    for (RectTransform* up = ParentRect(root); up && IsUsable(up) && HasGroup(up); up = ParentRect(up)) root = up;
    if (!IsUsable(root) || !HasController(root)) return;
    RebuildState& state = State();
    for (const RectTransform* running : state.running) {
        if (Inside(root, running)) return;
    }
    const Handle<RectTransform> handle(root);
    if (std::find(state.pending.begin(), state.pending.end(), handle) == state.pending.end()) {
        state.pending.push_back(handle);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (IsUsable(rect)) Rebuild(rect);
}

void LayoutRebuilder::RebuildPending() {
    RebuildState& state = State();
    if (state.pending.empty() || !state.running.empty()) return;
    // Marks made by these rebuilds outside their own trees wait for the next pass.
    const auto roots = std::move(state.pending);
    state.pending.clear();
    for (const auto& handle : roots) {
        if (RectTransform* r = handle.Get(); IsUsable(r)) Rebuild(r);
    }
}

namespace {

// The answer of the object's participating elements for one property (see LayoutUtility).
template <class Property>
float LayoutProperty(const RectTransform* rect, float fallback, Property property) {
    if (!rect || !rect->gameObject()) return fallback;
    std::vector<ILayoutElement*> elements;
    ParticipatingOn(rect, elements);
    float value = fallback;
    int best = std::numeric_limits<int>::min();
    for (const ILayoutElement* e : elements) {
        const int priority = e->layoutPriority();
        if (priority < best) continue;
        const float v = property(*e);
        if (!(v >= 0)) continue;  // negative (or NaN): no answer
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, 0, [](const ILayoutElement& e) { return e.minWidth(); })
                     : LayoutProperty(rect, 0, [](const ILayoutElement& e) { return e.minHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const float preferred =
        axis == 0 ? LayoutProperty(rect, 0, [](const ILayoutElement& e) { return e.preferredWidth(); })
                  : LayoutProperty(rect, 0, [](const ILayoutElement& e) { return e.preferredHeight(); });
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, 0, [](const ILayoutElement& e) { return e.flexibleWidth(); })
                     : LayoutProperty(rect, 0, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

bool LayoutUtility::IsIgnored(const RectTransform* rect) {
    if (!rect || !rect->gameObject()) return false;
    std::vector<ILayoutIgnorer*> ignorers;
    ParticipatingOn(rect, ignorers);
    for (const ILayoutIgnorer* i : ignorers) {
        if (i->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace Engine
