#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

// Counts rect edits of every world, from 1: a cached size from before the last edit is stale.
uint64_t rectEdits = 1;

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

void NotifyDimensions(GameObject* object) {
    // By index, without a list: the hook runs at every resize of every rect below an edit.
    if (object->componentCount() < 2) return;  // only the transform: nobody to hear it
    const Handle<GameObject> alive(object);
    for (size_t i = 1; i < object->componentCount() && alive.Get(); ++i) {  // 0 is the transform
        auto* behaviour = dynamic_cast<MonoBehaviour*>(object->GetComponentAt(i));
        if (behaviour && !behaviour->isDestroyed() && behaviour->isActiveAndEnabled())
            behaviour->OnRectTransformDimensionsChange();
    }
}

}  // namespace

Rect RectTransform::ParentRect() const {
    const Transform* p = parent();
    return p && p->isRectTransform() ? static_cast<const RectTransform*>(p)->rect() : Rect{};
}

Vector2 RectTransform::SizeIn(const Rect& parent) const {
    return Vector2::Scale(parent.size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 anchor = Lerp(anchorMin_, anchorMax_, pivot_);
    return parent.min() + Vector2::Scale(parent.size(), anchor);
}

Vector2 RectTransform::size() const {
    const uint64_t tree = World::treeChanges();
    if (cachedEdit_ == rectEdits && cachedTree_ == tree) return cachedSize_;
    cachedSize_ = SizeIn(ParentRect());
    cachedEdit_ = rectEdits;
    cachedTree_ = tree;
    return cachedSize_;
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

void RectTransform::CollectDependents(std::vector<Placed>& out, Rect own, int parentEntry) const {
    for (Transform* child : children()) {
        if (!child->isRectTransform()) continue;
        auto* rect = static_cast<RectTransform*>(child);
        const Vector2 size = rect->SizeIn(own);
        const Vector2 anchored = Vector2::Of(rect->localPosition()) - rect->AnchorReference(own);
        out.push_back({rect, {anchored.x, anchored.y, rect->localPosition().z}, size, parentEntry, {}});
        // A child with stretched anchors resizes with this rect, and so moves its own children.
        if (rect->anchorMin_.x != rect->anchorMax_.x || rect->anchorMin_.y != rect->anchorMax_.y)
            rect->CollectDependents(out, {-rect->pivot_.x * size.x, -rect->pivot_.y * size.y, size.x, size.y},
                                    int(out.size()) - 1);
    }
}

namespace {

// Spare dependent lists for edits, kept so an edit allocates nothing once they have grown; a hook
// that edits again from inside an edit takes its own.
template <class T>
std::vector<std::vector<T>>& SpareLists() {
    static std::vector<std::vector<T>> spare;
    return spare;
}

template <class T>
struct ScratchList {
    std::vector<T> list;
    ScratchList() {
        auto& spare = SpareLists<T>();
        if (!spare.empty()) {
            list = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~ScratchList() {
        list.clear();
        SpareLists<T>().push_back(std::move(list));
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
};

}  // namespace

template <class F>
void RectTransform::Edit(bool keepOwn, F&& change) {
    const Vector3 anchored = anchoredPosition3D();
    const Rect oldRect = rect();
    ScratchList<Placed> scratch;
    std::vector<Placed>& dependents = scratch.list;
    CollectDependents(dependents, oldRect, -1);
    ++rectEdits;
    change();
    ++rectEdits;  // sizes read inside the change are stale too
    if (keepOwn) PlaceAt(anchored);
    // Top-down with each parent's new rect, so no entry walks up the tree again.
    const Rect own = rect();
    for (Placed& p : dependents) {
        const Rect& parent = p.parent < 0 ? own : dependents[size_t(p.parent)].fresh;
        const Vector2 ref = p.rect->AnchorReference(parent);
        p.rect->SetLocalPosition({ref.x + p.anchored.x, ref.y + p.anchored.y, p.anchored.z});
        const Vector2 size = p.rect->SizeIn(parent);
        p.fresh = {-p.rect->pivot_.x * size.x, -p.rect->pivot_.y * size.y, size.x, size.y};
    }
    // The new sizes and world maps are known now: kept, so reading the tree next walks nothing.
    Vector3 ownOffset, ownScale;
    WorldAffine(ownOffset, ownScale);  // brings this rect's own map up to date
    const uint64_t tree = World::treeChanges();
    for (Placed& p : dependents) {
        RectTransform& r = *p.rect;
        r.cachedSize_ = p.fresh.size();
        r.cachedEdit_ = rectEdits;
        r.cachedTree_ = tree;
        const RectTransform* up = p.parent < 0 ? this : dependents[size_t(p.parent)].rect;
        r.ComposeAffine(up->worldAffine_, up->worldOffset_, up->worldScale_);
    }
    if (own.size() != oldRect.size() && gameObject()) NotifyDimensions(gameObject());
    for (const Placed& p : dependents) {
        if (p.fresh.size() != p.size && p.rect->gameObject()) NotifyDimensions(p.rect->gameObject());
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

void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition) {
    const Vector3 anchored{anchoredPosition.x, anchoredPosition.y, localPosition().z};
    if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && sizeDelta == sizeDelta_) {
        PlaceAt(anchored);  // only a move: no rect below depends on this one's place
        return;
    }
    Edit(false, [&] {
        anchorMin_ = anchorMin;
        anchorMax_ = anchorMax;
        sizeDelta_ = sizeDelta;
        PlaceAt(anchored);
    });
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

namespace {

// Applies the local pose of `t` and of each of its ancestors to the points, in one walk;
// identity rotations and unit scales, the common case in UI trees, cost nothing.
template <size_t N>
void TransformUp(const Transform* t, std::array<Vector3, N>& points) {
    for (; t; t = t->parent()) {
        const Quaternion q = t->localRotation();
        const Vector3 s = t->localScale();
        const bool rotated = q.x != 0 || q.y != 0 || q.z != 0 || q.w != 1;
        const bool scaled = s.x != 1 || s.y != 1 || s.z != 1;
        const Vector3 at = t->localPosition();
        for (Vector3& p : points) {
            Vector3 v = scaled ? Vector3::Scale(p, s) : p;
            if (rotated) v = q * v;
            p = at + v;
        }
    }
}

}  // namespace

Vector3 RectTransform::TransformPoint(Vector3 local) const {
    std::array<Vector3, 1> p{local};
    TransformUp(this, p);
    return p[0];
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

bool RectTransform::ComposeAffine(bool parentAffine, Vector3 parentOffset, Vector3 parentScale) const {
    const Quaternion q = localRotation();
    worldAffine_ = parentAffine && q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1;
    worldOffset_ = parentOffset + Vector3::Scale(localPosition(), parentScale);
    worldScale_ = Vector3::Scale(parentScale, localScale());
    cachedPose_ = poseWrites();
    cachedPoseTree_ = World::treeChanges();
    return worldAffine_;
}

bool RectTransform::WorldAffine(Vector3& offset, Vector3& scale) const {
    if (cachedPose_ != poseWrites() || cachedPoseTree_ != World::treeChanges()) {
        const Transform* p = parent();
        Vector3 parentOffset{}, parentScale = Vector3::one();
        bool parentAffine = true;  // a root: the identity map above it
        if (p && p->isRectTransform()) {
            parentAffine = static_cast<const RectTransform*>(p)->WorldAffine(parentOffset, parentScale);
        } else if (p) {
            parentAffine = false;  // under a plain transform: walked each time
        }
        ComposeAffine(parentAffine, parentOffset, parentScale);
    }
    offset = worldOffset_;
    scale = worldScale_;
    return worldAffine_;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Read for every rect of a tree at each layout: the cached size and map are taken here
    // without a call when they are current.
    const uint64_t tree = World::treeChanges();
    const Vector2 s = cachedEdit_ == rectEdits && cachedTree_ == tree ? cachedSize_ : size();
    const Rect r{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
    std::array<Vector3, 4> corners{Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
                                   Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
    Vector3 offset = worldOffset_, scale = worldScale_;
    const bool affine =
        cachedPose_ == poseWrites() && cachedPoseTree_ == tree ? worldAffine_ : WorldAffine(offset, scale);
    if (affine) {
        for (Vector3& c : corners) c = offset + Vector3::Scale(c, scale);
    } else {
        TransformUp(this, corners);
    }
    return corners;
}

}  // namespace Engine
