/*
 * Checks the order, lifetime and failure handling of a Signal's listeners. Authored listeners run
 * before run-time ones and outlive RemoveAllListeners and copying, which leave the run-time ones
 * behind. The tests record calls in locals that the listeners capture by reference, then compare
 * them after Invoke.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/ui/Signal.h"

using namespace Engine;

namespace {

TEST(Signal, AuthoredListenersSurviveRemoveAllAndRunFirst) {
    Signal<int> signal;
    std::vector<std::string> calls;
    signal.AddListener([&](int v) { calls.push_back("runtime " + std::to_string(v)); });
    signal.AddPersistentListener([&](int v) { calls.push_back("authored " + std::to_string(v)); });
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"authored 1", "runtime 1"}));

    signal.RemoveAllListeners();
    calls.clear();
    signal.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"authored 2"}));
    EXPECT_EQ(signal.listenerCount(), 0);
    EXPECT_EQ(signal.GetPersistentEventCount(), 1);
}

TEST(Signal, InvokeRunsOverASnapshot) {
    Signal<> signal;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference and reads the id only
    // when invoked, after the assignment below.
    Signal<>::ListenerId second = 0;
    signal.AddListener([&] {
        calls.push_back("first");
        signal.RemoveListener(second);  // still runs in this call
        signal.AddListener([&] { calls.push_back("added"); });
    });
    second = signal.AddListener([&] { calls.push_back("second"); });
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    signal.Invoke();
    // The first listener adds another "added" during this call too, but the snapshot was taken
    // before it, so just the one from the first call runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Signal, RemovingUnknownIdsAndEmptyListenersDoNothing) {
    Signal<> signal;
    int count = 0;
    const auto id = signal.AddListener([&] { ++count; });
    // An empty listener gets id 0, which is why removing 0 on the next line must leave the
    // counting listener in place.
    EXPECT_EQ(signal.AddListener(nullptr), 0u);
    signal.RemoveListener(0);
    signal.RemoveListener(id + 100);
    signal.Invoke();
    EXPECT_EQ(count, 1);
    signal.RemoveListener(id);
    signal.RemoveListener(id);
    signal.Invoke();
    EXPECT_EQ(count, 1);
}

TEST(Signal, AThrowingListenerIsLoggedAndTheRestRun) {
    LogCapture log;
    Signal<> signal;
    int count = 0;
    signal.AddListener([] { throw std::runtime_error("boom"); });
    signal.AddListener([&] { ++count; });
    signal.Invoke();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST(Signal, CopiesKeepAuthoredListenersAndMovesKeepAll) {
    Signal<> signal;
    std::vector<std::string> calls;
    signal.AddPersistentListener([&] { calls.push_back("authored"); });
    signal.AddListener([&] { calls.push_back("runtime"); });
    Signal<> copy(signal);
    copy.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"authored"}));
    // Growing a vector of signals moves them: nothing is lost.
    std::vector<Signal<>> many;
    many.push_back(std::move(signal));
    // std::vector moves elements on growth only if their move constructor cannot throw or they
    // cannot be copied; otherwise it copies them, and the run-time listener would be lost.
    for (int i = 0; i < 20; ++i) many.emplace_back();
    calls.clear();
    many.front().Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"authored", "runtime"}));
    // Assigning a copy drops the target's run-time listeners too.
    many.back().AddListener([&] { calls.push_back("dropped"); });
    many.back() = copy;
    calls.clear();
    many.back().Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"authored"}));
}

}  // namespace
