/*
 * Shows item drops beside a registered UI target and follows them from flight to return. Regist
 * sets the target and an optional Lua function, Show takes a container and icons from two pools or
 * creates them, and stepping the world moves the icons. A finished drop either goes straight back
 * to the pools or, with a function registered, waits until its container is disabled. Random
 * values are scripted, three for each icon, so that paths can be computed exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle_view/DropManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/SingletonState.h"

namespace Corvane {
namespace {

using Engine::LogLevel;
using Engine::Vector3;

// A page with the registered target as its second child, beside a first one, and the drop
// manager already stepping.
class DropManagerTest : public testing::Test {
protected:
    // Singletons are reset before the manager is fetched, so no drops or pools carry over. The Lua
    // class is registered before any drop is passed to onDrop, which records each one it receives.
    DropManagerTest() {
        SingletonState::ResetAll();
        lua.Start();
        lua.BeginClass<DropControl>("DropControl");
        EXPECT_TRUE(lua.DoString("finished = {} function onDrop(d) finished[#finished + 1] = d end").Ok());
        page = Engine::GameObject::CreateWith<Engine::RectTransform>("page");
        Engine::GameObject::CreateWith<Engine::RectTransform>("before", page->transform());
        target = Engine::GameObject::CreateWith<Engine::RectTransform>("target", page->transform())->transform();
        Engine::GameObject::CreateWith<Engine::RectTransform>("after", page->transform());
        manager = DropManager::Instance();
        world.Tick();
    }

    // Registers the target, with the Lua function when `withFunction`.
    void Regist(bool withFunction) {
        manager->Regist(target, withFunction ? lua.GetFunction("onDrop") : Engine::LuaFunction());
    }
    // A failed query gives -1, so it cannot be mistaken for zero finished drops.
    int Finished() {
        auto n = lua.DoString("return #finished");
        return n.values.empty() ? -1 : int(n.values[0].AsNumber());
    }
    // One icon whose spread and jitter add up to `total` from a start height offset of `dy`.
    void ShowOne(float total, float dy = 0) {
        // The values are read as spread, height offset and jitter: a total of 50 is scripted as 40
        // and 10.
        Engine::Random::Script({total * 0.8f, dy, total * 0.2f});
        manager->Show({3, 4, 5}, {7});
    }
    // Needs a drop in the list, and the reference lasts only as long as the manager keeps that
    // drop; tests that look later copy the shared pointer.
    DropControl& Last() { return *manager->drops.back(); }
    Engine::Transform* Icon(DropControl& drop, size_t i = 0) { return drop.DropItems.at(i).transform.Get()->transform(); }
    Engine::Transform* Box(DropControl& drop) { return drop.rectTrans.Get(); }

    // Declared first, so it is destroyed after the Lua state and the log.
    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::LuaState lua;
    Engine::GameObject* page = nullptr;
    Engine::Transform* target = nullptr;
    DropManager* manager = nullptr;
};

TEST_F(DropManagerTest, AnIconHopsTwiceAndThenLiesStillOnEitherSide) {
    // Each row: the distance flown this far (cl), where the icon shows and its shown height; both
    // sides mirror. Past 65 the second hop is over and the icon keeps its last place.
    struct Point {
        float cl;
        float shownAt;
        float height;
    };
    // The second hop spans 15 units, from 50 to 65, and peaks at height 1 in the middle, 57.5. At
    // 64.9 the height is 1 - (7.4 / 7.5)² = 0.0265. The samples at 80 and 100 repeat that place
    // because it was the last one shown before the end.
    const std::vector<Point> path = {{25, 25, 50},     {50, 50, 0},        {57.5f, 57.5f, 1},
                                     {64.9f, 64.9f, 0.0265f}, {80, 64.9f, 0.0265f}, {100, 64.9f, 0.0265f}};
    for (float total : {50.f, -50.f}) {
        SCOPED_TRACE(total);
        Regist(false);
        ShowOne(total, -10);
        DropItem& item = Last().DropItems.at(0);
        EXPECT_EQ(item.isLeft, total < 0);
        EXPECT_FLOAT_EQ(item.bl, 50);
        EXPECT_FLOAT_EQ(item.c1, 25);
        // Half of the 50 wide hop is 25, and -25 / 25² = -0.04. The left side uses the same
        // positive width and mirrors x alone.
        EXPECT_FLOAT_EQ(item.a1, -0.04f);
        EXPECT_FLOAT_EQ(item.l, 15);
        EXPECT_FLOAT_EQ(item.pos.y, -10);
        const float side = total < 0 ? -1 : 1;
        float flown = 0;
        for (const Point& p : path) {
            // Icons fly 200 units per second, so 25 units take 0.125 s. The whole path takes 0.5
            // s, short of the second after which the drop would be returned.
            world.Tick((p.cl - flown) / 200);
            flown = p.cl;
            const Vector3 at = Icon(Last())->localPosition();
            EXPECT_NEAR(at.x, side * p.shownAt, 1e-3) << p.cl;
            EXPECT_NEAR(at.y, -10 + p.height, 1e-3) << p.cl;
        }
        // The first hop rose exactly as high as it was wide.
        EXPECT_FLOAT_EQ(2 * item.c1, item.bl);
        manager->UnRegist();
    }
}

TEST_F(DropManagerTest, AnIconWithoutSpreadStaysAtItsStart) {
    Regist(false);
    ShowOne(0, 5);
    DropItem& item = Last().DropItems.at(0);
    // A hop of zero width invites a division by zero; an infinite or NaN factor would spread into
    // the icon's position.
    EXPECT_TRUE(std::isfinite(item.a1));
    EXPECT_TRUE(std::isfinite(item.a2));
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.1f);
        const Vector3 at = Icon(Last())->localPosition();
        EXPECT_EQ(at.x, 0);
        // The scripted height offset of 5 must not show either: without a hop the icon is not
        // moved from its container's origin.
        EXPECT_EQ(at.y, 0);
    }
}

TEST_F(DropManagerTest, ADropSitsJustAboveItsTargetAndWithoutAFunctionGoesBackAtOneSecond) {
    Regist(false);
    // Two icons, one thrown 40 to the right and one 60 to the left.
    Engine::Random::Script({40, 0, 0, -60, 0, 0});
    manager->Show({3, 4, 5}, {7, 8});
    DropControl& drop = Last();
    auto* box = drop.rectTrans.Get();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parent(), page->transform());
    EXPECT_EQ(box->GetSiblingIndex(), target->GetSiblingIndex() + 1);
    EXPECT_TRUE(box->gameObject()->activeInHierarchy());
    EXPECT_EQ(box->anchoredPosition().x, 3);  // no camera: the point as it is
    EXPECT_EQ(box->anchoredPosition().y, 4);
    ASSERT_EQ(drop.DropItems.size(), 2u);
    EXPECT_EQ(Icon(drop, 0)->parent(), box);
    // There is no item table here, so the lookup fails and is logged, but the icons are created
    // all the same.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no item row 7"));

    // Four steps add up to exactly 1 s and the drop is still out; the fifth returns it.
    world.Frames(4, 0.25f);
    EXPECT_FALSE(drop.IsDel);
    EXPECT_EQ(box->parent(), page->transform());
    world.Tick(0.25f);  // 1 s has passed: back at once
    EXPECT_TRUE(drop.IsDel);
    EXPECT_TRUE(drop.IsReturn);
    EXPECT_TRUE(drop.DropItems.empty());
    EXPECT_EQ(box->parent(), manager->transform());
    // queue1 takes back containers and queue2 icons: one and two here.
    EXPECT_EQ(manager->queue1.size(), 1u);
    EXPECT_EQ(manager->queue2.size(), 2u);
    // The manager removes a returned drop from its list one step later, after which the reference
    // above must not be used.
    world.Tick(0.25f);
    EXPECT_TRUE(manager->drops.empty());
    EXPECT_EQ(Finished(), 0);
}

TEST_F(DropManagerTest, AFinishedDropGoesToTheFunctionAndStaysUntilItsContainerIsDisabled) {
    Regist(true);
    ShowOne(30);
    // Holds the drop beyond its removal from the list, so its flags can still be read at the end.
    std::shared_ptr<DropControl> drop = manager->drops.back();
    world.Frames(5, 0.25f);
    EXPECT_EQ(Finished(), 1);
    EXPECT_TRUE(lua.DoString("assert(finished[1] ~= nil)").Ok());
    // Another 2.5 s must neither call the function again nor return the drop.
    world.Frames(10, 0.25f);
    EXPECT_EQ(Finished(), 1);
    ASSERT_EQ(manager->drops.size(), 1u);
    EXPECT_FALSE(drop->IsDel);
    EXPECT_EQ(Box(*drop)->parent(), page->transform());

    Engine::Transform* box = Box(*drop);
    box->gameObject()->SetActive(false);
    // The return is armed with a short delay: 0.005 s is too early, and 0.015 s in total is past
    // it.
    world.Tick(0.005f);
    EXPECT_FALSE(drop->IsDel);
    world.Tick(0.01f);  // past the delay
    EXPECT_TRUE(drop->IsDel);
    EXPECT_TRUE(drop->IsReturn);
    EXPECT_EQ(box->parent(), manager->transform());
    world.Tick();
    EXPECT_TRUE(manager->drops.empty());
}

TEST_F(DropManagerTest, UnRegistMidFlightGivesEverythingBackAndAReusedContainerCarriesNoOldIcons) {
    Regist(true);
    // Nine values for three icons: two in the first drop and one in the second.
    Engine::Random::Script({40, 0, 0, -60, 0, 0, 20, 0, 0});
    manager->Show({0, 0, 0}, {7, 8});
    manager->Show({0, 0, 0}, {9});
    world.Tick(0.3f);
    std::vector<Engine::Transform*> boxes = {Box(*manager->drops[0]), Box(*manager->drops[1])};

    manager->UnRegist();
    EXPECT_TRUE(manager->drops.empty());
    EXPECT_FALSE(manager->Target.Get());
    EXPECT_TRUE(manager->DropComplete.Empty());
    EXPECT_EQ(manager->queue1.size(), 2u);
    EXPECT_EQ(manager->queue2.size(), 3u);
    for (Engine::Transform* box : boxes) {
        EXPECT_EQ(box->parent(), manager->transform());
        // Icons must leave their container before it is pooled, or the next drop would show them
        // again.
        EXPECT_EQ(box->childCount(), 0);
    }

    manager->Show({0, 0, 0}, {7});  // no target any more
    EXPECT_TRUE(manager->drops.empty());
    Regist(false);
    ShowOne(30);
    // The container returned first is reused first, and one of the three pooled icons leaves
    // queue2.
    EXPECT_EQ(Box(Last()), boxes[0]);
    EXPECT_EQ(Box(Last())->childCount(), 1);
    EXPECT_EQ(manager->queue2.size(), 2u);
    // 1.5 s is enough for the drop to finish, so a count of 0 shows that the earlier Lua function
    // was let go.
    world.Frames(6, 0.25f);
    EXPECT_EQ(Finished(), 0);
}

TEST_F(DropManagerTest, ADelayedReturnActsOnlyOnTheDropItWasArmedFor) {
    Regist(false);
    ShowOne(30);
    Engine::Transform* box = Box(Last());
    // Deactivating the page disables the container through its parent, which arms the delayed
    // return.
    page->SetActive(false);  // the container is disabled: its drop goes back shortly
    manager->UnRegist();     // ... but is given back before that
    page->SetActive(true);
    Regist(false);
    ShowOne(30);
    std::shared_ptr<DropControl> second = manager->drops.back();
    // Without the same container being reused, the old timer would have nothing to hit and the
    // check would be empty.
    ASSERT_EQ(Box(*second), box);
    // Well past the delay, so the timer armed for the first drop has run out and must have left
    // the second alone.
    world.Tick(0.05f);
    EXPECT_FALSE(second->IsDel);
    EXPECT_EQ(box->parent(), page->transform());
    EXPECT_EQ(box->childCount(), 1);
}

TEST_F(DropManagerTest, DisposeUnregistersAndTheTemplatesStayInactive) {
    ASSERT_TRUE(manager->TempDropControl.Get());
    ASSERT_TRUE(manager->TempDropItem.Get());
    EXPECT_EQ(manager->TempDropControl.Get()->gameObject()->name(), "DropItem");
    EXPECT_EQ(manager->TempDropItem.Get()->gameObject()->name(), "Image");
    EXPECT_FALSE(manager->TempDropItem.Get()->gameObject()->activeSelf());
    EXPECT_EQ(manager->TempDropItem.Get()->rectTransform()->sizeDelta().x, DropManager::kIconSize);
    Regist(true);
    ShowOne(30);
    // Has the same effect as UnRegist: the running drop is given back to the pools and the target
    // is cleared.
    manager->Dispose();
    EXPECT_TRUE(manager->drops.empty());
    EXPECT_FALSE(manager->Target.Get());
    EXPECT_EQ(manager->queue1.size(), 1u);
}

}  // namespace
}  // namespace Corvane
