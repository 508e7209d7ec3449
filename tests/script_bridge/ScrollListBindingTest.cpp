/*
 * Drives the two scroll lists through their Lua binding: the script's functions build, scroll and
 * refresh them, and the results are read from Lua tables and from the C++ components. The fixture
 * sets up the host and both lists, loads the script, and then publishes the lists as Lua globals.
 * Since lists are filled over several frames, a test calls a script function, ticks the world and
 * reads afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/Facade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/ScrollListBinding.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UiScript.h"
#include "ui/widgets/MyScrollList.h"
#include "ui/widgets/NormalScrollList.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::GridLayoutGroup;
using Engine::RectTransform;
namespace fs = std::filesystem;

namespace {

// A file that can't be opened yields an empty string, which runs as an empty chunk; the failure
// then shows in the first call to a script function.
std::string Script(const char* name) {
    const fs::path path = fs::path(__FILE__).parent_path().parent_path() / "lua" / "ui" / name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A vertical view of 400 x 500 with the item template first and the grid content below.
GameObject* ListObject(const char* name, GridLayoutGroup*& grid) {
    GameObject* object = GameObject::CreateWith<RectTransform>(name);
    static_cast<RectTransform*>(object->transform())->SetSizeDelta({400, 500});
    // Must stay the first child: the fixture takes child 0 as the normal list's item template.
    GameObject::CreateWith<RectTransform>("item", object->transform())->SetActive(false);
    GameObject* content = GameObject::CreateWith<RectTransform>("content", object->transform());
    auto* rect = static_cast<RectTransform*>(content->transform());
    // Anchored and pivoted at the top left, so scrolling down by some distance gives the content
    // that same distance as a positive y.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    grid = content->AddComponent<GridLayoutGroup>();
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(1);
    auto* view = object->AddComponent<Engine::ScrollRect>();
    view->SetContent(rect);
    // Unrestricted movement leaves the positions set by the tests alone; an elastic or clamped
    // view could pull them back.
    view->SetMovementType(Engine::ScrollRect::MovementType::Unrestricted);
    view->SetHorizontal(false);
    view->SetVertical(true);
    return object;
}

class ScrollListBindingTest : public ::testing::Test {
protected:
    // The singletons are reset before the binders and the host are set up. The script is loaded
    // before the two globals exist, so its top level can't use them, only functions called later
    // can.
    ScrollListBindingTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        UiScriptBridge::Bind();
        host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);

        GridLayoutGroup* grid = nullptr;
        list = ListObject("list", grid)->AddComponent<MyScrollList>();
        GameObject* page = GameObject::CreateWith<RectTransform>("page");
        // Kept inactive while the normal list is put together, because its content and template
        // have to be set before activation wakes the component.
        page->SetActive(false);
        GameObject* normalObject = ListObject("normal", normalGrid);
        normalObject->transform()->SetParent(page->transform(), false);
        // Replaces the single column that ListObject sets up.
        normalGrid->SetConstraintCount(5);
        normal = normalObject->AddComponent<NormalScrollList>();
        normal->content = normalGrid;
        normal->tempItem = normalObject->transform()->GetChild(0);
        page->SetActive(true);

        auto r = host->State()->DoString(Script("ScrollList.lua"), "ScrollList.lua");
        // An EXPECT because googletest's fatal assertions can't be used in a constructor.
        EXPECT_TRUE(r.Ok()) << r.error;
        ScrollListBinding::Push(L(), list);
        lua_setglobal(L(), "list");
        ScrollListBinding::Push(L(), normal);
        lua_setglobal(L(), "normal");
    }
    // Runs before the members are destroyed, so the singletons are reset while the world is still
    // there.
    ~ScrollListBindingTest() override { SingletonState::ResetAll(); }

    lua_State* L() { return host->State()->L(); }
    // The argument is the rest of a call on the script's table T, arguments included, such as
    // "Jump(40)".
    void Call(const std::string& fn) {
        auto r = host->State()->DoString("T." + fn);
        EXPECT_TRUE(r.Ok()) << fn << ": " << r.error;
    }
    // Everything comes back as text: nil reads as "nil", and an error as its message in angle
    // brackets.
    std::string Eval(const std::string& expr) {
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : "<" + r.error + ">";
    }
    // Ticks until the list has been filled, but at most 30 times, so a list that doesn't finish
    // fails a later check instead of hanging the run.
    void Finish() {
        for (int i = 0; i < 30 && list->InInit; ++i) world.Tick();
    }

    Engine::LogCapture quiet;
    Engine::TestWorld world;
    LuaManager* host = nullptr;
    MyScrollList* list = nullptr;
    NormalScrollList* normal = nullptr;
    GridLayoutGroup* normalGrid = nullptr;
};

TEST_F(ScrollListBindingTest, AListBuiltFromLuaDrawsThroughItsFunction) {
    Call("Build()");
    // Building reports the size at once; the items are drawn during the ticks that follow.
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "sized");
    Finish();
    EXPECT_EQ(Eval("table.concat(drawn, ',')"), "0=0,1=1,2=2,3=3,4=4,5=5,6=6");
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "sized,finished");
    EXPECT_EQ(Eval("list.InitItemFinish"), "nil");  // dropped after its call
    Call("Read()");
    EXPECT_EQ(list->ItemLoadType(), ScrollItemLoadType::All);
    EXPECT_EQ(Eval("drawn[#drawn]"), "4=4");

    // Scrolled to 250: data 7 and 8 drawn into slots 0 and 1.
    auto* content = static_cast<RectTransform*>(list->Grid()->transform());
    // Rows are 100 high, so at 250 the first two have left the view entirely. Their slots are
    // free, and with seven slots data 7 and 8 land in 7 - 7 = 0 and 8 - 7 = 1.
    content->SetAnchoredPosition({0, 250});
    world.Tick();
    EXPECT_EQ(Eval("drawn[#drawn - 1] .. ',' .. drawn[#drawn]"), "7=7,8=8");
}

TEST_F(ScrollListBindingTest, WrongArgumentCountsRaiseAndChangeNothing) {
    Call("Build()");
    Finish();
    Call("WrongCounts()");
    // In the order of the script's calls; the first method is called wrongly in two ways. PlayAnim
    // is reported under the base class, not under the list it was called on.
    const char* expected[] = {
        "invalid arguments to method: MyScrollList.StartUpdataDragInfo",
        "invalid arguments to method: MyScrollList.StartUpdataDragInfo",
        "invalid arguments to method: MyScrollList.ResetItemListShow",
        "invalid arguments to method: MyScrollList.RefreshAllShowItem",
        "invalid arguments to method: MyScrollList.Move",
        "invalid arguments to method: BaseScrollList.PlayAnim",
        "invalid arguments to method: NormalScrollList.StartUpdataDragInfo",
    };
    // The number is compared first, so a wrong call that raised nothing is noticed. Lua counts
    // from 1, hence the i + 1 below.
    EXPECT_EQ(Eval("#errors"), std::to_string(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(Eval("errors[" + std::to_string(i + 1) + "]"), expected[i]) << i;
    // The refused calls must not have replaced the data or started another build.
    EXPECT_EQ(list->DataCount(), 100);
    EXPECT_FALSE(list->InInit);
}

TEST_F(ScrollListBindingTest, CheckersWithAndWithoutASelfTable) {
    Call("Build()");
    Finish();
    auto* content = static_cast<RectTransform*>(list->Grid()->transform());
    // 30 of a row's 100 gives the ratio 0.3, the part of a row that a jump may keep or drop.
    content->SetAnchoredPosition({0, 30});
    world.Tick();
    ASSERT_FLOAT_EQ(list->FirstItemShowRatio, 0.3f);
    Call("Checkers()");
    // Row 40 starts at 40 * 100 = 4000. The checker lets the 30 of the partly scrolled row stay,
    // which makes 4030.
    Call("Jump(40)");
    Finish();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 4030);  // kept
    Call("CheckerWithSelf()");  // Owner.answer is false
    // The same jump with a checker that answers false through its self table: the offset is
    // dropped and the row starts flush at 4000.
    Call("Jump(40)");
    Finish();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 4000);
    host->State()->DoString("Owner = nil");
}

TEST_F(ScrollListBindingTest, MoveWithOnlyAFunctionLastsASecond) {
    Call("Build()");
    Finish();
    auto* content = static_cast<RectTransform*>(list->Grid()->transform());
    Call("Move()");
    world.Frames(30);
    // Still the two entries from the build, so the callback has not run halfway through.
    EXPECT_EQ(Eval("#seen"), "2");
    EXPECT_GT(content->anchoredPosition().y, 0);
    EXPECT_LT(content->anchoredPosition().y, 100);
    // 61 frames in total, just over the default second: the content has arrived and the callback
    // has been heard.
    world.Frames(31);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100);
    EXPECT_EQ(Eval("seen[#seen]"), "moved");
}

TEST_F(ScrollListBindingTest, NormalListRevealsFrameByFrameAndBothShareTheBase) {
    Call("Reveal()");
    // The first tick draws seven items, and each of the five frames after it adds one: 7 + 5 = 12.
    // Data counts from 0, so the twelfth entry is item 11.
    world.Tick();
    EXPECT_EQ(Eval("#drawn"), "7");
    world.Frames(5);
    EXPECT_EQ(Eval("#drawn"), "12");
    EXPECT_EQ(Eval("drawn[12]"), "11=11");
    Call("Build()");
    Finish();
    // Goes through members bound on the shared base class, and the prefab name must arrive in both
    // kinds of list.
    Call("BaseMembers()");
    EXPECT_EQ(list->prefabName, "cell");
    EXPECT_EQ(normal->prefabName, "cell");
}

}  // namespace
