/*
 * Drives AnimationState over the Hero skeleton with hand-picked time steps, without a world or
 * frames, and checks where the tracks stand and which listeners ran. SetAnimation starts an entry
 * on a track, AddAnimation queues one behind it, and Update advances them and hands what is left
 * of a step to the next entry. The expected numbers follow from the lengths and key times in Hero,
 * so a change there changes them too. Listeners may alter the state in the middle of a step, which
 * is covered as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/LogCapture.h"

namespace {

using Engine::AnimationState;
using Engine::SkeletonEvent;
using Engine::TrackEntry;

// Where a track stands after a script of set/add calls and steps.
TEST(AnimationStateTiming, TrackTimesLoopsDelaysAndScales) {
    // A case runs its setup, then its steps, and then compares the entry current on track 0. The
    // completions are those of the whole run, including entries that have already been replaced.
    struct Case {
        const char* what;
        std::function<void(AnimationState&)> setup;
        std::vector<float> steps;
        const char* current;
        float trackTime;
        int completions;
    };
    // In the first case nine steps of 0.5 make 4.5 s. Move lasts 2 s, so it completes at 2 and 4,
    // while its track time runs on to 4.5 without wrapping.
    const Case cases[] = {
        {"a looping entry completes every cycle",
         [](AnimationState& s) { s.SetAnimation(0, "Move", true); },
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         "Move",
         4.5f,
         2},
        {"a single play completes once and holds",
         [](AnimationState& s) { s.SetAnimation(0, "Attack", false); },
         {0.25f, 0.25f, 0.25f, 0.25f},
         "Attack",
         1.0f,
         1},
        {"a delay on an empty track waits before the time runs",
         [](AnimationState& s) { s.AddAnimation(0, "Attack", false, 0.5f); },
         {0.25f, 0.5f},
         "Attack",
         0.25f,
         0},
        {"added after a single play: starts at its end, with the rest of the step",
         [](AnimationState& s) {
             // Attack ends at 0.5 and a delay of 0 means that end, so 0.25 of the 0.75 step is
             // left for Idle.
             s.SetAnimation(0, "Attack", false);
             s.AddAnimation(0, "Idle", false, 0);
         },
         {0.75f},
         "Idle",
         0.25f,
         1},
        {"a positive delay counts from the previous entry's start",
         [](AnimationState& s) {
             // Idle would last 1 s but is replaced at 0.25. Attack gets the other 0.25 of the
             // step, and Idle, cut short, does not count as completed.
             s.SetAnimation(0, "Idle", false);
             s.AddAnimation(0, "Attack", false, 0.25f);
         },
         {0.5f},
         "Attack",
         0.25f,
         0},
        {"a negative delay starts that much before the previous end",
         [](AnimationState& s) {
             // Idle's end at 1.0 less 0.25 puts the change at 0.75, which leaves Attack 0.25 s of
             // the step. Again Idle never reaches its end.
             s.SetAnimation(0, "Idle", false);
             s.AddAnimation(0, "Attack", false, -0.25f);
         },
         {1.0f},
         "Attack",
         0.25f,
         0},
        {"queued entries follow one another within one step",
         [](AnimationState& s) {
             // Two Attacks of 0.5 s use up 1.0 of the 1.25 step and both complete; Idle gets the
             // last 0.25.
             s.SetAnimation(0, "Attack", false);
             s.AddAnimation(0, "Attack", false, 0);
             s.AddAnimation(0, "Idle", true, 0);
         },
         {1.25f},
         "Idle",
         0.25f,
         2},
        {"added after a looping entry mid-cycle: starts at the end of that cycle",
         [](AnimationState& s) {
             // At 2.5 Move is in its second cycle, which ends at 4.0. The two further steps reach
             // 4.5, so Idle stands at 0.5. Move completes at 2.0, inside this setup, and at 4.0.
             s.SetAnimation(0, "Move", true);
             s.Update(2.5f);
             s.AddAnimation(0, "Idle", false, 0);
         },
         {1.0f, 1.0f},
         "Idle",
         0.5f,
         2},
        {"the state's time scale multiplies every track",
         [](AnimationState& s) {
             s.SetTimeScale(2);
             s.SetAnimation(0, "Move", true);
         },
         {0.25f},
         "Move",
         0.5f,
         0},
        {"an entry's time scale multiplies its own time; the next entry gets the rest in its own",
         [](AnimationState& s) {
             // At half speed Attack needs 1.0 s of the step for its 0.5 s. The 0.5 s left runs at
             // double speed and puts Move at 1.0.
             s.SetAnimation(0, "Attack", false)->SetTimeScale(0.5f);
             s.AddAnimation(0, "Move", true, 0)->SetTimeScale(2);
         },
         {1.5f},
         "Move",
         1.0f,
         1},
        {"a time scale of zero holds the entry",
         [](AnimationState& s) { s.SetAnimation(0, "Move", true)->SetTimeScale(0); },
         {1.0f},
         "Move",
         0.0f,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationState state(AnimTests::Hero());
        int completions = 0;
        // Added before the setup runs, because one setup calls Update itself and its completion is
        // part of the expected count.
        state.Complete.AddListener([&](TrackEntry&) { ++completions; });
        c.setup(state);
        for (float step : c.steps) state.Update(step);
        auto current = state.GetCurrent(0);
        ASSERT_TRUE(current);
        EXPECT_EQ(current->animation().name, c.current);
        EXPECT_FLOAT_EQ(current->trackTime(), c.trackTime);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST(AnimationStateTiming, AnimationTimeWrapsWhenLoopingAndHoldsOtherwise) {
    AnimationState state(AnimTests::Hero());
    auto move = state.SetAnimation(0, "Move", true);
    auto attack = state.SetAnimation(1, "Attack", false);
    // Both entries end up at 0.5, but by different rules: Move wraps, 2.5 less one cycle of 2, and
    // Attack stays at its own end.
    state.Update(2.5f);
    EXPECT_FLOAT_EQ(move->animationTime(), 0.5f);
    EXPECT_FLOAT_EQ(attack->animationTime(), 0.5f);
    EXPECT_TRUE(attack->IsComplete());
}

// Entry listeners run before the state's, key events in time order before the cycle's completion.
TEST(AnimationStateCallbacks, EventsThenCompletionEntryBeforeState) {
    AnimationState state(AnimTests::Hero());
    std::vector<std::string> log;
    state.Event.AddListener([&](TrackEntry& e, const SkeletonEvent& ev) {
        log.push_back("state " + ev.name() + " " + std::to_string(ev.intValue) + " " + e.animation().name);
    });
    state.Complete.AddListener([&](TrackEntry& e) { log.push_back("state complete " + e.animation().name); });
    auto attack = state.SetAnimation(0, "Attack", false);
    // This listener belongs to the Attack entry alone, so Move, queued behind it, shows up only in
    // the "state" lines.
    attack->Event.AddListener([&](TrackEntry&, const SkeletonEvent& ev) {
        log.push_back("entry " + ev.name() + " " + ev.stringValue);
    });
    attack->Complete.AddListener([&](TrackEntry&) { log.push_back("entry complete"); });
    state.AddAnimation(0, "Move", true, 0);

    state.Update(0.1f);  // the key at 0 fires on the first step
    state.Update(4.5f);  // Attack ends at 0.5; Move plays 4.1 s: two steps and two cycles
    // The space at the end of "entry hit " belongs there, as that event has no string. The 0 of
    // "sound" is the default integer, and the 7 of "hit" comes from its key. Move's key at 1 is
    // passed at 1 and 3, its end at 2 and 4.
    const std::vector<std::string> want = {
        "entry sound swing", "state sound 0 Attack",  "entry hit ",        "state hit 7 Attack",
        "entry complete",    "state complete Attack", "state step 0 Move", "state complete Move",
        "state step 0 Move", "state complete Move",
    };
    EXPECT_EQ(log, want);
}

TEST(AnimationStateCallbacks, ZeroLengthAnimationFiresItsKeysAndCompletesOnce) {
    AnimationState state(AnimTests::Hero());
    int events = 0, completions = 0;
    state.Event.AddListener([&](TrackEntry&, const SkeletonEvent&) { ++events; });
    state.Complete.AddListener([&](TrackEntry&) { ++completions; });
    state.SetAnimation(0, "Blink", false);
    // Start and end fall together at 0, so the first step fires both the key and the completion.
    // The second step shows that an entry held at its end fires neither again.
    state.Update(0.1f);
    state.Update(0.1f);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(completions, 1);
}

// The pattern of the role views: a completion handler that clears the state and starts another
// animation. The entry it left stops at once: no second completion within the same step.
TEST(AnimationStateCallbacks, ListenerReplacingTheEntryStopsIt) {
    AnimationState state(AnimTests::Hero());
    int completions = 0;
    state.Complete.AddListener([&](TrackEntry& e) {
        ++completions;
        if (e.animation().name == "Move") {
            state.ClearTracks();
            state.SetAnimation(0, "Idle", true);
        }
    });
    state.SetAnimation(0, "Move", true);
    // Long enough for Move to end at 2 and at 4. The handler changes the track at the first end,
    // so the second is never reached.
    state.Update(5.0f);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(state.GetCurrent(0));
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "Idle");
    // The 3 s left of the step are not passed to Idle. An entry set from a listener starts at 0,
    // unlike one queued with AddAnimation.
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0);
}

TEST(AnimationStateCallbacks, WrittenTrackTimeSkipsTheKeysItPasses) {
    AnimationState state(AnimTests::Hero());
    std::vector<std::string> names;
    state.Event.AddListener([&](TrackEntry&, const SkeletonEvent& ev) { names.push_back(ev.name()); });
    int completions = 0;
    state.Complete.AddListener([&](TrackEntry&) { ++completions; });
    state.SetAnimation(0, "Attack", false)->SetTrackTime(0.3f);
    // 0.3 plus 0.25 is 0.55, past Attack's end at 0.5. Moving the time by hand skips keys, but the
    // completion still comes.
    state.Update(0.25f);
    EXPECT_TRUE(names.empty());  // neither the key at 0 nor the one at 0.25
    EXPECT_EQ(completions, 1);
}

TEST(AnimationStateTracks, ClearTrackOrAll) {
    AnimationState state(AnimTests::Hero());
    int completions = 0;
    state.Complete.AddListener([&](TrackEntry&) { ++completions; });
    auto kept = state.SetAnimation(0, "Attack", false);
    state.AddAnimation(0, "Idle", false, 0);
    state.SetAnimation(1, "Move", true);
    state.SetAnimation(2, "Idle", true);

    state.ClearTrack(0);
    EXPECT_FALSE(state.GetCurrent(0));
    EXPECT_TRUE(state.GetCurrent(1));
    state.ClearTrack(-1);  // out of range, or never used: nothing
    state.ClearTrack(40);
    // This step would have completed the 0.5 s Attack had track 0 not been cleared, which the
    // count of 0 at the end relies on.
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(kept->trackTime(), 0);  // a cleared entry no longer advances
    EXPECT_FLOAT_EQ(state.GetCurrent(1)->trackTime(), 0.5f);

    state.ClearTracks();
    for (int track = 0; track < 3; ++track) EXPECT_FALSE(state.GetCurrent(track));
    // 3 s would take both Move and Idle past their ends. No completion shows that they stopped,
    // and that clearing a track does not itself count as completing it.
    state.Update(3.0f);
    EXPECT_EQ(completions, 0);
}

TEST(AnimationStateTracks, UnknownAnimationOrTrackIsLoggedAndGivesNoEntry) {
    struct Case {
        int track;
        const char* name;
        const char* logged;
    };
    // Tracks count from 0, so kMaxTracks itself, 64, is already out of range.
    const Case cases[] = {
        {0, "Nope", "no animation \"Nope\" in hero"},
        {-1, "Idle", "no track -1"},
        {AnimationState::kMaxTracks, "Idle", "no track 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationState state(AnimTests::Hero());
        auto playing = state.SetAnimation(0, "Move", true);
        // Made after the valid SetAnimation, so the two errors counted below come from the two
        // refused calls, one each.
        Engine::LogCapture capture;
        EXPECT_FALSE(state.SetAnimation(c.track, c.name, true));
        EXPECT_FALSE(state.AddAnimation(c.track, c.name, true, 0));
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 2u);
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, c.logged));
        EXPECT_EQ(state.GetCurrent(0), playing);  // the track is left as it was
        // A refused AddAnimation must leave nothing queued. The "Nope" case tests this directly,
        // as it aims at the very track Move plays on.
        EXPECT_FALSE(playing->next());
    }
}

}  // namespace
