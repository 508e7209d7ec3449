/*
 * Checks the path from a mouse click on a link in a rich text to a Lua function, with the real Lua
 * host in a simulated world. The script is loaded first, then a canvas, an event system and a
 * label with two links are built, and the label is handed to Lua, which attaches the callback.
 * Injected clicks then show what the C++ event and the Lua side hear, before and after the
 * callback is removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/widgets/SText.h"

using namespace Corvane;
using Engine::GameObject;

// A link of a rich text calls its Lua callback, held from the real host's state, with the link's
// name; once the callback is cleared the click still fires the link event and calls nothing.
TEST(STextLua, ALinkClickCallsTheLuaCallbackWithTheLinkName) {
    Facade::ResetRegistry();
    SingletonState::ResetAll();
    Engine::LogCapture log;
    Engine::TestWorld world;
    UiScriptBridge::Bind();
    auto* host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
    AppFacade::Instance().AddManager(ManagerName::Lua, host);
    // The path starts from this source file, not from the working directory: two levels up to the
    // tests folder, then into lua/ui.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "ui" /
                     "SText.lua");
    std::stringstream script;
    script << in.rdbuf();
    ASSERT_TRUE(host->State()->DoString(script.str(), "SText.lua").Ok());

    GameObject* root = GameObject::CreateWith<Engine::RectTransform>("uiroot");
    root->AddComponent<Engine::Canvas>();
    root->AddComponent<Engine::GraphicRaycaster>();
    auto* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    GameObject* label = GameObject::CreateWith<Engine::RectTransform>("label", root->transform());
    // A width of 400 around a centred pivot puts the left edge at local x -200, where the first
    // link begins.
    static_cast<Engine::RectTransform*>(label->transform())->SetSizeDelta({400, 100});
    auto* text = label->AddComponent<SText>();
    text->SetFontSize(20);
    text->SetText("<type=1 name=shop value=buy> <type=1 name=help value=ask>");
    // Links are numbered from 0, so -1 tells "nothing fired" apart from the first link.
    int32_t fired = -1;
    text->m_OnHrefClick.AddListener([&](int32_t link) { fired = link; });
    lua_State* L = host->State()->L();
    Engine::LuaEngineBindings::Push(L, label);
    // Takes the pushed object off the Lua stack again and makes it reachable for the chunk below.
    lua_setglobal(L, "label");
    ASSERT_TRUE(host->State()->DoString("ZEL_Component.ZEL_SText_AddClickEvent(label, STextLinks.OnLink)").Ok());
    world.Tick();

    // "buy" spans local x -200 to -170, "ask" -165 to -135 (screen = local + (360, 640)).
    events->InjectClick({-150 + 360, 40 + 640});
    // The injected click is handled during this tick, at local x -150, inside the second link.
    world.Tick();
    EXPECT_EQ(fired, 1);
    // A failing chunk comes back as its error in angle brackets, so a broken script shows in the
    // comparison.
    const auto heard = [&] {
        auto r = host->State()->DoString("return table.concat(STextLinks.heard, ',')");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    };
    EXPECT_EQ(heard(), "help");
    const auto lines = log.entries();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Engine::LogCapture::Entry& e) {
        return e.level == Engine::LogLevel::Error && e.message == "1";  // the link number
    }));

    ASSERT_TRUE(host->State()->DoString("ZEL_Component.ZEL_SText_RemoveClickEvent(label)").Ok());
    // Local x -190 lies in the first link. The event reports 0, while the Lua list still holds
    // just the earlier name.
    events->InjectClick({-190 + 360, 40 + 640});
    world.Tick();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(heard(), "help");
}
