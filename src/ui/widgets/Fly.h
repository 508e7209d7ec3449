#pragma once
// Reward feedback: a burst of copies of an icon flies along curved paths from the fly object's
// template to a target, the target pulses while they land, and the fly object goes back to the
// object pool after the last one. Landed copies stay as inactive children and serve the next
// flight.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnimationCurve.h"
#include "ui/framework/TreeRef.h"

namespace Corvane {

class Fly : public Engine::MonoBehaviour {
public:
    // How a copy turns along its path.
    enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, SideScroller2D = 3 };

    struct FlyInfo {
        float time = 0;  // travel speed along the path, local units per second
        PathMode pathmode = PathMode::Ignore;
        Engine::AnimationCurve curve;  // the path's easing
        int32_t resolution = 10;       // path subdivisions per waypoint
        int32_t allcount = 30;         // copies per flight
        float randomTime = 3;          // largest random start delay, seconds
        float scaleTime = 0.1f;        // one half-pulse of the target, seconds
        float size = 1.2f;             // the target's scale at the top of a pulse
    };

    std::vector<FlyInfo> flyInfos;
    TreeRef prefab;  // the icon template (in a copy: the copy's own); its local position starts every path
    std::deque<Engine::Handle<Engine::GameObject>> clones;  // landed copies, first in first out
    int32_t count = 0;                                  // copies landed in the current flight

    // Flies flyInfos[type].allcount copies to `end`. A type outside flyInfos, a missing or
    // destroyed end, or a missing template is logged and flies nothing.
    void Play(Engine::Transform* end, int type);
    // A landed copy (taken from clones) or a new copy of the template under the fly object; null
    // (logged) without a template.
    Engine::GameObject* Get();

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    Engine::Transform* Template();
    void Arrive(Engine::GameObject* copy, Engine::Handle<Engine::Transform> end, const FlyInfo& info);
};

// Keeps its object at another object's world position plus an offset, after the frame's updates.
// A destroyed target leaves it where it last was.
class FollowTarget : public Engine::MonoBehaviour {
public:
    Engine::Handle<Engine::Transform> mTrans;
    Engine::Handle<Engine::Transform> target;
    Engine::Vector3 offset{};

    void SetTarget(Engine::Transform* newTarget);
    void SetTarget(Engine::Transform* newTarget, Engine::Vector3 newOffset);
    // Its own transform, looked up once and again when gone.
    Engine::Transform* CacheTransform();

    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Corvane
