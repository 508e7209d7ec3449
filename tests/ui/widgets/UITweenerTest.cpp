/*
 * Checks, frame by frame in a test world, the components that tween alpha, anchored position,
 * local position, rotation and scale. The fixture builds a tweener on an inactive object and then
 * enables it, so its settings are in place when the enabling starts the tween. The tests then step
 * the world in whole frames and compare the values with ones worked out by hand. Some tests run
 * the same steps over a table of the five kinds; the others cover playing on another object,
 * rotation spaces, curves and refused settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/Quaternion.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/TweenAlpha.h"
#include "ui/widgets/TweenAnchorPos.h"
#include "ui/widgets/TweenPosition.h"
#include "ui/widgets/TweenRotate.h"
#include "ui/widgets/TweenScale.h"

using namespace UITween;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Vector3;

namespace {

class Tweeners : public testing::Test {
public:
    Engine::TestWorld world;
    Engine::LogCapture log;

    // Each node gets a RectTransform, which AnchorY relies on for its cast. A null parent makes a
    // root.
    static GameObject* Node(const char* name, GameObject* parent = nullptr) {
        return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
    }
    // A tweener added to an inactive object, set up, then enabled.
    template <class T>
    T* Make(const std::function<void(T&)>& setUp, GameObject* parent = nullptr) {
        GameObject* go = Node("tweened", parent);
        // On an active object the component would be enabled as soon as it is added, before
        // `setUp` has run, and its tween would start with the wrong settings.
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        // Given before `setUp`, so a test can still replace it, as the one with an infinite time
        // does. 0.5 s is 30 frames.
        t->time = 0.5f;
        setUp(*t);
        go->SetActive(true);
        return t;
    }
    // Whole frames of 1/60 s until `seconds` since the test began.
    void StepTo(float seconds) {
        while (float(world->time().time) < seconds - 1e-4f) world.Tick();
    }
    // The id is taken from the tweener seen as a Component, since that is what its tweens are
    // tagged with. A count of 2 would mean a tween was started twice.
    static int CountOf(const UITweener* t) {
        return Engine::TweenManager::Get().CountById(Engine::IdOf(static_cast<const Engine::Component*>(t)));
    }
};

// Needs a canvas group on the object, as the result of GetComponent is used without a check.
// TweenAlpha adds one when it starts, so read alpha only after that.
float Alpha(GameObject* go) { return go->GetComponent<Engine::CanvasGroup>()->alpha; }
float AnchorY(GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform())->anchoredPosition().y; }
float LocalX(GameObject* go) { return go->transform()->localPosition().x; }
float ScaleX(GameObject* go) { return go->transform()->localScale().x; }
// Gives the world angle, not the local one: under a parent turned by 30, a local 10 reads as 40.
float WorldZ(GameObject* go) { return Engine::EulerAngles(go->transform()->rotation()).z; }

// One tweener of each kind, enabled with `from` 2 and `to` 8 on the value the reader reads, linear.
struct Kind {
    const char* name;
    // Builds a new object with each call, so the passes over the table share no tween.
    std::function<UITweener*(Tweeners&, bool relative)> make;
    std::function<float(GameObject*)> read;
};

}  // namespace

class TweenerKinds : public Tweeners {
protected:
    std::vector<Kind> Kinds() {
        // The entries copy this lambda with [=] because they are called after Kinds() has
        // returned. The inner lambdas may hold references, since Make runs them before it returns.
        auto common = [](UITweener& t, bool relative) {
            t.ease = Engine::Ease::Linear;
            t.isRelative = relative;
        };
        return {
            {"alpha",
             [=](Tweeners& s, bool r) -> UITweener* {
                 return s.Make<TweenAlpha>([&](TweenAlpha& t) { t.from = 2, t.to = 8, common(t, r); });
             },
             Alpha},
            {"anchored position",
             [=](Tweeners& s, bool r) -> UITweener* {
                 return s.Make<TweenAnchorPos>([&](TweenAnchorPos& t) { t.from = {0, 2}, t.to = {0, 8}, common(t, r); });
             },
             AnchorY},
            {"local position",
             [=](Tweeners& s, bool r) -> UITweener* {
                 return s.Make<TweenPosition>([&](TweenPosition& t) { t.from = {2, 0, 0}, t.to = {8, 0, 0}, common(t, r); });
             },
             LocalX},
            {"rotation",
             [=](Tweeners& s, bool r) -> UITweener* {
                 return s.Make<TweenRotate>([&](TweenRotate& t) { t.from = {0, 0, 2}, t.to = {0, 0, 8}, common(t, r); });
             },
             WorldZ},
            {"scale",
             [=](Tweeners& s, bool r) -> UITweener* {
                 return s.Make<TweenScale>([&](TweenScale& t) { t.from = {2, 2, 2}, t.to = {8, 8, 8}, common(t, r); });
             },
             ScaleX},
        };
    }
};

TEST_F(TweenerKinds, EnablingPutsFromAndTweensToToOrToFromPlusToWhenRelative) {
    for (const bool relative : {false, true}) {
        for (const Kind& k : Kinds()) {
            SCOPED_TRACE(std::string(k.name) + (relative ? " relative" : ""));
            UITweener* t = k.make(*this, relative);
            GameObject* go = t->gameObject();
            // No frame has run yet: enabling itself puts `from` on the object.
            EXPECT_NEAR(k.read(go), 2, 1e-4);
            ASSERT_TRUE(t->tween.IsActive());
            EXPECT_EQ(CountOf(t), 1);  // tagged with the component
            world.Frames(15);
            const float end = relative ? 10 : 8;
            // Half-way with a linear ease: 2 + (8 - 2) / 2 = 5, or 2 + (10 - 2) / 2 = 6 when
            // relative.
            EXPECT_NEAR(k.read(go), 2 + (end - 2) / 2, 1e-3);
            world.Frames(15);
            EXPECT_NEAR(k.read(go), end, 1e-3);
            EXPECT_FALSE(t->tween.IsActive());
        }
    }
}

TEST_F(TweenerKinds, DisablingKillsTheTweenWithoutCompletingAndEnablingReplays) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        UITweener* t = k.make(*this, false);
        // The tween already running was built without these two; they count from the next enabling
        // on.
        t->loopCount = 2;
        t->delay = 0.1f;
        t->gameObject()->SetActive(false);
        t->gameObject()->SetActive(true);  // replays with the loops and the delay
        EXPECT_FLOAT_EQ(t->tween.Delay(), 0.1f);
        // Two loops of 0.5 s; the delay is not part of the duration.
        EXPECT_FLOAT_EQ(t->tween.Duration(), 1.0f);
        world.Frames(21);  // 0.1 s of delay, then half of the first loop
        const float at = k.read(t->gameObject());
        EXPECT_NEAR(at, 5, 1e-3);
        bool completed = false;
        // Registered on the tween of the second enabling, as the one before it was killed by the
        // disabling above.
        t->tween.OnComplete([&] { completed = true; });
        t->gameObject()->SetActive(false);
        EXPECT_FALSE(t->tween.IsActive());
        EXPECT_EQ(CountOf(t), 0);
        // Delay and loops take 66 frames and 21 are gone, so 60 more would finish the tween if it
        // were still alive.
        world.Frames(60);
        EXPECT_FALSE(completed);
        EXPECT_EQ(k.read(t->gameObject()), at);  // left where it was
    }
}

TEST_F(Tweeners, RelativePlayOnAnItemEndsAtTheItemsCurrentValue) {
    // Scale and rotation read the current value from the tweener's own object (the list), alpha
    // and positions from the item.
    GameObject* list = Node("list");
    auto* scale = Make<TweenScale>([](TweenScale& t) { t.to = {0.2f, 0.2f, 0.2f}, t.isRelative = true; }, list);
    // Enabling started a tween on the list itself, which would go on changing the very scale that
    // Play reads. It has to be gone before the scale is set to 1.
    scale->tween.Kill();
    scale->transform()->SetLocalScale({1, 1, 1});
    GameObject* item = Node("item");
    // Unlike the list's scale, to show which one is read: the start is 1 - 0.2 = 0.8, where the
    // item's own scale would give 2.8.
    item->transform()->SetLocalScale({3, 3, 3});
    scale->Play(item->transform());
    scale->Set();
    EXPECT_NEAR(ScaleX(item), 0.8f, 1e-5);
    EXPECT_NEAR(scale->from.x, 0.8f, 1e-5);  // the authored `from` is recomputed
    world.Frames(30);
    EXPECT_NEAR(ScaleX(item), 1, 1e-5);

    auto* move = Make<TweenPosition>([](TweenPosition& t) { t.to = {2, 0, 0}, t.isRelative = true; });
    // No kill is needed here, as the position is read from the item and not from the tweener's
    // object: the start is 10 - 2 = 8.
    item->transform()->SetLocalPosition({10, 0, 0});
    move->Play(item->transform());
    move->Set();
    EXPECT_NEAR(LocalX(item), 8, 1e-5);
    world.Frames(30);
    EXPECT_NEAR(LocalX(item), 10, 1e-5);

    auto* fade = Make<TweenAlpha>([](TweenAlpha& t) { t.to = 0.25f, t.isRelative = true; });
    fade->Play(item->transform());  // adds the item's canvas group (alpha 1)
    fade->Set();
    EXPECT_NEAR(Alpha(item), 0.75f, 1e-5);
    world.Frames(30);
    EXPECT_NEAR(Alpha(item), 1, 1e-5);

    auto* turn = Make<TweenRotate>([](TweenRotate& t) { t.to = {0, 0, 20}, t.isRelative = true; });
    // The tweener's own angle is the source again, so its first tween must stop before the angle
    // is set. The start is 50 - 20 = 30.
    turn->tween.Kill();
    turn->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, 50));
    turn->Play(item->transform());
    turn->Set();
    EXPECT_NEAR(WorldZ(item), 30, 1e-3);
    world.Frames(30);
    EXPECT_NEAR(WorldZ(item), 50, 1e-3);
}

TEST_F(Tweeners, RotationSetsLocalAnglesAndTweensTheWorldRotation) {
    GameObject* parent = Node("parent");
    // The turned parent makes the two spaces differ: local 10 is world 40, and the end at world 80
    // is local 50.
    parent->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, 30));
    auto* t = Make<TweenRotate>([](TweenRotate& r) { r.from = {0, 0, 10}, r.to = {0, 0, 80}; }, parent);
    GameObject* go = t->gameObject();
    EXPECT_NEAR(Engine::EulerAngles(go->transform()->localRotation()).z, 10, 1e-3);
    EXPECT_NEAR(WorldZ(go), 40, 1e-3);
    world.Frames(30);
    EXPECT_NEAR(WorldZ(go), 80, 1e-3);
    EXPECT_NEAR(Engine::EulerAngles(go->transform()->localRotation()).z, 50, 1e-3);
}

TEST_F(Tweeners, ACurveReplacesTheEase) {
    // A curve that stays at 0: the value holds `from` to the end whatever the ease says.
    auto* t = Make<TweenPosition>([](TweenPosition& p) {
        p.from = {2, 0, 0}, p.to = {8, 0, 0}, p.ease = Engine::Ease::Linear, p.isCurve = true;
        p.curve = Engine::AnimationCurve({{0, 0, 0, 0}, {1, 0, 0, 0}});
    });
    world.Frames(15);
    EXPECT_NEAR(LocalX(t->gameObject()), 2, 1e-5);
    // Curve or ease is chosen when a tween is built, so the switch needs a disabling and an
    // enabling. The linear ease then gives 5 at one half.
    t->isCurve = false;
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    world.Frames(15);
    EXPECT_NEAR(LocalX(t->gameObject()), 5, 1e-3);
}

TEST_F(Tweeners, BadSettingsAreLoggedAndLeaveTheirDefaults) {
    // Ease 40 and loop type 5 do not exist: the default ease (OutQuad: 0.75 at one half) and no
    // loops. Rotate mode 9: the shortest way.
    auto* t = Make<TweenRotate>([](TweenRotate& r) {
        r.to = {0, 0, 80}, r.ease = Engine::Ease(40), r.loopType = Engine::LoopType(5), r.loopCount = 3;
        r.rotateMode = Engine::RotateMode(9);
    });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no ease 40"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no loop type 5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no rotate mode 9"));
    // Three loops would make 1.5 s, so the loop count was dropped along with the unknown loop
    // type.
    EXPECT_FLOAT_EQ(t->tween.Duration(), 0.5f);
    world.Frames(15);
    // 0.75 * 80 = 60, counted from the default `from` of zero; a linear ease would give 40.
    EXPECT_NEAR(WorldZ(t->gameObject()), 60, 1e-3);

    // Non-finite values or times are refused before anything is touched.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The errors above must not enter the count of 2 below, one for each refused tweener.
    log.Clear();
    auto* bad = Make<TweenPosition>([&](TweenPosition& p) { p.from = {nan, 0, 0}, p.to = {1, 0, 0}; });
    EXPECT_FALSE(bad->tween.IsActive());
    EXPECT_EQ(LocalX(bad->gameObject()), 0);
    auto* slow = Make<TweenAlpha>([&](TweenAlpha& a) { a.from = 0.5f, a.time = std::numeric_limits<float>::infinity(); });
    EXPECT_FALSE(slow->tween.IsActive());
    // An accepted start would have added the canvas group, so its absence shows that the refusal
    // came first.
    EXPECT_EQ(slow->gameObject()->GetComponent<Engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    bad->Play(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no transform to play on"));
    // An anchored position needs a rect transform.
    auto* anchor = Make<TweenAnchorPos>([](TweenAnchorPos&) {});
    anchor->Play(GameObject::Create("plain")->transform());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no rect transform"));
}
