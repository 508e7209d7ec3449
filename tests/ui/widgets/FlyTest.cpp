/*
 * Plays icon flights in a simulated world and checks how the copies travel, land, pulse the target
 * and are reused, then checks a component that follows a target. Play places copies of an inactive
 * template under the fly object; they become active over time, land, go inactive and join
 * `clones`. When the flight ends, `count` is back at 0 and the fly object is in its pool. Later
 * flights draw on `clones` before making new copies, so tests that play twice depend on that
 * shared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Object.h"
#include "engine/core/TestWorld.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/SingletonState.h"
#include "ui/widgets/Fly.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Transform;
using Engine::Vector3;

namespace {

// Tolerance for positions, which pass through float transforms.
constexpr float kNear = 1e-3f;

class FlyTest : public testing::Test {
protected:
    FlyTest() {
        SingletonState::ResetAll();
        // The fly object sits off its parent's origin, so a wrong space for the end point shows.
        GameObject* page = GameObject::Create("page");
        // With the fly object's own offset of (20, 10), its origin stands at (120, 60) in the
        // world.
        page->transform()->SetLocalPosition({100, 50, 0});
        GameObject* flyObject = GameObject::Create("fly", page->transform());
        flyObject->transform()->SetLocalPosition({20, 10, 0});
        fly = flyObject->AddComponent<Fly>();
        GameObject* icon = GameObject::Create("icon", flyObject->transform());
        // A start away from zero shows that copies begin at the template's place and not at the
        // fly object's origin.
        icon->transform()->SetLocalPosition({5, 0, 0});
        // The template stays hidden, and copies made from it start inactive too.
        icon->SetActive(false);
        fly->prefab = icon->transform();
        iconObject = icon;
        Fly::FlyInfo info;
        // Other settings keep their defaults, including the 30 copies a flight; tests that need
        // fewer set `allcount` before Play.
        info.time = 2000;
        fly->flyInfos.push_back(info);
        target = GameObject::Create("target")->transform();
        target->SetPosition({300, 400, 0});
    }
    ~FlyTest() override { SingletonState::ResetAll(); }

    // Copies of the template under the fly object.
    std::vector<GameObject*> Copies() const {
        // The template is a child of the fly object as well, so it is told apart by its pointer.
        std::vector<GameObject*> copies;
        for (Transform* t : fly->transform()->children())
            if (t->gameObject() != iconObject) copies.push_back(t->gameObject());
        return copies;
    }
    // The pool has the fly object's name and does not exist until a flight has returned the
    // object.
    bool Pooled() const { return GamePoolManager::Instance()->ObjPool()->IsExist("fly"); }

    Engine::LogCapture log;
    Engine::TestWorld world;
    Fly* fly = nullptr;
    GameObject* iconObject = nullptr;
    Transform* target = nullptr;
};

// Times are in seconds from the start of watching, and -1 means not seen yet.
struct Timeline {
    std::vector<float> leaves;    // when each copy was first seen active
    float firstLanding = -1;
    // Starts with the bounds crossed, 10 below and 0 above, so the first sample replaces both.
    float minScale = 10, maxScale = 0;  // of the target between the first landing and the end
    float minX = 0, maxX = 0;           // sideways spread of the copies in the fly's space
    float minY = 0;                     // their deepest dip
    float returned = -1;
};

// Steps `seconds` of frames, watching the copies, the target's scale and the pool.
Timeline Watch(Engine::TestWorld& world, Fly* fly, Transform* target, float seconds,
               const std::function<bool()>& pooled, const std::function<std::vector<GameObject*>()>& copies) {
    Timeline line;
    std::vector<bool> seen;
    // Counts from 1 because the time is read after the tick: 5 seconds are 300 frames, and the
    // first sample is one frame in.
    for (int frame = 1; frame <= int(seconds * 60); ++frame) {
        world.Tick();
        const float now = frame * Engine::TestWorld::kFrame;
        const std::vector<GameObject*> all = copies();
        // Flags are matched to copies by index, so this relies on copies keeping their order, with
        // new ones added at the end.
        seen.resize(all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            // Notes the first activation alone; a copy that stays active is not counted again.
            if (all[i]->activeSelf() && !seen[i]) {
                seen[i] = true;
                line.leaves.push_back(now);
            }
            if (all[i]->activeSelf()) {
                line.minX = std::min(line.minX, all[i]->transform()->localPosition().x);
                line.maxX = std::max(line.maxX, all[i]->transform()->localPosition().x);
                line.minY = std::min(line.minY, all[i]->transform()->localPosition().y);
            }
        }
        // A landed copy shows up in `clones`, so the list must be empty when watching starts.
        if (line.firstLanding < 0 && !fly->clones.empty()) line.firstLanding = now;
        // Checked ahead of the pool, so the target's scale in the frame of the return is still
        // sampled.
        if (line.firstLanding >= 0 && line.returned < 0) {
            line.minScale = std::min(line.minScale, target->localScale().x);
            line.maxScale = std::max(line.maxScale, target->localScale().x);
        }
        if (line.returned < 0 && pooled()) line.returned = now;
    }
    return line;
}

TEST_F(FlyTest, ThirtyCopiesFanOutLandPulseTheTargetAndReturnTheFlyToThePool) {
    fly->Play(target, 0);
    // The copies are all made inside Play, before a frame runs, and wait inactive for their turn.
    ASSERT_EQ(Copies().size(), 30u);
    for (GameObject* copy : Copies()) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_NEAR(copy->transform()->localPosition().x, 5, kNear);
    }
    const Timeline line = Watch(world, fly, target, 5, [this] { return Pooled(); }, [this] { return Copies(); });

    ASSERT_EQ(line.leaves.size(), 30u);
    EXPECT_LE(line.leaves.back() - line.leaves.front(), 3.0f + kNear);
    // Paths bend sideways both ways, far beyond the straight line's few units.
    EXPECT_LT(line.minX, -30);
    EXPECT_GT(line.maxX, 60);
    // Middle points dip below the start by at most 50 units; the curve overshoots them a little.
    EXPECT_LT(line.minY, -5);
    EXPECT_GT(line.minY, -80);
    // The pulse from the first landing swings between 1 and 1.2.
    ASSERT_GT(line.firstLanding, 0);
    // The scale is sampled once a frame and can miss the exact turning points, hence the wider
    // tolerance.
    EXPECT_NEAR(line.minScale, 1.0f, 0.02f);
    EXPECT_NEAR(line.maxScale, 1.2f, 0.02f);
    ASSERT_GT(line.returned, line.firstLanding);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
    EXPECT_EQ(fly->count, 0);
    ASSERT_EQ(fly->clones.size(), 30u);
    for (const auto& clone : fly->clones) {
        GameObject* copy = clone.Get();
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->activeSelf());
        // Landed on the target (300, 400) taken into the fly object's space, which is away from its
        // parent's origin: (300, 400) - (100, 50) - (20, 10).
        EXPECT_NEAR(copy->transform()->localPosition().x, 180, 0.05f);
        EXPECT_NEAR(copy->transform()->localPosition().y, 340, 0.05f);
    }
    // The pulse is gone: the target stays at rest.
    world.Frames(12);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
}

TEST_F(FlyTest, ANextFlightReusesTheLandedCopiesFirstInFirstOut) {
    fly->Play(target, 0);
    world.Frames(5 * 60);
    ASSERT_EQ(fly->clones.size(), 30u);
    GameObject* firstLanded = fly->clones.front().Get();
    // Get takes from the front, so the copy that landed first is the first to be used again.
    EXPECT_EQ(fly->Get(), firstLanded);
    EXPECT_EQ(fly->clones.size(), 29u);
    // Put back, at the end this time, so that the next flight finds all 30 it needs and makes no
    // new copy.
    fly->clones.emplace_back(firstLanded);
    fly->Play(target, 0);
    EXPECT_EQ(Copies().size(), 30u);
    EXPECT_TRUE(fly->clones.empty());
}

TEST_F(FlyTest, AOneCopyFlightEndsOnItsOnlyLanding) {
    // The single landing is both the first, which starts the pulse, and the last, which must stop
    // it and restore the scale.
    fly->flyInfos[0].allcount = 1;
    fly->Play(target, 0);
    world.Frames(5 * 60);
    EXPECT_TRUE(Pooled());
    EXPECT_EQ(fly->count, 0);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
    // A few more frames would expose a pulse still running after the end.
    world.Frames(7);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
}

TEST_F(FlyTest, AnOverlappingPlaySharesTheCountAndTheCopiesWithTheFirstFlight) {
    fly->flyInfos[0].allcount = 4;
    fly->flyInfos[0].randomTime = 0;
    fly->Play(target, 0);
    world.Tick();
    // A value other than 0 makes it visible that the second Play resets the count both flights
    // share.
    fly->count = 3;
    fly->Play(target, 0);
    EXPECT_EQ(fly->count, 0);
    // Nothing has landed yet, so there is nothing to reuse: 4 + 4 = 8.
    EXPECT_EQ(Copies().size(), 8u);
    world.Frames(5 * 60);
    EXPECT_TRUE(Pooled());
    EXPECT_EQ(fly->clones.size(), 8u);
    EXPECT_EQ(fly->count, 0);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
}

TEST_F(FlyTest, BadInputIsLoggedAndFliesNothing) {
    struct Case {
        const char* name;
        int type;
        bool noTarget;
        bool noTemplate;
        const char* logged;
    };
    // The list holds one entry, so 0 is the one valid type; -1 and 1 are the nearest misses. The
    // four messages differ, so the log need not be cleared between cases.
    const Case cases[] = {
        {"negative type", -1, false, false, "type -1 outside"},
        {"type past the list", 1, false, false, "type 1 outside"},
        {"no target", 0, true, false, "no target"},
        {"no template", 0, false, true, "no icon template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeRef icon = fly->prefab;
        if (c.noTemplate) fly->prefab = {};
        // A marker value: Play must refuse before it resets the count.
        fly->count = 7;
        fly->Play(c.noTarget ? nullptr : target, c.type);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_TRUE(Copies().empty());
        EXPECT_EQ(fly->count, 7);
        fly->prefab = icon;
    }
    // A second of frames shows that nothing was started late either.
    world.Frames(60);
    EXPECT_FALSE(Pooled());
}

TEST_F(FlyTest, APooledCopyFliesCopiesOfItsOwnTemplate) {
    Fly* copy = Engine::Object::Instantiate(fly, nullptr);
    copy->flyInfos[0].allcount = 2;
    // The icon is the single child before Play, so index 0 is the copy's own template.
    Transform* ownIcon = copy->transform()->GetChild(0);
    // Moved to 7 while the first object's icon stays at 5, so the start position tells which
    // template was used.
    ownIcon->SetLocalPosition({7, 0, 0});
    copy->Play(target, 0);
    EXPECT_TRUE(Copies().empty());
    // The template and two copies; the loop below starts at 1 to skip the template.
    ASSERT_EQ(copy->transform()->childCount(), 3);
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(copy->transform()->GetChild(i)->localPosition().x, 7, kNear);
}

TEST_F(FlyTest, ADestroyedTargetStillEndsTheFlight) {
    fly->flyInfos[0].allcount = 3;
    fly->Play(target, 0);
    // Destroyed before the first frame, so the copies must land and be counted without the target.
    Engine::Object::Destroy(target->gameObject());
    world.Frames(5 * 60);
    EXPECT_TRUE(Pooled());
    EXPECT_EQ(fly->clones.size(), 3u);
}

class FollowTargetTest : public testing::Test {
protected:
    Engine::TestWorld world;
    // Members are initialised in order of declaration, so the world exists before these objects
    // are created in it.
    FollowTarget* follower = GameObject::Create("follower")->AddComponent<FollowTarget>();
    Transform* target = GameObject::Create("target")->transform();
};

TEST_F(FollowTargetTest, FollowsWithItsOffsetAndAPlainSetTargetClearsTheOffset) {
    target->SetPosition({10, 20, 0});
    follower->SetTarget(target, {1, 2, 3});
    // The position changes in the tick, not in SetTarget: (10, 20, 0) + (1, 2, 3) = (11, 22, 3).
    world.Tick();
    EXPECT_NEAR(follower->transform()->position().x, 11, kNear);
    EXPECT_NEAR(follower->transform()->position().y, 22, kNear);
    EXPECT_NEAR(follower->transform()->position().z, 3, kNear);
    target->SetPosition({-5, 7, 0});
    follower->SetTarget(target);
    world.Tick();
    // The earlier offset would give -4 here.
    EXPECT_NEAR(follower->transform()->position().x, -5, kNear);
    EXPECT_NEAR(follower->transform()->position().y, 7, kNear);
    EXPECT_NEAR(follower->transform()->position().z, 0, kNear);
    EXPECT_EQ(follower->CacheTransform(), follower->transform());
}

TEST_F(FollowTargetTest, ADestroyedTargetLeavesItWhereItLastWas) {
    target->SetPosition({4, 4, 0});
    follower->SetTarget(target, {1, 0, 0});
    world.Tick();
    Engine::Object::Destroy(target->gameObject());
    // The follower must stay at 4 + 1 = 5 and not jump to the origin or to the bare offset.
    world.Frames(3);
    EXPECT_NEAR(follower->transform()->position().x, 5, kNear);
    EXPECT_NEAR(follower->transform()->position().y, 4, kNear);
}

}  // namespace
