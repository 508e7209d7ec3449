/*
 * Binds prefab type names to render components: each registration pairs a name with a reader that
 * fills the component from JSON. A key can differ from the member it fills, as startLifetime does
 * from startLifetimeMultiplier. Names and keys are matched as text, so renaming one breaks prefab
 * data that uses it.
 */
#include "engine/render/RenderPrefabComponents.h"

#include "engine/assets/PrefabComponents.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UiPrefabComponents.h"

namespace Engine {

namespace {

using json = nlohmann::json;
using P = PrefabComponents;

template <class T, class Read>
void Add(const char* type, Read read) {
    P::RegisterType<T>(type, read);
}

// Takes the Renderer base, so renderers with no fields of their own can pass it as their whole
// reader, while the line and trail readers call it first.
void ReadRenderer(Renderer& r, const json& f) { UiPrefabComponents::ReadRenderer(r, f); }

}  // namespace

void RenderPrefabComponents::Register() {
    Add<ParticleSystem>("ParticleSystem", [](ParticleSystem& s, const json& f) {
        P::Read(f, "duration", s.main.duration);
        P::Read(f, "loop", s.main.loop);
        P::Read(f, "playOnAwake", s.main.playOnAwake);
        P::Read(f, "startLifetime", s.main.startLifetimeMultiplier);
        P::Read(f, "startDelay", s.main.startDelayMultiplier);
        P::Read(f, "simulationSpeed", s.main.simulationSpeed);
        P::Read(f, "rateOverTime", s.emission.rateOverTimeMultiplier);
    });
    Add<Animator>("Animator", [](Animator& a, const json& f) { P::Read(f, "speed", a.speed); });
    Add<LineRenderer>("LineRenderer", [](LineRenderer& l, const json& f) {
        ReadRenderer(l, f);
        P::Read(f, "startWidth", l.startWidth);
        P::Read(f, "endWidth", l.endWidth);
        P::Read(f, "useWorldSpace", l.useWorldSpace);
        P::Read(f, "loop", l.loop);
    });
    Add<TrailRenderer>("TrailRenderer", [](TrailRenderer& t, const json& f) {
        ReadRenderer(t, f);
        P::Read(f, "time", t.time);
        P::Read(f, "emitting", t.emitting);
    });
    // The empty reader makes the type name known without taking anything from the JSON.
    Add<MeshFilter>("MeshFilter", [](MeshFilter&, const json&) {});
    Add<MeshRenderer>("MeshRenderer", ReadRenderer);
    Add<SkinnedMeshRenderer>("SkinnedMeshRenderer", ReadRenderer);
}

}  // namespace Engine
