/*
 * Checks that a click log component reports button clicks and toggle switches to a Lua function,
 * using a real script host. The fixture script collects the reports in a table, which the tests
 * read back as one string and compare. A control is prepared on an inactive object and then
 * activated, because the component hooks its control when first enabled and needs its name and
 * type by then.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/loading/LogUpload.h"
#include "framework/lua/LuaManager.h"
#include "framework/loading/LuaFixture.h"

namespace Corvane {
namespace {

using Engine::LogLevel;

// Buttons and toggles with a click log, reporting to the fixture's XGame.LogUpload in the real
// Lua host.
class LogUploadTest : public ::testing::Test {
protected:
    // The singletons and the facade registry are cleared before the Lua manager is added, so each
    // test gets a host of its own with an empty report table.
    LogUploadTest() {
        SingletonState::ResetAll();
        Facade::ResetRegistry();
        AppFacade::Instance().AddManager<LuaManager>(ManagerName::Lua);
        host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
        EXPECT_TRUE(host->State()->DoString(TestLoading::Fixture(), "=Loading.lua").Ok());
    }
    // A control on an inactive object, its click log set, then the object activated.
    template <class Control>
    Control* Make(OpType type, const std::string& name = "tab_shop", bool withControl = true) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        // Kept inactive so that adding the log does not enable it before its name and type are
        // set.
        go->SetActive(false);
        // Without a control the result is null, so such a caller must not use it.
        Control* control = withControl ? go->AddComponent<Control>() : nullptr;
        LogUpload* log = go->AddComponent<LogUpload>();
        log->name = name;
        log->type = type;
        go->SetActive(true);
        return control;
    }
    // Joins the reports with spaces in the order they arrived; no reports give an empty string.
    std::string Reports() {
        auto r = host->State()->DoString("return table.concat(Reports, ' ')");
        return r.values.empty() ? "<none>" : std::string(r.values[0].AsString());
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    LuaManager* host = nullptr;
};

TEST_F(LogUploadTest, ATogglesSwitchesOnAreReportedOnce) {
    struct Case {
        const char* what;
        bool startsOn;
        bool grouped;  // the only toggle of a group that refuses switching off
        std::vector<bool> switches;
        const char* reports;
    };
    // In the last row the group refuses the switch off, so the toggle stays on and announces "on"
    // a second time. The log has already seen it on, which leaves one report for two switches.
    const Case cases[] = {
        {"on, off and on again", false, false, {true, false, true}, "tog/1/1 tog/1/1"},
        {"off first", true, false, {false}, ""},
        {"on while seen off, then off", true, false, {false, true, false}, "tog/1/1"},
        {"off refused by its group, told on again", false, true, {true, false}, "tog/1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->State()->DoString("Reports = {}");
        Engine::GameObject* go = Engine::GameObject::Create("tog");
        go->SetActive(false);
        auto* toggle = go->AddComponent<Engine::Toggle>();
        // The starting value is set silently and before the log exists, so it cannot count as a
        // switch.
        toggle->SetIsOnWithoutNotify(c.startsOn);
        if (c.grouped) toggle->SetGroup(Engine::GameObject::Create("group")->AddComponent<Engine::ToggleGroup>());
        // Built by hand instead of with Make(), which activates the object before the starting
        // value and group could be set.
        LogUpload* clickLog = go->AddComponent<LogUpload>();
        clickLog->name = "tog";
        clickLog->type = OpType::OnTog;
        go->SetActive(true);
        // The remembered state begins as off even when the toggle starts on, which is why
        // switching such a toggle off reports nothing.
        EXPECT_FALSE(clickLog->state);
        for (bool on : c.switches) toggle->SetIsOn(on);
        EXPECT_EQ(Reports(), c.reports);
    }
}

TEST_F(LogUploadTest, AButtonReportsEachClickFromItsFirstEnableOnly) {
    Engine::Button* button = Make<Engine::Button>(OpType::OnClick, "btn_buy");
    button->Press();
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);  // a later enable hooks nothing more
    // If the second enable had hooked the button again, this press would report twice and the
    // total would be three instead of two.
    button->Press();
    EXPECT_EQ(Reports(), "btn_buy/1/0 btn_buy/1/0");
}

TEST_F(LogUploadTest, OtherTypesMissingControlsAndARaisingScriptAreHarmless) {
    Make<Engine::Button>(OpType(3), "btn_three")->Press();
    Make<Engine::Toggle>(OpType(4), "tog_four")->SetIsOn(true);
    Make<Engine::Toggle>(OpType::OnClick, "tog_click")->SetIsOn(true);  // a click log without a button
    // Activating a click log that has no button must simply pass; the null result is ignored.
    Make<Engine::Button>(OpType::OnClick, "bare", false);
    EXPECT_EQ(Reports(), "");
    // The script raises an error for this name, which must end up in the log and not escape from
    // Press().
    Engine::Button* raising = Make<Engine::Button>(OpType::OnClick, "raise");
    raising->Press();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "report refused"));
    Engine::Button* next = Make<Engine::Button>(OpType::OnClick, "btn_next");
    next->Press();
    EXPECT_EQ(Reports(), "btn_next/1/0");
    // A click log destroyed before its button: the click reports nothing.
    Engine::Object::DestroyImmediate(next->gameObject()->GetComponent<LogUpload>());
    // The button is still alive here, so its click must not reach the destroyed component.
    next->Press();
    EXPECT_EQ(Reports(), "btn_next/1/0");
}

}  // namespace
}  // namespace Corvane
