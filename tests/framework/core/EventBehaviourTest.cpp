#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/EventBehaviour.h"
#include "framework/core/EventManager.h"

namespace Corvane {
namespace {

struct Role : EventBehaviour<std::any> {};

// A view: an engine component that listens to one role and to the global bus.
struct RoleView : Engine::MonoBehaviour {
    std::vector<std::string>* log = nullptr;
    void OnIdle() { log->push_back("idle"); }
    void OnHp(const std::any& v) { log->push_back("hp=" + std::to_string(std::any_cast<int>(v))); }
    void OnGlobal(const std::any&) { log->push_back("global"); }
};

TEST(EventBehaviour, EachFormFollowsTheChainRules) {
    std::vector<std::string> log;
    Engine::TestWorld world;
    RoleView* view = Engine::GameObject::Create("view")->AddComponent<RoleView>();
    view->log = &log;
    Role role;
    const auto idle = Role::Callback::Bind<&RoleView::OnIdle>(view);
    const auto hp = Role::CallbackT::Bind<&RoleView::OnHp>(view);
    role.AddEventListener(B_EventType::BATTLE_ONIDLE, idle);
    role.AddEventListener(B_EventType::BATTLE_ONIDLE, idle);
    role.AddEventListener(B_EventType::BATTLE_ONHPCHANGED, hp);
    role.DispatchEvent(B_EventType::BATTLE_ONIDLE);
    role.DispatchEvent(B_EventType::BATTLE_ONHPCHANGED, std::any(40));
    role.DispatchEvent(B_EventType::BATTLE_ONMOVE);  // no listener
    EXPECT_EQ(log, (std::vector<std::string>{"idle", "idle", "hp=40"}));

    log.clear();
    role.RemoveEventListener(B_EventType::BATTLE_ONIDLE, idle);
    role.RemoveEventListener(B_EventType::BATTLE_ONHPCHANGED, idle);  // other form: unchanged
    role.DispatchEvent(B_EventType::BATTLE_ONIDLE);
    role.DispatchEvent(B_EventType::BATTLE_ONHPCHANGED, std::any(3));
    EXPECT_EQ(log, (std::vector<std::string>{"idle", "hp=3"}));

    log.clear();
    role.OnDestroy();
    role.DispatchEvent(B_EventType::BATTLE_ONIDLE);
    role.DispatchEvent(B_EventType::BATTLE_ONHPCHANGED, std::any(1));
    EXPECT_TRUE(log.empty());

    // Listening again after the destroy reaches the handlers, on the first id and on the last.
    role.AddEventListener(B_EventType::BATTLE_ATTACK, idle);
    role.AddEventListener(B_EventType::OnBack, hp);
    role.DispatchEvent(B_EventType::BATTLE_ATTACK);
    role.DispatchEvent(B_EventType::OnBack, std::any(7));
    role.DispatchEvent(B_EventType::OnBack);  // the other form has no chain there
    EXPECT_EQ(log, (std::vector<std::string>{"idle", "hp=7"}));

    Engine::LogCapture capture;
    role.AddEventListener(static_cast<B_EventType>(61), idle);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "unknown event id 61"));
}

// Handlers go with their object: a destroyed view is never called, on a role's map or on the
// global bus, even when it never removed itself, and even after its slot is reused.
TEST(EventBehaviour, HandlersOfADestroyedComponentAreNeverCalled) {
    std::vector<std::string> log;
    Engine::TestWorld world;
    EventManager::BindMainThread();
    RoleView* view = Engine::GameObject::Create("view")->AddComponent<RoleView>();
    view->log = &log;
    Role role;
    role.AddEventListener(B_EventType::BATTLE_ONIDLE, Role::Callback::Bind<&RoleView::OnIdle>(view));
    const auto global = EventManager::Handler::Bind<&RoleView::OnGlobal>(view);
    EventManager::Regist(B_EventType::CLEAR_SCENE, global);
    Engine::Object::Destroy(view->gameObject());
    world.Tick();
    RoleView* next = Engine::GameObject::Create("next")->AddComponent<RoleView>();  // may reuse the slot
    next->log = &log;
    role.DispatchEvent(B_EventType::BATTLE_ONIDLE);
    EventManager::Notify(B_EventType::CLEAR_SCENE);
    EXPECT_TRUE(log.empty());
    EventManager::UnRegist(B_EventType::CLEAR_SCENE, global);
}

TEST(EventManagerFrame, NotificationsFromOtherThreadsArriveInTheNextFrame) {
    std::vector<std::string> log;
    Engine::TestWorld world;
    const auto hook = EventManager::HookIntoFrame(world.world());
    RoleView* view = Engine::GameObject::Create("view")->AddComponent<RoleView>();
    view->log = &log;
    const auto global = EventManager::Handler::Bind<&RoleView::OnGlobal>(view);
    EventManager::Regist(B_EventType::BATTLE_SHAKESCENE, global);
    std::thread([] { EventManager::Notify(B_EventType::BATTLE_SHAKESCENE); }).join();
    EXPECT_TRUE(log.empty());
    world.Tick();
    EXPECT_EQ(log, (std::vector<std::string>{"global"}));
    EventManager::UnRegist(B_EventType::BATTLE_SHAKESCENE, global);
    world->RemoveFrameHook(hook);
}

}  // namespace
}  // namespace Corvane
