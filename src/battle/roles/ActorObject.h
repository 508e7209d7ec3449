#pragma once
// Base of everything placed on the simulated battlefield (roles, projectiles): fixed-point
// placement, size, the battle it belongs to, its own move driver and its own listener maps
// (events are raised on the actor, not on the global bus). No engine objects: views read the
// placement and listen to the actor's events. The battle's thread only.
#include <any>
#include <memory>

#include "battle/roles/BattleTween.h"
#include "framework/core/EventBehaviour.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class GameCtrl;

class ActorObject : public EventBehaviour<std::any> {
public:
    // Size 1.0, every vector zero, no battle; the move driver is bound to this actor.
    ActorObject();
    ~ActorObject() override;
    ActorObject(const ActorObject&) = delete;
    ActorObject& operator=(const ActorObject&) = delete;

    BattleTween tween;         // kept for the actor's life
    bool isShift = false;      // a forced displacement or a flight is moving the actor
    GameCtrl* Ctrl = nullptr;  // the battle that placed the actor; not owned

    // Plain reads and writes: a write raises no event and checks nothing. Projectiles override
    // the position setter.
    virtual LVector3 get_right() const { return right_; }
    virtual void set_right(const LVector3& v) { right_ = v; }
    virtual LVector3 get_up() const { return up_; }
    virtual void set_up(const LVector3& v) { up_ = v; }
    virtual LVector3 get_forward() const { return forward_; }
    virtual void set_forward(const LVector3& v) { forward_ = v; }
    virtual LVector3 get_position() const { return position_; }
    virtual void set_position(const LVector3& v) { position_ = v; }
    virtual LFloat get_size() const { return size_; }
    virtual void set_size(LFloat v) { size_ = v; }

private:
    LVector3 right_;    // never assigned by the battle logic: reads as zero
    LVector3 up_;       // likewise
    LVector3 forward_;  // facing
    LVector3 position_;
    LFloat size_;  // radius; 1.0 from construction
};

}  // namespace Corvane
