/*
 * Runs the battle view's model components inside a small engine world and checks the objects,
 * transforms and meshes they leave behind. The world comes from the fixture and moves on when a
 * test ticks it, so work a component does per frame shows after a tick, while setters and event
 * handlers are checked straight after the call. Two helpers build the input: one a skeleton model
 * with follow targets, the other a bare mesh of a given vertex count. Input values are picked so
 * that an untouched object can be told from one that was set to a default.
 */
#include <gtest/gtest.h>

#include "battle_view/CollisionCollect.h"
#include "battle_view/CombineOpMesh.h"
#include "battle_view/EffectSettings.h"
#include "battle_view/EntityFixture.h"
#include "battle_view/SkeletonExtend.h"
#include "battle_view/SkeletonPointFollow.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonFixture.h"
#include "engine/core/Handle.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Mesh.h"

namespace Corvane::EntityTests {
namespace {

using ModelComponentsTest = EntityFixture;

// Compares axis by axis with a tolerance, since eased positions and bone positions are float
// results; a failure then names the axis that is off.
void ExpectNear(Engine::Vector3 a, Engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Raw pointers into the running test's world. `hip` and `stray` are created without a parent, so
// moving `go` does not carry them along: whatever moves them is the follow component.
struct Model {
    Engine::GameObject* go;
    Engine::SkeletonAnimation* sk;
    SkeletonPointFollow* follow;
    Engine::Transform* hip;
    Engine::Transform* stray;
};

// Builds the model switched off and switches it on last, so the follow component is enabled with
// its points and skin list already in place. The second point names a bone the skeleton lacks,
// which gives the tests a target that cannot be followed.
Model FollowingModel(bool allSkin, std::vector<std::string> useSkin) {
    Model m{};
    m.go = Engine::GameObject::Create("model");
    // Must come before AddComponent: on an active object the component would be enabled at once,
    // with empty points.
    m.go->SetActive(false);
    m.sk = m.go->AddComponent<Engine::SkeletonAnimation>();
    m.sk->SetSkeletonDataAsset(AnimTests::Hero());
    m.follow = m.go->AddComponent<SkeletonPointFollow>();
    m.hip = Engine::GameObject::Create("glow")->transform();
    m.stray = Engine::GameObject::Create("stray")->transform();
    m.follow->skeletonPoints = {{"hip", m.hip}, {"no such bone", m.stray}};
    m.follow->allSkin = allSkin;
    m.follow->useSkin = std::move(useSkin);
    m.go->SetActive(true);
    return m;
}

// Enabled, each target jumps to its bone; then every frame it eases half the way (t) towards
// it; a target of an unknown bone stays.
TEST_F(ModelComponentsTest, PointFollowPlacesThenEasesTowardsTheBones) {
    Model m = FollowingModel(true, {});
    m.stray->SetPosition({7, 7, 7});
    // Evaluated anew on each call from the model's current transform, so after the model moves it
    // returns the new goal, not the old one.
    const auto bone = [&] { return m.sk->skeleton()->FindBone("hip")->GetWorldPosition(*m.go->transform()); };
    ExpectNear(m.hip->position(), bone());
    // Taken before the move, because bone() changes with the model and the easing is measured from
    // here.
    const Engine::Vector3 start = bone();
    m.go->transform()->SetPosition({8, 0, 0});
    world.Tick();
    ExpectNear(m.hip->position(), start + (bone() - start) * 0.5f);
    world.Tick();
    // Half of what remains, not half of the whole: with the bone 8 further on x, the first frame
    // covers 4 and the second 2 of the other 4, so 6 of 8, or 0.75.
    ExpectNear(m.hip->position(), start + (bone() - start) * 0.75f);
    ExpectNear(m.stray->position(), {7, 7, 7});
}

// Skin changes show the targets (scale one) with every skin, or only with the listed ones;
// once the component is gone they change nothing.
TEST_F(ModelComponentsTest, PointFollowShowsTargetsWithTheirSkins) {
    struct Case {
        bool allSkin;
        std::vector<std::string> useSkin;
        const char* skin;
        Engine::Vector3 scale;
    };
    // Scale zero is how a target is hidden. With `allSkin` the empty list does not matter; without
    // it "default" is not in the list and hides, "skin_weapon_2" is in it and shows.
    const Case cases[] = {{true, {}, "default", Engine::Vector3::one()},
                          {false, {"skin_weapon_2"}, "default", Engine::Vector3::zero()},
                          {false, {"skin_weapon_2"}, "skin_weapon_2", Engine::Vector3::one()}};
    for (const Case& c : cases) {
        Model m = FollowingModel(c.allSkin, c.useSkin);
        m.sk->skeleton()->SetSkin(c.skin);
        EXPECT_EQ(m.hip->localScale(), c.scale) << c.skin;
        // The target of the unknown bone is shown and hidden with the rest, although it is not
        // moved.
        EXPECT_EQ(m.stray->localScale(), c.scale);
    }
    // Same settings as the second case, where "default" hides the targets. Here scale one must
    // survive, which shows that the destroyed component no longer hears the skeleton's skin
    // change.
    Model m = FollowingModel(false, {"skin_weapon_2"});
    Engine::Object::DestroyImmediate(m.follow);
    m.sk->skeleton()->SetSkin("default");
    EXPECT_EQ(m.hip->localScale(), Engine::Vector3::one());
}

// ResetSkin wears the skin and puts the bones back in their set-up pose.
TEST_F(ModelComponentsTest, ResetSkinSetsSkinAndSetUpPose) {
    auto* go = Engine::GameObject::Create("model");
    auto* sk = go->AddComponent<Engine::SkeletonAnimation>();
    sk->SetSkeletonDataAsset(AnimTests::Hero());
    Engine::Bone* weapon = sk->skeleton()->FindBone("Weapon10");
    // Moves the bone off its set-up x, which is 5 in this skeleton; without this the check below
    // would pass even if the pose were not reset.
    weapon->x = 40;
    SkeletonExtend::ResetSkin(sk, "skin_weapon_2");
    ASSERT_NE(sk->skeleton()->skin(), nullptr);
    EXPECT_EQ(sk->skeleton()->skin()->name, "skin_weapon_2");
    EXPECT_FLOAT_EQ(weapon->x, 5);
    // Starts capturing here, so the count covers just the call with a null skeleton: one error in
    // the log and a normal return.
    Engine::LogCapture log;
    SkeletonExtend::ResetSkin(nullptr, "skin_weapon_2");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

// On its first frame the box stands 8 high on the object; whatever enters it is reported.
TEST_F(ModelComponentsTest, CollisionCollectReportsEnteringObjects) {
    auto* area = Engine::GameObject::Create("area");
    auto* box = area->AddComponent<Engine::BoxCollider>();
    box->SetIsTrigger(true);
    auto* collect = area->AddComponent<CollisionCollect>();
    std::vector<Engine::GameObject*> seen;
    collect->StartCollect([&](Engine::GameObject* go) { seen.push_back(go); });
    auto* walker = Engine::GameObject::Create("walker");
    // Outside at x 5, but already at height 6. Once the box is 8 high around a centre at 4 it
    // spans y 0 to 8, so the later move to x 0 brings the walker in at a height that a box 1 high
    // at the origin would not reach.
    walker->transform()->SetPosition({5, 6, 0});
    walker->AddComponent<Engine::BoxCollider>();
    world.Tick();
    EXPECT_EQ(box->size(), Engine::Vector3(1, 8, 1));
    EXPECT_EQ(box->center(), Engine::Vector3(0, 4, 0));
    EXPECT_TRUE(seen.empty());
    walker->transform()->SetPosition({0, 6, 0});
    world.Frames(2);
    // Two frames inside, one report: entering counts once, not per frame spent in the box.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], walker);
}

// The vertices stay at their default value; the merge tests look at their number and at the mesh's
// identity, not at the shape.
std::shared_ptr<Engine::Mesh> MeshOf(const char* name, int vertices, int subMeshes = 1) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = name;
    mesh->vertices.resize(size_t(vertices));
    mesh->subMeshCount = subMeshes;
    return mesh;
}

// First frame: the children's meshes, each with its local-to-world matrix, become one mesh on
// the object; the children are deactivated.
TEST_F(ModelComponentsTest, CombineOpMeshMergesChildMeshes) {
    auto* root = Engine::GameObject::Create("rock");
    auto* a = Engine::GameObject::Create("a", root->transform());
    a->transform()->SetLocalPosition({1, 0, 0});
    a->AddComponent<Engine::MeshFilter>()->sharedMesh = MeshOf("a", 4);
    auto* b = Engine::GameObject::Create("b", root->transform());
    b->transform()->SetLocalPosition({0, 2, 0});
    b->AddComponent<Engine::MeshFilter>()->sharedMesh = MeshOf("b", 6);
    root->AddComponent<CombineOpMesh>();
    world.Tick();
    const auto* own = root->GetComponent<Engine::MeshFilter>();
    ASSERT_TRUE(own && own->sharedMesh);
    // 4 vertices of `a` plus 6 of `b`.
    EXPECT_EQ(own->sharedMesh->vertexCount(), 10);
    ASSERT_EQ(own->sharedMesh->combinedFrom().size(), 2u);
    // Entry 1 belongs to `b`, so the sources keep the order of the children; the matrix carries
    // b's offset of 2 on y.
    EXPECT_EQ(own->sharedMesh->combinedFrom()[1].transform, Engine::LocalToWorldMatrix(*b->transform()));
    EXPECT_TRUE(own->sharedMesh->matricesApplied());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(root->activeSelf());
}

// The skinned meshes under an object become one renderer on it: an entry per sub-mesh, the
// bones in order, the first material, the object as root bone; the sources go.
TEST_F(ModelComponentsTest, CombineToMeshMergesSkinnedMeshes) {
    auto* model = Engine::GameObject::Create("model");
    auto* body = Engine::GameObject::Create("body", model->transform());
    auto* cape = Engine::GameObject::Create("cape", model->transform());
    auto* bone1 = Engine::GameObject::Create("bone1", model->transform())->transform();
    auto* bone2 = Engine::GameObject::Create("bone2", model->transform())->transform();
    // Kept in a variable because the merged renderer must hold this very material; the others are
    // separate objects, so comparing pointers tells them apart.
    auto first = MaterialWith({});
    auto* s1 = body->AddComponent<Engine::SkinnedMeshRenderer>();
    s1->sharedMesh = MeshOf("body", 10, 2);
    s1->bones = {bone1};
    s1->sharedMaterials = {first, MaterialWith({})};
    auto* s2 = cape->AddComponent<Engine::SkinnedMeshRenderer>();
    s2->sharedMesh = MeshOf("cape", 5);
    s2->bones = {bone2};
    s2->sharedMaterials = {MaterialWith({})};
    // The sources are destroyed in the course of the test, which leaves `body` and `cape`
    // dangling; the handles turn null instead and can be checked afterwards.
    const Engine::Handle<Engine::GameObject> bodyHeld(body), capeHeld(cape);
    CombineOpMesh combiner;
    combiner.CombineToMesh(model);
    const auto* merged = model->GetComponent<Engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(merged && merged->sharedMesh);
    const auto& entries = merged->sharedMesh->combinedFrom();
    // Two sub-meshes of the body and one of the cape: entry 1 is the body's second sub-mesh, entry
    // 2 the cape.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].subMeshIndex, 1);
    EXPECT_EQ(entries[2].mesh, s2->sharedMesh);
    // Unlike the merge of plain meshes, no matrices are applied here; the bones carried over below
    // place the skinned vertices.
    EXPECT_FALSE(merged->sharedMesh->matricesApplied());
    EXPECT_EQ(merged->sharedMesh->subMeshCount, 1);
    ASSERT_EQ(merged->bones.size(), 2u);
    EXPECT_EQ(merged->bones[0].Get(), bone1);
    EXPECT_EQ(merged->bones[1].Get(), bone2);
    ASSERT_EQ(merged->sharedMaterials.size(), 1u);
    EXPECT_EQ(merged->sharedMaterials[0], first);
    EXPECT_EQ(merged->rootBone.Get(), model->transform());
    // The destruction takes effect with this frame, so everything read through `s1` and `s2` has
    // to come before it.
    world.Tick();
    EXPECT_EQ(bodyHeld.Get(), nullptr);
    EXPECT_EQ(capeHeld.Get(), nullptr);
}

// The angles of the attack direction for the facing; otherwise, only when turning, zero (right)
// or `rotation` (left); turning also sets the scale to one (right) or `scale` (left).
TEST_F(ModelComponentsTest, EffectSettingsTurnByFacingAndDirection) {
    using V = Engine::Vector3;
    struct Case {
        bool turn;
        bool right;
        int32_t dir;
        V euler;
        V scale;
    };
    // Neither this angle nor the scale below equals anything the settings can apply, so a kept
    // value cannot be mistaken for a written one.
    const V unchanged{30, 0, 0};
    const V keptScale{3, 3, 3};
    // `dir` indexes `orientations` when facing right (two entries) and `orientations1` when facing
    // left (one entry). Right with 1 gives 45 degrees on z; right with 2 is past the end, so zero
    // when turning and unchanged when not. Left with 0 gives (0, 180, 10), left with 1 is past the
    // end and falls back to `rotation`. A negative index is treated like one past the end.
    const Case cases[] = {
        {false, true, 1, {0, 0, 45}, keptScale}, {true, true, 1, {0, 0, 45}, V::one()},
        {true, true, 2, V::zero(), V::one()},    {false, true, 2, unchanged, keptScale},
        {true, false, 0, {0, 180, 10}, {-1, 1, 1}}, {true, false, 1, {0, 180, 0}, {-1, 1, 1}},
        {true, true, -1, V::zero(), V::one()},
    };
    for (const Case& c : cases) {
        auto* go = Engine::GameObject::Create("fx");
        auto* settings = go->AddComponent<EffectSettings>();
        settings->turn = c.turn;
        settings->orientations = {{0, 0, 0}, {0, 0, 45}};
        settings->orientations1 = {{0, 180, 10}};
        settings->rotation = {0, 180, 0};
        settings->scale = {-1, 1, 1};
        Engine::Transform& t = *go->transform();
        t.SetLocalRotation(Engine::Quaternion::Euler(unchanged.x, unchanged.y, unchanged.z));
        t.SetLocalScale(keptScale);
        settings->Apply(t, c.right, c.dir);
        // The expected rotation is built through the same Euler conversion as the start value, so
        // whole quaternions can be compared instead of angles read back from one.
        const auto q = Engine::Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z);
        EXPECT_EQ(t.localRotation(), q) << c.turn << c.right << c.dir;
        EXPECT_EQ(t.localScale(), c.scale) << c.turn << c.right << c.dir;
    }
}

}  // namespace
}  // namespace Corvane::EntityTests
