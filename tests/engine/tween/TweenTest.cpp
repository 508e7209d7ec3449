#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"

using namespace Engine;

namespace {

class Tweens : public testing::Test {
protected:
    TestWorld world;
    float value = 0;
    std::vector<std::string> log;

    Tween Float(float end, float duration, float* v = nullptr) {
        float* p = v ? v : &value;
        return Tween::To([p] { return *p; }, [p](float x) { *p = x; }, end, duration);
    }
    // Steps whole frames of 1/60 s up to `seconds` since the test began.
    void StepTo(float seconds) {
        while (float(world->time().time) < seconds - 1e-4f) world.Tick();
    }
    Tween Recorded(Tween t, const std::string& name) {
        t.OnStart([this, name] { log.push_back(name + ":start"); })
            .OnUpdate([this, name] { log.push_back(name + ":update"); })
            .OnStepComplete([this, name] { log.push_back(name + ":step"); })
            .OnComplete([this, name] { log.push_back(name + ":complete"); })
            .OnKill([this, name] { log.push_back(name + ":kill"); });
        return t;
    }
};

TEST_F(Tweens, TakeTheFrameTimeOfThePhaseAfterUpdate) {
    // Made before the frame: the first frame moves it by one frame's time.
    Float(60, 1).SetEase(1);
    world.Tick();
    EXPECT_NEAR(value, 1, 1e-4);
    // Made after the step (in LateUpdate): starts in the next frame.
    struct Late : MonoBehaviour {
        float* v;
        bool made = false;
        explicit Late(float* p) : v(p) {}
        void LateUpdate() override {
            if (made) return;
            made = true;
            float* p = v;
            Tween::To([p] { return *p; }, [p](float x) { *p = x; }, 60, 1).SetEase(1);
        }
    };
    float late = 0;
    GameObject::Create("late")->AddComponent<Late>(&late);
    world.Tick();
    EXPECT_EQ(late, 0);
    world.Tick();
    EXPECT_NEAR(late, 1, 1e-4);
}

TEST_F(Tweens, ThreeLoopTypesSampledAcrossCycles) {
    struct Case {
        LoopType type;
        float at05, at15, at25;
    };
    // 0 -> 10 linear over 0.8 s, four loops: 0.5 s is 0.625 into cycle 0, 1.5 s is 0.875 into
    // cycle 1, 2.5 s is 0.125 into cycle 3.
    const Case cases[] = {
        {LoopType::Restart, 6.25f, 8.75f, 1.25f},
        {LoopType::Yoyo, 6.25f, 1.25f, 8.75f},
        {LoopType::Incremental, 6.25f, 18.75f, 31.25f},
    };
    for (const Case& c : cases) {
        TestWorld fresh;
        float v = 0;
        int steps = 0;
        Float(10, 0.8f, &v).SetEase(1).SetLoops(4, c.type).OnStepComplete([&] { ++steps; });
        auto stepTo = [&](float s) {
            while (float(fresh->time().time) < s - 1e-4f) fresh.Tick();
        };
        stepTo(0.5f);
        EXPECT_NEAR(v, c.at05, 1e-3) << int(c.type);
        stepTo(1.5f);
        EXPECT_NEAR(v, c.at15, 1e-3) << int(c.type);
        stepTo(2.5f);
        EXPECT_NEAR(v, c.at25, 1e-3) << int(c.type);
        EXPECT_EQ(steps, 3);
        stepTo(4);
        EXPECT_NEAR(v, c.type == LoopType::Incremental ? 40 : (c.type == LoopType::Yoyo ? 0 : 10), 1e-4);
        EXPECT_EQ(steps, 4);
    }
}

TEST_F(Tweens, CallbacksRunInOrderAndKillFollowsAutoKill) {
    Tween t = Recorded(Float(1, 2.5f / 60).SetLoops(2), "t");
    world.Frames(3);
    // Cycles of 2.5 frames: frame 3 crosses the first cycle's end; the second ends in frame 5.
    EXPECT_EQ(log, (std::vector<std::string>{"t:start", "t:update", "t:update", "t:update", "t:step"}));
    log.clear();
    world.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"t:update", "t:update", "t:step", "t:complete", "t:kill"}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweens, KillWithAndWithoutCompleting) {
    Tween kept = Recorded(Float(10, 1).SetEase(1), "a");
    float other = 0;
    Tween completed = Recorded(Float(10, 1, &other).SetEase(1), "b");
    world.Frames(30);
    log.clear();
    kept.Kill();
    EXPECT_NEAR(value, 5, 1e-3);  // stays where it was
    completed.Kill(true);
    EXPECT_EQ(other, 10);  // jumps to the end
    EXPECT_EQ(log, (std::vector<std::string>{"a:kill", "b:update", "b:step", "b:complete", "b:kill"}));
    EXPECT_FALSE(kept.IsActive());
    EXPECT_FALSE(completed.IsActive());
    world.Frames(30);
    EXPECT_NEAR(value, 5, 1e-3);

    // Completing an endless loop ends its current cycle.
    float endless = 0;
    Tween e = Float(10, 1, &endless).SetEase(1).SetLoops(-1, LoopType::Yoyo);
    world.Frames(90);  // in the second (backward) cycle
    e.Complete();
    EXPECT_EQ(endless, 0);
    EXPECT_FALSE(e.IsActive());
}

TEST_F(Tweens, DeadHandlesDoNothing) {
    Tween t = Float(10, 1).SetId(std::string("x"));
    t.Kill();
    world.Tick();
    // Its slot is reused by a newer tween: the old handle still reads as dead.
    float other = 0;
    Tween newer = Float(10, 1, &other).SetEase(1);
    EXPECT_EQ(newer.handle().index, t.handle().index);
    EXPECT_FALSE(t.IsActive());
    t.Complete();
    t.Goto(0.5f);
    t.Kill(true);
    t.SetEase(1).SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_EQ(t.Duration(), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(newer.IsActive());
    EXPECT_EQ(TweenManager::Get().CountById(std::string("x")), 0);
}

TEST_F(Tweens, DestroyedTargetKillsWithOnlyTheKillCallback) {
    GameObject* go = GameObject::Create("target");
    Tween t = Recorded(Float(10, 1), "t").SetTarget(go);
    world.Tick();
    log.clear();
    const float before = value;
    Object::Destroy(go);
    world.Tick();  // destroyed at the end of this frame
    log.clear();
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"t:kill"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_GT(value, before);
    const float after = value;
    world.Frames(10);
    EXPECT_EQ(value, after);
}

TEST_F(Tweens, StartValuesAreReadAfterTheDelay) {
    value = 2;
    Tween t = Float(10, 1).SetEase(1).SetDelay(0.5f).SetRelative();
    StepTo(0.25f);
    value = 4;  // changed during the delay: the tween starts from here
    StepTo(0.5f);
    EXPECT_NEAR(value, 4, 1e-4);
    StepTo(1);
    EXPECT_NEAR(value, 9, 1e-3);  // halfway from 4 to 4 + 10
    StepTo(1.5f);
    EXPECT_EQ(value, 14);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweens, SpeedBasedSnappingAndInts) {
    Float(30, 10).SetEase(1).SetSpeedBased();  // 30 units at 10 per second: 3 s
    int count = 0;
    Tween::To([&] { return count; }, [&](int v) { count = v; }, 3, 1).SetEase(1);
    float snapped = 0;
    Float(10, 1, &snapped).SetEase(1).SetSnapping();
    world.Frames(9);  // 0.15 s
    EXPECT_NEAR(value, 1.5f, 1e-3);
    EXPECT_EQ(count, 0);  // 0.45 rounds to 0
    EXPECT_EQ(snapped, 2);  // 1.5 rounds to 2
    world.Frames(1);  // 0.1667 s: 0.5 rounds to nearest
    EXPECT_EQ(count, 1);
    world.Frames(170);
    EXPECT_EQ(value, 30);
}

TEST_F(Tweens, PauseBackwardsGotoRestart) {
    Tween t = Float(10, 1).SetEase(1).SetAutoKill(false);
    world.Frames(30);
    t.Pause();
    world.Frames(30);
    EXPECT_NEAR(value, 5, 1e-3);
    t.PlayBackwards();
    world.Frames(15);
    EXPECT_NEAR(value, 2.5f, 1e-3);
    t.Goto(0.8f);  // paused there
    EXPECT_NEAR(value, 8, 1e-4);
    EXPECT_FALSE(t.IsPlaying());
    world.Frames(10);
    EXPECT_NEAR(value, 8, 1e-4);
    t.Goto(0.9f, true);
    t.PlayForward();
    world.Frames(12);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());  // no auto-kill
    t.Restart();
    EXPECT_EQ(value, 0);
    world.Frames(6);
    EXPECT_NEAR(value, 1, 1e-3);
}

// Most frames move a tween inside its cycle by a shorter way than a jump; frame by frame, the
// stepped tween must show what its twin shows when sent to the same time, and complete as many
// loops, across cycle ends, forwards and backwards, alone and nested. (Cycles of 0.71 s end
// between frames: the jump's time is a float, which could round across an end met exactly.)
TEST_F(Tweens, SteppedFramesShowWhatAJumpToTheSameTimeShows) {
    struct Case {
        const char* name;
        int ease;
        LoopType type;
        bool backwards, nested;
    };
    const Case cases[] = {
        {"restart", 1, LoopType::Restart, false, false},
        {"yoyo, default ease", 0, LoopType::Yoyo, false, false},
        {"incremental, InOutSine", 4, LoopType::Incremental, false, false},
        {"backwards", 9, LoopType::Restart, true, false},
        {"backwards yoyo", 27, LoopType::Yoyo, true, false},
        {"sequence, incremental", 1, LoopType::Incremental, false, true},
        {"sequence, yoyo", 6, LoopType::Yoyo, false, true},
    };
    for (const Case& c : cases) {
        TestWorld fresh;
        struct Twin {
            float value = 0;
            int loops = 0;
        } stepped, jumped;
        auto make = [&c](Twin* twin) {
            Tween t =
                Tween::To([twin] { return twin->value; }, [twin](float x) { twin->value = x; }, 10, 0.71f)
                    .SetEase(c.ease);
            Tween outer = t;
            if (c.nested) {
                Sequence s;
                s.AppendInterval(0.1f).Append(t.SetRelative()).AppendInterval(0.2f);
                outer = s;
            }
            outer.SetLoops(4, c.type).SetAutoKill(false).OnStepComplete([twin] { ++twin->loops; });
            return outer;
        };
        Tween a = make(&stepped), b = make(&jumped);
        b.Pause();
        if (c.backwards) {
            a.Goto(2.5f, true);
            a.PlayBackwards();
            b.Goto(2.5f);
        }
        for (int frame = 0; frame < 200; ++frame) {
            fresh.Tick();
            b.Goto(a.Elapsed());
            ASSERT_NEAR(stepped.value, jumped.value, 1e-4) << c.name << ", frame " << frame;
            ASSERT_EQ(stepped.loops, jumped.loops) << c.name << ", frame " << frame;
        }
        EXPECT_GE(stepped.loops, 3) << c.name;
    }
}

// A tween nobody looks at between frames keeps its running state apart from its record; one read
// through its handle every frame is stepped from the record. Both show the same values, loops and
// ends, through a setter or through a shortcut's own write of its component.
TEST_F(Tweens, TweensLeftAloneMatchTweensReadEveryFrame) {
    struct Case {
        const char* name;
        int ease, loops;
        LoopType type;
        bool snapping, shortcut;
    };
    const Case cases[] = {
        {"endless yoyo, default ease", 0, -1, LoopType::Yoyo, false, false},
        {"restart, OutBack, ends", 27, 3, LoopType::Restart, false, false},
        {"incremental, InOutSine, ends", 4, 3, LoopType::Incremental, false, false},
        {"yoyo, snapping", 1, 2, LoopType::Yoyo, true, false},
        {"shortcut, incremental, ends", 4, 3, LoopType::Incremental, false, true},
        {"shortcut, yoyo, snapping", 1, 2, LoopType::Yoyo, true, true},
    };
    for (const Case& c : cases) {
        TestWorld fresh;
        struct Twin {
            float value = 0;
            int loops = 0, completions = 0;
            Transform* transform = GameObject::Create("twin")->transform();
            float Value() const { return transform->localPosition().x + value; }
        } alone, watched;
        auto make = [&c](Twin* twin) {
            Tween t = c.shortcut ? DOLocalMove(twin->transform, {37, 0, 0}, 0.7f)
                                 : Tween::To([twin] { return twin->value; }, [twin](float x) { twin->value = x; }, 37, 0.7f);
            return t.SetEase(c.ease)
                .SetLoops(c.loops, c.type)
                .SetSnapping(c.snapping)
                .OnStepComplete([twin] { ++twin->loops; })
                .OnComplete([twin] { ++twin->completions; });
        };
        Tween a = make(&alone), w = make(&watched);
        for (int frame = 0; frame < 160; ++frame) {
            fresh.Tick();
            (void)w.Elapsed();
            ASSERT_NEAR(alone.Value(), watched.Value(), 1e-4) << c.name << ", frame " << frame;
            if (c.snapping) {
                ASSERT_EQ(alone.Value(), std::round(alone.Value())) << c.name << ", frame " << frame;
            }
            ASSERT_EQ(alone.loops, watched.loops) << c.name << ", frame " << frame;
            ASSERT_EQ(alone.completions, watched.completions) << c.name << ", frame " << frame;
            if (frame % 50 == 49) {
                ASSERT_EQ(a.Elapsed(), w.Elapsed()) << c.name << ", frame " << frame;
            }
        }
        EXPECT_EQ(a.IsActive(), c.loops < 0) << c.name;
        EXPECT_EQ(w.IsActive(), c.loops < 0) << c.name;
    }
}

// A sequence nobody looks at between frames steps its nested tweens apart from their records; one
// whose nested tween is read through its handle every frame is stepped the general way. Both show
// the same values, write their targets as often, and run the same callbacks in the same frames:
// with nested tweens waiting for their slots, leaving their cycles, eased, mirrored, snapping,
// losing their target, with callbacks passed forward and back.
TEST(TweenSequences, SequencesLeftAloneMatchSequencesReadEveryFrame) {
    struct Case {
        const char* name;
        int ease, loops;
        LoopType type;
        bool snapping, incrementalChild, destroyChildTarget, sequenceTarget;
    };
    const Case cases[] = {
        {"yoyo, default ease", 0, 4, LoopType::Yoyo, false, false, false, false},
        {"restart, InOutSine", 4, 3, LoopType::Restart, false, false, false, false},
        {"incremental, OutBack", 27, 3, LoopType::Incremental, false, false, false, false},
        {"yoyo, a snapping and an incremental nested tween", 1, 3, LoopType::Yoyo, true, true, false, false},
        {"endless yoyo, a nested target destroyed", 0, -1, LoopType::Yoyo, false, false, true, false},
        {"endless restart, its own target destroyed", 1, -1, LoopType::Restart, false, false, false, true},
    };
    struct Record {
        std::vector<float> values;
        std::vector<uint64_t> writes;
        std::vector<std::string> calls;
        bool operator==(const Record&) const = default;
    };
    auto run = [](const Case& c, bool watched) {
        TestWorld world;
        Record record;
        std::vector<Transform*> moved;
        for (int i = 0; i < 4; ++i) moved.push_back(GameObject::Create("moved")->transform());
        GameObject* faded = GameObject::Create("faded");
        CanvasGroup* group = faded->AddComponent<CanvasGroup>();
        Transform* owner = GameObject::Create("owner")->transform();
        auto call = [&record](const char* what) {
            return [&record, what] { record.calls.push_back(what + std::to_string(Time::frameCount())); };
        };
        Tween first = DOLocalMove(moved[0], {5, 0, 0}, 0.5f);
        Tween fade = DOFade(group, 0, 0.4f).SetEase(27);
        Sequence s;
        s.Append(first)
            .Join(DOScale(moved[1], 2.0f, 0.15f).SetDelay(0.1f).SetLoops(2, LoopType::Yoyo))
            .Append(fade)
            .Insert(0.2f, DOLocalMove(moved[2], {0, 7, 0}, 0.35f).SetEase(4).SetSnapping(c.snapping))
            .InsertCallback(0.6f, call("mid@"))
            .AppendInterval(0.2f)
            .Append(c.incrementalChild
                        ? DOLocalMove(moved[3], {1, 1, 0}, 0.1f).SetLoops(2, LoopType::Incremental).SetRelative()
                        : DOScale(moved[3], 0.5f, 0.2f).SetEase(9))
            .AppendCallback(call("end@"));
        s.SetEase(c.ease).SetLoops(c.loops, c.type).OnStepComplete(call("step@")).OnKill(call("kill@"));
        if (c.sequenceTarget) s.SetTarget(static_cast<const Component*>(owner));
        // The last frame falls inside the fade's slot, to read where it stands.
        for (int frame = 0; frame < 185; ++frame) {
            if (frame == 100 && c.destroyChildTarget) Object::Destroy(faded);
            if (frame == 100 && c.sequenceTarget) Object::Destroy(owner->gameObject());
            const uint64_t before = Transform::poseWrites();
            world.Tick();
            record.writes.push_back(Transform::poseWrites() - before);
            if (watched) (void)first.Elapsed();
            for (Transform* t : moved) {
                record.values.push_back(t->localPosition().x);
                record.values.push_back(t->localPosition().y);
                record.values.push_back(t->localScale().x);
            }
            record.values.push_back(c.destroyChildTarget && frame >= 100 ? 0 : group->alpha);
        }
        record.values.push_back(fade.Elapsed());
        record.calls.push_back(s.IsActive() ? "active" : "gone");
        return record;
    };
    for (const Case& c : cases) {
        const Record alone = run(c, false), watched = run(c, true);
        EXPECT_TRUE(alone == watched) << c.name;
        EXPECT_EQ(alone.calls, watched.calls) << c.name;
        EXPECT_GT(alone.calls.size(), 3u) << c.name;
    }
}

// Sequences stepped from their entries keep stepping their own nested tweens once most of the
// others are killed and the entries left are packed together.
TEST(TweenSequences, SequencesLeftStepTheirOwnTweensAfterOthersDie) {
    TestWorld world;
    std::vector<Transform*> moved;
    std::vector<Sequence> sequences;
    for (int i = 0; i < 8; ++i) {
        moved.push_back(GameObject::Create("moved")->transform());
        Sequence s;
        // Two nested tweens each, the second in turn; durations apart, so each shows whose it is.
        s.Append(DOLocalMove(moved.back(), {10, 0, 0}, 1.0f + 0.25f * float(i)).SetEase(1))
            .Join(DOScale(moved.back(), 3.0f, 4).SetEase(1));
        sequences.push_back(s);
    }
    world.Frames(12);
    for (int i = 0; i < 6; ++i) sequences[size_t(i)].Kill();
    world.Frames(24);
    for (int i = 6; i < 8; ++i) {
        EXPECT_NEAR(moved[size_t(i)]->localPosition().x, 10 * 0.6f / (1.0f + 0.25f * float(i)), 1e-3) << i;
        EXPECT_NEAR(moved[size_t(i)]->localScale().x, 1 + 2 * 0.6f / 4, 1e-3) << i;
    }
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(moved[size_t(i)]->localPosition().x, 10 * 0.2f / (1.0f + 0.25f * float(i)), 1e-3) << i;
}

// Controls and kills reach a sequence stepped from its entries as they reach any other: moves of
// 0 -> 10 over 1 s, then 0 -> 20 over 1 s, linear; half a second stepped, then the control, then
// ten more frames.
TEST(TweenSequences, ControlsReachASequenceSteppedFromItsEntries) {
    struct Case {
        const char* name;
        std::function<void(Sequence&)> control;
        float first, second;  // where the two moved objects stand at the end
        bool active;
        const char* calls;
    };
    const Case cases[] = {
        {"pause", [](Sequence& s) { s.Pause(); }, 5, 0, true, ""},
        {"go to 1.5 s", [](Sequence& s) { s.Goto(1.5f); }, 10, 10, true, ""},
        {"go to 0.25 s and play", [](Sequence& s) { s.Goto(0.25f, true); }, 10 * (0.25f + 1 / 6.0f), 0, true, ""},
        {"complete", [](Sequence& s) { s.Complete(); }, 10, 20, false, "complete kill "},
        {"kill", [](Sequence& s) { s.Kill(); }, 5, 0, false, "kill "},
        {"kill by id, completing", [](Sequence&) { EXPECT_EQ(TweenManager::Get().KillById(7.0, true), 1); }, 10,
         20, false, "complete kill "},
        {"restart", [](Sequence& s) { s.Restart(); }, 10 / 6.0f, 0, true, ""},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Transform* a = GameObject::Create("a")->transform();
        Transform* b = GameObject::Create("b")->transform();
        std::string calls;
        Sequence s;
        s.Append(DOLocalMove(a, {10, 0, 0}, 1).SetEase(1)).Append(DOLocalMove(b, {20, 0, 0}, 1).SetEase(1));
        s.SetId(7.0).OnComplete([&] { calls += "complete "; }).OnKill([&] { calls += "kill "; });
        world.Frames(30);
        ASSERT_NEAR(a->localPosition().x, 5, 1e-3) << c.name;
        c.control(s);
        world.Frames(10);
        EXPECT_NEAR(a->localPosition().x, c.first, 1e-3) << c.name;
        EXPECT_NEAR(b->localPosition().x, c.second, 1e-3) << c.name;
        EXPECT_EQ(s.IsActive(), c.active) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

// Kills and controls reach a tween left alone for frames as they reach any other.
TEST_F(Tweens, KillsAndControlsReachATweenLeftAlone) {
    GameObject* go = GameObject::Create("target");
    float byId = 0, byTarget = 0, destroyed = 0, paused = 0;
    Tween id = Recorded(Float(10, 1, &byId).SetLoops(-1).SetId(5.0), "id");
    Tween target = Float(10, 1, &byTarget).SetLoops(-1).SetTarget(go);
    GameObject* doomed = GameObject::Create("doomed");
    Tween dies = Float(10, 1, &destroyed).SetLoops(-1).SetTarget(static_cast<Component*>(doomed->transform()));
    dies.OnKill([this] { log.push_back("dies:kill"); });
    Tween pause = Float(10, 1, &paused).SetLoops(-1);
    id.OnUpdate(nullptr).OnStart(nullptr);
    world.Frames(20);
    log.clear();
    EXPECT_NEAR(pause.Elapsed(), 20 / 60.0f, 1e-4);
    pause.Pause();
    Object::Destroy(doomed);
    world.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"dies:kill"}));
    EXPECT_FALSE(dies.IsActive());
    const float stopped = destroyed;
    EXPECT_NEAR(pause.Elapsed(), 20 / 60.0f, 1e-4);
    EXPECT_NEAR(id.Elapsed(), 30 / 60.0f, 1e-4);
    world.Frames(10);
    log.clear();
    EXPECT_EQ(TweenManager::Get().KillById(5.0), 1);
    EXPECT_EQ(TweenManager::Get().KillByTarget({IdOf(go), {}}), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"id:kill"}));
    const float a = byId, b = byTarget;
    world.Frames(5);
    EXPECT_EQ(byId, a);
    EXPECT_EQ(byTarget, b);
    EXPECT_EQ(destroyed, stopped);
    EXPECT_FALSE(id.IsActive());
    EXPECT_FALSE(target.IsActive());
    EXPECT_TRUE(pause.IsActive());
}

TEST_F(Tweens, KillByIdTargetAndAllThroughTheirIndexes) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    int opaque = 0;
    Float(1, 1).SetId(7.0);
    Float(1, 1).SetId(7.0).SetTarget(a);
    Float(1, 1).SetId(std::string("seven"));
    Float(1, 1).SetId(true);
    Float(1, 1).SetId(IdOf(a)).SetTarget(b);
    Float(1, 1).SetId(OpaqueId{&opaque});
    EXPECT_EQ(TweenManager::Get().KillById(8.0), 0);
    EXPECT_EQ(TweenManager::Get().KillById(7.0), 2);
    EXPECT_EQ(TweenManager::Get().KillById(std::string("seven")), 1);
    EXPECT_EQ(TweenManager::Get().KillById(false), 0);
    EXPECT_EQ(TweenManager::Get().KillById(true), 1);
    EXPECT_EQ(TweenManager::Get().KillByTarget({IdOf(a), {}}), 0);  // killed above with its id
    EXPECT_EQ(TweenManager::Get().KillById(IdOf(a)), 1);
    int other = 0;
    EXPECT_EQ(TweenManager::Get().KillById(OpaqueId{&other}), 0);
    Float(1, 1).SetTarget(b);
    Float(1, 1).SetTarget(b);
    EXPECT_EQ(TweenManager::Get().CountByTarget({IdOf(b), {}}), 2);
    EXPECT_EQ(TweenManager::Get().KillByTarget({IdOf(b), {}}), 2);
    EXPECT_EQ(TweenManager::Get().KillAll(), 1);  // the opaque one
    EXPECT_EQ(TweenManager::Get().KillAll(), 0);
}

// A tween leaving the middle of an id's or a target's list (killed alone, given another id or
// target) leaves the others reachable, each once.
TEST_F(Tweens, IndexesStayWholeWhenTweensLeaveFromTheMiddle) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    std::vector<Tween> same;
    for (int i = 0; i < 4; ++i) same.push_back(Float(1, 1).SetId(3.0).SetTarget(a));
    TweenManager& manager = TweenManager::Get();
    same[0].Kill();
    same[1].SetId(4.0).SetTarget(b);
    EXPECT_EQ(manager.CountById(3.0), 2);
    EXPECT_EQ(manager.CountByTarget({IdOf(a), {}}), 2);
    same[3].Kill();
    EXPECT_EQ(manager.KillByTarget({IdOf(a), {}}), 1);
    EXPECT_FALSE(same[2].IsActive());
    EXPECT_EQ(manager.KillById(3.0), 0);
    EXPECT_EQ(manager.CountByTarget({IdOf(b), {}}), 1);
    EXPECT_EQ(manager.KillById(4.0), 1);
    EXPECT_EQ(manager.KillAll(), 0);
}

TEST_F(Tweens, BadSettingsAreLoggedAndLeaveTheTweenUnchanged) {
    LogCapture capture;
    Tween t = Float(10, 1).SetEase(1).SetLoops(2, 0);
    t.SetEase(38).SetEase(-1).SetLoops(3, 3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
    EXPECT_EQ(t.Duration(), 2);
    world.Frames(30);
    EXPECT_NEAR(value, 5, 1e-3);  // still linear
    EXPECT_FALSE(Float(std::nanf(""), 1).IsActive());
    EXPECT_FALSE(Float(1, std::numeric_limits<float>::infinity()).IsActive());
    EXPECT_EQ(capture.Count(LogLevel::Error), 5u);
}

TEST_F(Tweens, SequenceJoinInsertIntervalAndCallbacks) {
    float a = 0, b = 0, c = 0, d = 0;
    std::vector<std::string> calls;
    Sequence s;
    s.Append(Float(1, 1, &a).SetEase(1))          // 0 - 1
        .Join(Float(1, 0.5f, &b).SetEase(1))      // with a: 0 - 0.5
        .AppendInterval(0.5f)                     // 1 - 1.5
        .Append(Float(1, 0.5f, &c).SetEase(1))    // 1.5 - 2
        .Join(Float(1, 0.25f, &d).SetEase(1).SetDelay(0.25f))  // its delay inside the slot: 1.75 - 2
        .InsertCallback(1.25f, [&] { calls.push_back("1.25 @" + std::to_string(Time::frameCount())); })
        .AppendCallback([&] { calls.push_back("end"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    StepTo(0.25f);
    EXPECT_NEAR(a, 0.25f, 1e-3);
    EXPECT_NEAR(b, 0.5f, 1e-3);
    StepTo(1.5f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_NEAR(c, 0, 1e-4);
    EXPECT_EQ(calls, (std::vector<std::string>{"1.25 @75"}));
    StepTo(1.75f);
    EXPECT_NEAR(c, 0.5f, 1e-3);
    EXPECT_NEAR(d, 0, 1e-4);
    StepTo(1.9f);
    EXPECT_NEAR(d, 0.6f, 1e-3);
    StepTo(2);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(calls.back(), "end");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweens, SequenceStartValuesAreReadWhenReachedAndLoopsRewind) {
    value = 0;
    Sequence s;
    s.Append(Float(10, 1).SetEase(1)).Append(Float(-10, 1).SetEase(1).SetRelative());
    s.SetLoops(2, LoopType::Restart);
    StepTo(1.5f);
    EXPECT_NEAR(value, 5, 1e-3);  // the second tween started from 10, read when reached
    StepTo(2.5f);
    EXPECT_NEAR(value, 5, 1e-3);  // second cycle, the first tween again from 0
    StepTo(4);
    EXPECT_NEAR(value, 0, 1e-4);
    EXPECT_FALSE(s.IsActive());

    // Yoyo plays the whole sequence back.
    float v = 0;
    Sequence y;
    y.Append(Float(10, 1, &v).SetEase(1)).AppendInterval(1);
    y.SetLoops(2, LoopType::Yoyo);
    StepTo(4 + 2.5f);
    EXPECT_EQ(v, 10);  // 0.5 s back through the interval
    StepTo(4 + 3.5f);
    EXPECT_NEAR(v, 5, 1e-3);
}

TEST_F(Tweens, NestedTweensFollowTheirSequenceOnly) {
    Tween inner = Recorded(Float(1, 1).SetEase(1), "inner");
    Sequence s;
    s.Append(inner);
    Recorded(s, "seq");
    inner.Kill();
    inner.Pause();
    world.Frames(30);
    EXPECT_NEAR(value, 0.5f, 1e-3);
    EXPECT_TRUE(inner.IsActive());
    LogCapture capture;
    Sequence other;
    other.Append(inner);  // already nested
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "nested"));
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    EXPECT_EQ(log.back(), "seq:kill");
    EXPECT_NE(std::find(log.begin(), log.end(), "inner:kill"), log.end());
}

}  // namespace

namespace {

TEST(TweenWorlds, AWorldCurrentAgainIsSteppedOnce) {
    TestWorld outer;
    float a = 0;
    Tween::To([&] { return a; }, [&](float v) { a = v; }, 60, 1).SetEase(1);
    {
        TestWorld inner;
        float b = 0;
        Tween::To([&] { return b; }, [&](float v) { b = v; }, 60, 1).SetEase(1);
        inner.Tick();
        EXPECT_NEAR(b, 1, 1e-4);
    }
    // The outer world's tweens were dropped with the switch; a new one moves one frame per frame.
    float c = 0;
    Tween::To([&] { return c; }, [&](float v) { c = v; }, 60, 1).SetEase(1);
    outer.Tick();
    EXPECT_NEAR(c, 1, 1e-4);
    EXPECT_EQ(a, 0);
}

}  // namespace

namespace {

TEST(TweenCallbacks, ACallbackMayReplaceItselfOrKillItsTween) {
    TestWorld world;
    float v = 0;
    std::vector<int> calls;
    Tween t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
    t.OnUpdate([&, t]() mutable {
        calls.push_back(1);
        t.OnUpdate([&, t]() mutable {
            calls.push_back(2);
            t.Kill();
        });
    });
    world.Frames(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(t.IsActive());
}

}  // namespace

namespace {

// A callback that changes the world in the middle of a step: the step stops or goes on without
// reaching past its lists or into records that are gone, no tween is stepped twice, and the
// manager serves the world that is current afterwards as it would after a switch between frames.
enum class At {
    Complete,
    Update,
    FirstSetter,     // a setter in the tween's first render
    SetterInCycle,   // a setter in a move inside the cycle, the tween having an update callback
    SetterShortLane, // a setter in the step's short lane
    SequenceCallback,
    SequenceRewind,  // a nested tween's step callback as its sequence rewinds for the next loop
    Kill
};
enum class Change { ReplaceWorld, StepAnotherWorld, KillAll, LoadScene };

TEST(TweenWorlds, AStepSurvivesACallbackThatChangesTheWorld) {
    const At places[] = {At::Complete,      At::Update,           At::FirstSetter,    At::SetterInCycle,
                         At::SetterShortLane, At::SequenceCallback, At::SequenceRewind, At::Kill};
    const Change changes[] = {Change::ReplaceWorld, Change::StepAnotherWorld, Change::KillAll, Change::LoadScene};
    for (At at : places) {
        for (Change change : changes) {
            SCOPED_TRACE("at " + std::to_string(int(at)) + ", change " + std::to_string(int(change)));
            TestWorld world;
            world->RegisterScene(1, "empty", [] {});
            bool armed = false, changed = false;
            const auto once = [&] {
                if (!armed || changed) return;
                changed = true;
                switch (change) {
                    case Change::ReplaceWorld: {
                        TestWorld other;
                        TweenManager::Get();
                        break;
                    }
                    case Change::StepAnotherWorld: {
                        TestWorld other;
                        float b = 0;
                        Tween::To([&] { return b; }, [&](float v) { b = v; }, 60, 1).SetEase(1);
                        other.Tick();
                        EXPECT_NEAR(b, 1, 1e-4);
                        break;
                    }
                    case Change::KillAll: TweenManager::Get().KillAll(); break;
                    case Change::LoadScene: world->LoadScene(1); break;
                }
            };
            // Four plain tweens around the one whose callback makes the change, each on its own
            // object, counting its writes and kills.
            int writes[4] = {}, kills[4] = {};
            float values[4] = {};
            const auto plain = [&](int i) {
                Tween::To([&, i] { return values[i]; },
                          [&, i](float v) {
                              values[i] = v;
                              ++writes[i];
                          },
                          10, 10)
                    .SetTarget(static_cast<Component*>(GameObject::Create("plain")->transform()))
                    .OnKill([&, i] { ++kills[i]; });
            };
            plain(0);
            plain(1);
            float trigger = 0;
            const bool setter = at == At::FirstSetter || at == At::SetterInCycle || at == At::SetterShortLane;
            const auto set = [&](float v) {
                trigger = v;
                if (setter) once();
            };
            int late = 0;  // callbacks of the trigger's tween after the change, when it was dropped
            const auto after = [&] { late += changed; };
            switch (at) {
                case At::Complete:
                    Tween::To([&] { return trigger; }, set, 1, TestWorld::kFrame / 2).OnComplete(once);
                    break;
                case At::Update: Tween::To([&] { return trigger; }, set, 1, 1).OnUpdate(once); break;
                case At::FirstSetter:
                case At::SetterInCycle: Tween::To([&] { return trigger; }, set, 1, 1).OnUpdate(after); break;
                case At::SetterShortLane: Tween::To([&] { return trigger; }, set, 1, 1); break;
                case At::SequenceCallback: Sequence().InsertCallback(0.001f, once).AppendInterval(1); break;
                case At::SequenceRewind: {
                    // Both nested tweens end inside the first frame; the second is rewound first.
                    int steps = 0;
                    Tween first = Tween::To([&] { return trigger; }, set, 1, 0.004f).OnStepComplete(after);
                    Tween second = Tween::To([&] { return trigger; }, set, 1, 0.004f).OnStepComplete([&, steps]() mutable {
                        if (++steps == 2) once();
                    });
                    Sequence().Append(first).Append(second).SetLoops(2);
                    break;
                }
                case At::Kill: {
                    GameObject* doomed = GameObject::Create("doomed");
                    Tween::To([&] { return trigger; }, set, 1, 1).SetTarget(doomed).OnKill(once);
                    Object::DestroyImmediate(doomed);
                    break;
                }
            }
            plain(2);
            plain(3);
            if (at == At::SetterInCycle || at == At::SetterShortLane) world.Tick();  // started first
            const int before[4] = {writes[0], writes[1], writes[2], writes[3]};
            armed = true;
            world.Tick();
            ASSERT_TRUE(changed);
            if (change == Change::ReplaceWorld || change == Change::StepAnotherWorld) {
                EXPECT_EQ(late, 0);
            }
            for (int i = 0; i < 4; ++i) EXPECT_LE(writes[i] - before[i], 1) << i;
            // Those stepped before the change moved once.
            EXPECT_EQ(writes[0] - before[0], 1);
            EXPECT_EQ(writes[1] - before[1], 1);
            world.Frames(3);
            const int settled[4] = {writes[0], writes[1], writes[2], writes[3]};
            world.Frames(3);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(writes[i], settled[i]) << i;  // every tween of the old state is gone
                // Dropped with the world without callbacks; killed once otherwise.
                const bool dropped = change == Change::ReplaceWorld || change == Change::StepAnotherWorld;
                EXPECT_EQ(kills[i], dropped ? 0 : 1) << i;
            }
            // The manager is whole: a tween made now moves one frame per frame.
            float fresh = 0;
            Tween made = Tween::To([&] { return fresh; }, [&](float v) { fresh = v; }, 60, 1).SetEase(1);
            world.Tick();
            EXPECT_NEAR(fresh, 1, 1e-4);
            world.Tick();
            EXPECT_NEAR(fresh, 2, 1e-4);
            made.Kill();
            EXPECT_FALSE(made.IsActive());
        }
    }
}

// Controls from outside a step whose tween's setter switches worlds: the call ends there, its
// tween's later callbacks do not run, and the new world's manager is whole.
TEST(TweenWorlds, AControlEndsWhenItsTweenSwitchesWorlds) {
    enum class Control { Complete, Goto, Restart, KillCompleting };
    for (Control control : {Control::Complete, Control::Goto, Control::Restart, Control::KillCompleting}) {
        SCOPED_TRACE(int(control));
        TestWorld world;
        bool armed = false, changed = false;
        int late = 0;
        float v = 0;
        std::unique_ptr<TestWorld> other;
        Tween t = Tween::To([&] { return v; },
                            [&](float x) {
                                v = x;
                                if (!armed || changed) return;
                                changed = true;
                                other = std::make_unique<TestWorld>();
                                TweenManager::Get();
                            },
                            1.0f, 1);
        const auto after = [&] { late += changed; };
        t.OnUpdate(after).OnStepComplete(after).OnComplete(after).OnKill(after);
        world.Tick();
        armed = true;
        switch (control) {
            case Control::Complete: t.Complete(); break;
            case Control::Goto: t.Goto(0.5f); break;
            case Control::Restart: t.Restart(); break;
            case Control::KillCompleting: t.Kill(true); break;
        }
        EXPECT_TRUE(changed);
        EXPECT_EQ(late, 0);
        EXPECT_FALSE(t.IsActive());
        float fresh = 0;
        Tween::To([&] { return fresh; }, [&](float x) { fresh = x; }, 60, 1).SetEase(1);
        other->Tick();
        EXPECT_NEAR(fresh, 1, 1e-4);
        other.reset();
    }
}

// A kill callback that switches worlds ends the kill under way: the rest of the old world's
// tweens are dropped without callbacks.
TEST(TweenWorlds, KillsStopWhenAKillCallbackSwitchesWorlds) {
    enum class Kill { All, ById, Sequence };
    for (Kill how : {Kill::All, Kill::ById, Kill::Sequence}) {
        SCOPED_TRACE(int(how));
        TestWorld world;
        std::vector<int> killed;
        Sequence sequence = how == Kill::Sequence ? Sequence() : Sequence(TweenHandle{});
        for (int i = 0; i < 4; ++i) {
            Tween t = Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1).SetId(std::string("same")).OnKill([&, i] {
                killed.push_back(i);
                if (i == 1) {
                    TestWorld other;
                    TweenManager::Get();
                }
            });
            if (how == Kill::Sequence) sequence.Append(t);
        }
        sequence.OnKill([&] { killed.push_back(-1); });
        switch (how) {
            case Kill::All: EXPECT_EQ(TweenManager::Get().KillAll(), 2); break;
            case Kill::ById: EXPECT_EQ(TweenManager::Get().KillById(std::string("same")), 2); break;
            case Kill::Sequence: sequence.Kill(); break;
        }
        EXPECT_EQ(killed, (std::vector<int>{0, 1}));
        EXPECT_EQ(TweenManager::Get().activeCount(), 0u);
        world.Frames(2);
        EXPECT_EQ(killed.size(), 2u);
    }
}

}  // namespace

namespace {

// A setter that throws through the step leaves the manager as after a normal step: the next
// frame's step is the outermost again, so killed tweens are freed and the rest go on moving.
TEST(TweenSteps, ASetterThrowingThroughTheStepLeavesTheManagerWhole) {
    TestWorld world;
    float kept = 0;
    bool thrown = false;
    Tween::To([&] { return kept; }, [&](float x) { kept = x; }, 60, 1).SetEase(1);
    Tween::To([] { return 0.0f; },
              [&](float) {
                  if (!thrown) {
                      thrown = true;
                      throw std::runtime_error("setter");
                  }
              },
              1, 1)
        .SetEase(1)
        .SetId(std::string("throws"));
    try {
        TweenManager::Get().Step(1.0f / 60);
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(thrown);
    EXPECT_EQ(TweenManager::Get().KillById(std::string("throws")), 1);
    world.Tick();
    EXPECT_EQ(TweenManager::Get().activeCount(), 1u);  // the killed one was freed
    EXPECT_GT(kept, 1.5f);
}

}  // namespace
