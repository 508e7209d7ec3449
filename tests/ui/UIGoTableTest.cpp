/*
 * Checks how specially named nodes of a page become fields of a script table and how its buttons
 * call back into the script. UINodeSingleton finds nodes by their name prefix, picks what to bind
 * from the type word, and yields an array of keys and references. UIGoTable keeps that array,
 * writes it into a script table in CreateLuaGoTable() and routes button clicks to one script
 * function. The tests therefore build the tree first, then call Author(), then create the table.
 * The script state and click function are static members shared by all tables, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "ui/FakeUiScript.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UINodeSingleton.h"

using namespace Corvane;
using Corvane::Testing::FakeUiScript;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

// Without a parent the node becomes a root. The name matters most here, since prefix and type word
// decide what the code under test does with the node.
GameObject* Node(const char* name, GameObject* parent) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

std::vector<std::string> Names(const std::vector<Engine::Transform*>& nodes) {
    std::vector<std::string> out;
    for (auto* t : nodes) out.push_back(t->gameObject()->name());
    return out;
}

// Gives null when the value holds another kind, so a wrong kind shows up as a failed comparison
// instead of an exception from std::get.
Engine::GameObject* ObjectOf(const UiValue& v) {
    const auto* p = std::get_if<Engine::GameObject*>(&v);
    return p ? *p : nullptr;
}
// Objects and components are separate kinds of value: a Transform is seen here and not by
// ObjectOf(), so the tests can tell the two apart.
Engine::Component* ComponentOf(const UiValue& v) {
    const auto* p = std::get_if<Engine::Component*>(&v);
    return p ? *p : nullptr;
}

}  // namespace

TEST(UINodeSingleton, KeysAndTypeWords) {
    struct Case {
        const char* name;
        const char* key;
        const char* word;
    };
    // The type word is the key up to its first underscore, or the whole key if it has none:
    // "@_btn_close" gives the key "btn_close" and the word "btn", while "@_obj" gives "obj" for
    // both.
    const Case cases[] = {
        {"@_btn_close", "btn_close", "btn"},
        {"@_obj", "obj", "obj"},
        {"@_btn_a@_b", "btn_ab", "btn"},  // every prefix goes
        {"$_obj_item", "obj_item", "obj"},
        {"$_obj@_x", "obj@_x", "obj@"},  // a "$_" name keeps its "@_"
        {"@_$_x_y", "$_x_y", "$"},       // and an "@_" name its "$_"
        {"btn_plain", "", ""},           // no prefix: no key
        {"x@_btn", "", ""},              // the prefix must start the name
        {"@_", "", ""},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as all rows share the same two checks.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UINodeSingleton::GetUINodeKey(c.name), c.key);
        EXPECT_EQ(UINodeSingleton::GetUINodeTypeNmae(UINodeSingleton::GetUINodeKey(c.name)), c.word);
    }
}

TEST(UINodeSingleton, CollectsTheRootsNodesAndLogsTheOnesItCannotBind) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* root = Node("page", nullptr);
    GameObject* a = Node("@_obj_a", root);
    Node("@_trans_b", a);
    GameObject* item = Node("$_obj_item", root);
    // It has no text component, so binding it would log an error; the check below that no error
    // names it shows that it was passed over, not tried and dropped.
    Node("@_text_title", item);   // belongs to the item's own table
    Node("@_image_icon", root);   // no image on it
    Node("@_", root);             // no key
    Node("@_nosuch_word", root);  // unknown word
    Node("@_image_ok", root)->AddComponent<Engine::Image>();
    Node("@_obj_hidden", root)->SetActive(false);  // inactive nodes are collected
    GameObject* sameName = Node("page", root);     // the walk stops at a node named like the root
    GameObject* inner = Node("$_obj_inner", sameName);
    // The nearest "page" above this node comes before "$_obj_inner", so it still counts as the
    // root's own and is collected. "@_text_title" has no such node between itself and "$_obj_item"
    // and is left out.
    Node("@_obj_deep", Node("page", inner));

    // The order is depth first, parents before children: "@_trans_b" follows its parent "@_obj_a"
    // and comes before the next child of the root.
    EXPECT_EQ(Names(UINodeSingleton::Instance().AllFlagTrans(root->transform())),
              (std::vector<std::string>{"@_obj_a", "@_trans_b", "$_obj_item", "@_image_ok", "@_obj_hidden",
                                        "$_obj_inner", "@_obj_deep"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无法从节点正确获取指定组件:page/@_image_icon"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无法从节点正确获取指定组件:page/@_nosuch_word"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[class]UIGoTable 无法获取类型Key [name]@_"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "@_text_title"));

    const auto nodes = UINodeSingleton::Instance().BuildNodeArray(root->transform());
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[0].KeyName, "obj_a");
    EXPECT_EQ(nodes[0].Obj.object(), a);
    // The word "obj" binds the game object itself, "trans" its Transform and "image" its Image, so
    // only the first of these is not a component.
    EXPECT_FALSE(nodes[0].Obj.isComponent());
    EXPECT_EQ(nodes[1].Obj.component(), a->transform()->children()[0]);
    EXPECT_EQ(nodes[2].KeyName, "obj_item");
    EXPECT_EQ(nodes[2].Obj.object(), item);
    EXPECT_NE(nodes[3].Obj.As<Engine::Image>(), nullptr);
}

TEST(UINodeSingleton, AnEmptyTypeWordIsLogged) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    GameObject* root = Node("page", nullptr);
    Node("@__x", root);  // key "_x", type word ""
    // The node is left out and leaves two errors: one for the empty type word and one, with the
    // node's path, for the binding that failed.
    EXPECT_TRUE(UINodeSingleton::Instance().AllFlagTrans(root->transform()).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[class]UINodeSingleton [fun]GetUINodeType [des]ui node get type is empty"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无法从节点正确获取指定组件:page/@__x"));
}

class UIGoTableTest : public ::testing::Test {
protected:
    UIGoTableTest() {
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
        // The global function the table looks up for button clicks; a test that clears this set
        // makes the lookup fail.
        script.globals = {"CsCallLuaBtnClick"};
        root = Node("page", nullptr);
        table = root->AddComponent<UIGoTable>();
    }
    ~UIGoTableTest() override {
        UIGoTable::luaOnBtnClick = nullptr;
        UIGoTable::luaState = nullptr;
    }
    // Takes the tree as it stands now. Nodes added later need another call, and each call replaces
    // the whole array, including entries a test put in by hand.
    void Author() { table->uiNodeArray = UINodeSingleton::Instance().BuildNodeArray(root->transform()); }
    // Looks at the table held in goTable, so it is of use only after CreateLuaGoTable() has built
    // one.
    Testing::FakeTable& Built() { return FakeUiScript::TableOf(table->goTable); }

    Engine::TestWorld world;
    FakeUiScript script;
    GameObject* root = nullptr;
    UIGoTable* table = nullptr;
};

TEST_F(UIGoTableTest, TheTableHoldsTheNodesThenItsOwnFields) {
    GameObject* title = Node("@_obj_title", root);
    Node("@_obj_layer", root);
    Node("@_trans_transform", root);
    GameObject* again = Node("@_obj_title", title);  // a later entry of the same key replaces it
    Author();
    table->Layer = UILayer::Pop;

    ScriptRef t = table->CreateLuaGoTable();
    ASSERT_TRUE(IsAlive(t));
    // Keys() lists every write in order, so the repeated key appears twice while Get() gives the
    // later value. Node keys keep their type word, which is why "obj_layer" and "trans_transform"
    // do not clash with the table's own "layer" and "transform".
    EXPECT_EQ(Built().Keys(),
              (std::vector<std::string>{"obj_title", "obj_title", "obj_layer", "trans_transform",
                                        "gameObject", "transform", "layer"}));
    EXPECT_EQ(ObjectOf(Built().Get("obj_title")), again);
    EXPECT_EQ(ObjectOf(Built().Get("gameObject")), root);
    EXPECT_EQ(ComponentOf(Built().Get("transform")), root->transform());
    EXPECT_EQ(std::get<double>(Built().Get("layer")), 3.0);
}

TEST_F(UIGoTableTest, ADefaultTableIsFullAndANodeKeyedLayerGivesWayToTheNumber) {
    Engine::LogCapture log;
    Node("@_layer", root);  // type word "layer": binds nothing, so it is not even authored
    GameObject* layerObj = Node("@_obj", root);
    Author();
    // Added by hand, because a node named "@_layer" binds nothing and never reaches the array. The
    // table writes its own fields after the nodes, so the number 1 replaces this object.
    table->uiNodeArray.push_back({"layer", TreeRef(layerObj), TreeRef(layerObj)});
    table->CreateLuaGoTable();
    EXPECT_EQ(std::get<double>(Built().Get("layer")), 1.0);
}

TEST_F(UIGoTableTest, OneTableIsKeptAcrossCallsAndBuiltAgainInANewState) {
    Author();
    ScriptRef first = table->CreateLuaGoTable();
    EXPECT_EQ(table->CreateLuaGoTable(), first);
    EXPECT_EQ(table->CreateLuaGoTable(), first);
    EXPECT_EQ(script.tablesMade, 1);
    EXPECT_EQ(script.functionsFetched, 1);  // the click function is shared and fetched once

    script.CloseState();  // a host restart
    // The kept reference died with its state, so this call builds a second table and fetches the
    // click function anew; both counters go from 1 to 2.
    ScriptRef second = table->CreateLuaGoTable();
    ASSERT_TRUE(IsAlive(second));
    EXPECT_NE(second, first);
    EXPECT_EQ(script.tablesMade, 2);
    EXPECT_EQ(script.functionsFetched, 2);
}

TEST_F(UIGoTableTest, WithoutAScriptStateNothingIsBuilt) {
    Engine::LogCapture log;
    script.CloseState();
    UiScript::Unregister(&script);
    EXPECT_EQ(table->CreateLuaGoTable(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no script state"));
    // The fixture starts out with the fake registered; this restores that before the teardown.
    UiScript::Register(&script);
}

TEST_F(UIGoTableTest, ClearEmptiesTheScriptsClickFieldOnlyOnceATableIsHeld) {
    // With no table held, Clear() must not build one just to empty a field in it.
    table->Clear();
    EXPECT_EQ(script.tablesMade, 0);
    table->CreateLuaGoTable();
    table->Clear();
    EXPECT_EQ(Built().writes.back().first, "_onclick");
    // An empty value is written to the field, which the fake records as std::monostate.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Built().writes.back().second));
}

TEST_F(UIGoTableTest, GetUiDicRefusesARepeatedKey) {
    GameObject* a = Node("@_obj_a", root);
    Author();
    auto dic = table->GetUiDic();
    ASSERT_EQ(dic.size(), 1u);
    EXPECT_EQ(dic.at("obj_a").object(), a);
    // This gives the array two entries with the key "obj_a". CreateLuaGoTable() lets the later one
    // win, but GetUiDic() throws.
    Node("@_obj_a", a);
    Author();
    EXPECT_THROW(table->GetUiDic(), std::invalid_argument);
}

TEST_F(UIGoTableTest, PathsAndAccessors) {
    GameObject* leaf = Node("leaf", Node("mid", root));
    EXPECT_EQ(UIGoTable::GetPath(leaf->transform()), "page/mid/leaf");
    EXPECT_EQ(UIGoTable::GetPath(root->transform()), "page");
    // A table made elsewhere can be handed in and is returned as it is.
    ScriptRef own = script.NewTable(script.CurrentState());
    table->SetLuaGoTable(own);
    EXPECT_EQ(table->GetLuaGoTable(), own);
    // None of "page", "mid" and "leaf" has a prefix, so there is nothing to collect and the array
    // stays empty.
    table->AddTrans();
    EXPECT_TRUE(table->GetUiNodeArray().empty());
}

TEST_F(UIGoTableTest, ACopyOfThePageRefersToItsOwnNodes) {
    GameObject* a = Node("@_obj_a", root);
    GameObject* img = Node("@_image_i", a);
    img->AddComponent<Engine::Image>();
    img->AddComponent<Engine::Image>();  // the second of two components of one type
    Author();
    // Entry 0 is "obj_a" and entry 1 "image_i". Pointing entry 1 at the second Image shows that a
    // copy finds its component by position among those of its type, not just by type.
    table->uiNodeArray[1].Obj =
        TreeRef(static_cast<Engine::Component*>(img->GetComponents<Engine::Image>()[1]));
    // The original holds a table before it is copied, so the null goTable of the copy shows that
    // the script table is not carried over.
    table->CreateLuaGoTable();

    GameObject* copy = Engine::Object::Instantiate(root, nullptr);
    auto* copied = copy->GetComponent<UIGoTable>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->goTable, nullptr);
    const auto& nodes = copied->GetUiNodeArray();
    ASSERT_EQ(nodes.size(), 2u);
    GameObject* copyA = copy->transform()->children()[0]->gameObject();
    GameObject* copyImg = copyA->transform()->children()[0]->gameObject();
    EXPECT_EQ(nodes[0].Obj.object(), copyA);
    EXPECT_EQ(nodes[0].gameObject.object(), copyA);
    EXPECT_EQ(nodes[1].Obj.component(), copyImg->GetComponents<Engine::Image>()[1]);
}

TEST(UIGoTableRegistry, GraphicsThatCannotBeHitLeaveTheRegistry) {
    Engine::TestWorld world;
    GameObject* page = Node("page", nullptr);
    page->SetActive(false);
    auto* canvas = page->AddComponent<Engine::Canvas>();
    auto* hit = Node("hit", page)->AddComponent<Engine::Graphic>();
    auto* deco = Node("deco", page)->AddComponent<Engine::Graphic>();
    // Still counted among the table's two cached graphics, but no longer a raycast target, so it
    // is the one that leaves the registry.
    deco->SetRaycastTarget(false);
    auto* raycaster = page->AddComponent<Engine::GraphicRaycaster>();
    auto* table = page->AddComponent<UIGoTable>();
    page->SetActive(true);  // the page wakes whole: the table finds its canvas, graphics, raycasters
    EXPECT_EQ(table->_allGraphicsLength, 2);
    EXPECT_EQ(table->_currCanvas.Get(), canvas);
    EXPECT_EQ(table->graphicRaycasters.size(), 1u);
    EXPECT_EQ(Engine::GraphicRegistry::GetGraphicsForCanvas(canvas), (std::vector<Engine::Graphic*>{hit}));

    std::vector<Engine::RaycastResult> hits;
    // Leaves one entry in the raycaster's own record of hits, which the end of the test expects to
    // be gone.
    raycaster->Raycast({360, 640}, hits);
    ASSERT_EQ(raycaster->lastHits().size(), 1u);

    table->SetEnabled(false);  // every cached graphic leaves the registry
    EXPECT_TRUE(Engine::GraphicRegistry::GetGraphicsForCanvas(canvas).empty());

    // Destroy() takes effect at the tick. The raycaster lives on, but its recorded hits are
    // emptied when the table goes.
    Engine::Object::Destroy(table);
    world.Tick();
    EXPECT_TRUE(raycaster->lastHits().empty());
}

TEST_F(UIGoTableTest, ButtonsCallTheScriptsClickFunctionWithTheTableAndTheButton) {
    GameObject* ok = Node("@_btn_ok", root);
    auto* okButton = ok->AddComponent<Engine::Button>();
    GameObject* icon = Node("@_image_icon", root);  // an image that is also a button
    icon->AddComponent<Engine::Image>();
    auto* iconButton = icon->AddComponent<Engine::Button>();
    auto* toggle = Node("@_toggle_t", root)->AddComponent<Engine::Toggle>();
    Author();
    ScriptRef t = table->CreateLuaGoTable();
    EXPECT_EQ(ComponentOf(Built().Get("btn_ok")), okButton);

    okButton->Press();
    iconButton->Press();
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(script.calls[0].function, "CsCallLuaBtnClick");
    ASSERT_EQ(script.calls[0].args.size(), 2u);
    // The script gets the table first and then the button's game object, not the Button component.
    EXPECT_EQ(std::get<ScriptRef>(script.calls[0].args[0]), t);
    EXPECT_EQ(ObjectOf(script.calls[0].args[1]), ok);
    EXPECT_EQ(ObjectOf(script.calls[1].args[1]), icon);

    // Built once, bound each time: one run-time click listener per button, one more no-op
    // listener per toggle for every call.
    table->CreateLuaGoTable();
    table->CreateLuaGoTable();
    // Each call drops the button's run-time listeners before adding its own, so the count stays 1.
    // Toggles are not cleared, and three calls leave three listeners.
    EXPECT_EQ(okButton->onClick.listenerCount(), 1);
    EXPECT_EQ(toggle->onValueChanged.listenerCount(), 3);
    script.calls.clear();
    okButton->Press();
    EXPECT_EQ(script.calls.size(), 1u);
}

TEST_F(UIGoTableTest, BindingKeepsAuthoredListenersAndDropsEveryRunTimeOne) {
    auto* button = Node("@_btn_ok", root)->AddComponent<Engine::Button>();
    int authored = 0, runtime = 0;
    button->onClick.AddPersistentListener([&] { ++authored; });
    button->onClick.AddListener([&] { ++runtime; });  // a script's own listener goes too
    Author();
    // Clearing happens here, so only listeners added before this call are lost; one added
    // afterwards stays until the next binding.
    table->CreateLuaGoTable();
    button->Press();
    EXPECT_EQ(authored, 1);
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(script.calls.size(), 1u);
}

TEST_F(UIGoTableTest, OnlyTheFirstOfTwoButtonsNamedAlikeIsRouted) {
    // The two siblings share name, key and path, and clicks are routed for the first only. In the
    // table it is the other way round, where a later entry of the same key replaces the earlier
    // one.
    auto* first = Node("@_btn_same", root)->AddComponent<Engine::Button>();
    auto* second = Node("@_btn_same", root)->AddComponent<Engine::Button>();
    Author();
    table->CreateLuaGoTable();
    second->Press();
    EXPECT_TRUE(script.calls.empty());
    first->Press();
    EXPECT_EQ(script.calls.size(), 1u);
}

TEST_F(UIGoTableTest, ClicksWithoutAClickFunctionDoNothingAndAnErrorEndsOnlyThatClick) {
    auto* button = Node("@_btn_ok", root)->AddComponent<Engine::Button>();
    Author();
    // The click function is missing when the table is built, so the press finds nothing to call
    // and passes quietly.
    script.globals.clear();
    table->CreateLuaGoTable();
    button->Press();
    EXPECT_TRUE(script.calls.empty());

    script.globals = {"CsCallLuaBtnClick"};
    table->BindClick();  // fetched again while missing
    int after = 0;
    // Must come after BindClick(), which would otherwise remove it along with the other run-time
    // listeners.
    button->onClick.AddListener([&] { ++after; });
    script.onCall = [](const FakeUiScript::CallRecord&) { throw std::runtime_error("script error"); };
    Engine::LogCapture log;
    button->Press();
    EXPECT_EQ(after, 1);  // the other listeners still run
    EXPECT_TRUE(log.Contains(LogLevel::Error, "script error"));
}

TEST_F(UIGoTableTest, AnEntryWhoseObjectIsGoneBindsNothing) {
    GameObject* gone = Node("@_btn_gone", root);
    auto* button = gone->AddComponent<Engine::Button>();
    Author();
    // Only the Button component is destroyed; its node stays in the tree. The array entry still
    // exists but refers to nothing, and its field in the table is empty.
    Engine::Object::DestroyImmediate(button);
    table->CreateLuaGoTable();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(Built().Get("btn_gone")));
}
