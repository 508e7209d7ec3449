/*
 * Tests the global event bus: the order of handlers, their removal, failures, and delivery between
 * threads. A handler runs inside Notify when the thread that registered it raises the event,
 * whereas a main-thread handler waits for DispatchPending when another thread raises it. Most
 * tests bind small probe objects that append to a log, then compare the log with the expected
 * sequence. Registrations outlast a test, so each one has to be taken back, by the fixture or by
 * the test itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

// Records what each handler saw, under a name, so runs can be compared as text.
struct Probe {
    std::string name;
    std::vector<std::string>* log;
    void OnEvent(const std::any& data) {
        // The pointer form of any_cast gives null on another type instead of throwing, so an event
        // without data logs the bare name. The type must match exactly, which is why the tests
        // raise int64_t{7} and not 7.
        const int64_t* v = std::any_cast<int64_t>(&data);
        log->push_back(name + (v ? "=" + std::to_string(*v) : ""));
    }
    // Each call builds a new handler, but those from one probe compare equal, and that is how
    // UnRegist finds an earlier registration.
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&Probe::OnEvent>(this); }
};

// The bus is global: every test uses its own event id and the fixture removes what it added.
class EventManagerTest : public testing::Test {
protected:
    // Hides the bus's own call and records the pair for TearDown. Code that calls
    // EventManager::Regist directly must remove its handler itself.
    void Regist(B_EventType type, const EventManager::Handler& h) {
        EventManager::Regist(type, h);
        added_.push_back({type, h});
    }
    void TearDown() override {
        // One UnRegist takes out one registration, so a handler added twice is recorded and
        // removed twice. A handler the test has already removed does no harm here, since an
        // UnRegist without a match changes nothing.
        for (auto& [type, h] : added_) EventManager::UnRegist(type, h);
    }
    std::vector<std::string> log;

private:
    std::vector<std::pair<B_EventType, EventManager::Handler>> added_;
};

TEST_F(EventManagerTest, RunsHandlersInOrderAddedAndTwiceWhenAddedTwice) {
    Probe a{"a", &log}, b{"b", &log};
    Regist(B_EventType::UPDATE_OVER, a.Handler());
    Regist(B_EventType::UPDATE_OVER, b.Handler());
    Regist(B_EventType::UPDATE_OVER, a.Handler());
    EventManager::Notify(B_EventType::UPDATE_OVER, int64_t{7});
    EXPECT_EQ(log, (std::vector<std::string>{"a=7", "b=7", "a=7"}));
}

TEST_F(EventManagerTest, UnRegistRemovesTheMostRecentlyAddedEqualHandler) {
    // The third probe shares the name and the log of the first, so only its address sets it apart.
    Probe a{"a", &log}, b{"b", &log}, other{"a", &log};
    Regist(B_EventType::UPDATE_PROGRESS, a.Handler());
    Regist(B_EventType::UPDATE_PROGRESS, b.Handler());
    Regist(B_EventType::UPDATE_PROGRESS, a.Handler());
    // Same method, other object: not equal, nothing removed.
    EventManager::UnRegist(B_EventType::UPDATE_PROGRESS, other.Handler());
    EventManager::Notify(B_EventType::UPDATE_PROGRESS);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    log.clear();
    EventManager::UnRegist(B_EventType::UPDATE_PROGRESS, a.Handler());  // the last "a" goes
    EventManager::Notify(B_EventType::UPDATE_PROGRESS);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));  // taking the first would leave "b", "a"
    log.clear();
    EventManager::UnRegist(B_EventType::UPDATE_PROGRESS, b.Handler());
    EventManager::Notify(B_EventType::UPDATE_PROGRESS);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, NotifyWithoutHandlersDoesNothing) {
    Probe a{"a", &log};
    EventManager::Notify(B_EventType::DEBUG_SKILL_RANGE);  // never registered
    Regist(B_EventType::BATTLE_BUFFENDACTION, a.Handler());
    EventManager::UnRegist(B_EventType::BATTLE_BUFFENDACTION, a.Handler());
    EventManager::Notify(B_EventType::BATTLE_BUFFENDACTION);  // all removed
    EventManager::Notify(static_cast<B_EventType>(61));       // not an id: refused
    EventManager::Notify(static_cast<B_EventType>(-1));
    EventManager::Regist(static_cast<B_EventType>(99), a.Handler());
    EXPECT_TRUE(log.empty());
}

// A handler that changes the chain while it runs: the run goes on over the chain as it was.
struct Mutator {
    std::vector<std::string>* log;
    // Registered during the run, so it is first called by the next Notify.
    Probe* late;
    // Unregistered during the run while its turn is still to come.
    Probe* victim;
    void OnEvent(const std::any&) {
        log->push_back("mutator");
        // A handler rebuilt from the same object equals the registered one, so the mutator can
        // remove itself without having kept the handler.
        EventManager::UnRegist(B_EventType::SCENE_PRESS,
                               EventManager::Handler::Bind<&Mutator::OnEvent>(this));
        EventManager::UnRegist(B_EventType::SCENE_PRESS, victim->Handler());
        EventManager::Regist(B_EventType::SCENE_PRESS, late->Handler());
    }
};

TEST_F(EventManagerTest, ARunWorksOnTheHandlersPresentWhenItStarted) {
    Probe victim{"victim", &log}, late{"late", &log};
    Mutator m{&log, &late, &victim};
    Regist(B_EventType::SCENE_PRESS, EventManager::Handler::Bind<&Mutator::OnEvent>(&m));
    Regist(B_EventType::SCENE_PRESS, victim.Handler());
    Regist(B_EventType::SCENE_PRESS, late.Handler());  // so TearDown removes the one added mid-run
    EventManager::UnRegist(B_EventType::SCENE_PRESS, late.Handler());
    // The chain starts as mutator, victim. The mutator removes both and adds the late probe, yet
    // the victim still runs and the late one does not.
    EventManager::Notify(B_EventType::SCENE_PRESS);
    EXPECT_EQ(log, (std::vector<std::string>{"mutator", "victim"}));
    log.clear();
    // Now the changes show: the late probe is the only handler left.
    EventManager::Notify(B_EventType::SCENE_PRESS);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

struct Thrower {
    void OnEvent(const std::any&) { throw std::runtime_error("handler failed"); }
};

TEST_F(EventManagerTest, AFailingHandlerStopsTheRunAndReachesTheRaiser) {
    Probe before{"before", &log}, after{"after", &log};
    Thrower t;
    Regist(B_EventType::LoginError, before.Handler());
    Regist(B_EventType::LoginError, EventManager::Handler::Bind<&Thrower::OnEvent>(&t));
    Regist(B_EventType::LoginError, after.Handler());
    // The event is raised on the thread that registered the handlers, so they run inside Notify
    // and the exception comes out of it. The handler after the failing one is skipped, unlike in a
    // deferred run.
    EXPECT_THROW(EventManager::Notify(B_EventType::LoginError), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
}

TEST_F(EventManagerTest, MainThreadHandlersGetOtherThreadsNotificationsAtTheNextDispatchInOrder) {
    Probe mainSide{"main", &log};
    // One probe listens to two events, so the log shows whether order is kept across events and
    // not just within one.
    Regist(B_EventType::UPDATE_NEWROUND, mainSide.Handler());
    Regist(B_EventType::BATTLE_SHAKESCENE, mainSide.Handler());
    // The battle thread writes to its own log, which is read only after the join, so no lock is
    // needed.
    std::vector<std::string> battleLog;
    std::thread battle([&] {
        Probe battleSide{"battle", &battleLog};
        // Goes to the bus directly because this handler must be gone before its probe dies at the
        // end of the thread, long before TearDown.
        EventManager::Regist(B_EventType::UPDATE_NEWROUND, battleSide.Handler());
        EventManager::Notify(B_EventType::UPDATE_NEWROUND, int64_t{1});
        EventManager::Notify(B_EventType::BATTLE_SHAKESCENE, int64_t{2});
        EventManager::Notify(B_EventType::UPDATE_NEWROUND, int64_t{3});
        EventManager::UnRegist(B_EventType::UPDATE_NEWROUND, battleSide.Handler());
    });
    battle.join();
    EXPECT_EQ(battleLog,
              (std::vector<std::string>{"battle=1", "battle=3"}));  // synchronous on its own thread
    EXPECT_TRUE(log.empty());                                       // nothing ran on the battle thread
    EventManager::DispatchPending();
    EXPECT_EQ(log, (std::vector<std::string>{"main=1", "main=2", "main=3"}));
    log.clear();
    // The first call emptied the queue, so a notification is delivered once and not repeated.
    EventManager::DispatchPending();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, AFailingMainThreadHandlerInADeferredRunIsLoggedAndTheNextNotificationStillArrives) {
    Thrower t;
    Probe after{"after", &log};
    Regist(B_EventType::ON_SDK_LOGIN, EventManager::Handler::Bind<&Thrower::OnEvent>(&t));
    Regist(B_EventType::OnBack, after.Handler());
    std::thread([] {
        EventManager::Notify(B_EventType::ON_SDK_LOGIN);
        EventManager::Notify(B_EventType::OnBack);
    }).join();
    // The capture has to exist before DispatchPending, because the failure is logged there and not
    // when the other thread raises the event.
    Engine::LogCapture capture;
    EventManager::DispatchPending();
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "handler failed"));
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

// A handler bound to a component of a world that ended is skipped, also once the next world has
// a component in the same slot.
struct Listener : Engine::MonoBehaviour {
    std::vector<std::string>* log = nullptr;
    // Logs the name of the owning object, so the log tells which world's component was called.
    void OnEvent(const std::any&) { log->push_back(gameObject()->name()); }
};

TEST_F(EventManagerTest, AHandlerOfAnEndedWorldIsNotCalledInTheNext) {
    {
        // This world ends at the closing brace while its handler is still registered, which is the
        // state under test.
        Engine::TestWorld first;
        auto* gone = Engine::GameObject::Create("gone")->AddComponent<Listener>();
        gone->log = &log;
        Regist(B_EventType::CHECK_BATTLE, EventManager::Handler::Bind<&Listener::OnEvent>(gone));
        EventManager::Notify(B_EventType::CHECK_BATTLE);
    }
    Engine::TestWorld second;
    auto* here = Engine::GameObject::Create("here")->AddComponent<Listener>();
    here->log = &log;
    Regist(B_EventType::CHECK_BATTLE, EventManager::Handler::Bind<&Listener::OnEvent>(here));
    EventManager::Notify(B_EventType::CHECK_BATTLE);
    // "gone" stems from the Notify inside the first world. The second Notify adds just "here",
    // although both handlers are registered.
    EXPECT_EQ(log, (std::vector<std::string>{"gone", "here"}));
}

// Whatever a main-thread handler throws during the deferred delivery, the failure is logged and
// every other handler and notification of that frame is still delivered.
struct NonStandardFailure {
    int code;
};
// Throws whatever the given callable throws. It is a template because each lambda has a type of
// its own.
template <class F>
struct Failing {
    F fail;
    void OnEvent(const std::any&) { fail(); }
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&Failing::OnEvent>(this); }
};
// Lets Failing{lambda} work out its type argument, as the type of a lambda has no name to write.
template <class F>
Failing(F) -> Failing<F>;

TEST_F(EventManagerTest, EveryDeferredHandlerFailureIsContainedAndTheRestIsDelivered) {
    auto standard = Failing{[] { throw std::runtime_error("std failure"); }};
    auto plain = Failing{[] { throw 7; }};
    auto custom = Failing{[] { throw NonStandardFailure{3}; }};
    const struct Case {
        const char* name;
        EventManager::Handler handler;
        const char* logged;
    } cases[] = {
        {"std::exception", standard.Handler(), "failed: std failure"},
        {"int", plain.Handler(), "failed: an exception that is not a std::exception"},
        {"struct", custom.Handler(), "failed: an exception that is not a std::exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Probe first{"first", &log}, second{"second", &log}, other{"other", &log};
        // The probes live for one case only, so these registrations bypass the fixture and are
        // removed at the end of the loop body. Left in place, they would run again in the next
        // case.
        EventManager::Regist(B_EventType::UI_PAGECHANGED, first.Handler());
        EventManager::Regist(B_EventType::UI_PAGECHANGED, c.handler);
        EventManager::Regist(B_EventType::UI_PAGECHANGED, second.Handler());
        EventManager::Regist(B_EventType::UPDATE_HERO, other.Handler());
        // The failing handler sits between two probes and its event is raised twice with another
        // event between, so the log shows both the rest of the chain and the later notifications.
        std::thread([] {
            EventManager::Notify(B_EventType::UI_PAGECHANGED, int64_t{1});
            EventManager::Notify(B_EventType::UPDATE_HERO, int64_t{2});
            EventManager::Notify(B_EventType::UI_PAGECHANGED, int64_t{3});
        }).join();
        Engine::LogCapture capture;
        EXPECT_NO_THROW(EventManager::DispatchPending());
        // Notification 1 reaches the first probe, fails in the middle and still reaches the
        // second. Then 2 goes to the other event, and 3 repeats the pattern of 1.
        EXPECT_EQ(log, (std::vector<std::string>{"first=1", "second=1", "other=2", "first=3", "second=3"}));
        // The message names the event by its number, 52 for UI_PAGECHANGED, and only a
        // std::exception adds its own text.
        EXPECT_TRUE(
            capture.Contains(Engine::LogLevel::Error, "handler of event 52 " + std::string(c.logged)));
        EventManager::UnRegist(B_EventType::UI_PAGECHANGED, first.Handler());
        EventManager::UnRegist(B_EventType::UI_PAGECHANGED, c.handler);
        EventManager::UnRegist(B_EventType::UI_PAGECHANGED, second.Handler());
        EventManager::UnRegist(B_EventType::UPDATE_HERO, other.Handler());
    }
}

// Two threads at once: the battle thread raises 51 and 53 in a loop while the main thread adds
// and removes handlers and drains. Run under ThreadSanitizer by the tsan preset.
struct Counter {
    std::atomic<int64_t>* sum;
    std::thread::id home;  // the thread the handler must run on
    std::atomic<int>* wrongThread;
    void OnEvent(const std::any& data) {
        // Counted and not asserted on the spot, so the test can check the total once both threads
        // are finished.
        if (std::this_thread::get_id() != home) wrongThread->fetch_add(1);
        // Relaxed order is enough: only the total matters, and it is read after the battle thread
        // has been joined.
        if (const int64_t* v = std::any_cast<int64_t>(&data)) sum->fetch_add(*v, std::memory_order_relaxed);
    }
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&Counter::OnEvent>(this); }
};

TEST(EventManagerThreads, RaisingOnTheBattleThreadWhileTheMainThreadRegistersIsSafe) {
    constexpr int kRaises = 4000;
    // The churn sum is not compared, since how many raises those short-lived handlers catch
    // depends on timing.
    std::atomic<int64_t> mainSum{0}, battleSum{0}, churnSum{0};
    std::atomic<int> wrongThread{0};
    const std::thread::id mainId = std::this_thread::get_id();
    Counter mainCounter{&mainSum, mainId, &wrongThread};
    Counter churn[4] = {{&churnSum, mainId, &wrongThread},
                        {&churnSum, mainId, &wrongThread},
                        {&churnSum, mainId, &wrongThread},
                        {&churnSum, mainId, &wrongThread}};
    // Registered before the battle thread starts and removed after the last drain, so this handler
    // can expect all 4000 raises.
    EventManager::Regist(B_EventType::UPDATE_NEWROUND, mainCounter.Handler());
    std::atomic<bool> done{false};
    std::thread battle([&] {
        Counter battleCounter{&battleSum, std::this_thread::get_id(), &wrongThread};
        // Registered on the battle thread, so it runs inside that thread's Notify and needs no
        // drain.
        EventManager::Regist(B_EventType::BATTLE_SHAKESCENE, battleCounter.Handler());
        for (int i = 0; i < kRaises; ++i) {
            EventManager::Notify(B_EventType::UPDATE_NEWROUND, int64_t{1});
            EventManager::Notify(B_EventType::BATTLE_SHAKESCENE, int64_t{1});
        }
        EventManager::UnRegist(B_EventType::BATTLE_SHAKESCENE, battleCounter.Handler());
        done = true;
    });
    // Runs for as long as the battle thread raises. Each round adds a handler to both events,
    // drains the queue and removes the handler again, so the chains keep changing while the other
    // thread uses them. The four counters take turns, round 5 using the second one.
    for (int round = 0; !done; ++round) {
        Counter& c = churn[round % 4];
        EventManager::Regist(B_EventType::BATTLE_SHAKESCENE, c.Handler());
        EventManager::Regist(B_EventType::UPDATE_NEWROUND, c.Handler());
        EventManager::DispatchPending();
        EventManager::UnRegist(B_EventType::UPDATE_NEWROUND, c.Handler());
        EventManager::UnRegist(B_EventType::BATTLE_SHAKESCENE, c.Handler());
    }
    battle.join();
    // Delivers what was raised after the loop's last drain. Without this call the main sum could
    // fall short of 4000.
    EventManager::DispatchPending();
    EventManager::UnRegist(B_EventType::UPDATE_NEWROUND, mainCounter.Handler());
    // The battle thread's handler ran on every raise of 51; the main thread's standing handler
    // got every 53 exactly once; no handler ran on a thread other than its own.
    EXPECT_EQ(battleSum.load(), kRaises);
    EXPECT_EQ(mainSum.load(), kRaises);
    EXPECT_EQ(wrongThread.load(), 0);
}

}  // namespace
}  // namespace Corvane
