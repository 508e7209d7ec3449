/*
 * Tests the message facade from start-up to shutdown of single views. Start-up puts the managers
 * on one persistent object and registers them by name; a message then goes to a command object
 * made for it or, if no command takes it, to the views that listen for its name. The facade, the
 * controller and the event bus are shared by the whole process, so tests reset them or take out
 * what they registered. The last part sends from two threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/TimerManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/FrameworkManagers.h"
#include "framework/facade/Message.h"
#include "framework/facade/SocketCommand.h"
#include "framework/facade/StartUpCommand.h"

using namespace Corvane;

namespace {

// Stands for the managers bound from later libraries; records the order in which managers wake.
std::vector<std::string> wakeOrder;
struct ProbeLuaManager : Manager {
    void Awake() override { wakeOrder.push_back("lua"); }
};
// The probes are separate types so that a cast or a typed lookup can tell one manager from
// another.
struct ProbeSoundManager : Manager {};
struct ProbeThreadManager : Manager {};
struct ProbeNetworkManager : Manager {};
struct ProbeDownloadManager : Manager {};

// Members are built before the constructor body runs, so the world and the log capture already
// exist when the shared state is reset. The reset has to come before the bindings, which start-up
// later looks up by manager name to fill the host object.
class FacadeTest : public ::testing::Test {
protected:
    FacadeTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        wakeOrder.clear();
        StartUpCommand::BindManager<ProbeLuaManager>(ManagerName::Lua);
        StartUpCommand::BindManager<ProbeSoundManager>(ManagerName::Sound);
        StartUpCommand::BindManager<ProbeThreadManager>(ManagerName::Thread);
        StartUpCommand::BindManager<ProbeNetworkManager>(ManagerName::Network);
        StartUpCommand::BindManager<ProbeDownloadManager>(ManagerName::Download);
    }
    Engine::TestWorld world;
    Engine::LogCapture log;
    AppFacade& facade = AppFacade::Instance();
};

TEST_F(FacadeTest, StartUpAddsTheSevenManagersInOrderToOnePersistentObject) {
    facade.StartUp();
    Engine::GameObject* host = Engine::GameObject::Find("GameManager");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host, Facade::AppGameManager());
    // The transform comes first, then the managers in the order they were added.
    ASSERT_EQ(host->componentCount(), 8u);
    EXPECT_NE(dynamic_cast<ProbeLuaManager*>(host->GetComponentAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<ProbeSoundManager*>(host->GetComponentAt(2)), nullptr);
    EXPECT_NE(dynamic_cast<TimerManager*>(host->GetComponentAt(3)), nullptr);
    EXPECT_NE(dynamic_cast<ProbeNetworkManager*>(host->GetComponentAt(4)), nullptr);
    EXPECT_NE(dynamic_cast<ProbeThreadManager*>(host->GetComponentAt(5)), nullptr);
    EXPECT_NE(dynamic_cast<GameManager*>(host->GetComponentAt(6)), nullptr);
    EXPECT_NE(dynamic_cast<ProbeDownloadManager*>(host->GetComponentAt(7)), nullptr);
    EXPECT_EQ(wakeOrder, (std::vector<std::string>{"lua"}));  // woke inside AddManager
    // The timer component added under "TimeManager" is the global timer itself.
    EXPECT_EQ(facade.GetManager<TimerManager>(ManagerName::Timer), host->GetComponentAt(3));
    EXPECT_EQ(TimerManager::Instance(), host->GetComponentAt(3));
    // Had the timer been made through its singleton path, it would sit on an object of this name;
    // start-up must supply it from the host instead.
    EXPECT_EQ(Engine::GameObject::Find("Singleton"), nullptr);
    EXPECT_TRUE(facade.HasCommand("DispatchMessage"));
    EXPECT_TRUE(host->isPersistent());

    // A second start-up finds every name registered and adds nothing.
    facade.StartUp();
    EXPECT_EQ(host->componentCount(), 8u);
    EXPECT_EQ(wakeOrder.size(), 1u);
}

TEST_F(FacadeTest, ANameWithoutAnAdderIsLoggedAndSkipped) {
    // A null adder overrides the binding made in the fixture's constructor.
    StartUpCommand::BindManager(ManagerName::Lua, nullptr);
    facade.StartUp();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no manager is bound under \"LuaManager\""));
    // Lua comes first and the game manager later, so finding it shows that start-up went on past
    // the gap.
    EXPECT_NE(facade.GetManager<GameManager>(ManagerName::Game), nullptr);
}

TEST_F(FacadeTest, ReplacingAManagerRegistersTheNewOneAtOnce) {
    facade.StartUp();
    auto* first = facade.GetManager<ProbeLuaManager>(ManagerName::Lua);
    // This view looks its managers up through the accessors of its base. The first lookup primes
    // whatever is cached there, so that the replacement below can show whether a stale pointer
    // survives.
    auto* user = Facade::AppGameManager()->AddComponent<View>();
    EXPECT_EQ(user->LuaManager<ProbeLuaManager>(), first);

    facade.RemoveManager("LuaManager");
    EXPECT_EQ(facade.GetManager<ProbeLuaManager>(ManagerName::Lua), nullptr);
    // AddManager returns a manager that was already registered. Null therefore means that a new
    // one was created, and it has to be fetched by name.
    EXPECT_EQ(facade.AddManager<ProbeLuaManager>(ManagerName::Lua), nullptr);  // added, not found
    auto* second = facade.GetManager<ProbeLuaManager>(ManagerName::Lua);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(user->LuaManager<ProbeLuaManager>(), second);
    world.Tick();  // the old host goes at the end of the frame; the new one stays
    EXPECT_EQ(facade.GetManager<ProbeLuaManager>(ManagerName::Lua), second);
    facade.RemoveManager("NoSuchManager");  // nothing happens
}

TEST_F(FacadeTest, AManagerAskedForUnderAnotherTypeIsAnError) {
    facade.StartUp();
    // A wrong type under a known name throws, for lookup and adding alike, while an unknown name
    // gives null below.
    EXPECT_THROW(facade.GetManager<ProbeSoundManager>(ManagerName::Game), std::logic_error);
    EXPECT_THROW(facade.AddManager<ProbeSoundManager>(ManagerName::Game), std::logic_error);
    EXPECT_EQ(facade.GetManager<ProbeSoundManager>("Unregistered"), nullptr);
    // Cached lookups of Base follow the registry as well.
    auto* user = Facade::AppGameManager()->AddComponent<View>();
    EXPECT_EQ(user->SoundManager<ProbeSoundManager>(), facade.GetManager<ProbeSoundManager>(ManagerName::Sound));
    EXPECT_EQ(user->DownloadManager<ProbeDownloadManager>(),
              facade.GetManager<ProbeDownloadManager>(ManagerName::Download));
}

TEST_F(FacadeTest, AppGameManagerAdoptsAnExistingRootObject) {
    // Compared by handle: the new object may well take the freed one's memory.
    const Engine::Handle<Engine::GameObject> existing = Engine::GameObject::Create("GameManager");
    EXPECT_EQ(Facade::AppGameManager(), existing.Get());
    // Frees the object while its handle is kept, so the next call has to notice the loss and
    // create another one.
    Engine::Object::DestroyImmediate(existing.Get());
    const Engine::Handle<Engine::GameObject> fresh = Facade::AppGameManager();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh == existing);
    EXPECT_FALSE(existing);
    EXPECT_EQ(fresh.Get()->name(), "GameManager");
}

// The start-up hooks the event bus into the world's frame, once however often it runs: a
// notification raised on another thread reaches a main-thread handler in the next frame.
struct Receiver {
    int got = 0;
    void OnEvent(const std::any&) { ++got; }
};

TEST_F(FacadeTest, StartUpDeliversOtherThreadsNotificationsFromTheNextFrame) {
    facade.StartUp();
    facade.StartUp();
    Receiver receiver;
    // The handler pairs the receiver's address with the member function and is kept in a variable,
    // because the same value is needed to unregister it at the end.
    const auto handler = EventManager::Handler::Bind<&Receiver::OnEvent>(&receiver);
    EventManager::Regist(B_EventType::UPDATE_NEWROUND, handler);
    // Joining first makes sure that both notifications have been raised, so a count of 0 means
    // they were queued and not merely late.
    std::thread([] {
        EventManager::Notify(B_EventType::UPDATE_NEWROUND);
        EventManager::Notify(B_EventType::UPDATE_NEWROUND);
    }).join();
    EXPECT_EQ(receiver.got, 0);
    world.Tick();
    EXPECT_EQ(receiver.got, 2);
    world.Tick();
    // Another frame must not deliver them again: the queue was emptied by the first tick.
    EXPECT_EQ(receiver.got, 2);
    // One hook for this world: a further call answers it, and the next hook id is the next one.
    const Engine::World::HookId hook = EventManager::HookIntoFrame(world.world());
    EXPECT_EQ(world->AddFrameHook(Engine::FramePhase::Input, [] {}), hook + 1);
    {
        // The first world is still alive here. The notification is delivered by the tick of the
        // new one, bringing the count from 2 to 3.
        Engine::TestWorld next;  // another world gets a hook of its own
        const Engine::World::HookId nextHook = EventManager::HookIntoFrame(next.world());
        EXPECT_EQ(EventManager::HookIntoFrame(next.world()), nextHook);
        std::thread([] { EventManager::Notify(B_EventType::UPDATE_NEWROUND); }).join();
        next.Tick();
        EXPECT_EQ(receiver.got, 3);
    }
    // The bus outlives this test and the handler points at a local receiver, so it has to be taken
    // out before the function returns.
    EventManager::UnRegist(B_EventType::UPDATE_NEWROUND, handler);
}

// Records each command object that handles a message.
struct ProbeCommand : ControllerCommand {
    // The addresses serve for counting. They can't prove that two commands were distinct objects,
    // because a freed one's memory may be used again; the alive counter covers that.
    static inline std::vector<const void*> handledBy;
    static inline int alive = 0;
    ProbeCommand() { ++alive; }
    ~ProbeCommand() override { --alive; }
    void Execute(IMessage& message) override {
        // Recorded before the possible throw, so a failing command still counts as having handled
        // its message.
        handledBy.push_back(this);
        EXPECT_EQ(alive, 1);  // none retained from an earlier message
        // A body of true asks the command to fail. The body must be a bool or absent, since the
        // cast throws on another type.
        if (message.Body().has_value() && std::any_cast<bool>(message.Body()))
            throw std::runtime_error("command failed");
    }
};

struct CountingEvent : ISocketEvent {
    // The counter belongs to the test and must outlive the event, which may be gone by the time
    // the count is checked.
    int* count;
    explicit CountingEvent(int* c) : count(c) {}
    void Dispatch() override { ++*count; }
};

TEST_F(FacadeTest, EachMessageGetsItsOwnCommandObject) {
    facade.RegisterCommand<ProbeCommand>("Probe");
    // The list is static and would otherwise still hold entries from an earlier run.
    ProbeCommand::handledBy.clear();
    facade.SendMessageCommand("Probe", false);
    facade.SendMessageCommand("Probe", false);
    ASSERT_EQ(ProbeCommand::handledBy.size(), 2u);
    EXPECT_EQ(ProbeCommand::alive, 0);

    // A failure raised by the command reaches the sender, and the controller stays usable.
    EXPECT_THROW(facade.SendMessageCommand("Probe", true), std::runtime_error);
    facade.SendMessageCommand("Probe", false);
    // Two from the start, one that threw and one after it make four. The alive count of 0 shows
    // that the failing command was destroyed as well.
    EXPECT_EQ(ProbeCommand::handledBy.size(), 4u);
    EXPECT_EQ(ProbeCommand::alive, 0);
}

TEST_F(FacadeTest, DispatchMessageHandsEachSocketEventOver) {
    facade.StartUp();
    int dispatched = 0;
    // The body travels in a std::any, which is matched by its exact type. The pointer is therefore
    // converted to the interface type here; a pointer to CountingEvent would be a different type.
    facade.SendMessageCommand("DispatchMessage",
                              std::shared_ptr<ISocketEvent>(std::make_shared<CountingEvent>(&dispatched)));
    facade.SendMessageCommand("DispatchMessage",
                              std::shared_ptr<ISocketEvent>(std::make_shared<CountingEvent>(&dispatched)));
    EXPECT_EQ(dispatched, 2);
    // A body of the wrong type is reported as a warning and does not throw at the sender.
    facade.SendMessageCommand("DispatchMessage", std::string("not an event"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "DispatchMessage without a socket event"));
}

// This view is no component, so no object's destruction takes it off the controller's list.
// Whoever registers one must remove it.
struct ProbeView : IView {
    std::vector<std::string> got;
    void OnMessage(IMessage& message) override { got.push_back(message.Name()); }
};

TEST_F(FacadeTest, ViewsHearTheirNamesWhenNoCommandTakesThem) {
    ProbeView a, b;
    Controller& controller = Controller::Instance();
    controller.RegisterViewCommand(&a, {"Ping", "Pong"});
    controller.RegisterViewCommand(&b, {"Ping"});
    controller.RegisterViewCommand(&b, {"Ping", "Pang"});  // a known view gains only new names
    facade.SendMessageCommand("Ping");
    facade.SendMessageCommand("Pang");
    facade.SendMessageCommand("Nobody");  // neither command nor view: dropped
    EXPECT_EQ(a.got, (std::vector<std::string>{"Ping"}));
    // One "Ping" although b registered for it twice: a repeated name does not lead to a second
    // delivery.
    EXPECT_EQ(b.got, (std::vector<std::string>{"Ping", "Pang"}));
    // Both views live on this stack while the controller is shared, so they have to be removed
    // before the function returns.
    controller.RemoveViewCommand(&a, {"Ping", "Pong"});
    controller.RemoveViewCommand(&b, {"Ping", "Pang"});
    facade.SendMessageCommand("Ping");
    // One message for a and two for b, unchanged by the last send.
    EXPECT_EQ(a.got.size() + b.got.size(), 3u);
}

struct ListeningView : View {
    // Static, so that the count can still be read after the view has been destroyed.
    static inline int heard = 0;
    void OnMessage(IMessage&) override { ++heard; }
};

TEST_F(FacadeTest, ADestroyedViewHearsNothingMore) {
    auto* view = Engine::GameObject::Create("view")->AddComponent<ListeningView>();
    view->RegisterMessage(view, {"Hello"});
    ListeningView::heard = 0;
    facade.SendMessageCommand("Hello");
    EXPECT_EQ(ListeningView::heard, 1);
    Engine::Object::DestroyImmediate(view->gameObject());
    facade.SendMessageCommand("Hello");  // would reach freed memory if the view were still listed
    EXPECT_EQ(ListeningView::heard, 1);
}

// A dispatch goes to the views listening when it began, less those that an earlier view of the
// same dispatch forgot or destroyed; one added meanwhile waits for the next message.
struct CuttingView : View {
    // Points to a list shared by the views of one round, so that it shows the order across them.
    std::vector<std::string>* got = nullptr;
    std::function<void()> onMessage;
    void OnMessage(IMessage&) override {
        // The name is noted before the action runs, as the action may change which views remain.
        got->push_back(gameObject()->name());
        // The action is moved out before it is called, so it runs once per view and a second
        // dispatch does not cut again.
        if (auto act = std::exchange(onMessage, nullptr)) act();
    }
};

TEST_F(FacadeTest, AViewRemovedByAnEarlierViewOfTheSameDispatchHearsNothing) {
    // The four ways differ in what is left behind: the object may be freed at once, be marked for
    // the end of the frame by itself or through its parent, or stay alive and merely leave the
    // controller's list.
    enum class How { DestroyImmediate, DestroyInsideAFrame, DestroyParentInsideAFrame, RemoveView };
    for (How how :
         {How::DestroyImmediate, How::DestroyInsideAFrame, How::DestroyParentInsideAFrame, How::RemoveView}) {
        SCOPED_TRACE(int(how));
        std::vector<std::string> got;
        const Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create("holder");
        // Returns a handle because some of the views are destroyed before the round ends.
        // Registration order is also the order of dispatch.
        auto make = [&](const char* name, Engine::Transform* parent = nullptr) {
            auto* view = Engine::GameObject::Create(name, parent)->AddComponent<CuttingView>();
            view->got = &got;
            view->RegisterMessage(view, {"Cut"});
            return Engine::Handle<CuttingView>(view);
        };
        const auto first = make("first"), second = make("second", holder.Get()->transform()),
                   third = make("third");
        Engine::Handle<CuttingView> late;
        first.Get()->onMessage = [&] {
            // Registered while the dispatch is under way, so it must miss this message and hear
            // the next one.
            late = make("late");
            switch (how) {
                case How::DestroyImmediate:
                    Engine::Object::DestroyImmediate(second.Get()->gameObject());
                    break;
                case How::DestroyInsideAFrame:
                    // The object may last until the end of the frame, yet its view must be skipped
                    // for the rest of this dispatch.
                    Engine::Object::Destroy(second.Get()->gameObject());
                    break;
                case How::DestroyParentInsideAFrame:
                    // The second view is reached only as a child of the holder, so checking the
                    // view's own object for a destroy request would not be enough.
                    Engine::Object::Destroy(holder.Get());
                    break;
                case How::RemoveView:
                    Controller::Instance().RemoveView(second.Get());
                    break;
            }
        };
        // These two cases need Destroy to be called while a frame is running, so the message is
        // sent from a frame hook instead of directly.
        if (how == How::DestroyInsideAFrame || how == How::DestroyParentInsideAFrame) {
            const auto hook =
                world->AddFrameHook(Engine::FramePhase::Input, [&] { facade.SendMessageCommand("Cut"); });
            world.Tick();
            // Left in place, the hook would send "Cut" again in a later frame, through captures
            // that belong to this block.
            world->RemoveFrameHook(hook);
        } else {
            facade.SendMessageCommand("Cut");
        }
        EXPECT_EQ(got, (std::vector<std::string>{"first", "third"}));
        got.clear();
        facade.SendMessageCommand("Cut");  // a forgotten view stays forgotten
        // The first view's action is spent, so nothing is cut this time, and the view added during
        // the last dispatch now takes its place at the end.
        EXPECT_EQ(got, (std::vector<std::string>{"first", "third", "late"}));
        for (const auto& view : {first, third, late})
            Engine::Object::DestroyImmediate(view.Get()->gameObject());
        // In the case that destroys the parent the holder is already gone and its handle is false.
        // After RemoveView it still carries the second view, which goes with it here.
        if (holder) Engine::Object::DestroyImmediate(holder.Get());
    }
}

// A missing body or type is printed as "null", and both text and integer bodies are shown by
// value.
TEST(MessageTest, TextShowsNameBodyAndType) {
    EXPECT_EQ(Message("A").ToString(), "Notification Name: A\nBody:null\nType:null");
    EXPECT_EQ(Message("B", std::string("hello"), "t").ToString(), "Notification Name: B\nBody:hello\nType:t");
    EXPECT_EQ(Message("C", 42).ToString(), "Notification Name: C\nBody:42\nType:null");
}

}  // namespace

namespace {

// A command that sends another message from inside its Execute: commands run outside the lock.
struct ForwardingCommand : ControllerCommand {
    // Commands run on whichever thread sends the message, so the counters in both commands are
    // atomic.
    static inline std::atomic<int> forwarded{0};
    void Execute(IMessage&) override {
        // A second send from inside Execute would hang here if the controller held a plain lock
        // while running commands.
        AppFacade::Instance().SendMessageCommand("Counted");
        ++forwarded;
    }
};
struct CountedCommand : ControllerCommand {
    static inline std::atomic<int> count{0};
    void Execute(IMessage&) override { ++count; }
};

// Sends from the test's own thread and a second one through the same controller, with each outer
// message causing a nested one. Both commands are registered before the second thread starts.
TEST(ControllerThreads, SendersOnTwoThreadsAndReentrantCommands) {
    AppFacade& facade = AppFacade::Instance();
    facade.RegisterCommand<ForwardingCommand>("Forward");
    facade.RegisterCommand<CountedCommand>("Counted");
    // The counters are static, so they are cleared in case the test is repeated in the same
    // process.
    ForwardingCommand::forwarded = 0;
    CountedCommand::count = 0;
    constexpr int kEach = 2000;
    auto send = [&] {
        for (int i = 0; i < kEach; ++i) facade.SendMessageCommand("Forward");
    };
    std::thread other(send);
    send();
    // The totals may be read only after the join. Two threads with 2000 sends each must give
    // exactly 4000 in both counters, so a lost or doubled message shows.
    other.join();
    EXPECT_EQ(ForwardingCommand::forwarded, 2 * kEach);
    EXPECT_EQ(CountedCommand::count, 2 * kEach);
}

}  // namespace
