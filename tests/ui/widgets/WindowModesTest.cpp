/*
 * Checks how two window components animate their entries once the window is enabled, and how an
 * image blinks. The fixture keeps the window inactive, so a test adds a component, fills in its
 * alpha or transform entries and then activates the window. Transform entries run as tweens that
 * the TweenManager counts, while fades sit in the component's tempTweenes list and advance with
 * the ticks, so the tests look for them in different places. Both components take the same entry
 * types but differ in eases, in looping and in what survives a disabling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Quaternion.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ImageColorFade.h"
#include "ui/widgets/WindowOpenMode.h"
#include "ui/widgets/WindowTween.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

class WindowModes : public testing::Test {
protected:
    Engine::TestWorld world;
    Engine::LogCapture log;
    // Members are initialised in the order they stand here: the panel needs the window, and those
    // below need one of the two. Keep this order.
    GameObject* window = GameObject::CreateWith<Engine::RectTransform>("window");
    GameObject* panel = GameObject::CreateWith<Engine::RectTransform>("panel", window->transform());
    Engine::RectTransform* rect = static_cast<Engine::RectTransform*>(panel->transform());
    Engine::CanvasGroup* group = panel->AddComponent<Engine::CanvasGroup>();
    // Each entry has its own target: starting an entry kills the tweens already on its target.
    Engine::RectTransform* dial = static_cast<Engine::RectTransform*>(
        GameObject::CreateWith<Engine::RectTransform>("dial", window->transform())->transform());

    // Runs after the members are built. With the window inactive, an added component can get its
    // entries before anything starts.
    WindowModes() { window->SetActive(false); }

    AlphaMode Fade(float from, float to, PlayStyle style, float duration, float delay) {
        AlphaMode m;
        m.target = TreeRef(group);
        m.from = from, m.to = to, m.playStyle = style, m.duration = duration, m.delay = delay;
        return m;
    }
    TransformMode Move(TransformType type, float from, float to, PlayStyle style, Engine::Ease ease) {
        TransformMode m;
        m.type = type;
        // Scale and position entries share the panel, so two of them in one list would kill each
        // other's tweens. Only a rotation can run beside either.
        m.target = TreeRef(type == TransformType::Rotate ? dial : rect);
        // The same number on all three axes, so a test can read whichever axis it likes.
        m.from = {from, from, from}, m.to = {to, to, to};
        m.playStyle = style, m.ease = ease, m.duration = 0.5f;
        return m;
    }
    float RotationZ() const {
        // Folds the angle into -180 to 180: a rotation that rounding leaves just below zero may
        // read as 359.999, which becomes -0.001 and still passes as near 0.
        const float z = Engine::EulerAngles(dial->localRotation()).z;
        return z > 180 ? z - 360 : z;
    }
};

// The alpha after each frame: `wait` frames at the start value, then the fade one frame's share at
// a time, its last frame exactly on the end value.
void Phase(std::vector<float>& out, float from, float to, int wait, int fade) {
    for (int i = 0; i < wait; ++i) out.push_back(from);
    // One frame's share is taken from a 0.5 s fade, so `fade` has to be 30 to lead up to `to`: k =
    // 15 gives one half and k = 29 gives 29/30 of the way.
    for (int k = 1; k < fade; ++k) out.push_back(from + float(k) * Engine::TestWorld::kFrame / 0.5f * (to - from));
    // The end value itself and not a computed step. One call adds `wait` + `fade` values, 12 + 30
    // = 42 for a swing.
    out.push_back(to);
}

}  // namespace

TEST_F(WindowModes, OpenModePingPongFadeSwingsFrameByFrameWhileEnabled) {
    auto* open = window->AddComponent<WindowOpenMode>();
    open->alphaModes = {Fade(0, 1, PlayStyle::PingPong, 0.5f, 0.2f)};
    window->SetActive(true);
    // Enabling puts the start value on at once, before the delay begins to run.
    EXPECT_EQ(group->alpha, 0);
    // 0.2 s of waiting are 12 frames, 0.5 s of fading 30; each swing starts its swapped copy in its
    // last frame, which then waits again.
    std::vector<float> want;
    // Even swings fade in and odd ones fade out; four of them make 168 frames.
    for (int swing = 0; swing < 4; ++swing) Phase(want, swing % 2 ? 1.0f : 0.0f, swing % 2 ? 0.0f : 1.0f, 12, 30);
    for (size_t frame = 0; frame < want.size(); ++frame) {
        world.Tick();
        ASSERT_NEAR(group->alpha, want[frame], 1e-5) << "frame " << frame + 1;
        // Holds in the turning frames too: the finished fade leaves the list in the same frame in
        // which its copy joins it.
        ASSERT_EQ(open->tempTweenes.size(), 1u) << "frame " << frame + 1;
    }
    EXPECT_EQ(open->tempTweenes[0].mode.from, 0);  // the fifth swing fades in again
    // Disabled: the fades go and the alpha stays.
    window->SetActive(false);
    EXPECT_TRUE(open->tempTweenes.empty());
}

TEST_F(WindowModes, AFadeEndsExactlyOnItsEndValue) {
    struct Case {
        const char* name;
        float duration;
        int frames;  // until it ends
    };
    const Case cases[] = {
        {"a duration that is no whole number of frames", 0.51f, 31},  // 31 frames are 0.5167 s
        {"no duration", 0, 1},
        {"a negative duration", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* open = window->AddComponent<WindowOpenMode>();
        open->alphaModes = {Fade(0.2f, 0.8f, PlayStyle::Once, c.duration, 0)};
        window->SetActive(true);
        // With one frame to go this is Frames(0), so the check below reads the start value 0.2
        // that the enabling has set. A zero or negative duration thus still shows its start and
        // ends in the first tick.
        world.Frames(c.frames - 1);
        EXPECT_LT(group->alpha, 0.8f);
        world.Tick();
        EXPECT_EQ(group->alpha, 0.8f);
        EXPECT_TRUE(open->tempTweenes.empty());
        world.Frames(10);
        EXPECT_EQ(group->alpha, 0.8f);
        window->SetActive(false);
        // Each case adds its own component; one left behind would start its entry again at the
        // next activation.
        Engine::Object::DestroyImmediate(open);
    }
}

TEST_F(WindowModes, OpenModeLoopFadeJumpsBackAndWaitsAgain) {
    auto* open = window->AddComponent<WindowOpenMode>();
    open->alphaModes = {Fade(0, 1, PlayStyle::Loop, 0.5f, 0.2f)};
    window->SetActive(true);
    // 12 frames of delay and 30 of fading make one full round.
    world.Frames(42);
    EXPECT_EQ(group->alpha, 0);  // ended on 1 and started again from 0 in the same frame
    world.Frames(12);
    EXPECT_EQ(group->alpha, 0);
    // 15 of 30 frames after the second wait. Had the delay not been served again, the fade would
    // be at 27 of 30 by now.
    world.Frames(15);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
}

TEST_F(WindowModes, TheTwoComponentsDifferInKindsEasesAndPlayStyles) {
    // WindowOpenMode: the default ease (OutQuad), Loop ignored, Rotate entries do nothing.
    auto* open = window->AddComponent<WindowOpenMode>();
    open->transformModes = {Move(TransformType::Scale, 0, 4, PlayStyle::Loop, Engine::Ease::Linear),
                            Move(TransformType::Rotate, 0, 40, PlayStyle::PingPong, Engine::Ease::Linear)};
    window->SetActive(true);
    EXPECT_EQ(rect->localScale().x, 0);
    world.Frames(15);
    // OutQuad gives 0.75 * 4 = 3 at one half, where the entry's linear ease would give 2.
    EXPECT_NEAR(rect->localScale().x, 3, 1e-4);
    world.Frames(30);
    EXPECT_NEAR(rect->localScale().x, 4, 1e-4);  // played once
    EXPECT_EQ(RotationZ(), 0);
    // Covers both entries: the scale has ended and the rotation never started a tween.
    EXPECT_EQ(Engine::TweenManager::Get().activeCount(), 0u);
    window->SetActive(false);
    Engine::Object::DestroyImmediate(open);

    // WindowTween: the entry's ease, endless Loop, and a PingPong rotation that swings without end.
    auto* wt = window->AddComponent<WindowTween>();
    wt->openMode.transformModes = {Move(TransformType::Position, 0, 4, PlayStyle::Loop, Engine::Ease::Linear),
                                   Move(TransformType::Rotate, 0, 40, PlayStyle::PingPong, Engine::Ease::Linear)};
    window->SetActive(true);
    world.Frames(15);
    // Half of 4 and half of 40, so the entry's linear ease is used; OutQuad would give 3 and 30.
    EXPECT_NEAR(rect->anchoredPosition3D().z, 2, 1e-4);
    EXPECT_NEAR(RotationZ(), 20, 1e-3);
    world.Frames(30);
    EXPECT_NEAR(rect->anchoredPosition3D().z, 2, 1e-3);  // half-way through the second loop
    // The rotation turns back at each end, for as long as it runs.
    int turns = 0;
    // `low` and `high` start outside the range of RotationZ, so the first reading replaces both. A
    // `direction` of 0 means that no movement has been seen yet.
    float last = RotationZ(), direction = 0, low = 360, high = -360;
    for (int frame = 0; frame < 600; ++frame) {
        world.Tick();
        const float z = RotationZ();
        low = std::min(low, z), high = std::max(high, z);
        if (z != last) {
            const float d = z > last ? 1.0f : -1.0f;
            // The first movement only sets the direction, and a frame without change keeps it, so
            // standing still at an end is not counted as a turn.
            if (direction != 0 && d != direction) ++turns;
            direction = d;
        }
        last = z;
    }
    // 600 frames hold 20 swings; asking for 18 leaves room for turns at either edge of the run.
    EXPECT_GE(turns, 18);  // ten seconds of half-second swings
    EXPECT_NEAR(low, 0, 1e-3);
    EXPECT_NEAR(high, 40, 1e-3);
    EXPECT_EQ(Engine::TweenManager::Get().activeCount(), 2u);
}

TEST_F(WindowModes, PendingWorkAcrossDisableAndEnable) {
    // WindowOpenMode: disabling kills the target's tweens and drops the fades; enabling starts afresh.
    auto* open = window->AddComponent<WindowOpenMode>();
    open->transformModes = {Move(TransformType::Scale, 0, 4, PlayStyle::Once, Engine::Ease::Linear)};
    open->alphaModes = {Fade(0, 1, PlayStyle::Once, 0.5f, 0)};
    window->SetActive(true);
    world.Frames(15);
    window->SetActive(false);
    EXPECT_TRUE(open->tempTweenes.empty());
    // Both are checked to be above 0 further down, as otherwise the return to 0 after enabling
    // would prove nothing.
    const float scaleLeft = rect->localScale().x, alphaLeft = group->alpha;
    world.Frames(30);
    EXPECT_EQ(rect->localScale().x, scaleLeft);
    EXPECT_EQ(Engine::TweenManager::Get().activeCount(), 0u);
    window->SetActive(true);
    EXPECT_EQ(rect->localScale().x, 0);
    EXPECT_EQ(group->alpha, 0);
    // One and not two: the fade dropped by the disabling does not come back.
    EXPECT_EQ(open->tempTweenes.size(), 1u);
    EXPECT_GT(scaleLeft, 0);
    EXPECT_GT(alphaLeft, 0);
    window->SetActive(false);
    Engine::Object::DestroyImmediate(open);

    // WindowTween: disabling leaves everything; the paused fade resumes where it was and the
    // new start adds its fade beside it.
    auto* wt = window->AddComponent<WindowTween>();
    wt->openMode.alphaModes = {Fade(0, 1, PlayStyle::PingPong, 0.5f, 0)};
    window->SetActive(true);
    world.Frames(15);
    window->SetActive(false);
    ASSERT_EQ(wt->tempTweenes.size(), 1u);
    world.Frames(30);
    // `frameCount` holds seconds, not frames: 15 frames are 0.25 s, and the 30 frames spent
    // disabled add nothing.
    EXPECT_NEAR(wt->tempTweenes[0].frameCount, 0.25f, 1e-5);
    window->SetActive(true);
    EXPECT_EQ(wt->tempTweenes.size(), 2u);
    // The resumed fade had 15 of its 30 frames left, while the new one is only half-way after
    // these and needs the next 15.
    world.Frames(15);
    EXPECT_EQ(wt->tempTweenes.size(), 1u);  // the first ended; its end put alpha on 1
    world.Frames(15);
    EXPECT_TRUE(wt->tempTweenes.empty());  // a fade of WindowTween plays once, whatever its style
    world.Frames(30);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(WindowModes, StartingAnEntryKillsItsTargetsTweensWithoutCompleting) {
    bool completed = false, killed = false;
    // Lasts 60 frames, so it would still be pulling the scale towards 9 when the entry is checked
    // at frame 30.
    Engine::DOScale(rect, 9.0f, 1).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    auto* wt = window->AddComponent<WindowTween>();
    wt->openMode.transformModes = {Move(TransformType::Scale, 1, 2, PlayStyle::Once, Engine::Ease::Linear)};
    window->SetActive(true);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    world.Frames(30);
    EXPECT_NEAR(rect->localScale().x, 2, 1e-5);
}

TEST_F(WindowModes, MissingTargetsDoNothingAndNonFiniteEntriesAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    auto* open = window->AddComponent<WindowOpenMode>();
    TransformMode noTarget = Move(TransformType::Scale, 0, 4, PlayStyle::Once, Engine::Ease::Linear);
    noTarget.target = TreeRef();
    // Only the end value is infinite, yet the whole entry is refused; in the second fade below the
    // delay alone is enough.
    TransformMode farAway = Move(TransformType::Position, 0, inf, PlayStyle::Once, Engine::Ease::Linear);
    AlphaMode noGroup = Fade(0, 1, PlayStyle::Loop, 0.5f, 0);
    noGroup.target = TreeRef();
    open->transformModes = {noTarget, farAway};
    open->alphaModes = {noGroup, Fade(0.5f, 1, PlayStyle::Once, 0.5f, inf)};
    window->SetActive(true);
    EXPECT_EQ(Engine::TweenManager::Get().activeCount(), 0u);
    EXPECT_TRUE(open->tempTweenes.empty());
    // Start values are not applied either: the scale is not 0, and the fade that starts at 0.5 has
    // left alpha on 1.
    EXPECT_EQ(rect->localScale().x, 1);
    EXPECT_EQ(rect->anchoredPosition3D().z, 0);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "window tween on panel: a non-finite value"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "window fade on panel: a non-finite value"));
}

TEST_F(WindowModes, AWindowCopyAnimatesItsOwnNodes) {
    auto* open = window->AddComponent<WindowOpenMode>();
    open->alphaModes = {Fade(0, 1, PlayStyle::Once, 0.5f, 0)};
    // The copy of an inactive window is inactive as well, so nothing runs before SetActive. Its
    // entry must then find the panel in the copy's own tree.
    GameObject* copy = Engine::Object::Instantiate(window);
    copy->SetActive(true);
    world.Frames(15);
    // The panel was created before the dial, so it is the first child.
    auto* copyGroup = copy->transform()->children()[0]->gameObject()->GetComponent<Engine::CanvasGroup>();
    EXPECT_NEAR(copyGroup->alpha, 0.5f, 1e-5);
    EXPECT_EQ(group->alpha, 1);
}

TEST(ImageColorFade, BlinksWithoutEndFromItsFirstFrame) {
    Engine::TestWorld world;
    GameObject* go = GameObject::CreateWith<Engine::RectTransform>("blink");
    auto* image = go->AddComponent<Engine::Image>();
    // The image has to be there first, as the component takes it as its target when it is added.
    auto* fade = go->AddComponent<ImageColorFade>();
    EXPECT_EQ(fade->target.Get(), image);
    for (int second = 1; second <= 4; ++second) {
        world.Frames(60);
        // One swing takes a second: alpha is down to 0 after odd seconds and back on 1 after even
        // ones.
        EXPECT_NEAR(image->color().a, second % 2 ? 0 : 1, 1e-5) << second << " s";
    }
    world.Frames(30);
    // The fifth second fades out from 1, and at one half OutQuad has covered 0.75 of the way: 1 -
    // 0.75 = 0.25.
    EXPECT_NEAR(image->color().a, 0.25f, 1e-5);  // OutQuad at one half, fading out

    Engine::LogCapture log;
    GameObject::Create("bare")->AddComponent<ImageColorFade>();
    world.Tick();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ImageColorFade on bare: no image"));
}
