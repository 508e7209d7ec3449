/*
 * Checks ray casts and trigger messages between box colliders, and the building of a collider from
 * prefab JSON. Each test makes a TestWorld first, places boxes with Box and then either casts rays
 * or steps the world with Tick. Trigger results travel through Recorder components, which append
 * text lines to a vector owned by the test, so who heard what, and in which order, is compared as
 * a list. The log is cleared between steps so that each comparison sees only the newest messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsPrefabComponents.h"

namespace {

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::Physics;
using Engine::Vector3;

// With the default size of one unit a box reaches 0.5 to each side of its position, which is what
// the distances in the tests are worked out from.
BoxCollider* Box(const char* name, Vector3 at, Vector3 size = Vector3::one(), bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

// Records the trigger messages its object hears, as "enter:<other>" / "exit:<other or null>".
class Recorder : public Engine::MonoBehaviour, public Engine::ITriggerHandler {
public:
    // Must point at the test's vector before the first message, because Note writes through it
    // directly.
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(BoxCollider* other) override { Note("enter", other); }
    void OnTriggerExit(BoxCollider* other) override { Note("exit", other); }

private:
    // The line begins with the hearing object's own name, as in "slot:enter:hero", so several
    // recorders can share one log. The other collider may be null on exit, when its object is
    // already gone.
    void Note(const char* what, BoxCollider* other) {
        log->push_back(name() + ":" + what + ":" + (other ? other->name() : std::string("null")));
    }
};

TEST(PhysicsTest, RaycastAnswersTheNearestLiveBoxInTheMaskAndLength) {
    Engine::WorldSettings settings;
    settings.layerNames = {{8, "Land"}, {9, "Cube"}};
    Engine::TestWorld world(settings);
    BoxCollider* far = Box("far", {0, 0, 10});
    BoxCollider* near = Box("near", {0, 0, 5}, {2, 2, 2});
    BoxCollider* cube = Box("cube", {0, 0, 3});
    cube->gameObject()->SetLayer(9);
    near->gameObject()->SetLayer(8);
    far->gameObject()->SetLayer(8);
    const Engine::Ray ray{{0, 0, 0}, {0, 0, 2}};  // not unit: normalised

    Engine::RaycastHit hit;
    // The cube at z 3 has its front face at 3 - 0.5 = 2.5. The distance is in world units although
    // the ray's direction has length 2.
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, cube);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    EXPECT_FLOAT_EQ(hit.point.z, 2.5f);

    // An unknown layer name adds no bit, so the mask holds bit 8 alone.
    const int land = Physics::GetMask({"Land", "NoSuchLayer"});
    EXPECT_EQ(land, 1 << 8);
    // The mask drops the cube on layer 9. The next box is at z 5 with size 2, so its face is met
    // at 5 - 1 = 4, which a length of 3.9 does not reach.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, land));
    EXPECT_EQ(hit.collider, near);
    EXPECT_FLOAT_EQ(hit.distance, 4);
    EXPECT_FALSE(Physics::Raycast(ray, hit, 3.9f, land)) << "beyond the length";

    near->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, land));
    EXPECT_EQ(hit.collider, far) << "a disabled box is not met";
    far->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit, 100, land)) << "nor one on an inactive object";

    // Scale and centre move the box; a ray starting inside a box does not meet it.
    cube->SetCenter({0, 0, 1});
    // The local centre is scaled too: 3 + 1 * 2 = 5, with a depth of 2, so the cube now spans z 4
    // to 6.
    cube->transform()->SetLocalScale({1, 1, 2});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4);
    // z 5 is inside the cube's new span, and the other two boxes are out of play, so nothing is
    // left to meet.
    EXPECT_FALSE(Physics::Raycast({{0, 0, 5}, {0, 0, 1}}, hit));

    // A zero or NaN direction cannot be normalised and must answer no hit.
    for (const Engine::Ray& bad : {Engine::Ray{{0, 0, 0}, {0, 0, 0}}, Engine::Ray{{0, 0, 0}, {0, 0, NAN}}})
        EXPECT_FALSE(Physics::Raycast(bad, hit));
    EXPECT_FALSE(Physics::Raycast(ray, hit, NAN));
    EXPECT_FALSE(Physics::Raycast(ray, hit, -1));
}

TEST(PhysicsTest, TriggerEnterAndExitInTheFixedStepWhenOverlapsBeginAndEnd) {
    Engine::WorldSettings settings;
    settings.fixedDeltaTime = Engine::TestWorld::kFrame;  // one fixed step a frame
    Engine::TestWorld world(settings);
    std::vector<std::string> log;
    BoxCollider* slot = Box("slot", {0, 0, 0}, {2, 2, 2}, true);
    slot->gameObject()->AddComponent<Recorder>()->log = &log;
    BoxCollider* hero = Box("hero", {10, 0, 0});
    hero->gameObject()->AddComponent<Recorder>()->log = &log;
    // Two solids touching each other: only the one in the slot triggers.
    BoxCollider* wall = Box("wall", {0, -1.2f, 0});
    // The rock spans y -2.5 to -1.5 and overlaps the wall at -1.7 to -0.7, but stays below the
    // slot's lower edge at -1. The wall has no recorder, so only the slot's line appears.
    Box("rock", {0, -2, 0});

    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:enter:wall"}));
    log.clear();

    hero->transform()->SetPosition({1.4f, 0, 0});  // edges within reach: 1 + 0.5 >= 1.4
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:enter:hero", "hero:enter:slot"}));
    log.clear();
    world.Frames(3);
    EXPECT_TRUE(log.empty()) << "a lasting overlap enters once";

    // Disabling a collider ends its overlaps as moving away does, and both sides hear the exit on
    // the next step. Enabling it in place begins them anew.
    hero->SetEnabled(false);
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:exit:hero", "hero:exit:slot"}));
    log.clear();
    hero->SetEnabled(true);
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:enter:hero", "hero:enter:slot"}));
    log.clear();

    hero->transform()->SetPosition({3, 0, 0});
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:exit:hero", "hero:exit:slot"}));
    log.clear();

    // Asked to go, an object leaves at once; one already gone leaves without a collider.
    Engine::Object::Destroy(wall->gameObject());
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:exit:wall"}));
    log.clear();
    // Puts the hero back into the slot; the enter lines from this step are dropped, as only the
    // exit matters here.
    hero->transform()->SetPosition({0, 0, 0});
    world.Tick();
    log.clear();
    // The hero's own recorder goes with it, so only the slot reports, and with a null collider.
    Engine::Object::DestroyImmediate(hero->gameObject());
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"slot:exit:null"}));
}

TEST(PhysicsTest, NoTriggerStepWithoutAFixedStepOrAHandlerDisabled) {
    Engine::WorldSettings settings;
    settings.fixedDeltaTime = 0.1f;
    Engine::TestWorld world(settings);
    std::vector<std::string> log;
    BoxCollider* slot = Box("slot", {0, 0, 0}, {2, 2, 2}, true);
    auto* recorder = slot->gameObject()->AddComponent<Recorder>();
    recorder->log = &log;
    Box("hero", {0, 0, 0});
    // Two ticks of 0.05 add up to one fixed step of 0.1, so the overlap is noticed only after the
    // second.
    world.Tick(0.05f);
    EXPECT_TRUE(log.empty()) << "no fixed step yet";
    world.Tick(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"slot:enter:hero"}));

    log.clear();
    // Disabling the slot's collider ends the overlap, which would normally send an exit; the
    // disabled recorder must not receive it.
    recorder->SetEnabled(false);
    slot->SetEnabled(false);
    world.Tick(0.1f);
    EXPECT_TRUE(log.empty()) << "a disabled handler hears nothing";
}

TEST(PhysicsTest, PrefabBoxColliderReadsItsFields) {
    Engine::TestWorld world;
    Engine::PhysicsPrefabComponents::Register();
    const auto* factory = Engine::PrefabComponents::Find("BoxCollider");
    ASSERT_NE(factory, nullptr);
    GameObject* go = GameObject::Create("box");
    // The factory gets the target object and its JSON fields. The cast gives null if the component
    // it returns is of another type.
    auto* box = dynamic_cast<BoxCollider*>((*factory)(
        *go, nlohmann::json::parse(R"({"center": [0, 4, 0], "size": [1, 8, 1], "isTrigger": true, "enabled": false})")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->center(), (Vector3{0, 4, 0}));
    EXPECT_EQ(box->size(), (Vector3{1, 8, 1}));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FALSE(box->enabled());
}

}  // namespace
