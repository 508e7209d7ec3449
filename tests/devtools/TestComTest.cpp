/*
 * Checks that TestCom creates its Ai in its first frame, not when added, and that Set writes 888
 * to an Ai or a type derived from it.
 */
#include <gtest/gtest.h>

#include "devtools/TestCom.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

namespace {

TEST(TestCom, ItsFirstFrameLeavesTheAiItMadeAt888) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    auto* com = Engine::GameObject::Create("com")->AddComponent<Corvane::TestCom>();
    EXPECT_EQ(com->made(), nullptr);
    world.Tick();
    ASSERT_NE(com->made(), nullptr);
    EXPECT_EQ(com->made()->testNumId, 888);
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST(TestCom, SetTakesOnlyAnAi) {
    struct Kind : Corvane::Ai {};  // a kind of Ai is an Ai
    Corvane::Ai ai;
    Kind kind;
    Corvane::TestBase plain;
    // Starting from 999 tells an untouched object from a set one; plain keeps it because the
    // failed cast throws before the write.
    ai.testNumId = kind.testNumId = plain.testNumId = 999;
    Corvane::TestCom::Set(ai);
    Corvane::TestCom::Set(kind);
    EXPECT_EQ(ai.testNumId, 888);
    EXPECT_EQ(kind.testNumId, 888);
    EXPECT_THROW(Corvane::TestCom::Set(plain), Corvane::InvalidCastError);
    EXPECT_EQ(plain.testNumId, 999);
}

}  // namespace
