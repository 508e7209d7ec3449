/*
 * Checks both directions of the Android bridge. Calls go out through AndroidJava to the bound
 * activity, here a RecordingActivity that notes them and gives prepared answers. Messages come in
 * through AndroidMessages::Send, wait in a queue and reach the registered receivers when the world
 * ticks. The binding and the receivers are reached through static calls and so are shared between
 * tests, which is why each test uses the fixture that resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/android/AndroidJava.h"
#include "engine/android/RecordingActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TestWorld.h"

using namespace Engine;
using namespace Engine::Android;

namespace {

// Messages are reset on both sides of a test, so neither leftovers from before nor receivers
// capturing this test's locals carry over. The destructor's body runs before the members are
// destroyed, so the activity is unbound while it still exists.
struct AndroidFixture : ::testing::Test {
    AndroidFixture() { AndroidMessages::Reset(); }
    ~AndroidFixture() override {
        AndroidJava::Bind(nullptr);
        AndroidMessages::Reset();
    }
    TestWorld world;
    RecordingActivity activity;
};

// Writes down, in its Update, what it has received so far: delivery before Update shows.
struct Watcher : MonoBehaviour {
    // Both pointers must be set before the first frame, since Update follows them unchecked. They
    // point at locals of the test, so no frame may run once those are gone.
    std::vector<std::string>* seen = nullptr;
    size_t* atUpdate = nullptr;
    void Update() override { *atUpdate = seen->size(); }
};

}  // namespace

TEST_F(AndroidFixture, CallsKeepTheirTypedArgumentsAndAnswers) {
    AndroidJava::Bind(&activity);
    // Answers are looked up by method name. PayFixed has none prepared, so its call gives an empty
    // Result.
    activity.answers["GetPushState"] = true;
    activity.answers["Read"] = Bytes{1, 2, 3};
    const Args args = {int32_t{7}, int64_t{30000}, 0.25, false, std::string("id")};
    EXPECT_EQ(AndroidJava::CallActivity("PayFixed", args), Result{});
    EXPECT_EQ(AndroidJava::CallActivity("GetPushState", {int32_t{1}}), Result{true});
    EXPECT_EQ(AndroidJava::CallActivity("Read", {std::string("a.png")}), Result(Bytes{1, 2, 3}));
    EXPECT_EQ(AndroidJava::CallStatic("com.x.Web", "callAndroid", {std::string("u")}), Result{});
    ASSERT_EQ(activity.calls.size(), 4u);
    EXPECT_EQ(activity.calls[0].args, args);
    // Each kind keeps its type: an int64 of 7 is not an int32 of 7.
    EXPECT_NE(Args{int64_t{7}}, Args{int32_t{7}});
    // Lines() keeps the kinds apart in text: L follows an int64, d a double, and strings are
    // quoted. A static call has its class name in front.
    EXPECT_EQ(activity.Lines(),
              (std::vector<std::string>{"PayFixed(7, 30000L, 0.25d, false, \"id\")", "GetPushState(1)",
                                        "Read(\"a.png\")", "com.x.Web.callAndroid(\"u\")"}));
}

TEST_F(AndroidFixture, WithNoActivityACallIsLoggedAndSkipped) {
    LogCapture log;
    // Nothing is bound in this test, so both calls give nullopt and log one warning each.
    EXPECT_EQ(AndroidJava::CallActivity("Consume", {}), std::nullopt);
    EXPECT_EQ(AndroidJava::CallStatic("c", "m", {}), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Consume()"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(AndroidFixture, AMissingMethodRaisesThePlatformError) {
    AndroidJava::Bind(&activity);
    activity.failing.insert("GetCountryCode");
    // Unlike a call without an activity, which is only logged, this failure reaches the caller as
    // an exception.
    EXPECT_THROW(AndroidJava::CallActivity("GetCountryCode"), AndroidCallError);
}

// Also run under the thread sanitizer (the name carries "Threads").
using AndroidThreads = AndroidFixture;

TEST_F(AndroidThreads, MessagesFromAnyThreadReachTheirReceiverBeforeUpdateInSendingOrder) {
    std::vector<std::string> seen, other;
    // A starting value the deliveries can't produce, so an Update that never ran would show.
    size_t atUpdate = 99;
    auto* go = GameObject::Create("w");
    auto* watcher = go->AddComponent<Watcher>();
    watcher->seen = &seen;
    watcher->atUpdate = &atUpdate;
    AndroidMessages::Register("SdkManager", [&](std::string_view m, const std::string& t) {
        seen.push_back(std::string(m) + ":" + t);
        // Sent during delivery: waits for the next frame.
        if (m == "A") AndroidMessages::Send("SdkManager", "Later", "");
    });
    AndroidMessages::Register("Other",
                              [&](std::string_view m, const std::string&) { other.emplace_back(m); });
    std::thread sender([] {
        for (int i = 0; i < 50; ++i) AndroidMessages::Send("SdkManager", "M", std::to_string(i));
    });
    // Joining before the next Send fixes the order: the 50 "M" messages are queued ahead of "A".
    // Without it the two threads' messages could mix.
    sender.join();
    AndroidMessages::Send("SdkManager", "A", "x");
    AndroidMessages::Send("Other", "B", "");
    EXPECT_TRUE(seen.empty());  // nothing before a frame
    world.Tick();
    // 50 "M" and one "A"; "Later" is not among them. Update counted the same 51, so delivery came
    // first within that frame.
    ASSERT_EQ(seen.size(), 51u);
    EXPECT_EQ(atUpdate, 51u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], "M:" + std::to_string(i));
    EXPECT_EQ(seen[50], "A:x");
    EXPECT_EQ(other, std::vector<std::string>{"B"});
    world.Tick();
    EXPECT_EQ(seen.back(), "Later:");
}

TEST_F(AndroidFixture, UndeliverableAndFailingMessagesAreLoggedAndTheRestDelivered) {
    LogCapture log;
    std::vector<std::string> seen;
    AndroidMessages::Register("SdkManager", [&](std::string_view m, const std::string&) {
        // The exception must not leave the tick: its text is logged and the next message is still
        // delivered.
        if (m == "Boom") throw std::runtime_error("bad text");
        seen.emplace_back(m);
    });
    AndroidMessages::Send("Nobody", "X", "");
    AndroidMessages::Send("SdkManager", "Boom", "");
    AndroidMessages::Send("SdkManager", "After", "");
    world.Tick();
    EXPECT_EQ(seen, std::vector<std::string>{"After"});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nobody"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad text"));
    AndroidMessages::Unregister("SdkManager");
    AndroidMessages::Send("SdkManager", "Gone", "");
    world.Tick();
    EXPECT_EQ(seen.size(), 1u);
    // A message without a receiver is dropped in its frame, not kept until somebody registers.
    EXPECT_EQ(AndroidMessages::Pending(), 0u);
}
