/*
 * Drives the static helpers of LuaUtil from C++ in a simulated world: tweens, delays, simulated
 * and redirected clicks, object placement, and small text and clock functions. A test builds its
 * own nodes, calls a helper, lets the world run for some frames, and then reads the components,
 * callback counters or captured log. The frame counts sit just before and just after the expected
 * moment at about 60 frames a second, so a 0.5 s delay is read after 28 frames and again after 32.
 * The two small components further down serve as a click recorder and as a host for a coroutine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/LocalSave.h"
#include "framework/core/SingletonState.h"
#include "framework/core/TimerManager.h"
#include "framework/core/UtilLua.h"
#include "script_bridge/LuaUtil.h"
#include "ui/framework/C2LuaDelege.h"
#include "ui/widgets/ButtonScale.h"
#include "ui/widgets/Fly.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class LuaUtils : public testing::Test {
protected:
    // The log and the world are members, so they already exist when this body runs. The reset
    // comes before the registration so that the timer manager is set up on cleared singleton
    // state.
    LuaUtils() {
        SingletonState::ResetAll();
        TimerManager::Register();
    }
    // Without a parent the node becomes a root. It is created with a RectTransform, which the cast
    // in Rect relies on.
    static GameObject* Node(const char* name, GameObject* parent = nullptr) {
        return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
    }
    // The cast is unchecked, so pass objects that have a RectTransform; one made with plain
    // GameObject::Create does not qualify.
    static Engine::RectTransform* Rect(GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

    // Declared before the world and therefore destroyed after it, so messages logged while the
    // world is torn down still find the capture in place.
    Engine::LogCapture log;
    Engine::TestWorld world;
};

TEST_F(LuaUtils, TheVersionIsTheFrameworksScriptVersion) {
    // The literal pins the number itself, while the next check ties it to the framework's
    // constant. Raising the version means changing this line too.
    EXPECT_EQ(LuaUtil::version, 8);
    EXPECT_EQ(LuaUtil::version, kScriptVersion);
}

TEST_F(LuaUtils, FPS60StoresSixtyOrFortyAndAppliesIt) {
    LuaUtil::SetFPS60(false);
    // The fallback of 0 differs from both rates, so a missing key can't pass for a stored 40.
    EXPECT_EQ(LocalSave::GetInt("GameFrameRate", 0), 40);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 40);
    EXPECT_FALSE(LuaUtil::FPS60());
    LuaUtil::SetFPS60(true);
    // Reads the rate through UtilLua this time, which shows that both classes work on the same
    // setting.
    EXPECT_EQ(UtilLua::GameFrameRate(), 60);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(LuaUtil::FPS60());
    UtilLua::SetGameFrameRate(30);  // any other stored rate reads as off
    EXPECT_FALSE(LuaUtil::FPS60());
}

TEST_F(LuaUtils, AShakeOfTwoSecondsGoesOutForOneAndBackForOne) {
    GameObject* go = Node("shaken");
    Engine::Tween shake = LuaUtil::DOShakeAnchorPos(Rect(go), 2, 30, 10, 90, false, false);
    // The two seconds asked for are the total: one loop lasts 1 s, and the duration with loops
    // counted is 2 s.
    EXPECT_FLOAT_EQ(shake.Duration(false), 1);
    EXPECT_FLOAT_EQ(shake.Duration(true), 2);
    // Half a second in, the outward leg is still running, so the position has left the origin.
    world.Frames(30);
    const Vector2 out = Rect(go)->anchoredPosition();
    EXPECT_NE(out, (Vector2{0, 0}));
    // 61 frames in total, just past the one second mark where the first loop ends and the way back
    // begins.
    world.Frames(31);
    EXPECT_EQ(shake.CompletedLoops(), 1);
    world.Frames(60);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(Rect(go)->anchoredPosition(), (Vector2{0, 0}));  // back where it began
}

TEST_F(LuaUtils, MoveItemAndMoveDestroyAfterTheirTimeEvenWhenTheTweenWasKilled) {
    GameObject* item = Node("item");
    GameObject* moved = Node("moved");
    // Killing the returned tween at once shows that the destruction runs on a timer of its own and
    // doesn't hang on the tween's completion.
    LuaUtil::MoveItem(item, 10, 0, 0, 0.5f, true).Kill();
    LuaUtil::Move(moved, 0, 10, 0, 0.5f, true, 27).Kill();
    // The counterpart: the last argument is false and the tween is left running, so this object
    // must survive and arrive.
    GameObject* kept = Node("kept");
    LuaUtil::MoveItem(kept, 10, 0, 0, 0.5f, false);
    // Handles read as null once their object is destroyed. The raw pointers would dangle by then
    // and must not be used for the check.
    const Engine::Handle<GameObject> a(item), b(moved), c(kept);
    // 28 frames are about 0.47 s, short of the 0.5 s; the four after them bring it to about 0.53
    // s.
    world.Frames(28);
    EXPECT_TRUE(a.Get() && b.Get());
    world.Frames(4);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    ASSERT_NE(c.Get(), nullptr);
    EXPECT_NEAR(kept->transform()->localPosition().x, 10, 1e-4);
}

TEST_F(LuaUtils, TweensTakeTheirEasesAndCallTheirCompletions) {
    GameObject* go = Node("go");
    int done = 0;
    Engine::Tween eased = LuaUtil::DOLocalMoveSetEase(go->transform(), {100, 0, 0}, 1, [&] { ++done; });
    // Jumps to half of the one second. InQuad squares the progress, so x is 0.5 * 0.5 * 100 = 25,
    // where a linear tween would give 50.
    eased.Goto(0.5f);
    EXPECT_NEAR(go->transform()->localPosition().x, 25, 1e-3);  // InQuad
    // Runs the remaining half second, 30 frames plus one to spare, so that the completion is
    // called.
    eased.Play();
    world.Frames(31);
    EXPECT_EQ(done, 1);

    GameObject* turned = Node("turned");
    // A quarter of 720 degrees is 180. A rotation along the shortest way would not move at all,
    // since 720 degrees is the same orientation as 0.
    LuaUtil::DoRotate(turned->transform(), 0, 0, 720, 1).SetEase(Engine::Ease::Linear).Goto(0.25f);
    EXPECT_NEAR(Engine::EulerAngles(turned->transform()->localRotation()).z, 180, 0.01);  // a full turn

    LuaUtil::DOLocalScale(go, {2, 2, 2}, 1, nullptr, 99);  // no ease 99: logged, the default kept
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no ease 99"));

    auto* text = Node("label")->AddComponent<Engine::Text>();
    // The tags don't count as typed letters: of the four visible ones, half the time shows "ab",
    // together with its complete tag pair.
    Engine::Tween typing = LuaUtil::DoText(text, "<b>ab</b>cd", 1, [&] { ++done; });
    typing.Goto(0.5f);
    EXPECT_EQ(text->text(), "<b>ab</b>");  // typed linearly, the tags whole
    typing.Play();
    world.Frames(31);
    EXPECT_EQ(text->text(), "<b>ab</b>cd");
    EXPECT_EQ(done, 2);

    // Asks for snapping with targets that have fractions, so rounding to whole units would show in
    // the position. The 0.1 s take six frames, and seven are run.
    LuaUtil::DOMoveTo(Rect(go), 5.5f, 6.25f, 0.1f, [&] { ++done; }, true);
    world.Frames(7);
    EXPECT_EQ(Rect(go)->anchoredPosition(), (Vector2{5.5f, 6.25f}));  // snapping is not used
    EXPECT_EQ(done, 3);
}

TEST_F(LuaUtils, TweenKillReachesTheComponentsTweensAndNotPlainValues) {
    GameObject* go = Node("go");
    int completed = 0;
    // Two tweens on the same transform, started through different helpers, so that one kill has to
    // find both.
    LuaUtil::DOLocalMove(go->transform(), {10, 0, 0}, 1, [&] { ++completed; });
    LuaUtil::DoMoveByPositon(go->transform(), 10, 0, 5, 1, [&] { ++completed; });
    float value = 0;
    // A tween of a bare value has no component as its target, so killing by transform can't reach
    // it.
    Engine::Tween plain = Engine::DOFloat(0, 1, 1, [&](float v) { value = v; });
    // With true the tweens are completed rather than dropped: both callbacks run inside this call
    // and the position jumps to the end.
    LuaUtil::TweenKill(go->transform(), true);
    EXPECT_EQ(completed, 2);
    EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-4);
    EXPECT_TRUE(plain.IsActive());
    LuaUtil::DOLocalMove(go->transform(), {20, 0, 0}, 1, [&] { ++completed; });
    // With false the tween is dropped where it stands, and its callback must stay silent.
    LuaUtil::TweenKill(go->transform(), false);
    // 70 frames outlast one second, so the killed tween would have reported by now if it were
    // still alive, and the plain one has reached 1.
    world.Frames(70);
    EXPECT_EQ(completed, 2);
    EXPECT_NEAR(value, 1, 1e-6);
    // A null component is accepted and does nothing that the test could notice.
    LuaUtil::TweenKill(nullptr, true);
}

TEST_F(LuaUtils, TaskDelayWaitsWholeMillisecondsAndReportsFailures) {
    struct Case {
        const char* what;
        int ms;               // -100: the float form with 0.0019 s
        bool calledInside;    // during the call itself
        bool calledAfterTick;
        bool faulted;
    };
    // A tick lasts about 16.7 ms, so a 5 ms wait is over by the first one. A zero wait calls back
    // before TaskDelay returns, and -1 leaves the task open. Any row added here must have its
    // callback run by that one tick or not at all, because the callback writes to a counter local
    // to the loop pass.
    const Case cases[] = {
        {"0 ms", 0, true, true, false},
        {"5 ms", 5, false, true, false},
        {"-1 waits forever", -1, false, false, false},
        {"-2 fails", -2, false, false, true},
        {"0.0019 s is 1 ms", -100, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        auto count = [&] { ++calls; };
        // The argument's type picks the overload: a float is taken as seconds, an int as
        // milliseconds.
        auto task = c.ms == -100 ? LuaUtil::TaskDelay(0.0019f, count) : LuaUtil::TaskDelay(c.ms, count);
        EXPECT_EQ(calls, c.calledInside ? 1 : 0);
        world.Tick();
        EXPECT_EQ(calls, c.calledAfterTick ? 1 : 0);
        EXPECT_EQ(task->faulted, c.faulted);
        // A failed wait counts as completed too, so -2 is both completed and faulted, and the
        // endless wait is the one row left open.
        EXPECT_EQ(task->completed, c.ms != -1);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "-2"));

    // A failing call ends the wait, is kept in the task and is logged as a warning.
    auto thrown = LuaUtil::TaskDelay(0, [] { throw std::runtime_error("boom"); });
    // With a zero delay the function runs during the call, so the exception is caught inside
    // TaskDelay and the task is already finished here.
    EXPECT_TRUE(thrown->completed && thrown->faulted);
    EXPECT_EQ(thrown->error, "boom");
    // A missing function is noticed when the wait ends, not when the task is made, hence the tick
    // before the checks.
    auto none = LuaUtil::TaskDelay(5, nullptr);
    world.Tick();
    EXPECT_TRUE(none->completed && none->faulted);
    // One warning for the thrown exception and one for the missing function. The refused -2 was
    // logged as an error and doesn't count here.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(LuaUtils, DelayDoCallsAfterItsFrameTime) {
    int calls = 0;
    LuaUtil::DelayDo(0.5f, [&] { ++calls; });
    LuaUtil::DelayDo(0.1f, nullptr);  // nothing to call: skipped
    // 28 frames stop just short of the 0.5 s, and the next four carry the clock past it.
    world.Frames(28);
    EXPECT_EQ(calls, 0);
    world.Frames(4);
    EXPECT_EQ(calls, 1);
}

// The pulse: n - 1 steps toward the bound farther from the scale, then back to 1. Read as the
// scales where the motion turns, and the end.
TEST_F(LuaUtils, DOScalePulsesCountMinusOneTimesThenReturnsToOne) {
    struct Case {
        int times;
        float start;
        std::vector<float> turns;
    };
    // With times 4 there are three steps, to 0.75, 1.25 and 0.75, before the return to 1. From 0.9
    // the maximum is 0.35 away and the minimum 0.15, so the single step goes to 1.25. With 0 or 1
    // there are no steps, yet the completion is still called.
    const Case cases[] = {
        {0, 1, {}}, {1, 1, {}}, {2, 1, {0.75f}},  // from 1 both bounds are as far: the minimum
        {4, 1, {0.75f, 1.25f, 0.75f}},
        {2, 0.9f, {1.25f}},  // nearer the minimum: toward the maximum first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.times << " from " << c.start);
        GameObject* go = Node("pulse");
        go->transform()->SetLocalScale(Vector3::one() * c.start);
        int done = 0;
        LuaUtil::DOScale(go, 1.25f, 0.75f, 0.1f, c.times, [&] { ++done; });
        std::vector<float> turns;
        float last = c.start, direction = 0;
        // One simulated second, enough for the longest row to finish and come to rest.
        for (int frame = 0; frame < 60; ++frame) {
            world.Tick();
            const float x = go->transform()->localScale().x;
            // The sign of this frame's change. Differences within 1e-6 count as standing still, so
            // rounding noise isn't taken for a turn.
            const float d = x > last + 1e-6f ? 1.0f : x < last - 1e-6f ? -1.0f : 0.0f;
            // When the sign flips, the previous frame held the extreme, so that scale is recorded
            // and not the current one.
            if (d != 0 && direction != 0 && d != direction) turns.push_back(last);
            // Still frames leave the direction alone, so a pause at a bound doesn't hide the turn
            // that follows it.
            if (d != 0) direction = d;
            last = x;
        }
        ASSERT_EQ(turns.size(), c.turns.size());
        for (size_t i = 0; i < turns.size(); ++i) EXPECT_NEAR(turns[i], c.turns[i], 1e-4);
        EXPECT_NEAR(last, 1, 1e-5);
        EXPECT_EQ(done, 1);
        Engine::Object::DestroyImmediate(go);
    }
}

// A probe beside the control: whether the groups let it through when the click lands.
struct ClickProbe : Engine::MonoBehaviour, Engine::IPointerClickHandler {
    // One entry for each click received, so comparing the vector checks the number of clicks as
    // well as the state of the groups.
    std::vector<bool> open;
    // Looks at the groups at the moment the click is delivered. Afterwards they are closed again,
    // and nothing would show that they had been open.
    void OnPointerClick(Engine::PointerEventData&) override {
        open.push_back(Engine::CanvasGroup::AllowsInteraction(gameObject()));
    }
    // A clone starts with an empty record; the clicks heard so far are not carried over.
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ClickProbe>(); }
};

// The walk visits the control's object and at most ten more: a group on the object itself and
// ten above it are opened, an eleventh above stays closed.
TEST_F(LuaUtils, SimulationClickOpensBlockingGroupsOverAtMostElevenObjects) {
    struct Case {
        // The number of nested objects above the control that carry a closed group; the root over
        // them has none.
        int above;
        bool own;  // a group on the control's object too
        bool open;
    };
    // With 10 above, the control and its ten ancestors make the eleven objects that are visited.
    // With 11 above, the topmost group is the twelfth object and keeps blocking. The rows with a
    // group of its own show that objects are counted, not groups: that extra group neither
    // shortens nor lengthens the reach.
    for (const Case c : {Case{3, false, true}, Case{10, false, true}, Case{11, false, false}, Case{10, true, true},
                         Case{11, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.above << (c.own ? " and its own" : ""));
        GameObject* top = Node("top");
        GameObject* at = top;
        std::vector<Engine::CanvasGroup*> groups;
        // Builds the chain downwards, so the first group in the list is the one farthest from the
        // button.
        for (int i = 0; i < c.above; ++i) {
            at = Node("level", at);
            groups.push_back(at->AddComponent<Engine::CanvasGroup>());
        }
        GameObject* go = Node("button", at);
        if (c.own) groups.push_back(go->AddComponent<Engine::CanvasGroup>());
        for (auto* g : groups) g->interactable = false;
        auto* button = go->AddComponent<Engine::Button>();
        auto* probe = go->AddComponent<ClickProbe>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        LuaUtil::SimulationClick(go);
        // The probe hears the click once in every row, even when a group stays closed; it is the
        // button that ignores the click then.
        EXPECT_EQ(probe->open, std::vector<bool>{c.open});
        EXPECT_EQ(clicks, c.open ? 1 : 0);
        for (auto* g : groups) EXPECT_FALSE(g->interactable);  // restored
        // Destroying the root takes the whole chain along, so the next row starts without
        // leftovers.
        Engine::Object::DestroyImmediate(top);
    }

    // A disabled control skips the walk: the click lands with the group still closed.
    GameObject* blocked = Node("blocked");
    blocked->AddComponent<Engine::CanvasGroup>()->interactable = false;
    GameObject* go = Node("button", blocked);
    // The ancestor's group would be well within reach, so it is the disabled button that keeps it
    // from being opened.
    go->AddComponent<Engine::Button>()->SetEnabled(false);
    auto* probe = go->AddComponent<ClickProbe>();
    LuaUtil::SimulationClick(go);
    EXPECT_EQ(probe->open, std::vector<bool>{false});

    // An object without a control and a missing object are both refused with an exception, so a
    // caller has to check first.
    EXPECT_THROW(LuaUtil::SimulationClick(Node("plain")), std::runtime_error);
    EXPECT_THROW(LuaUtil::SimulationClick(nullptr), std::runtime_error);
}

TEST_F(LuaUtils, ARedirectedToggleWithoutTargetGraphicBecomesAnInvisibleHitArea) {
    GameObject* go = Node("guide");
    GameObject* tog = Node("tog", go);
    auto* image = tog->AddComponent<Engine::Image>();
    // Switched off on the source, so the raycast target found on the copy must have been turned on
    // there and not merely copied.
    image->SetRaycastTarget(false);
    tog->AddComponent<Engine::Toggle>();
    tog->AddComponent<ButtonScale>();
    // Gives the copy a child to lose.
    Node("mark", tog);
    int clicks = 0;
    GameObject* copy = LuaUtil::RedirectClickEvent(go, [&] { ++clicks; }, true);
    ASSERT_NE(copy, nullptr);
    // The toggle has no target graphic, so its own object is what gets copied, and the copy is
    // placed beneath it.
    EXPECT_EQ(copy->transform()->parent(), tog->transform());
    EXPECT_EQ(copy->GetComponent<Engine::Toggle>(), nullptr);
    EXPECT_EQ(copy->GetComponent<ButtonScale>(), nullptr);
    ASSERT_NE(copy->GetComponent<FollowTarget>(), nullptr);
    EXPECT_EQ(copy->GetComponent<FollowTarget>()->target.Get(), tog->transform());
    auto* graphic = copy->GetComponent<Engine::Image>();
    ASSERT_NE(graphic, nullptr);
    // Zero alpha with raycasts still on: the copy can't be seen but catches the click.
    EXPECT_EQ(graphic->color().a, 0);
    EXPECT_TRUE(graphic->raycastTarget());
    EXPECT_TRUE(copy->activeSelf());
    // The copied children are counted after a frame, when removals put off to its end have taken
    // effect.
    world.Tick();
    EXPECT_EQ(copy->transform()->childCount(), 0);
    auto* button = copy->GetComponent<Engine::Button>();
    ASSERT_NE(button, nullptr);
    button->Press();
    // A second press shows that the function stays attached and isn't used up by the first.
    button->Press();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(tog->GetComponent<Engine::Toggle>() != nullptr);  // the control itself is untouched
    EXPECT_EQ(image->color().a, 1);
}

TEST_F(LuaUtils, ARedirectedButtonCopiesItsTargetGraphicAndAMissingControlIsLogged) {
    GameObject* go = Node("guide");
    GameObject* bt = Node("bt", go);
    auto* button = bt->AddComponent<Engine::Button>();
    // Disabled on the source, so that the copy being clickable proves it was enabled separately.
    button->SetInteractable(false);
    GameObject* face = Node("face", bt);
    // The graphic sits on a child, so it is "face" that is copied and serves as the parent, not
    // the button's own object.
    button->SetTargetGraphic(face->AddComponent<Engine::Image>());
    Node("icon", face);
    GameObject* copy = LuaUtil::RedirectClickEvent(go, nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), face->transform());
    EXPECT_TRUE(copy->GetComponent<Engine::Button>()->interactable());
    // The same wait as for the hidden copy, so a child that was about to be removed would be gone
    // when it is counted.
    world.Tick();
    EXPECT_EQ(copy->transform()->childCount(), 1);  // not hidden: the children stay
    copy->GetComponent<Engine::Button>()->Press();   // no function: nothing to call

    // A node with neither control yields null and an error in the log, so callers must be ready
    // for null.
    EXPECT_EQ(LuaUtil::RedirectClickEvent(Node("bare"), nullptr, true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetSysNotOpen error: no target graphic"));
    EXPECT_EQ(LuaUtil::RedirectClickEvent(nullptr, nullptr, true), nullptr);
}

TEST_F(LuaUtils, OverlapsIsOpenEdgedAndNormalisesTurnedRects) {
    GameObject* a = Node("a");
    GameObject* b = Node("b");
    Rect(a)->SetSizeDelta({100, 100});
    Rect(b)->SetSizeDelta({100, 100});
    struct Case {
        Vector2 bAt;
        float bTurn;  // degrees about z
        bool overlap;
    };
    // The first rectangle spans -50 to 50 on both axes. At x 100 the second begins exactly at 50
    // and merely touches it; at 99 it begins at 49 and overlaps. Turned by 180 degrees about its
    // centre, the first corner becomes the larger one, so the bounds have to be put in order
    // before they are compared.
    const Case cases[] = {
        {{50, 50}, 0, true},
        {{100, 0}, 0, false},  // sharing an edge
        {{0, 100}, 0, false},
        {{99, 0}, 0, true},
        {{50, 0}, 180, true},  // turned: its corners swap, the rectangle is the same
        {{150, 0}, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bAt.x << "," << c.bAt.y << " turned " << c.bTurn);
        Rect(b)->SetAnchoredPosition(c.bAt);
        b->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, c.bTurn));
        EXPECT_EQ(LuaUtil::Overlaps(a->transform(), b->transform(), nullptr), c.overlap);
        // The same question with the arguments swapped: the answer must not depend on the order.
        EXPECT_EQ(LuaUtil::Overlaps(b->transform(), a->transform(), nullptr), c.overlap);
    }
    // Created without a RectTransform, which gives no rectangle to compare. That is refused with
    // invalid_argument, just as a null transform is.
    GameObject* plain = GameObject::Create("plain");
    EXPECT_THROW(LuaUtil::Overlaps(a->transform(), plain->transform(), nullptr), std::invalid_argument);
    EXPECT_THROW(LuaUtil::Overlaps(nullptr, a->transform(), nullptr), std::invalid_argument);
}

TEST_F(LuaUtils, ObjectHelpersPlaceAndSwitch) {
    GameObject* parent = Node("parent");
    parent->transform()->SetLocalPosition({5, 5, 0});
    GameObject* prefab = Node("prefab");
    // The anchors, scale and position set here all differ from what the copy is expected to have,
    // so each check below proves a reset.
    Rect(prefab)->SetAnchorMin({0, 0});
    Rect(prefab)->SetAnchorMax({1, 1});
    prefab->transform()->SetLocalScale({3, 3, 3});
    prefab->transform()->SetLocalPosition({7, 8, 9});
    GameObject* copy = LuaUtil::Instantiate(prefab, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(Rect(copy)->anchorMin(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(Rect(copy)->anchorMax(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(copy->transform()->localScale(), Vector3::one());
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{0, 0, 0}));

    GameObject* child = Node("child");
    child->transform()->SetLocalPosition({1, 2, 3});
    // With false the world position is kept: under a parent at (5, 5, 0) the local position
    // becomes (-4, -3, 3). With true it is set to zero, which puts the child on its parent.
    LuaUtil::SetParent(child, parent, false);
    EXPECT_EQ(child->transform()->position(), (Vector3{1, 2, 3}));  // the world placement kept
    LuaUtil::SetParent(child->transform(), parent->transform(), true);
    EXPECT_EQ(child->transform()->localPosition(), (Vector3{0, 0, 0}));

    // Renderers at and below the object, inactive ones too.
    auto* r1 = parent->AddComponent<Engine::Renderer>();
    GameObject* off = Node("off", parent);
    auto* r2 = off->AddComponent<Engine::Renderer>();
    off->SetActive(false);
    r2->SetSortingOrder(3);
    // The amount is added to the order a renderer already has: 3 becomes 13, and an untouched one
    // goes to 10. A second call would add it again.
    LuaUtil::AddEffectOderLayer(parent, 10);
    EXPECT_EQ(r1->sortingOrder(), 10);
    EXPECT_EQ(r2->sortingOrder(), 13);

    // A toggle is set with its listeners told; no object or no toggle does nothing.
    GameObject* tog = Node("tog");
    auto* toggle = tog->AddComponent<Engine::Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    LuaUtil::SetToggleState(tog, true);
    // This object has no toggle and the next call has no object; neither may add to what the
    // listener heard.
    LuaUtil::SetToggleState(parent, false);
    LuaUtil::SetToggleState(nullptr, false);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(LuaUtils, TheUiAnimationNeedsASkeleton) {
    GameObject* go = Node("anim");
    LuaUtil::PlayUIAnim(go, "idle", true, false);  // nothing to play
    LuaUtil::PlayUIAnim(nullptr, "idle", true, false);
    // Unlike playing, which passes over an object without a skeleton, updating one throws.
    EXPECT_THROW(LuaUtil::UpdateUIAnim(go, 0.5f), std::runtime_error);
}

// A runner for routines handed out unstarted.
struct Runner : Engine::MonoBehaviour {
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<Runner>(); }
};

TEST_F(LuaUtils, TheUnreachedFadesLoopsAndTheDelegateWait) {
    GameObject* go = Node("faded");
    auto* image = go->AddComponent<Engine::Image>();
    Engine::Tween fade = LuaUtil::ImageFade(go);  // to white at 0.2, back and forth for ever
    // A duration of -1 stands for a tween that loops without end, so it has to be killed by hand.
    EXPECT_EQ(fade.Duration(), -1);
    // One leg takes a second: after 60 frames the alpha is at its low point, after 60 more it is
    // back at 1.
    world.Frames(60);
    EXPECT_NEAR(image->color().a, 0.2f, 1e-2);
    world.Frames(60);
    EXPECT_NEAR(image->color().a, 1, 1e-2);
    // The next fade works on the same image, and a loop left running would go on writing its
    // alpha.
    fade.Kill();

    int done = 0;
    auto* raw = Node("raw")->AddComponent<Engine::RawImage>();
    LuaUtil::ImageFadeOut(go, 0.5f, [&] { ++done; });
    LuaUtil::RawImageFadeOut(raw->gameObject(), 0.5f, [&] { ++done; });
    // With no image there is no tween and the callback is not called either, so the count stops at
    // 2.
    LuaUtil::ImageFadeOut(Node("no image"), 0.5f, [&] { ++done; });  // nothing to fade
    world.Frames(31);
    EXPECT_EQ(image->color().a, 0);
    EXPECT_EQ(raw->color().a, 0);
    EXPECT_EQ(done, 2);

    GameObject* moved = Node("moved");
    Rect(moved)->SetAnchoredPosition({10, 0});
    LuaUtil::DOMoveToLoop(Rect(moved), {5, 0}, 1, true);  // relative: out to 15 and back
    // Runs beside the move on the same rect; the two change different properties and don't disturb
    // each other.
    LuaUtil::DoSizeDelta(Rect(moved), 20, 30, 1);
    world.Frames(60);
    EXPECT_NEAR(Rect(moved)->anchoredPosition().x, 15, 1e-2);
    // The 61st frame takes the size tween past its second. The 59 after it complete two seconds,
    // when the loop is back at 10.
    world.Frames(1);
    EXPECT_EQ(Rect(moved)->sizeDelta(), (Vector2{20, 30}));
    world.Frames(59);
    EXPECT_NEAR(Rect(moved)->anchoredPosition().x, 10, 1e-2);

    auto agent = std::make_shared<C2LuaDelege>();
    agent->ResultCall = [&] { ++done; };
    // Yields a routine that does nothing until a component starts it, which is why 90 frames pass
    // without a call.
    Engine::Routine wait = LuaUtil::YYY(agent);
    world.Frames(90);
    EXPECT_EQ(done, 2);  // not started
    Node("runner")->AddComponent<Runner>()->StartCoroutine(std::move(wait));
    // The second is counted from the start of the coroutine: nothing after 58 frames, the call by
    // frame 62.
    world.Frames(58);
    EXPECT_EQ(done, 2);
    world.Frames(4);
    EXPECT_EQ(done, 3);
}

TEST_F(LuaUtils, TheUnreachedHelpersBehaveAsKept) {
    EXPECT_EQ(LuaUtil::ReplaceStr(3), "***");
    EXPECT_EQ(LuaUtil::ReplaceStr(0), "");
    EXPECT_EQ(LuaUtil::ReplaceStr(-2), "");
    // A byte that isn't valid UTF-8 is replaced by U+FFFD, three bytes long. The literal is split
    // because the hex escape would otherwise take in the letter b.
    EXPECT_EQ(LuaUtil::Check("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(LuaUtil::UTF8String("héllo"), "héllo");
    // The upper bound is exclusive: 3 to 5 may come up, 6 may not. The draws are random, so
    // repeated ones make a stray value likelier to show.
    for (int i = 0; i < 20; ++i) {
        const int r = LuaUtil::Redom(3, 6);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 6);
    }
    // Equal bounds leave an empty range, and the bound itself is returned.
    EXPECT_EQ(LuaUtil::Redom(4, 4), 4);
    EXPECT_EQ(LuaUtil::GetSkillExp(), 0);
    EXPECT_EQ(LuaUtil::GetPlayerSkillEquip(1), nullptr);

    GameObject* a = Node("a");
    GameObject* b = Node("b", a);
    GameObject* c = Node("c", b);
    // Counts steps upward: two from c pass b and reach a. Zero steps, or more than there are
    // ancestors, give null.
    EXPECT_EQ(LuaUtil::GetParent(c, 2), a->transform());
    EXPECT_EQ(LuaUtil::GetParent(c->transform(), 1), b->transform());
    EXPECT_EQ(LuaUtil::GetParent(c, 0), nullptr);
    EXPECT_EQ(LuaUtil::GetParent(c, 5), nullptr);

    // The test world's clock: 2026-01-01 00:00 UTC in a UTC zone, less eight hours.
    EXPECT_EQ(LuaUtil::TempTime(), Engine::TestWorld::kUtcNow - 8 * 3600 * 1000);
    // No frame passes between the two readings, so the difference is exactly the 250 ms taken off.
    EXPECT_EQ(LuaUtil::TempSub(LuaUtil::TempTime() - 250), 250);
    LuaUtil::TempLog("mark");
    // Midnight is printed as 12 because the hour is in twelve-hour form. The eight hours are not
    // taken off here; that would give a time on the day before.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mark:2026-01-01 12:00:00:000"));

    auto* label = Node("label")->AddComponent<Engine::Text>();
    // The lone 0xC3 opens a two-byte character that never ends, so it is replaced before the text
    // reaches the label.
    LuaUtil::CheckWord("x\xc3", label);
    EXPECT_EQ(label->text(), "x\xEF\xBF\xBD");
    // A missing label is passed over without an exception.
    LuaUtil::CheckWord("y", nullptr);
}

}  // namespace
