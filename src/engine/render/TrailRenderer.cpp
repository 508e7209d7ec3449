/*
 * Samples trails through one AfterUpdate hook per world: constructing a TrailRenderer installs it
 * if needed, and each frame it calls Sample on the enabled trails.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {

struct TrailStep {
    bool hooked = false;
};

void EnsureTrailStep() {
    World* world = World::Current();
    TrailStep& step = OfCurrentWorld<TrailStep>();
    if (!world || step.hooked) return;
    step.hooked = true;
    world->AddFrameHook(FramePhase::AfterUpdate, [] {
        const float dt = Time::deltaTime();
        for (TrailRenderer* trail : Object::FindObjectsOfType<TrailRenderer>(false))
            if (trail->enabled() && !trail->isDestroyed()) trail->Sample(dt);
    });
}

}  // namespace

TrailRenderer::TrailRenderer() { EnsureTrailStep(); }

// points_ is left out, so a clone starts with an empty trail.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other), time(other.time), emitting(other.emitting), startWidth(other.startWidth),
      endWidth(other.endWidth) {
    EnsureTrailStep();
}

void TrailRenderer::Sample(float dt) {
    for (Point& p : points_) p.age += dt;
    // The negated test also drops points when an age or time is NaN. With time 5, age 5 stays and
    // 5.1 goes.
    std::erase_if(points_, [this](const Point& p) { return !(p.age <= time); });
    if (emitting) points_.push_back({transform()->position(), 0});
}

}  // namespace Engine
