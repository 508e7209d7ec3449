/*
 * Finds the nearest box along a ray, and tells objects when trigger boxes begin or stop
 * overlapping. Both jobs start from a list of live colliders gathered anew on each call; between
 * steps only ids are kept, in a state held per world. EnsureStep hooks StepTriggers into the fixed
 * step, which compares the pairs overlapping now with the saved ones and hands the differences to
 * Notify.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {

struct PhysicsState {
    bool hooked = false;
    // Overlapping pairs as of the last step, keyed by both ids (lower first).
    std::map<std::pair<uint64_t, uint64_t>, std::pair<ComponentId, ComponentId>> touching;
};

std::vector<BoxCollider*> LiveColliders() {
    std::vector<BoxCollider*> out;
    for (BoxCollider* c : Object::FindObjectsOfType<BoxCollider>(false))
        if (c->live() && !c->isDestroyed()) out.push_back(c);
    return out;
}

// Distance along the ray to where it enters the box; negative when it misses or starts inside.
float Entry(const Ray& ray, const Bounds& b) {
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it misses unless it already
        // lies between them; dividing by zero here could give NaN.
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        // Distances to the two faces on this axis: from origin 0 along +x, a box from 2 to 4 gives
        // 2 and 4. A negative direction yields them reversed, hence the swap.
        float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    // The ray is inside the box only between the last entry and the first exit. A negative entry
    // means the box is behind or around the origin; exactly 0, starting on a face, still counts as
    // a hit.
    if (near > far || near < 0) return -1;
    return near;
}

void Notify(GameObject* go, BoxCollider* other, bool enter) {
    if (!go || go->isDestroyed()) return;
    for (MonoBehaviour* b : go->GetComponents<MonoBehaviour>()) {
        // The handler interface is unrelated to MonoBehaviour, so only a dynamic cast can find it.
        auto* handler = dynamic_cast<ITriggerHandler*>(b);
        if (!handler || !b->isActiveAndEnabled()) continue;
        if (enter)
            handler->OnTriggerEnter(other);
        else
            handler->OnTriggerExit(other);
    }
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    const Vector3 d = ray.direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated comparisons also reject NaN, which fails every ordering test.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return false;
    // With a unit direction, Entry's result is a true distance that can be compared with
    // maxDistance.
    const Ray unit{ray.origin, d * (1 / length)};
    BoxCollider* best = nullptr;
    float bestAt = maxDistance;
    for (BoxCollider* c : LiveColliders()) {
        const int layer = c->gameObject()->layer();
        // The range test comes first because shifting by a negative or too large layer is
        // undefined.
        if (layer < 0 || layer >= LayerMask::kLayerCount || !(uint32_t(layerMask) >> layer & 1u)) continue;
        const float at = Entry(unit, c->bounds());
        // The second condition admits a box at exactly maxDistance while nothing is found yet;
        // after that, a tie keeps the earlier collider.
        if (at >= 0 && (at < bestAt || (!best && at <= bestAt))) {
            best = c;
            bestAt = at;
        }
    }
    if (!best) return false;
    hit = RaycastHit{best, unit.origin + unit.direction * bestAt, bestAt};
    return true;
}

int Physics::GetMask(std::initializer_list<std::string_view> layerNames) {
    uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = LayerMask::NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return int(mask);
}

void Physics::EnsureStep() {
    World* world = World::Current();
    PhysicsState& state = OfCurrentWorld<PhysicsState>();
    if (!world || state.hooked) return;
    // Set once per world, so many waking colliders add a single hook.
    state.hooked = true;
    world->AddFrameHook(FramePhase::FixedStep, [] { StepTriggers(); });
}

void Physics::StepTriggers() {
    World* world = World::Current();
    PhysicsState& state = OfCurrentWorld<PhysicsState>();
    const std::vector<BoxCollider*> live = LiveColliders();
    std::map<std::pair<uint64_t, uint64_t>, std::pair<ComponentId, ComponentId>> now;
    auto order = [](ComponentId id) { return uint64_t(id.index) << 32 | id.generation; };
    std::vector<std::pair<BoxCollider*, BoxCollider*>> entered;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            BoxCollider* a = live[i];
            BoxCollider* b = live[j];
            if (a->gameObject() == b->gameObject() || !(a->isTrigger() || b->isTrigger())) continue;
            if (!a->bounds().Intersects(b->bounds())) continue;
            const uint64_t ka = order(a->id()), kb = order(b->id());
            // Lower id first, so a pair has the same key whichever collider is listed first this
            // step.
            const auto key = ka < kb ? std::pair{ka, kb} : std::pair{kb, ka};
            now.emplace(key, std::pair{a->id(), b->id()});
            if (!state.touching.count(key)) entered.emplace_back(a, b);
        }
    std::vector<std::pair<ComponentId, ComponentId>> left;
    for (const auto& [key, ids] : state.touching)
        if (!now.count(key)) left.push_back(ids);
    // Stored before any handler runs; the notifications below work from the local lists.
    state.touching = std::move(now);
    auto collider = [world](ComponentId id) {
        // Ids are looked up again because a collider may be gone since the last step; the one that
        // remains then gets its exit with null.
        return world ? dynamic_cast<BoxCollider*>(world->Get(id)) : nullptr;
    };
    for (const auto& [ia, ib] : left) {
        BoxCollider* a = collider(ia);
        BoxCollider* b = collider(ib);
        if (a) Notify(a->gameObject(), b, false);
        if (b) Notify(b->gameObject(), a, false);
    }
    for (const auto& [a, b] : entered) {
        Notify(a->gameObject(), b, true);
        Notify(b->gameObject(), a, true);
    }
}

}  // namespace Engine
