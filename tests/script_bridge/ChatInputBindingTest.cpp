/*
 * Drives a focused MyInputField from Lua through the script bridge and checks in C++ what the
 * calls did to its text, caret and flags. The fixture resets the facade and builds a new Lua host
 * and canvas for each test. One test pushes the box straight into a Lua global and runs the
 * functions of a script file on it, the other reaches it through its page's UIGoTable. Steps
 * within a test build on each other, since they share one box and one Lua state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/ChatInputBinding.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/MyInputField.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

// Looks for the script relative to this source file, under lua/ui beside this file's own
// directory. A file that can't be opened gives an empty string, which still runs as a valid empty
// chunk, so the failure shows only when its functions are called.
std::string Script(const char* name) {
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "ui" / name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real Lua host with the bridge's binders and a focused chat box on a canvas.
class ChatInputBindingTest : public ::testing::Test {
protected:
    // The registry and the singletons are reset first so that nothing registered by an earlier
    // test is picked up here.
    ChatInputBindingTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        UiScriptBridge::Bind();
        host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        auto* root = GameObject::Create("uiroot");
        root->AddComponent<Engine::Canvas>();
        GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        GameObject* object = GameObject::CreateWith<Engine::RectTransform>("@_input_chat", root->transform());
        box = object->AddComponent<MyInputField>();
        label = GameObject::CreateWith<Engine::RectTransform>("label", object->transform())->AddComponent<EmojiText>();
        box->SetTextComponent(label);
        world.Tick();
        box->ActivateInputField();
    }
    lua_State* L() { return host->State()->L(); }
    // Runs a function of the script's global table T. A Lua error fails the test but does not stop
    // it, so later checks still report.
    void Call(const char* fn) {
        auto r = host->State()->DoString(std::string("T.") + fn + "()");
        EXPECT_TRUE(r.Ok()) << fn << ": " << r.error;
    }

    Engine::LogCapture quiet;
    Engine::TestWorld world;
    LuaManager* host = nullptr;
    MyInputField* box = nullptr;
    EmojiText* label = nullptr;
};

}  // namespace

TEST_F(ChatInputBindingTest, TheChatPageEditsTheBoxFromLua) {
    ASSERT_TRUE(host->State()->DoString(Script("MyInputField.lua"), "MyInputField.lua").Ok());
    ChatInputBinding::Push(L(), box);
    lua_setglobal(L(), "box");
    Call("AddAndDelete");
    EXPECT_EQ(box->text(), "[bq12]");
    EXPECT_EQ(box->MaxFaceCount, 3);
    EXPECT_TRUE(box->isAutoPos);
    Call("OwnEdits");  // at the field's caret 0: "x", then the Chinese character, deleted again
    EXPECT_EQ(box->text(), "x[bq12]");
    EXPECT_FALSE(box->isAutoPos);  // the click
    Call("ClearAndInit");
    EXPECT_EQ(box->text(), "[bq07]");
    EXPECT_EQ(box->caretPosition(), 0);
    // Nothing is checked in C++ after this call, so what the script expects of bad input has to be
    // raised as a Lua error inside the function itself.
    Call("BadInput");
}

TEST_F(ChatInputBindingTest, APageTableHandsTheBoxAsItsClass) {
    GameObject* page = box->transform()->parent()->gameObject();
    auto* table = page->AddComponent<UIGoTable>();
    // The object is named "@_input_chat", but Lua finds it under 'input_chat', without the prefix.
    table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(page->transform());
    UiScriptBridge::Push(L(), table);
    lua_setglobal(L(), "page");
    auto r = host->State()->DoString(
        "local t = page:GetUiDic() local b = t['input_chat'] b:AddNodeFace(3) return b.currentPos");
    ASSERT_TRUE(r.Ok()) << r.error;
    // Stops the test before values[0] is read from an empty result.
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0].AsNumber(), 2);
    EXPECT_EQ(box->text(), "[bq03]");
}
