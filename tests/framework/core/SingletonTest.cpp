/*
 * The first call of Instance adopts a component that already exists or creates one under a shared
 * persistent object, then initialises it; later calls return the same pointer. The tests follow
 * that instance through scene loads, destruction, replacement and disposal, and check the plain,
 * component-free variant too. The last test uses the TimerManager singleton to fix when timers
 * fire within a frame. Singleton state is static, so the fixture resets it before each of its
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/AssetSingleton.h"
#include "framework/core/MSingleton.h"
#include "framework/core/Singleton.h"
#include "framework/core/TimerManager.h"

namespace SingletonProbes {

struct Manager : Corvane::Singleton<Manager> {
    // Counts the calls, so a second initialisation would show up as 2.
    int initialised = 0;
    void Initialise() override { ++initialised; }
    bool disposed() const { return disposedValue; }
};

// Reaches its own Instance while it is being initialised.
struct SelfReferring : Corvane::Singleton<SelfReferring> {
    SelfReferring* seen = nullptr;
    void Initialise() override { seen = Instance(); }
};

struct AssetManagerProbe : Asset::AssetSingleton<AssetManagerProbe> {};

struct Plain : Corvane::MSingleton<Plain> {
    int initialised = 0;
    void Initialise() override { ++initialised; }
};

}  // namespace SingletonProbes

namespace Corvane {
namespace {

using SingletonProbes::Manager;

class SingletonTest : public testing::Test {
protected:
    // Without this reset a Manager destroyed in one test would still answer null in the next. The
    // world member is already built when this runs.
    void SetUp() override { SingletonState::ResetAll(); }
    Engine::TestWorld world;
};

TEST_F(SingletonTest, FirstUseCreatesOneChildPerTypeUnderThePersistentSingletonObject) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->initialised, 1);
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->initialised, 1);
    Engine::GameObject* holder = TransformEx::FindRoot("Singleton");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isPersistent());
    EXPECT_EQ(m->transform()->parent(), holder->transform());
    // The child is named after its type, with the namespace in front and a dot between them.
    EXPECT_EQ(m->gameObject()->name(), "SingletonProbes.Manager");

    SingletonProbes::AssetManagerProbe* other = SingletonProbes::AssetManagerProbe::Instance();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->transform()->parent(), holder->transform());  // the same holder
    // One child for Manager and one for the probe, though they come from different base templates.
    EXPECT_EQ(holder->transform()->childCount(), 2);
}

TEST_F(SingletonTest, SurvivesASceneLoad) {
    world->RegisterScene(1, "Next", [] { Engine::GameObject::Create("scene object"); });
    Manager* m = Manager::Instance();
    Engine::Handle<Manager> handle(m);
    ASSERT_TRUE(world->LoadScene(1));
    world.Tick();
    // The handle is checked because a raw pointer would stay non-null even if its object were
    // gone.
    EXPECT_TRUE(handle);
    EXPECT_EQ(Manager::Instance(), handle.Get());
}

TEST_F(SingletonTest, ADestroyedSingletonStaysNullAndIsNeverRecreated) {
    Manager* m = Manager::Instance();
    Engine::Object::Destroy(m->gameObject());
    world.Tick();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager::Register();
    // Even a component added later is not taken up.
    Engine::GameObject::Create("late")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr);
    // The late component does exist, so the null above comes from the remembered destruction and
    // not from a lack of candidates.
    EXPECT_EQ(Engine::Object::FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(SingletonTest, TwoExistingComponentsLogTheErrorAndTheFirstBecomesTheInstance) {
    Manager* first = Engine::GameObject::Create("a")->AddComponent<Manager>();
    Engine::GameObject::Create("b")->AddComponent<Manager>();
    Engine::LogCapture log;
    // The instance is looked up at this first use, after both components exist. The one created
    // first wins, and it is initialised although it was adopted rather than created.
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Singleton error.multi-object"));
    EXPECT_EQ(first->initialised, 1);
    EXPECT_EQ(TransformEx::FindRoot("Singleton"), nullptr);  // nothing created
}

TEST_F(SingletonTest, ATimerManagerAddedToGameManagerBecomesTheInstance) {
    Engine::GameObject* gameManager = Engine::GameObject::Create("GameManager");
    Engine::Object::DontDestroyOnLoad(gameManager);
    TimerManager* added = gameManager->AddComponent<TimerManager>();
    // The existing component is taken where it is, with no holder made for it. Its persistence
    // therefore comes from the DontDestroyOnLoad call on its own object.
    EXPECT_EQ(TimerManager::Instance(), added);
    EXPECT_EQ(TransformEx::FindRoot("Singleton"), nullptr);
}

TEST_F(SingletonTest, RegisterAssignmentDisposeAndReentrantInitialise) {
    Manager::Register();
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    // Dispose sets the flag but leaves the registration alone.
    m->Dispose();
    EXPECT_TRUE(m->disposed());
    EXPECT_EQ(Manager::Instance(), m);  // still registered and usable

    Manager* replacement = Engine::GameObject::Create("replacement")->AddComponent<Manager>();
    // Manager already has an instance here, so this replaces one rather than filling an empty
    // slot.
    Manager::SetInstance(replacement);
    EXPECT_EQ(Manager::Instance(), replacement);

    auto* self = SingletonProbes::SelfReferring::Instance();
    // The pointer must be stored before Initialise runs. Otherwise the nested Instance call would
    // find nothing and start creating another object.
    EXPECT_EQ(self->seen, self);
    EXPECT_EQ(Engine::Object::FindObjectsOfType<SingletonProbes::SelfReferring>().size(), 1u);
}

TEST(MSingleton, BuildsOnceAndInitialisesOnce) {
    SingletonProbes::Plain* p = SingletonProbes::Plain::Instance();
    // Registering after the instance exists changes nothing: the pointer stays and the count
    // remains 1.
    SingletonProbes::Plain::Register();
    EXPECT_EQ(SingletonProbes::Plain::Instance(), p);
    EXPECT_EQ(p->initialised, 1);
}

// Records the order of its own Update against the timer's callbacks.
struct FrameProbe : Engine::MonoBehaviour {
    // Must be set before the first Update, which writes through it unchecked; the test does so
    // right after adding the component.
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update"); }
};

TEST_F(SingletonTest, TheGlobalTimerFiresAfterTheFramesUpdatesOnFrameTime) {
    std::vector<std::string> log;
    TimerManager* timers = TimerManager::Instance();
    Engine::GameObject::Create("probe")->AddComponent<FrameProbe>()->log = &log;
    world.Tick(0.1f);  // the probe starts
    log.clear();
    int frame = 0;
    // `frame` is captured by reference, so the text carries the number of the frame in which the
    // timer fires, not the 0 it has now.
    timers->DelayCall(1.0f, [&] { log.push_back("timer@" + std::to_string(frame)); });
    for (frame = 1; frame <= 10; ++frame) world.Tick(0.1f);
    ASSERT_FALSE(log.empty());
    // Ten ticks of 0.1 reach the delay of 1.0 in the tenth frame, so the log ends with "update",
    // "timer@10".
    EXPECT_EQ(log.back(), "timer@10");
    EXPECT_EQ(log[log.size() - 2], "update");  // the same frame's update ran first

    // Scaled frame time: at time scale 0 nothing advances.
    log.clear();
    Engine::Time::SetTimeScale(0);
    timers->DelayCall(0.1f, [&] { log.push_back("paused"); });
    // Five ticks of 0.1 would cover the delay five times over if time were not stopped.
    world.Frames(5, 0.1f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "paused"), 0);
    Engine::Time::SetTimeScale(1);
    // The waiting call was kept, and a single tick of 0.1 at normal scale is enough to fire it.
    world.Tick(0.1f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "paused"), 1);
}

}  // namespace
}  // namespace Corvane
