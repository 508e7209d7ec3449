#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {

namespace {

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

void NotifyDimensions(GameObject* object) {
    for (MonoBehaviour* behaviour : object->GetComponents<MonoBehaviour>()) {
        if (behaviour->isActiveAndEnabled()) behaviour->OnRectTransformDimensionsChange();
    }
}

}  // namespace

Rect RectTransform::ParentRect() const {
    const auto* parentRect = dynamic_cast<const RectTransform*>(parent());
    return parentRect ? parentRect->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 anchor = Lerp(anchorMin_, anchorMax_, pivot_);
    return parent.min() + Vector2::Scale(parent.size(), anchor);
}

Vector2 RectTransform::size() const {
    return Vector2::Scale(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::anchoredPosition() const {
    return Vector2::Of(localPosition()) - AnchorReference(ParentRect());
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::PlaceAt(Vector3 anchored) {
    const Vector2 ref = AnchorReference(ParentRect());
    SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, anchored.z});
}

void RectTransform::SetAnchoredPosition(Vector2 v) { PlaceAt({v.x, v.y, localPosition().z}); }

void RectTransform::SetAnchoredPosition3D(Vector3 v) { PlaceAt(v); }

void RectTransform::CollectDependents(std::vector<Placed>& out) const {
    for (Transform* child : children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (!rect) continue;
        out.push_back({rect, rect->anchoredPosition3D(), rect->size()});
        // A child with stretched anchors resizes with this rect, and so moves its own children.
        if (rect->anchorMin_.x != rect->anchorMax_.x || rect->anchorMin_.y != rect->anchorMax_.y)
            rect->CollectDependents(out);
    }
}

template <class F>
void RectTransform::Edit(bool keepOwn, F&& change) {
    const Vector3 anchored = anchoredPosition3D();
    const Vector2 oldSize = size();
    std::vector<Placed> dependents;
    CollectDependents(dependents);
    change();
    if (keepOwn) PlaceAt(anchored);
    for (const Placed& p : dependents) p.rect->PlaceAt(p.anchored);
    if (size() != oldSize && gameObject()) NotifyDimensions(gameObject());
    for (const Placed& p : dependents) {
        if (p.rect->size() != p.size && p.rect->gameObject()) NotifyDimensions(p.rect->gameObject());
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;  // no walk over the children for nothing
    Edit(true, [&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;  // no walk over the children for nothing
    Edit(true, [&] { anchorMax_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;  // no walk over the children for nothing
    Edit(true, [&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;  // no walk over the children for nothing
    Edit(true, [&] { sizeDelta_ = v; });
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 delta = v - offsetMin();
    const Vector3 anchored = anchoredPosition3D();
    const Vector2 moved = Vector2{anchored.x, anchored.y} + Vector2::Scale(delta, Vector2::one() - pivot_);
    Edit(false, [&] {
        sizeDelta_ = sizeDelta_ - delta;
        PlaceAt({moved.x, moved.y, anchored.z});
    });
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 delta = v - offsetMax();
    const Vector3 anchored = anchoredPosition3D();
    const Vector2 moved = Vector2{anchored.x, anchored.y} + Vector2::Scale(delta, pivot_);
    Edit(false, [&] {
        sizeDelta_ = sizeDelta_ + delta;
        PlaceAt({moved.x, moved.y, anchored.z});
    });
}

Vector3 RectTransform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent()) {
        p = t->localPosition() + t->localRotation() * Vector3::Scale(p, t->localScale());
    }
    return p;
}

namespace {

// From world space down to the local space of `t`: the root's pose undone first.
Vector3 InverseDown(const Transform* t, Vector3 world) {
    if (!t) return world;
    const Vector3 p = InverseDown(t->parent(), world);
    return Vector3::InverseScale(Quaternion::Inverse(t->localRotation()) * (p - t->localPosition()),
                                 t->localScale());
}

}  // namespace

Vector3 RectTransform::InverseTransformPoint(Vector3 world) const { return InverseDown(this, world); }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
            TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

}  // namespace Engine
