#pragma once
// The transform of a UI object: a rectangle placed by anchors in its parent's rect.
//
// The rect's size is parentSize * (anchorMax - anchorMin) + sizeDelta; the pivot is the point of
// the rect (0..1 on each axis) that sits at the local position. The anchored position is the
// pivot's offset from the anchor reference point (the anchors' box in the parent's rect,
// interpolated by the pivot). It is derived from the local position on every read, so the two
// never disagree whoever writes the local position; when a parent's rect changes size, its rect
// children are re-placed so their anchored positions stay, and the behaviours of every object
// whose size changed hear OnRectTransformDimensionsChange at once. A parent that is not a rect
// transform counts as an empty rect at its origin.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class RectTransform : public Transform {
public:
    RectTransform() { rectKind_ = true; }
    RectTransform(const RectTransform& other)
        : Transform(other),
          anchorMin_(other.anchorMin_),
          anchorMax_(other.anchorMax_),
          pivot_(other.pivot_),
          sizeDelta_(other.sizeDelta_) {
        rectKind_ = true;
    }

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    // Keeps the anchored position: the rect moves around the pivot's place.
    void SetPivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    // Anchors, size delta and anchored position in one edit: the rect moves, and its size
    // changes are heard, once (a layout places each child so).
    void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);

    // The rect's corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // In local space: the pivot at the origin.
    Rect rect() const;
    Vector2 size() const;
    // World positions of the rect's corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;

    // Points between this object's local space and world space.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectTransform>(*this); }

private:
    // A rect below the edited one whose place depends on it, in depth-first order (a parent
    // before its children): its anchored position and size before the edit, and the index of its
    // parent's entry (-1: a child of the edited rect); then its rect after the edit.
    struct Placed {
        RectTransform* rect;
        Vector3 anchored;
        Vector2 size;
        int parent;
        Rect fresh;
    };
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parent) const;
    // Applies a change of the rect's own fields, keeping the anchored positions of this rect (when
    // keepOwn) and of every rect below it whose place depends on it.
    template <class F>
    void Edit(bool keepOwn, F&& change);
    void CollectDependents(std::vector<Placed>& out, Rect own, int parentEntry) const;
    // The size and anchor reference point for a parent rect, without walking up the tree.
    Vector2 SizeIn(const Rect& parent) const;
    void PlaceAt(Vector3 anchored);

    // The size as last worked out, valid while no rect was edited and no tree changed anywhere (a
    // size depends only on the rect's own fields and its parent's size).
    mutable Vector2 cachedSize_;
    // The world map of a rect whose chain of rect transforms up to the root has no rotation:
    // world = offset + scale * local. Valid while no pose was written and no tree changed.
    bool WorldAffine(Vector3& offset, Vector3& scale) const;
    // Keeps the map from the parent's (`parentAffine` false: no map, the chain is walked).
    bool ComposeAffine(bool parentAffine, Vector3 parentOffset, Vector3 parentScale) const;
    mutable Vector3 worldOffset_;
    mutable Vector3 worldScale_;
    mutable bool worldAffine_ = false;
    mutable uint64_t cachedPose_ = 0;
    mutable uint64_t cachedPoseTree_ = 0;
    mutable uint64_t cachedEdit_ = 0;
    mutable uint64_t cachedTree_ = 0;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace Engine
