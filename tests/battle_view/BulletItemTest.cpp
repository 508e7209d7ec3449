/*
 * Fires bullet views at known points, steps the world by hand and compares speed, direction,
 * destination, facing and removal with values worked out beforehand. Shot makes a holder object,
 * adds a BulletItem and hands it a hit record through SetCtrl, which settles the flight; a
 * simulation bullet from Linked may then be attached with SetBullet and takes the lead. Removal
 * takes effect during a world step, so handles are read after a tick, and the shared counter tells
 * how often views called back. Loops clear each view before the next case, so that no earlier
 * bullet is left to react.
 */
#include <gtest/gtest.h>

#include "battle/moves/Bullet.h"
#include "battle_view/BulletItem.h"
#include "battle_view/RoleManager.h"
#include "battle_view/PlayerControl.h"
#include "battle_view/ViewVectors.h"
#include "battle_view/h31roleFixture.h"
#include "framework/core/EventManager.h"

namespace Corvane::RoleViewTest {
namespace {

using Engine::LogLevel;
using Engine::Vector3;

class BulletItemTest : public RoleViewFixture {
protected:
    // A bullet view at `from` for a shot of `attacker` at `hit`; the shooter's object carries it
    // unless `config.bullet` is 1.
    BulletItem* Shot(SkillConfig config, Vector3 from, LVector3 hit, std::shared_ptr<HeroPlayer> shooter = nullptr) {
        Engine::GameObject* holder = Engine::GameObject::Create("eff_bullet");
        holder->transform()->SetPosition(from);
        auto* view = holder->AddComponent<BulletItem>();
        // The lambda holds its own reference to the counter. Without an explicit shooter the hit
        // record names the fixture's attacker.
        view->SetCtrl(Hit(config, hit, shooter ? shooter : attacker), [count = completions](const std::shared_ptr<BattleEffectInfo>&) {
            ++*count;
        });
        return view;
    }
    // A shot timed by its delay alone: the view's speed is its distance divided by the delay, so 5
    // units in 500 ms give 10 units/s.
    static SkillConfig Timed(int32_t delayMs) {
        SkillConfig c;
        c.delay = {delayMs};
        return c;
    }
    // Sets just the two fields the view follows in most cases; a test that depends on the
    // simulation's speed sets Speed itself.
    static std::shared_ptr<Bullet> Linked(LVector3 dest, LVector3 dir) {
        auto b = std::make_shared<Bullet>(nullptr);
        b->Dest = dest;
        b->Dir = dir;
        return b;
    }

    std::shared_ptr<HeroPlayer> attacker = Role(1);
    // Outlives the fixture: views destroyed with the world still call back.
    std::shared_ptr<int> completions = std::make_shared<int>(0);
};

// Compares axis by axis, so a failure names the axis that is off; the tolerance absorbs rounding
// from normalising and stepping.
void Near(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The view arrives when the simulation's bullet does: by the first delay for a speedless shot,
// else by the shooter's flight time; a zero divisor puts it at its destination at once.
TEST_F(BulletItemTest, FlightSpeedMatchesTheSimulationsArrival) {
    struct Case {
        const char* name;
        int32_t bulletSpeed;  // config units (x 10 000 per world unit)
        std::vector<int32_t> delay;
        Vector3 from;
        float speed;
        bool atDestination;
    };
    attacker->set_position(LVector3(-5, 0, 0));  // 10 units from the hit point
    // Row two: 50000 is 5 units/s, the shooter is 10 units from the hit and so needs 2 s, and the
    // view has 5 units to cover in that time, hence 2.5. Row one ignores the shooter's distance: 5
    // units in 0.5 s give 10.
    const Case cases[] = {
        {"delay 500 ms, 5 units", 0, {500}, {0, 0, 0}, 10, false},
        {"5 units/s, shooter 10 away, view 5", 50000, {}, {0, 0, 0}, 2.5f, false},
        {"empty delay", 0, {}, {0, 0, 0}, 0, true},
        {"zero delay", 0, {0}, {0, 0, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkillConfig config;
        config.bullet_speed = c.bulletSpeed;
        config.delay = c.delay;
        BulletItem* view = Shot(config, c.from, LVector3(5, 0, 0));
        EXPECT_FLOAT_EQ(view->speed, c.speed);
        Near(view->dest, {5, 0, 0});
        Near(view->dir, {1, 0, 0});
        EXPECT_EQ(view->basePos, c.from);
        // With no usable time there is no speed to divide out, so the view must already stand at
        // the hit point before any tick.
        if (c.atDestination) Near(view->transform()->position(), {5, 0, 0});
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
    // The shooter standing on the destination: no flight time.
    attacker->set_position(LVector3(5, 0, 0));
    SkillConfig fast;
    fast.bullet_speed = 50000;
    // The view itself starts 5 units away, yet the shooter's zero distance decides and it jumps to
    // the end.
    BulletItem* view = Shot(fast, {0, 0, 0}, LVector3(5, 0, 0));
    Near(view->transform()->position(), {5, 0, 0});
}

TEST_F(BulletItemTest, UnlinkedViewGoesAfterOneSecondOrWithItsAttacker) {
    // 100 units in 100 s is 1 unit/s, so the view is nowhere near its destination when the time
    // limit removes it. 59 frames stay below the limit and two more pass it.
    BulletItem* view = Shot(Timed(100000), {0, 0, 0}, LVector3(100, 0, 0));
    const Engine::Handle<BulletItem> handle = view;
    world.Frames(59);
    EXPECT_TRUE(handle);
    EXPECT_GT(view->transform()->position().x, 0.0f);
    world.Frames(2);
    EXPECT_FALSE(handle);  // not arrived, gone after 1 s
    EXPECT_TRUE(Engine::GameObject::Find("eff_bullet"));  // the shooter's object stays (bullet 0)
    EXPECT_EQ(*completions, 1);

    const Engine::Handle<BulletItem> second = Shot(Timed(100000), {0, 0, 0}, LVector3(100, 0, 0));
    world.Tick();
    // Set after a single tick, far below the one-second limit, so the disposed attacker must be
    // what removes the view.
    attacker->disposeValue = true;
    world.Frames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(*completions, 2);
}

TEST_F(BulletItemTest, OvershootStopsAndALinkedBulletLeadsUntilDestroyed) {
    attacker->set_position(LVector3(0, 0, 0));
    BulletItem* view = Shot(Timed(500), {0, 0, 0}, LVector3(5, 0, 0));  // 10 units/s
    const Engine::Handle<BulletItem> handle = view;
    // The height 7 differs from the view's 0 on purpose: the destination read back below must be
    // (5, 0, 0), which shows that the bullet's height is not taken over.
    auto bullet = Linked(LVector3(5, 7, 0), LVector3(1, 0, 0));
    view->SetBullet(bullet);
    // 0.4 s at 10 units/s is 4 units, so the next equal step jumps from 4 to 8 and passes the
    // destination at 5 without ever landing on it.
    world.Tick(0.4f);
    Near(view->transform()->position(), {4, 0, 0});
    world.Tick(0.4f);
    Near(view->transform()->position(), {8, 0, 0});  // past the destination between two frames
    world.Tick(0.4f);
    Near(view->transform()->position(), {8, 0, 0});  // stays, never back
    EXPECT_EQ(view->dest, (Vector3{5, 0, 0}));      // the bullet's, at the view's height

    // With the destination ahead again the halted view resumes from where it stopped: 8 plus 0.1 s
    // at 10 units/s is 9. By now 0.4 + 0.4 + 0.4 + 0.1 = 1.3 s have passed, more than an unlinked
    // view would get.
    bullet->Dest = LVector3(20, 0, 0);  // the simulation's bullet moves on (a bounce)
    world.Tick(0.1f);
    Near(view->transform()->position(), {9, 0, 0});
    EXPECT_TRUE(handle);
    EXPECT_GT(view->addTime, 1.0f);  // linked: no time limit

    bullet->IsDestroy = true;
    world.Tick(0.1f);  // removed in the same frame
    EXPECT_FALSE(handle);
    EXPECT_EQ(*completions, 1);
}

TEST_F(BulletItemTest, OrientationByBulletKindAndDip) {
    struct Case {
        int32_t bullet;
        int32_t dip;
        float hitX;
        Vector3 forward;
    };
    // A flight towards (5, 0, 5) normalises to (0.7071, 0, 0.7071), and 0.7071 is the square root
    // of one half.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {1, 1, 5, {d, 0, d}},   // along the flight
        {1, 0, 5, {1, 0, 0}},   // (0, 90, 0)
        {1, 0, -5, {-1, 0, 0}}, // (0, -90, 0)
        {0, 0, 5, {1, 0, 0}},   // the shooter's object faces world right
        {2, 1, -5, {-1, 0, 0}}, // or left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bullet << c.dip << c.hitX);
        SkillConfig config = Timed(500);
        config.bullet = c.bullet;
        config.bullet_dip = c.dip;
        // A positive hitX also puts z at 5, making the flight diagonal. Rows that still expect (1,
        // 0, 0) therefore show that just the left or right side counted, not the flight's real
        // direction.
        BulletItem* view = Shot(config, {0, 0, 0}, LVector3(LFloat(c.hitX), LFloat(0), LFloat(c.hitX > 0 ? 5 : 0)));
        Near(ViewVectors::Forward(*view->transform()), c.forward);
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

TEST_F(BulletItemTest, DirectedAndLineShots) {
    attacker->set_forward(LVector3(0, 0, 1));
    SkillConfig directed;
    directed.directivity = 1;
    directed.bullet_speed = 30000;
    // The hit point lies diagonally from the start, so the expected (0, 0, 1) can come from the
    // shooter's forward but not from the hit. The speed is the configured one, 30000 / 10000 = 3,
    // with no flight time involved.
    BulletItem* view = Shot(directed, {1, 0, 1}, LVector3(9, 0, 9));
    EXPECT_EQ(view->dir, (Vector3{0, 0, 1}));
    EXPECT_EQ(view->dest, Vector3::zero());  // left to the linked bullet
    EXPECT_FLOAT_EQ(view->speed, 3.0f);

    // A directed shot has no destination distance to divide by the delay, so its speed stays 0
    // until a linked bullet supplies one: 4 units/s for 0.25 s moves it 1 unit.
    SkillConfig timedDirected = Timed(400);
    timedDirected.directivity = 1;
    BulletItem* later = Shot(timedDirected, {0, 0, 0}, LVector3());
    EXPECT_EQ(later->speed, 0.0f);
    auto bullet = Linked(LVector3(0, 0, 8), LVector3(0, 0, 1));
    bullet->Speed = LFloat(4);
    later->SetBullet(bullet);
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(later->speed, 4.0f);  // the linked bullet's speed
    Near(later->transform()->position(), {0, 0, 1});

    // Range type 7 takes the direction from the hit point, here +x although the shooter faces +z,
    // and the length from the first parameter: 20000 / 10000 = 2 units. A length of 0 falls back
    // to 1000 units.
    SkillConfig line = Timed(500);
    line.range_type = 7;
    line.range_param = {20000};
    BulletItem* ray = Shot(line, {0, 0, 0}, LVector3(1, 0, 0));
    Near(ray->dest, {2, 0, 0});  // along the direction by the area's length
    line.range_param = {0};
    BulletItem* unbounded = Shot(line, {0, 0, 0}, LVector3(1, 0, 0));
    Near(unbounded->dest, {1000, 0, 0});
}

TEST_F(BulletItemTest, FixedPointTargetsKeepTheShootersHeight) {
    // Shooter at height 2, view at 1 and hit at 9 are all different, so the expected height 1 can
    // only be the view's own.
    attacker->set_position(LVector3(0, 2, 0));
    for (int32_t range : {3, 5}) {
        SCOPED_TRACE(range);
        SkillConfig config = Timed(500);
        config.range_type = range;
        // The first two parameters are x and z in config units: 30000 and -40000 become 3 and -4.
        // The hit position (9, 9, 9) must have no influence.
        config.range_param = {30000, -40000, 0, 0, 0};
        BulletItem* view = Shot(config, {0, 1, 0}, LVector3(9, 9, 9));
        Near(view->dest, {3, 1, -4});  // the point, at the view's own height
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

TEST_F(BulletItemTest, ClearSceneAndUnreadableRecordsRemoveTheView) {
    BulletItem* view = Shot(Timed(500), {}, LVector3(5, 0, 0));
    const Engine::Handle<BulletItem> handle = view;
    view->ClearScene(std::any());
    world.Tick();
    EXPECT_FALSE(handle);
    EXPECT_EQ(*completions, 1);

    // The two rounds differ in the holder's name alone, so the name decides whether the whole
    // object or just the component is removed.
    for (const char* name : {"eff_stray", "shooter"}) {
        const Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create(name);
        auto* stray = holder.Get()->AddComponent<BulletItem>();
        const Engine::Handle<BulletItem> strayHandle = stray;
        // A null hit record and an empty callback must end in a logged error, and the view must
        // still be removable afterwards.
        stray->SetCtrl(nullptr, {});
        EXPECT_TRUE(log.Contains(LogLevel::Error, "BulletItem.SetCtrl: the hit record has no skill"));
        stray->Remove(0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("0.") + name));
        world.Tick();
        EXPECT_FALSE(strayHandle);
        // An effect object goes whole; on another object only the component goes.
        EXPECT_EQ(!holder, std::string(name) == "eff_stray");
    }
}

TEST_F(BulletItemTest, AnEffectObjectOfItsOwnGoesWholeWithItsPooledChildren) {
    SkillConfig own = Timed(500);
    // Kind 1 gives the view an object of its own, so removal takes the holder too, while the child
    // must be handed to the pool first or it would be destroyed with its parent.
    own.bullet = 1;
    BulletItem* view = Shot(own, {}, LVector3(5, 0, 0));
    Engine::GameObject::Create("bullet_model", view->transform());
    const Engine::Handle<Engine::GameObject> holder = view->gameObject();
    // Sent as an event rather than by calling ClearScene, which also covers the view's
    // subscription.
    EventManager::Notify(B_EventType::CLEAR_SCENE);
    world.Tick();
    EXPECT_FALSE(holder);
    EXPECT_TRUE(pool().IsExist("bullet_model"));
    EXPECT_EQ(*completions, 1);
}

// Another role's big skill slows and darkens the bullet; the caster's own does not.
TEST_F(BulletItemTest, BigSkillsSlowTheBulletUnlessItsAttackerCasts) {
    for (bool casting : {false, true}) {
        SCOPED_TRACE(casting);
        attacker->useBigskill = casting;
        BulletItem* view = Shot(Timed(500), {}, LVector3(5, 0, 0));
        view->SetEntity(nullptr, attacker);
        // The payload 99 stays the same in both rounds; the attacker's own flag makes the
        // difference. The big skill is counted either way, but slowing and darkening are skipped
        // while the attacker casts.
        EventManager::Notify(B_EventType::USE_BIGSKILL, std::any(int64_t(99)));
        EXPECT_EQ(view->UseBigskillCount(), 1);
        EXPECT_EQ(view->DarkenState(), !casting);
        EXPECT_EQ(view->SpeedScale() < 1.0f, !casting);
        EventManager::Notify(B_EventType::USED_BIGSKILL, std::any(int64_t(99)));
        EXPECT_FALSE(view->DarkenState());
        EXPECT_EQ(view->SpeedScale(), 1.0f);
        Engine::Object::Destroy(view->gameObject());
        world.Tick();
    }
}

// The destination's height is the target view's hit point, unless the shooter itself flies.
TEST_F(BulletItemTest, DestinationAtTheTargetViewsHitPoint) {
    auto target = Role(2);
    PlayerControl* targetView = Shown<PlayerControl>(target);
    targetView->transform()->SetPosition({5, 0.5f, 0});
    // The hit record carries the target role, not its view, so the view has to be registered here
    // for the lookup to find it.
    RoleManager::Instance()->CacheEntity(targetView);
    struct Case {
        int32_t bullet;
        float y;
    };
    // The target view stands at 0.5 and its hit point is 1.5 higher, giving 2. Kind 2 ignores it
    // and keeps the height 1 at which the bullet view starts.
    for (const Case& c : {Case{1, 2.0f}, Case{0, 2.0f}, Case{2, 1.0f}}) {
        SCOPED_TRACE(c.bullet);
        SkillConfig config = Timed(500);
        config.bullet = c.bullet;
        Engine::GameObject* holder = Engine::GameObject::Create("eff_bullet");
        holder->transform()->SetPosition({0, 1, 0});
        auto* view = holder->AddComponent<BulletItem>();
        view->SetCtrl(Hit(config, LVector3(5, 0, 0), attacker, target), {});
        EXPECT_FLOAT_EQ(view->dest.y, c.y);
        Engine::Object::Destroy(holder);
        world.Tick();
    }
}

}  // namespace
}  // namespace Corvane::RoleViewTest
