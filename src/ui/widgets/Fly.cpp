/*
 * Flies a burst of icon copies to a target, and separately keeps an object at another's position.
 * Play picks one FlyInfo, takes copies from Get and starts a path tween for each. As a tween
 * completes, Arrive puts its copy into clones, starts the target's pulse on the first landing, and
 * on the last one ends the pulse and hands the fly object to the pool. The shared count ties them
 * together: Play zeroes it and Arrive raises it to allcount. FollowTarget takes no part in the
 * flight.
 */
#include "ui/widgets/Fly.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "framework/assets/GamePoolManager.h"

namespace Corvane {

namespace {

// From world space down to the local space of `t`: the root's pose undone first.
Engine::Vector3 InverseDown(const Engine::Transform* t, Engine::Vector3 world) {
    // The recursion reaches the root first, where a null parent returns the point unchanged. Each
    // level then undoes position, rotation and scale in that order, the reverse of how they are
    // applied. Under an unrotated root at (10, 0, 0) with scale 2, world (14, 0, 0) becomes (2, 0,
    // 0).
    if (!t) return world;
    const Engine::Vector3 p = InverseDown(t->parent(), world);
    return Engine::Vector3::InverseScale(Engine::Quaternion::Inverse(t->localRotation()) * (p - t->localPosition()),
                                         t->localScale());
}

// The stand-in's paths turn in the plane of the screen only: every turning mode faces along it.
Engine::PathOrientation OrientationOf(Fly::PathMode mode) {
    return mode == Fly::PathMode::Ignore ? Engine::PathOrientation::None : Engine::PathOrientation::ToPath;
}

}  // namespace

void Fly::Play(Engine::Transform* end, int type) {
    if (type < 0 || size_t(type) >= flyInfos.size()) {
        Engine::Log::Error("Fly.Play: type " + std::to_string(type) + " outside the " +
                           std::to_string(flyInfos.size()) + " fly infos");
        return;
    }
    if (!end || end->isDestroyed()) {
        Engine::Log::Error("Fly.Play: no target on " + gameObject()->name());
        return;
    }
    Engine::Transform* start = Template();
    if (!start) {
        Engine::Log::Error("Fly.Play: no icon template on " + gameObject()->name());
        return;
    }
    // A copy, and the completion callbacks capture their own, so later edits of flyInfos do not
    // reach a flight under way.
    const FlyInfo info = flyInfos[size_t(type)];
    // Copies move in the fly object's own space, so the end point is put there.
    const Engine::Vector3 endPoint = InverseDown(transform(), end->position());
    const Engine::Vector3 first = start->localPosition();
    count = 0;
    Engine::PathOptions options;
    options.resolution = info.resolution;
    options.local = true;
    options.orientation = OrientationOf(info.pathmode);
    // The callbacks run in later frames, when the objects may be gone, so they hold handles and
    // look the objects up again.
    const Engine::Handle<Fly> self(this);
    const Engine::Handle<Engine::Transform> target(end);
    for (int32_t i = 0; i < info.allcount; ++i) {
        // A random middle point gives each copy its own curve. It lies in the fly object's local
        // space, up to 200 to either side of its origin and up to 50 below, and is not measured
        // from the template.
        const Engine::Vector3 middle{Engine::Random::Range(-200.0f, 200.0f), Engine::Random::Range(-50.0f, 0.0f), 0};
        Engine::GameObject* copy = Get();
        if (!copy) return;
        // A reused copy still stands where it last landed, so every copy is put back at the start.
        copy->transform()->SetLocalPosition(first);
        // Hidden during its random delay; OnStart shows it when the movement begins.
        copy->SetActive(false);
        const Engine::Handle<Engine::GameObject> held(copy);
        // SetSpeedBased makes info.time a speed: a path of 1000 units with a time of 500 takes
        // about 2 seconds.
        Engine::DOPath(copy->transform(), {middle, endPoint}, info.time, options)
            .SetSpeedBased()
            .SetEase(info.curve)
            .SetDelay(Engine::Random::Range(0.0f, info.randomTime))
            .OnStart([held] {
                if (Engine::GameObject* go = held.Get()) go->SetActive(true);
            })
            .OnComplete([self, held, target, info] {
                Fly* fly = self.Get();
                Engine::GameObject* go = held.Get();
                if (fly && go) fly->Arrive(go, target, info);
            });
    }
}

void Fly::Arrive(Engine::GameObject* copy, Engine::Handle<Engine::Transform> end, const FlyInfo& info) {
    copy->SetActive(false);
    clones.emplace_back(copy);
    ++count;
    // The pulse is tagged with the fly object's id, so the last landing can end it without the
    // tween being stored.
    const Engine::TweenId id = Engine::IdOf(gameObject());
    Engine::Transform* target = end.Get();
    // Later landings must not start a second pulse on the same target. The loop count of -1
    // repeats without end, so the pulse runs until the kill below.
    if (count == 1 && target) {
        Engine::DOScale(target, info.size, info.scaleTime)
            .SetEase(Engine::Ease::Linear)
            .SetLoops(-1, Engine::LoopType::Yoyo)
            .SetId(id);
    }
    // Also when the first arrival is the last, so a one-copy flight ends.
    if (count < info.allcount) return;
    // The kill can catch the target in mid-pulse, so its scale is set to one afterwards; in the
    // other order the pulse could still overwrite it. The target is thus expected to rest at scale
    // one.
    Engine::TweenManager::Get().KillById(id, false);
    if (target) target->SetLocalScale(Engine::Vector3::one());
    count = 0;
    GamePoolManager* pools = GamePoolManager::Instance();
    if (!pools || !pools->ObjPool()) {
        Engine::Log::Error("Fly: no object pool to return " + gameObject()->name() + " to");
        return;
    }
    pools->ObjPool()->RetrunToCache(gameObject(), "", false);
}

Engine::Transform* Fly::Template() {
    prefab.Resolve(transform());
    Engine::GameObject* go = prefab.object();
    return go ? go->transform() : nullptr;
}

Engine::GameObject* Fly::Get() {
    // A copy leaves the queue while it flies and comes back through Arrive, so none is handed out
    // twice at once. Handles whose copy has been destroyed are dropped on the way.
    while (!clones.empty()) {
        Engine::GameObject* go = clones.front().Get();
        clones.pop_front();
        if (go && !go->isDestroyed()) return go;
    }
    Engine::Transform* start = Template();
    if (!start) {
        Engine::Log::Error("Fly.Get: no icon template on " + gameObject()->name());
        return nullptr;
    }
    Engine::GameObject* copy = Engine::Object::Instantiate(start->gameObject(), nullptr);
    copy->transform()->SetParent(transform(), false);
    return copy;
}

// Landed copies and the count stay behind, since they belong to this object's own flights. The
// template reference goes through ForCopy because it is tied to this object's tree.
std::unique_ptr<Engine::Component> Fly::Clone() const {
    auto copy = std::make_unique<Fly>();
    copy->flyInfos = flyInfos;
    copy->prefab = prefab.ForCopy(transform());
    return copy;
}

void FollowTarget::SetTarget(Engine::Transform* newTarget) { SetTarget(newTarget, Engine::Vector3{}); }

void FollowTarget::SetTarget(Engine::Transform* newTarget, Engine::Vector3 newOffset) {
    target = Engine::Handle<Engine::Transform>(newTarget);
    offset = newOffset;
}

Engine::Transform* FollowTarget::CacheTransform() {
    if (!mTrans.Get()) mTrans = Engine::Handle<Engine::Transform>(transform());
    return mTrans.Get();
}

void FollowTarget::LateUpdate() {
    Engine::Transform* followed = target.Get();
    if (!followed || followed->isDestroyed()) return;
    // Works on world positions, so the follower's parent does not matter. The offset is added
    // along the world axes and does not turn with the target.
    CacheTransform()->SetPosition(followed->position() + offset);
}

// mTrans is left out: it caches the transform of the object this component sits on, and a copied
// handle would make the clone move the original. CacheTransform fills it on first use.
std::unique_ptr<Engine::Component> FollowTarget::Clone() const {
    auto copy = std::make_unique<FollowTarget>();
    copy->target = target;
    copy->offset = offset;
    return copy;
}

}  // namespace Corvane
