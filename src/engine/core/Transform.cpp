/*
 * Walks the tree by parent and child pointers and works out world poses on demand from the local
 * ones. No world pose is stored here, so each read costs one step per ancestor, and the world
 * setters first read the parent's world pose to turn their argument into a local value. Changing
 * the parent is handed to the world, which keeps the list of roots; the order among siblings is
 * edited here directly.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (gameObject() && gameObject()->world())
        gameObject()->world()->Reparent(this, parent, worldPositionStays);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || size_t(index) >= children_.size()) return nullptr;
    return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        World* w = gameObject() ? gameObject()->world() : nullptr;
        if (!w) return 0;
        const auto& roots = w->rootObjects();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : int(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

// The index counts places after the transform itself has been taken out: with siblings A, B, C,
// moving A to 1 gives B, A, C.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // roots keep their creation order
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    if (gameObject() && gameObject()->world()) gameObject()->world()->NoteHierarchyChanged();
    const size_t at = std::clamp<size_t>(index < 0 ? 0 : size_t(index), 0, siblings.size());
    siblings.insert(siblings.begin() + ptrdiff_t(at), this);
}

// Each round cuts the first name off the path: "a/b" looks for "a" with "b" left over. An empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : t->children_) {
            if (child->gameObject() && !child->gameObject()->isDestroyed() &&
                child->gameObject()->name() == name) {
                next = child;
                break;
            }
        }
        t = next;
    }
    return const_cast<Transform*>(t);
}

Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        // Scale, then rotate, then translate, one ancestor at a time: local (1,0,0) under an
        // unrotated root at (5,0,0) with scale 2 gives (7,0,0).
        p = t->localPosition_ + t->localRotation_ * Vector3::Scale(p, t->localScale_);
    }
    return p;
}

void Transform::SetPosition(Vector3 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    // Undoes the parent's translation and rotation first; its scale is divided out last. In the
    // example of position(), 7 - 5 = 2 and 2 / 2 = 1.
    const Vector3 local = Quaternion::Inverse(parent_->rotation()) * (p - parent_->position());
    localPosition_ = Vector3::InverseScale(local, parent_->lossyScale());
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

std::unique_ptr<Component> Transform::Clone() const { return std::make_unique<Transform>(*this); }

}  // namespace Engine
