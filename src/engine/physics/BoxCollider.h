#pragma once
// A box in the world for ray casts and trigger overlaps: a centre and size in its object's local
// space, scaled by the object's lossy scale and kept axis-aligned (rotation is not applied; the
// battle's boxes are upright). A trigger box reports objects entering and leaving it instead of
// blocking them.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Engine {

class BoxCollider;

// Implemented by behaviours that want to hear of trigger overlaps of their object's colliders
// (any of its enabled colliders with any other enabled collider, when either is a trigger).
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    // `other` is the collider on the other object; null on exit when it was destroyed.
    virtual void OnTriggerEnter(BoxCollider* other) = 0;
    virtual void OnTriggerExit(BoxCollider* other) = 0;
};

struct Bounds {
    Vector3 min;
    Vector3 max;
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

class BoxCollider : public MonoBehaviour {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center) { center_ = center; }
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size) { size_ = size; }
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // The box in world space.
    Bounds bounds() const;

    // Takes part in ray casts and overlaps: enabled, woken, on an active object.
    bool live() const { return isActiveAndEnabled(); }

    void Awake() override;

    BoxCollider() = default;
    BoxCollider(const BoxCollider& other)
        : MonoBehaviour(other), center_(other.center_), size_(other.size_), isTrigger_(other.isTrigger_) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }

private:
    Vector3 center_ = Vector3::zero();
    Vector3 size_ = Vector3::one();
    bool isTrigger_ = false;
};

}  // namespace Engine
