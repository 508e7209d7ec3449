/*
 * Drives the tween functions that scripts call and checks what they do to real UI objects. The
 * fixture loads TweenUtil.lua and hands it engine objects as globals; a test then starts tweens
 * through a `T` function, steps the world by frames and compares positions, colours and angles.
 * The scripts report back through two Lua tables, `values` for results and `seen` for callbacks,
 * which the fixture turns into C++ values. A frame is a sixtieth of a second, so frame counts
 * stand for durations: 30 frames make half a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "script_bridge/LuaHostFixture.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// The member initializers create node and graphic before the constructor body runs, so the globals
// set there point at live objects. The script runs before those globals exist, so its top-level
// code cannot use them; its functions can.
class TweenUtilLua : public LuaHostFixture {
protected:
    TweenUtilLua() {
        Run("TweenUtil.lua");
        SetGlobal("node", node);
        SetGlobal("other", Rect("other"));
        SetGlobal("shaken", Rect("shaken"));
        SetGlobal("graphic", graphic);
        SetGlobal("group", GameObject::Create("group")->AddComponent<Engine::CanvasGroup>());
    }
    static Engine::RectTransform* Rect(const char* name) {
        return static_cast<Engine::RectTransform*>(GameObject::CreateWith<Engine::RectTransform>(name)->transform());
    }
    // Joins the Lua table with spaces and parses it back as numbers. Parsing stops at the first
    // token that is not a number, so a bad entry shows as a vector that is too short.
    std::vector<double> Values() {
        std::vector<double> out;
        std::stringstream in(Eval("table.concat(values, ' ')"));
        for (double v; in >> v;) out.push_back(v);
        return out;
    }
    std::string Seen() { return Eval("table.concat(seen, ',')"); }
    float X() const { return node->localPosition().x; }

    Engine::RectTransform* node = Rect("node");
    Engine::Graphic* graphic = GameObject::CreateWith<Engine::RectTransform>("g")->AddComponent<Engine::Graphic>();
};

TEST_F(TweenUtilLua, ASequenceJoinsAppendsAndCallsBackInOrder) {
    Do("T.Sequence()");
    world.Frames(15);  // the joined scale plays with the move, from the start
    EXPECT_NEAR(node->localScale().x, 2, 1e-3);
    EXPECT_GT(X(), 5);
    EXPECT_LT(X(), 10);
    world.Frames(15);
    EXPECT_NEAR(X(), 10, 1e-3);
    world.Frames(14);  // 0.73 s: inside the pause
    EXPECT_EQ(Seen(), "");
    // 46 frames in all, 0.77 s: the pause has ended, and the callback comes before the sequence's
    // own completion.
    world.Frames(2);
    EXPECT_EQ(Seen(), "callback,done");
    world.Frames(30);
    EXPECT_EQ(Seen(), "callback,done");
    EXPECT_EQ(Eval("TweenUtil.SetDelay(kept.sequence, 1)"), "nil");  // completed and killed
}

TEST_F(TweenUtilLua, EasesByNumberHalfWay) {
    struct Case {
        int ease;
        double half;
    };
    // The halves follow from the ease formulas at t = 0.5. OutQuad gives 1 - 0.5 * 0.5 = 0.75;
    // OutBack gives 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.0876975, past the end value.
    const Case cases[] = {
        {0, 0.75},         // the default ease: OutQuad
        {1, 0.5},          // Linear
        {5, 0.25},         // InQuad
        {27, 1.0876975},   // OutBack overshoots
        {31, 0.5},         // InOutBounce
        {36, 0},           // holds the start value until completion
        {37, 0.5},         // a curve, linear without one
        {38, 0.75},        // none: logged, the default kept
        {-1, 0.75},
    };
    for (const Case& c : cases) Do("T.EaseAtHalf(" + std::to_string(c.ease) + ")");
    const std::vector<double> got = Values();
    // Results are matched to cases by position, so the sizes must agree before the loop indexes
    // both.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(cases[i].ease);
        EXPECT_NEAR(got[i], cases[i].half, 1e-5);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(TweenUtilLua, AnEndlessYoyoPingPongsAndAKillStopsItWhereItIs) {
    Do("T.Yoyo()");
    auto* rect = node;
    world.Frames(60);
    EXPECT_NEAR(rect->anchoredPosition().x, 100, 1e-3);
    world.Frames(60);
    EXPECT_NEAR(rect->anchoredPosition().x, 0, 1e-3);
    world.Frames(30);
    const float x = rect->anchoredPosition().x;
    EXPECT_GT(x, 50);  // on its way out again
    Do("T.KillYoyo()");
    world.Frames(30);
    // Exact equality is right here: after the kill nothing writes the position, so even a rounding
    // difference would mean the tween still runs.
    EXPECT_EQ(rect->anchoredPosition().x, x);
    EXPECT_EQ(Seen(), "killed");
}

TEST_F(TweenUtilLua, OnUpdateRunsOncePerFrameWhileTheTweenRuns) {
    Do("T.Updates()");
    world.Frames(60);
    // The count stands at 30 after 60 frames, so the updates stop with the tween instead of going
    // on with the world.
    EXPECT_EQ(Values(), (std::vector<double>{30}));
}

TEST_F(TweenUtilLua, ToIntHandsOnlyWholeNumbersEndingWithTheEnd) {
    Do("T.WholeNumbers()");
    world.Frames(70);
    const std::vector<double> got = Values();
    ASSERT_FALSE(got.empty());
    // Starting from 0 also rules out negative values; from there each value may repeat or grow but
    // not fall.
    double last = 0;
    for (double v : got) {
        EXPECT_EQ(v, std::floor(v));
        EXPECT_GE(v, last);
        EXPECT_LE(v, 10);
        last = v;
    }
    EXPECT_EQ(got.back(), 10);
    EXPECT_EQ(got.front(), 0);
}

TEST_F(TweenUtilLua, IdsCompareByValueOrIdentityAndKillsAreCounted) {
    Do("T.Ids()");
    Do("T.KillIds()");
    // 7 twice, then none; "7"; another table; the table; true; the node; 0; nil.
    EXPECT_EQ(Values(), (std::vector<double>{2, 0, 1, 0, 1, 1, 1, 0, 0}));
    world.Tick();
    EXPECT_EQ(Engine::TweenManager::Get().activeCount(), 0u);
}

TEST_F(TweenUtilLua, KillingWithCompleteJumpsToTheEndAndRunsTheCompletions) {
    // No frame passes between this call and the checks, so the end values and both completions
    // must come from within the kill itself.
    Do("T.KillCompleting()");
    EXPECT_EQ(Values(), (std::vector<double>{2}));
    EXPECT_EQ(Seen(), "a done,b done");
    EXPECT_EQ(node->sizeDelta(), (Vector2{50, 60}));
    EXPECT_EQ(graphic->color().a, 0);
}

TEST_F(TweenUtilLua, StopAllKillsEveryTweenTheSystemsTooWithoutCompletion) {
    Engine::Transform* own = GameObject::Create("system")->transform();
    bool systemDone = false;
    // Started from C++ and not through the script, so it shows that StopAll reaches tweens the
    // scripts did not make.
    Engine::DOScale(own, 3.0f, 1).OnComplete([&] { systemDone = true; });
    Do("T.StopAll()");
    world.Tick();
    EXPECT_EQ(Engine::TweenManager::Get().activeCount(), 0u);
    // 70 frames outlast the one-second scale, so a tween that survived would have changed the
    // object or run its completion by now.
    world.Frames(70);
    EXPECT_EQ(Seen(), "");
    EXPECT_FALSE(systemDone);
    EXPECT_EQ(own->localScale(), Vector3::one());
    EXPECT_EQ(Eval("values[1]"), "nil");
}

TEST_F(TweenUtilLua, PauseResumeDirectionAndJumpsControlAKeptTween) {
    Do("T.Controls()");
    world.Frames(30);
    const float half = X();
    // Half the time of an OutQuad move to 60 is 0.75 * 60 = 45.
    EXPECT_NEAR(half, 45, 0.1);
    Do("T.Pause()");
    world.Frames(10);
    EXPECT_EQ(X(), half);
    Do("T.Play()");
    // 30 frames remain after the pause; the extra one absorbs rounding in the summed frame times.
    world.Frames(31);
    EXPECT_EQ(X(), 60);
    EXPECT_EQ(Seen(), "done");
    Do("T.Back()");  // not auto-killed: it plays back from its end
    world.Frames(61);
    EXPECT_EQ(X(), 0);
    Do("T.Forward()");
    world.Frames(10);
    EXPECT_GT(X(), 0);
    Do("T.GoToPlaying()");
    EXPECT_FLOAT_EQ(X(), 45);
    world.Frames(1);
    EXPECT_GT(X(), 45);
}

TEST_F(TweenUtilLua, SettingsAndTheOtherMakersShapeTheirTweens) {
    Do("T.Settings()");
    world.Frames(29);
    EXPECT_EQ(X(), 0);  // delayed half a second
    world.Tick();
    // Half way through a full turn of 720 degrees (OutQuad: 540 done) it faces backwards.
    EXPECT_NEAR(Engine::EulerAngles(node->localRotation()).z, 180, 0.1);
    auto* shaken = static_cast<Engine::RectTransform*>(GameObject::Find("shaken")->transform());
    EXPECT_NE(shaken->anchoredPosition(), (Vector2{0, 0}));
    // 62 frames since the start: half a second of delay plus 5 / 10 = 0.5 s of movement end at
    // frame 60.
    world.Frames(32);  // 5 units at 10 per second, from the start value: relative
    EXPECT_NEAR(X(), 5, 1e-4);
    world.Frames(30);
    EXPECT_NEAR(Engine::EulerAngles(GameObject::Find("other")->transform()->localRotation()).z, 90, 0.1);
    EXPECT_EQ(graphic->color(), (Engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(shaken->anchoredPosition(), (Vector2{0, 0}));  // a fading shake ends where it began
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);                // rotate mode 9
}

TEST_F(TweenUtilLua, NilAndDeadTweensDoNothingAndAnswerNil) {
    Do("T.NilAndDead()");
    // table.concat takes strings and numbers but raises an error on booleans, so each value goes
    // through tostring first.
    EXPECT_EQ(Eval("table.concat({tostring(values[1]), tostring(values[2]), tostring(values[3]), "
                   "tostring(values[4]), tostring(values[5])}, ',')"),
              "true,true,true,true,true");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TweenUtil.DOMove: no target"));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);  // no target, ease 99, loop type 7
    world.Frames(70);
    EXPECT_EQ(Seen(), "");
}

TEST_F(TweenUtilLua, BadArgumentsRaiseLuaErrors) { Do("T.BadInput()"); }

}  // namespace
