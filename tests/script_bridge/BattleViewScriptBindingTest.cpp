/*
 * Checks two links between the battle view and the scripts. C++ code plays UI animations through
 * the BattleOver::playUIAnim hook, and a DropControl object is handed to Lua as a bound value. The
 * Lua host fixture has to be up for both.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LuaHostFixture.h"
#include "battle_view/BattleOver.h"
#include "battle_view/DropManager.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/lua/LuaClass.h"

namespace Corvane {
namespace {

using BattleViewScriptBindingTest = LuaHostFixture;

TEST_F(BattleViewScriptBindingTest, TheResultPagePlaysUiAnimationsThroughTheScriptUtilities) {
    // The hook must already be set once the fixture has started; calling an empty one would fail
    // further down.
    ASSERT_TRUE(BattleOver::playUIAnim);
    Engine::SkeletonRecords records;
    records.bones.push_back({"root"});
    records.skins.push_back({"default"});
    records.animations.push_back({"Show", 1.0f, {}});
    records.animations.push_back({"Loop", 2.0f, {}});
    Engine::GameObject* go = Engine::GameObject::Create("result");
    auto* graphic = go->AddComponent<Engine::SkeletonGraphic>();
    graphic->SetSkeletonDataAsset(std::make_shared<Engine::SkeletonDataAsset>("result_skel", std::move(records)));
    world.Tick();
    // The third argument decides looping, as the checks after both calls show.
    BattleOver::playUIAnim(go, "Loop", true, false);
    EXPECT_EQ(graphic->AnimationName(), "Loop");
    EXPECT_TRUE(graphic->animationState()->GetCurrent(0)->loop());
    BattleOver::playUIAnim(go, "Show", false, true);
    EXPECT_EQ(graphic->AnimationName(), "Show");
    EXPECT_FALSE(graphic->animationState()->GetCurrent(0)->loop());
}

TEST_F(BattleViewScriptBindingTest, AFinishedDropReachesLuaAsItsBoundClass) {
    Engine::PushBound(L(), std::make_shared<DropControl>());
    lua_setglobal(L(), "drop");
    EXPECT_EQ(Eval("type(drop)"), "userdata");
    EXPECT_EQ(Eval("drop ~= nil"), "true");
    // Pushing and using the object must not have logged an error either.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Corvane
