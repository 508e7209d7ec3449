/*
 * Checks the state kept by the rendering components: materials and property blocks, particle,
 * animator and trail clocks, line points, combined meshes and prefab fields. No picture is
 * compared; the tests set values, move time on with Tick or Frames and read the state back.
 * Time-based components advance by the frame time multiplied by their own speed, so the expected
 * numbers follow from simple sums. Components are added to objects in a TestWorld, which each test
 * creates before anything else.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/assets/Material.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPrefabComponents.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Shader.h"
#include "engine/ui/VertexHelper.h"

namespace {

using Engine::GameObject;
using Engine::ParticleSystem;
using Engine::TestWorld;
using Rgba = std::array<float, 4>;

TEST(RenderTest, PropertyBlocksOverrideOneRendererAndLeaveTheSharedMaterial) {
    TestWorld world;
    auto material = Engine::Material::WithShader("fx", "Particles/Additive");
    material->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_TRUE(material->HasProperty("_TintColor"));
    EXPECT_FALSE(material->HasProperty("_Color"));
    EXPECT_EQ(material->mainTextureScale(), (std::array<float, 2>{1, 1}));
    material->SetMainTextureScale({2, 0.5f});
    // A copied material takes the scale along, and the main texture's scale is the one stored
    // under "_MainTex".
    EXPECT_EQ(Engine::Material::CopyOf(*material)->GetTextureScale("_MainTex"), (std::array<float, 2>{2, 0.5f}));

    auto* a = GameObject::Create("a")->AddComponent<Engine::MeshRenderer>();
    auto* b = GameObject::Create("b")->AddComponent<Engine::MeshRenderer>();
    a->SetSharedMaterial(material);
    b->SetSharedMaterial(material);
    // A property name keeps the same id on each request, different names get different ids, and an
    // id that was never given out maps to an empty name.
    const int id = Engine::Shader::PropertyToID("_TestColor");
    EXPECT_EQ(Engine::Shader::PropertyToID("_TestColor"), id);
    EXPECT_NE(Engine::Shader::PropertyToID("_Color"), id);
    EXPECT_EQ(Engine::Shader::IdToProperty(id), "_TestColor");
    EXPECT_EQ(Engine::Shader::IdToProperty(-3), "");

    Engine::MaterialPropertyBlock block;
    // Put in first so that the read below has something to wipe: the renderer has no block yet,
    // and reading it must leave this one empty.
    block.SetColor("_Spare", {1, 1, 1, 1});
    a->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty()) << "reading replaces what the block held";
    block.SetColor(id, {1, 0, 0, 0.5f});
    a->SetPropertyBlock(block);
    block.SetColor(id, {0, 1, 0, 1});  // the renderer keeps its own copy

    Engine::MaterialPropertyBlock read;
    a->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_TestColor"), (Rgba{1, 0, 0, 0.5f}));
    // A colour the block does not hold reads as four zeros, so it cannot be told from a stored
    // transparent black by its value.
    EXPECT_EQ(read.GetColor("_Unset"), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(a->HasPropertyBlock());
    EXPECT_FALSE(b->HasPropertyBlock());
    // The override stays on the first renderer: the second one and the material they share are
    // unchanged.
    EXPECT_EQ(b->sharedMaterial()->GetColor("_TintColor"), (Rgba{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(material->HasProperty("_TestColor"));

    // A copied renderer carries its material and block.
    auto* copy = Engine::Object::Instantiate(a, nullptr);
    copy->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor(id), (Rgba{1, 0, 0, 0.5f}));
    EXPECT_EQ(copy->sharedMaterial(), material);
}

TEST(RenderTest, ParticleTimeRunsBySimulationSpeedPausesAndStopsAfterItsLastParticle) {
    TestWorld world;
    GameObject* root = GameObject::Create("effect");
    auto* outer = root->AddComponent<ParticleSystem>();
    GameObject* child = GameObject::Create("spark", root->transform());
    auto* inner = child->AddComponent<ParticleSystem>();
    // Set before the first tick, because that is when systems marked to play on awake start.
    inner->main.playOnAwake = false;
    outer->main.loop = false;
    outer->main.duration = 1;
    outer->main.startLifetimeMultiplier = 0.5f;
    outer->main.startDelayMultiplier = 0.25f;
    outer->main.simulationSpeed = 2;

    world.Tick(0.1f);  // starts (play on awake) and runs its first frame
    EXPECT_TRUE(outer->isPlaying());
    EXPECT_FALSE(inner->isPlaying()) << "not playing on awake";
    // One frame of 0.1 at speed 2 makes 0.2 of the system's own time.
    EXPECT_NEAR(outer->time(), 0.2f, 1e-6);

    outer->Pause();
    EXPECT_TRUE(outer->isPaused());
    EXPECT_FALSE(inner->isPaused()) << "a stopped child is not paused";
    world.Tick(0.1f);
    EXPECT_NEAR(outer->time(), 0.2f, 1e-6) << "paused, it holds";

    // Resumes from 0.2 instead of starting over, and starts the child, whose own speed is still 1.
    outer->Play();
    EXPECT_TRUE(inner->isPlaying()) << "children play too";
    world.Tick(0.1f);
    EXPECT_NEAR(inner->time(), 0.1f, 1e-6);
    // 0.25 delay + 1 duration + 0.5 lifetime = 1.75 s of its time, 0.875 s of frames at speed 2.
    world.Frames(5, 0.1f);
    // The outer clock went 0.2, then 0.4 after resuming, and five more frames bring it to 1.4,
    // short of 1.75.
    EXPECT_TRUE(outer->isPlaying());
    // Two more frames bring it to 1.8, past the last particle's end, so it stops and its time
    // returns to zero.
    world.Frames(2, 0.1f);
    EXPECT_TRUE(outer->isStopped());
    EXPECT_EQ(outer->time(), 0);
    EXPECT_TRUE(inner->isPlaying()) << "a looping child goes on";

    inner->Stop(false);
    EXPECT_TRUE(inner->isStopped());
    EXPECT_EQ(inner->time(), 0);
}

TEST(RenderTest, AnimatorPlaysClipsByNameAtItsSpeed) {
    TestWorld world;
    // Each clip has a name, a length in seconds and a flag for looping.
    auto controller = std::make_shared<Engine::RuntimeAnimatorController>(Engine::RuntimeAnimatorController{
        "fx", {{"Show", 1.0f, false}, {"Spin", 0.5f, true}}});
    auto* animator = GameObject::Create("fx")->AddComponent<Engine::Animator>();
    // Without a controller there is no current clip, so callers must expect null.
    EXPECT_EQ(animator->current(), nullptr);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_EQ(animator->runtimeAnimatorController()->animationClips.size(), 2u);
    animator->speed = 2;
    animator->Play("Show");
    // Three frames of 0.1 at speed 2 give 0.6. Three more would give 1.2, but a clip that does not
    // loop stays at its length of 1.
    world.Frames(3, 0.1f);
    ASSERT_NE(animator->current(), nullptr);
    EXPECT_EQ(animator->current()->name, "Show");
    EXPECT_NEAR(animator->stateTime(), 0.6f, 1e-5);
    world.Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(animator->stateTime(), 1) << "held at the end";

    // The start offset is a fraction of the clip, not seconds: 0.5 of a 0.5 second clip is 0.25.
    animator->Play("Spin", 0.5f);
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-6);
    // 0.25 + 2 * 0.1 * 2 = 0.65, which wraps past the length of 0.5 to 0.15.
    world.Frames(2, 0.1f);
    EXPECT_NEAR(animator->stateTime(), 0.15f, 1e-5) << "a looping clip wraps";

    Engine::LogCapture log;
    // An unknown name is logged as an error and leaves the running clip as it was.
    animator->Play("Nope");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no state \"Nope\""));
    EXPECT_EQ(animator->current()->name, "Spin");
}

TEST(RenderTest, LineKeepsItsPointsAndTrailItsRecentPath) {
    TestWorld world;
    auto* line = GameObject::Create("range")->AddComponent<Engine::LineRenderer>();
    // Valid indices are now 0 and 1. Writes outside the range are ignored, and reads outside it
    // give the zero vector.
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    line->SetPosition(5, {9, 9, 9});  // out of range: nothing
    EXPECT_EQ(line->GetPosition(1), (Engine::Vector3{1, 2, 3}));
    EXPECT_EQ(line->GetPosition(-1), Engine::Vector3::zero());
    // A negative count is taken as zero.
    line->SetPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
    // Sets the count along with the points, so no SetPositionCount call is needed first.
    line->SetPositions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(line->positionCount(), 3);

    GameObject* bullet = GameObject::Create("bullet");
    auto* trail = bullet->AddComponent<Engine::TrailRenderer>();
    trail->time = 0.25f;
    // Each pass moves the object before the tick, so the trail records one point per frame at x 0,
    // 1, 2 and 3.
    for (int i = 0; i < 4; ++i) {
        bullet->transform()->SetPosition({float(i), 0, 0});
        world.Tick(0.1f);
    }
    // Points of ages 0.3 (gone), 0.2, 0.1 and 0.
    ASSERT_EQ(trail->positionCount(), 3);
    // Index 0 is the oldest point still kept and the last index the newest.
    EXPECT_EQ(trail->GetPosition(0).x, 1);
    EXPECT_EQ(trail->GetPosition(2).x, 3);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // With emitting off a tick adds no point; otherwise the object's position would appear in the
    // list that was just cleared.
    trail->emitting = false;
    world.Tick(0.1f);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    trail->SetEnabled(false);
    world.Tick(0.1f);
    EXPECT_EQ(trail->positionCount(), 0) << "a disabled trail records nothing";
    // A trail is one of its object's renderers (darkened and tinted with the rest).
    EXPECT_EQ(bullet->GetComponent<Engine::Renderer>(), trail);
}

// A graphic's built mesh and a model's mesh are one kind: a quad built by the vertex helper is
// combined like any model part.
TEST(RenderTest, CombinedMeshRecordsItsEntriesAndCameraViewportDefaultsToTheScreen) {
    TestWorld world;
    Engine::VertexHelper vh;
    Engine::UIVertex v;
    // Only x varies, so the four corners lie on one line; that is enough here, where positions and
    // indices are checked and no area is needed.
    for (float x : {1.0f, 0.0f, 0.0f, 1.0f}) {
        v.position = {x, 0, 0};
        vh.AddVert(v);
    }
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
    auto part = std::make_shared<Engine::Mesh>(vh.TakeMesh());
    // Gives the entry that names submesh 1 below a second submesh to refer to.
    part->subMeshCount = 2;
    using Entry = Engine::CombineInstance;
    GameObject* go = GameObject::Create("op");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 2, 2});
    const Engine::Matrix4x4 m = Engine::LocalToWorldMatrix(*go->transform());
    // The matrix is stored column by column: the scale is on the diagonal at 0 and 5, and the
    // translation starts at 12, with z at 14.
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[5], 2);
    EXPECT_EQ(m[12], 1);
    EXPECT_EQ(m[14], 3);

    Engine::Mesh merged;
    // The middle entry has no mesh and adds nothing, so two times four vertices remain. The last
    // one keeps its default matrix, which leaves positions as they are.
    merged.CombineMeshes({Entry{part, 0, m}, Entry{}, Entry{part, 1}});
    EXPECT_EQ(merged.vertexCount(), 8);
    EXPECT_EQ(merged.subMeshCount, 1);
    ASSERT_EQ(merged.combinedFrom().size(), 2u) << "null meshes skipped";
    EXPECT_EQ(merged.combinedFrom()[0].transform, m);
    EXPECT_TRUE(merged.matricesApplied());
    // (1, 0, 0) scaled by 2 and moved by (1, 2, 3) gives (3, 2, 3).
    EXPECT_EQ(merged.vertices[0].position, Engine::Vector3(3, 2, 3)) << "moved by its entry's matrix";
    EXPECT_EQ(merged.vertices[4].position, Engine::Vector3(1, 0, 0));
    // The second part's vertices begin at 4, so 4 is added to each of its indices.
    EXPECT_EQ(merged.indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4})) << "second entry's triangles shifted";
    // The first flag turns off merging into one submesh, so each entry keeps its own; the second
    // leaves the matrices unused. The earlier result is replaced, not added to: 3 * 4 = 12
    // vertices.
    merged.CombineMeshes({Entry{part, 0, m}, Entry{part}, Entry{part}}, false, false);
    EXPECT_EQ(merged.subMeshCount, 3);
    EXPECT_FALSE(merged.matricesApplied());
    EXPECT_EQ(merged.vertexCount(), 12);
    EXPECT_EQ(merged.vertices[0].position, Engine::Vector3(1, 0, 0)) << "matrices not applied";
    // A mesh combined with itself reads its own vertices before they are replaced, and its record
    // does not hold it (no cycle: the leak check sees one).
    part->CombineMeshes({Entry{part}, Entry{part}});
    // Four vertices taken twice; reading while overwriting would have lost the source of the
    // second copy.
    EXPECT_EQ(part->vertexCount(), 8);
    EXPECT_EQ(part->vertices[4].position, Engine::Vector3(1, 0, 0));
    ASSERT_EQ(part->combinedFrom().size(), 2u);
    EXPECT_EQ(part->combinedFrom()[0].mesh, nullptr);

    auto* camera = GameObject::Create("cam")->AddComponent<Engine::Camera>();
    EXPECT_EQ(camera->rect, (Engine::Rect{0, 0, 1, 1}));
}

TEST(RenderTest, PrefabTypesReadTheirFields) {
    TestWorld world;
    Engine::RenderPrefabComponents::Register();
    GameObject* go = GameObject::Create("fx");
    // Looks up the factory for a type name and runs it on the shared object. A missing factory
    // fails the check and gives null, which the caller's own null check then catches.
    auto build = [go](const char* type, const char* fields) {
        const auto* factory = Engine::PrefabComponents::Find(type);
        EXPECT_NE(factory, nullptr) << type;
        return factory ? (*factory)(*go, nlohmann::json::parse(fields)) : nullptr;
    };
    auto* ps = dynamic_cast<ParticleSystem*>(build("ParticleSystem",
        R"({"duration": 2, "loop": false, "startLifetime": 0.4, "startDelay": 0.1, "simulationSpeed": 3, "rateOverTime": -1})"));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->main.duration, 2);
    EXPECT_FALSE(ps->main.loop);
    EXPECT_FLOAT_EQ(ps->main.startLifetimeMultiplier, 0.4f);
    EXPECT_FLOAT_EQ(ps->main.startDelayMultiplier, 0.1f);
    EXPECT_EQ(ps->main.simulationSpeed, 3);
    // The negative rate is kept as written, not raised to zero.
    EXPECT_EQ(ps->emission.rateOverTimeMultiplier, -1);
    auto* line = dynamic_cast<Engine::LineRenderer*>(build("LineRenderer", R"({"startWidth": 0.1, "sortingOrder": 7})"));
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    EXPECT_EQ(line->sortingOrder(), 7);
    auto* animator = dynamic_cast<Engine::Animator*>(build("Animator", R"({"speed": 0.5})"));
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->speed, 0.5f);
    auto* trail = dynamic_cast<Engine::TrailRenderer*>(build("TrailRenderer", R"({"time": 0.3, "emitting": false})"));
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->emitting);
    // An empty set of fields is enough for these types, so none of their fields is required.
    for (const char* type : {"MeshFilter", "MeshRenderer", "SkinnedMeshRenderer"}) EXPECT_NE(build(type, "{}"), nullptr);
}

}  // namespace
