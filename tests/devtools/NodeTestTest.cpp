/*
 * Checks that a NodeTest component stays silent while it lives and writes one error line when its
 * object is destroyed.
 */
#include <gtest/gtest.h>

#include "devtools/NodeTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

namespace {

TEST(NodeTest, LogsItsMarkAtErrorLevelWhenItsObjectIsDestroyed) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::GameObject* parent = Engine::GameObject::Create("parent");
    Engine::GameObject::Create("node", parent->transform())->AddComponent<Corvane::NodeTest>();
    world.Tick();
    EXPECT_EQ(log.entries().size(), 0u);
    // Destroying the parent must reach the child too; the line is checked after the next frame.
    Engine::Object::Destroy(parent);  // with its parent
    world.Tick();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.entries()[0].message, "1111111111111");
}

}  // namespace
