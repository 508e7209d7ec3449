/*
 * Runs the shortcuts on one UI object and reads its components back after counted frames. A frame
 * is 1/60 s, so 30 frames are half of a one-second tween. A shortcut reads its start value when it
 * first runs, which is why the tests reset the object before making one and let old tweens end, or
 * kill them, before reusing it. Linear ease is set where a midpoint is worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

class Shortcuts : public testing::Test {
public:
    // Comes first because members are built in order and the objects below are created in the
    // current world.
    TestWorld world;
    GameObject* object = GameObject::CreateWith<RectTransform>("ui");
    RectTransform* rect = static_cast<RectTransform*>(object->transform());
    Graphic* graphic = object->AddComponent<Graphic>();
    CanvasGroup* group = object->AddComponent<CanvasGroup>();
};

TEST_F(Shortcuts, EachWritesItsValueWithTheDefaultEase) {
    struct Case {
        const char* name;
        std::function<Tween(Shortcuts&)> make;
        // Scale, colour and alpha rest at 1, so their rows aim at 9 and subtract 1, sharing the
        // expectations 6 and 8 with the rest.
        std::function<float(Shortcuts&)> read;  // starts at 0, ends at 8
    };
    const Case cases[] = {
        {"position", [](Shortcuts& s) { return DOMove(s.rect, {8, 1, 0}, 1); },
         [](Shortcuts& s) { return s.rect->position().x; }},
        {"local position", [](Shortcuts& s) { return DOLocalMove(s.rect, {8, 0, 0}, 1); },
         [](Shortcuts& s) { return s.rect->localPosition().x; }},
        {"anchored position", [](Shortcuts& s) { return DOAnchorPos(s.rect, {0, 8}, 1); },
         [](Shortcuts& s) { return s.rect->anchoredPosition().y; }},
        {"anchored 3D position", [](Shortcuts& s) { return DOAnchorPos3D(s.rect, {0, 1, 8}, 1); },
         [](Shortcuts& s) { return s.rect->anchoredPosition3D().z; }},
        {"size", [](Shortcuts& s) { return DOSizeDelta(s.rect, {8, 8}, 1); },
         [](Shortcuts& s) { return s.rect->sizeDelta().x; }},
        {"scale", [](Shortcuts& s) { return DOScale(s.rect, 9.0f, 1); },
         [](Shortcuts& s) { return s.rect->localScale().z - 1; }},
        {"graphic alpha", [](Shortcuts& s) { return DOFade(s.graphic, 9, 1); },
         [](Shortcuts& s) { return s.graphic->color().a - 1; }},
        {"graphic colour", [](Shortcuts& s) { return DOColor(s.graphic, {1, 9, 1, 1}, 1); },
         [](Shortcuts& s) { return s.graphic->color().g - 1; }},
        {"canvas-group alpha", [](Shortcuts& s) { return DOFade(s.group, 9, 1); },
         [](Shortcuts& s) { return s.group->alpha - 1; }},
    };
    for (const Case& c : cases) {
        // Undoes what earlier rows wrote; a row that began at 8 would have no distance to travel.
        rect->SetLocalPosition({});
        rect->SetSizeDelta({});
        rect->SetLocalScale(Vector3::one());
        graphic->SetColor(Color::white());
        group->alpha = 1;
        Tween t = c.make(*this);
        ASSERT_TRUE(t.IsActive()) << c.name;
        world.Frames(30);
        EXPECT_NEAR(c.read(*this), 6, 1e-3) << c.name;  // OutQuad at one half: 0.75
        // Reaches 60 frames, the full second, where the tween completes and its handle goes dead.
        world.Frames(30);
        EXPECT_NEAR(c.read(*this), 8, 1e-4) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        EXPECT_EQ(TweenManager::Get().CountByTarget({{}, IdOf(rect)}), 0);
    }
    float f = 0;
    int i = 0;
    DOFloat(2, 4, 1, [&](float v) { f = v; }).SetEase(1);
    DOInt(0, 10, 1, [&](int v) { i = v; }).SetEase(1);
    // A quarter of the way from 2 to 4 is 2.5, and from 0 to 10 also 2.5, which rounding to even
    // would make 2.
    world.Frames(15);
    EXPECT_NEAR(f, 2.5f, 1e-4);
    EXPECT_EQ(i, 3);  // 2.5 rounds away from zero
}

TEST_F(Shortcuts, TargetsTheComponentTheyWrite) {
    DOAnchorPos(rect, {0, 8}, 1);
    DOScale(rect, 2.0f, 1);
    DOFade(graphic, 0, 1);
    // Move and scale both count under the rect, and the fade under the graphic; a component's id
    // goes in the second slot, a game object's in the first.
    EXPECT_EQ(TweenManager::Get().KillByTarget({{}, IdOf(rect)}), 2);
    EXPECT_EQ(TweenManager::Get().KillByTarget({{}, IdOf(graphic)}), 1);
    LogCapture log;
    EXPECT_FALSE(DOAnchorPos(nullptr, {0, 8}, 1).IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no target"));
}

// Given another target, before it starts or while it runs, a shortcut still writes its own
// component, and dies with the other.
TEST_F(Shortcuts, GivenAnotherTargetTheyStillWriteTheirOwn) {
    // Zero frames retargets before the start value is read; ten does so in mid-run.
    for (const int framesBefore : {0, 10}) {
        rect->SetLocalPosition({});
        GameObject* other = GameObject::Create("other");
        Transform* otherTransform = other->transform();
        Tween t = DOLocalMove(rect, {8, 0, 0}, 1);
        world.Frames(framesBefore);
        t.SetTarget(otherTransform);
        world.Frames(30);
        EXPECT_GT(rect->localPosition().x, 0) << framesBefore;
        EXPECT_EQ(otherTransform->localPosition().x, 0) << framesBefore;
        Object::Destroy(other);
        // Destruction lands at the end of one frame and the tween is killed in the next, so the
        // position is only final after two.
        world.Frames(2);
        const float stopped = rect->localPosition().x;
        world.Frames(5);
        // At most 47 of the 60 frames have run, so completion cannot explain the standstill.
        EXPECT_EQ(rect->localPosition().x, stopped) << framesBefore;
        EXPECT_EQ(TweenManager::Get().activeCount(), 0u) << framesBefore;
    }
}

TEST_F(Shortcuts, RotateModes) {
    auto angles = [&] { return EulerAngles(rect->localRotation()); };
    // Euler angles read back as they were made.
    const Vector3 made = EulerAngles(Quaternion::Euler(30, 200, 300));
    EXPECT_NEAR(made.x, 30, 1e-3);
    EXPECT_NEAR(made.y, 200, 1e-3);
    EXPECT_NEAR(made.z, 300, 1e-3);

    // Shortest: from 350 to 10 turns 20 degrees through 0.
    rect->SetLocalRotation(Quaternion::Euler(0, 0, 350));
    DOLocalRotate(rect, {0, 0, 10}, 1, RotateMode::Fast).SetEase(1);
    world.Frames(30);
    // The remainder folds 359.99 to -0.01, so a result on either side of 0 passes.
    EXPECT_NEAR(std::remainder(angles().z, 360.0f), 0, 1e-2);
    world.Frames(30);
    EXPECT_NEAR(angles().z, 10, 1e-2);

    // Full turn: 0 to 720 passes 180 at a quarter.
    rect->SetLocalRotation(Quaternion::identity());
    DOLocalRotate(rect, {0, 0, 720}, 1, RotateMode::FastBeyond360).SetEase(1);
    world.Frames(15);
    EXPECT_NEAR(angles().z, 180, 1e-2);
    // Lets the tween finish its 60 frames, or it would overwrite the rotations set below.
    world.Frames(45);

    // World-axis and local-axis add: a turn about z applied outside or inside the start.
    const Quaternion start = Quaternion::Euler(90, 0, 0);
    struct Case {
        RotateMode mode;
        Quaternion expected;
    };
    const Case cases[] = {{RotateMode::WorldAxisAdd, Quaternion::Euler(0, 0, 90) * start},
                          {RotateMode::LocalAxisAdd, start * Quaternion::Euler(0, 0, 90)}};
    for (const Case& c : cases) {
        rect->SetLocalRotation(start);
        DOLocalRotate(rect, {0, 0, 90}, 1, c.mode);
        world.Frames(60);
        const Quaternion q = rect->localRotation();
        // A quaternion and its negative are the same rotation, so the dot product of equal
        // rotations may be 1 or -1.
        const float dot = q.x * c.expected.x + q.y * c.expected.y + q.z * c.expected.z + q.w * c.expected.w;
        EXPECT_NEAR(std::fabs(dot), 1, 1e-4) << int(c.mode);
    }
    LogCapture log;
    RotateMode mode = RotateMode::Fast;
    EXPECT_FALSE(RotateModeOf(4, &mode));
    EXPECT_TRUE(RotateModeOf(3, &mode));
    EXPECT_EQ(mode, RotateMode::LocalAxisAdd);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(Shortcuts, PathWalksItsLengthAtConstantSpeed) {
    rect->SetLocalPosition({0, 0, 0});
    // Unevenly spaced points on a line: the walk is still even along the length.
    Tween t = DOPath(rect, {{5, 0, 0}, {20, 0, 0}}, 10, {.resolution = 50, .local = true})
                  .SetEase(1)
                  .SetSpeedBased();
    // The length counts from the position at the start, so until the first frame only the speed
    // given is known.
    EXPECT_NEAR(t.Duration(), 10, 1e-4);  // a speed until started
    world.Tick();
    EXPECT_NEAR(t.Duration(), 2, 1e-3);  // 20 units at 10 per second
    // With the frame above this makes one second of two, half the length; equal time per segment
    // would stand at 5 instead.
    world.Frames(59);
    EXPECT_NEAR(rect->localPosition().x, 10, 0.1);
    world.Frames(60);
    EXPECT_NEAR(rect->localPosition().x, 20, 1e-3);

    // Facing along the path: going up is a turn of 90 degrees about z.
    rect->SetLocalPosition({0, 0, 0});
    DOPath(rect, {{0, 10, 0}, {0, 20, 0}}, 1, {.local = true, .orientation = PathOrientation::ToPath});
    world.Frames(30);
    EXPECT_NEAR(EulerAngles(rect->localRotation()).z, 90, 1e-2);
    // A symmetric curved path: halfway along its length is the middle point.
    TweenManager::Get().KillAll();
    // Without the kill above, the straight path would go on writing the position for its remaining
    // 30 frames.
    rect->SetLocalPosition({0, 0, 0});
    DOPath(rect, {{10, 10, 0}, {20, 0, 0}}, 1, {.local = true}).SetEase(1);
    world.Frames(30);
    EXPECT_NEAR(rect->localPosition().x, 10, 1e-2);
    EXPECT_NEAR(rect->localPosition().y, 10, 1e-2);
    world.Frames(15);
    // The straight line from (10, 10) to (20, 0) has x + y = 20, so a larger sum means the path
    // bulges outwards.
    EXPECT_GT(rect->localPosition().y, 20 - rect->localPosition().x);  // above the chord to the end
}

TEST_F(Shortcuts, ShakesComeFromTheSeededGeneratorAndEndAtTheStart) {
    // Seeding on each call makes runs repeatable, and 60 ticks play the one-second shake to its
    // end, so none is left to disturb the next run.
    auto run = [&](uint32_t seed, ShakeOptions options) {
        TweenManager::Get().SetRandomSeed(seed);
        rect->SetAnchoredPosition({100, 100});
        DOShakeAnchorPos(rect, 1, options);
        std::vector<Vector2> path;
        for (int i = 0; i < 60; ++i) {
            world.Tick();
            path.push_back(rect->anchoredPosition());
        }
        return path;
    };
    const ShakeOptions plain{.strength = {10, 20}, .vibrato = 10, .randomness = 90, .fadeOut = true};
    const auto a = run(7, plain), b = run(7, plain), c = run(8, plain);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.back(), (Vector2{100, 100}));
    float early = 0, late = 0;
    for (int i = 0; i < 60; ++i) {
        const Vector2 d = a[size_t(i)] - Vector2{100, 100};
        // Each strength bounds its own axis; 1e-3 allows for float error around 100.
        EXPECT_LE(std::fabs(d.x), 10 + 1e-3);
        EXPECT_LE(std::fabs(d.y), 20 + 1e-3);
        (i < 30 ? early : late) += std::fabs(d.x) + std::fabs(d.y);
    }
    EXPECT_GT(early, late);  // fading out
    ShakeOptions snapped = plain;
    snapped.snapping = true;
    for (Vector2 p : run(7, snapped)) {
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
}

}  // namespace
