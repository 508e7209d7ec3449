/*
 * Checks what happens to objects when the active scene changes, at once or at the start of the
 * next frame. Two scenes are registered as functions that build one recorder each, so the journal
 * shows how the old scene's shutdown and the new scene's startup interleave. The tests clear the
 * journal just before the change they examine.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

using namespace Engine;
using EngineTests::Journal;
using EngineTests::Recorder;

namespace {

class Scenes : public testing::Test {
protected:
    // Declared before the world so that it outlives the recorders that write to it.
    Journal journal;
    TestWorld world;

    void SetUp() override {
        // The function builds the scene's content when the scene is loaded. The recorder has no
        // tag, so its entries use the object's name.
        world->RegisterScene(0, "Launch",
                             [this] { GameObject::Create("launch")->AddComponent<Recorder>(&journal); });
        world->RegisterScene(1, "Login",
                             [this] { GameObject::Create("login")->AddComponent<Recorder>(&journal); });
    }
};

TEST_F(Scenes, LoadingDestroysAllButPersistentRoots) {
    ASSERT_TRUE(world->LoadScene(0));
    EXPECT_EQ(world->activeSceneBuildIndex(), 0);
    EXPECT_EQ(world->activeSceneName(), "Launch");
    auto* keeper = GameObject::Create("keeper");
    auto* kept = GameObject::Create("kept-child", keeper->transform());
    Object::DontDestroyOnLoad(kept);  // keeps its root, and so itself
    kept->AddComponent<Recorder>(&journal);
    world.Tick();
    journal.clear();

    ASSERT_TRUE(world->LoadScene(1));
    // The old scene is gone before the new one wakes. The kept recorder has no entry: it is
    // neither disabled nor enabled again.
    EXPECT_EQ(journal, (Journal{"launch.OnDisable", "launch.OnDestroy", "login.Awake", "login.OnEnable"}));
    EXPECT_EQ(GameObject::Find("launch"), nullptr);
    EXPECT_EQ(GameObject::Find("keeper/kept-child"), kept);
    EXPECT_TRUE(kept->isPersistent());
    EXPECT_EQ(GameObject::Find("login")->sceneBuildIndex(), 1);
    // A persistent root still reports the scene it was created in.
    EXPECT_EQ(keeper->sceneBuildIndex(), 0);
}

TEST_F(Scenes, AsyncLoadCompletesAtTheStartOfTheNextFrame) {
    world->LoadScene(0);
    auto op = world->LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    int completedInFrame = -1;
    op->AddCompleted([&](AsyncOperation&) { completedInFrame = Time::frameCount(); });
    EXPECT_FALSE(op->isDone());
    // Until the next tick the old scene stays as it was.
    EXPECT_NE(GameObject::Find("launch"), nullptr);
    journal.clear();
    world.Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completedInFrame, 1);
    EXPECT_EQ(world->activeSceneBuildIndex(), 1);
    // The new scene's objects start and update in that same frame.
    EXPECT_EQ(journal, (Journal{"launch.OnDisable", "launch.OnDestroy", "login.Awake", "login.OnEnable",
                                "login.Start", "login.Update", "login.LateUpdate"}));
}

TEST_F(Scenes, UnknownBuildIndexIsRefused) {
    LogCapture log;
    EXPECT_FALSE(world->LoadScene(7));
    EXPECT_EQ(world->LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    // With no scene loaded yet the index is -1, and the refusals leave it so.
    EXPECT_EQ(world->activeSceneBuildIndex(), -1);
}

}  // namespace
