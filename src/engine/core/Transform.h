#pragma once
// Position in the object tree (parent, children in sibling order) and local pose. Every
// GameObject has exactly one, created with it; it is the first of its components.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace Engine {

class Transform : public Component {
public:
    Transform() = default;
    // A copy has the same local pose and no place in the tree (for clone hooks of subclasses).
    Transform(const Transform& other)
        : Component(other),
          localPosition_(other.localPosition_),
          localRotation_(other.localRotation_),
          localScale_(other.localScale_) {}

    Transform* parent() const { return parent_; }
    // Moves the object under `parent` (a root when null), as its last child. With
    // worldPositionStays the world pose is kept, else the local pose. Parenting an object under
    // itself or its descendants is refused with an error line. Activity follows the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    int childCount() const { return int(children_.size()); }
    // Null when the index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // The descendant at a relative path of names separated by '/' (inactive ones included);
    // the first child of that name at each level; null when missing.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        ++poseWrites_;
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        ++poseWrites_;
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        ++poseWrites_;
    }
    // Counts local pose writes of every transform, from 1 (tree changes are the world's
    // hierarchyVersion): a world pose cached before the last write is stale. Main thread.
    static uint64_t poseWrites() { return poseWrites_; }

    // World pose through the parents (rotation and component-wise scale; no shear).
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 lossyScale() const;

    std::unique_ptr<Component> Clone() const override;

    // True for a UI rect transform (set by that subclass): a cheap test on hot paths.
    bool isRectTransform() const { return rectKind_; }

protected:
    bool rectKind_ = false;
    static inline uint64_t poseWrites_ = 1;

private:
    friend class World;
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
};

}  // namespace Engine
