// The facade's helper-library and UI-helper members with logic of their own, called from Lua:
// the auto-unload names cleared before a copy, the plain pointer click, and members that forward.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/assets/GamePoolManager.h"
#include "script_bridge/LuaHostFixture.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {
namespace {

using Asset::AutoUnLoadTexture;
using Engine::GameObject;

// Every node gets a RectTransform, so it can take part in a UI tree. Without a parent a null
// transform is passed, which makes the node a root.
GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
    return GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

// Puts an auto-unload component on the object and gives it a bundle name. The component is
// returned so that a test can watch abName after the script has run.
AutoUnLoadTexture* Textured(GameObject* go, const char* bundle) {
    auto* texture = go->AddComponent<AutoUnLoadTexture>();
    texture->abName = bundle;
    return texture;
}

// Counts the clicks it is sent and keeps the last event data.
class ClickProbe : public Engine::MonoBehaviour, public Engine::IPointerClickHandler {
public:
    int clicks = 0;
    Engine::PointerEventData last;
    void OnPointerClick(Engine::PointerEventData& data) override {
        ++clicks;
        // The event data is copied, so a test can still read its fields after the click call has
        // returned.
        last = data;
    }
};

class FacadeHelpersTest : public LuaHostFixture {
protected:
    // Declaring this overload hides the SetGlobal functions of the base class. The
    // using-declaration below brings them back, since the tests also hand transforms to scripts.
    void SetGlobal(const char* name, GameObject* go) {
        Engine::LuaEngineBindings::Push(L(), go);
        lua_setglobal(L(), name);
    }
    using LuaHostFixture::SetGlobal;
};

TEST_F(FacadeHelpersTest, CheckAutoUnLoadTextureEmptiesEveryNameBelowItsTargetInactiveOnesIncluded) {
    struct Case {
        const char* what;
        const char* chunk;
        const char* want;  // the names of root, child, grandchild, sibling after the call
    };
    // Given root, the call clears root's own name along with a child's and a grandchild's, so a, b
    // and c go and "|||d" is left. Given the child's transform it starts at the child: root keeps
    // "a" and the result is "a|||d". The sibling keeps "d" both times, because it hangs beside
    // root and not below it.
    const Case cases[] = {
        {"an object", "ZEL_IOSUtils.ZEL_CheckAutoUnLoadTexture(root)", "|||d"},
        {"a component", "ZEL_IOSUtils.ZEL_CheckAutoUnLoadTexture(childT)", "a|||d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, since the names cleared by the first case would hide a
        // failure in the second.
        GameObject* top = Node("top");
        GameObject* root = Node("root", top);
        GameObject* child = Node("child", root);
        GameObject* grandchild = Node("grandchild", child);
        GameObject* sibling = Node("sibling", top);
        AutoUnLoadTexture* t[] = {Textured(root, "a"), Textured(child, "b"), Textured(grandchild, "c"),
                                  Textured(sibling, "d")};
        // Switching off the child also takes the grandchild out of the active tree. A search that
        // skipped inactive objects would leave "b" and "c" in place.
        child->SetActive(false);
        SetGlobal("root", root);
        SetGlobal("childT", child->transform());
        Do(c.chunk);
        EXPECT_EQ(t[0]->abName + "|" + t[1]->abName + "|" + t[2]->abName + "|" + t[3]->abName, c.want);
    }
}

TEST_F(FacadeHelpersTest, ACopyAndARedirectLeaveTheSharedTexturesBundleNamelessOnBothSides) {
    GameObject* parent = Node("parent");
    GameObject* prefab = Node("prefab");
    AutoUnLoadTexture* source = Textured(Node("icon", prefab), "shared");
    SetGlobal("prefab", prefab);
    SetGlobal("parentT", parent->transform());
    // Reading the parent's name through the returned copy shows both that a copy came back and
    // that it hangs under parentT.
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_Instantiate(prefab, parentT).transform.parent.name"), "parent");
    EXPECT_EQ(source->abName, "");  // the source no longer names the bundle: destroying it releases nothing
    // An ASSERT, because the next line reads the first child and must not run on an empty list.
    ASSERT_EQ(parent->transform()->childCount(), 1);
    auto copies = parent->transform()->children()[0]->gameObject()->GetComponentsInChildren<AutoUnLoadTexture>(true);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->abName, "");

    // The redirect half uses a button whose target graphic sits on a child object, with the
    // texture on that same child. The name has to be cleared there and not just on the button.
    GameObject* guide = Node("guide");
    GameObject* bt = Node("bt", guide);
    auto* button = bt->AddComponent<Engine::Button>();
    GameObject* face = Node("face", bt);
    button->SetTargetGraphic(face->AddComponent<Engine::Image>());
    AutoUnLoadTexture* faceTexture = Textured(face, "shared");
    SetGlobal("guide", guide);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_RedirectClickEvent(guide, nil, false) ~= nil"), "true");
    EXPECT_EQ(faceTexture->abName, "");
}

TEST_F(FacadeHelpersTest, SimulationClick1SendsOnePlainClickAndLeavesInteractabilityAlone) {
    Engine::EventSystem* events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    // The clicks need a current event system, so a frame is run and the result asserted before the
    // first one is sent.
    world.Tick();
    ASSERT_EQ(Engine::EventSystem::current(), events);
    GameObject* probed = Node("probed");
    auto* probe = probed->AddComponent<ClickProbe>();
    SetGlobal("probed", probed);
    Do("ZEL_IOSUtils.ZEL_SimulationClick1(probed)");
    EXPECT_EQ(probe->clicks, 1);
    // A zero click count, a zero position and no eligibility show that the event carries no trace
    // of a pointer press: the handler is called with plain data.
    EXPECT_EQ(probe->last.clickCount, 0);
    EXPECT_EQ(probe->last.position, (Engine::Vector2{0, 0}));
    EXPECT_FALSE(probe->last.eligibleForClick);

    // A button inside a closed canvas group: the plain click is refused and the group stays
    // closed; the guide's click opens the group for its click and closes it again.
    GameObject* panel = Node("panel");
    auto* group = panel->AddComponent<Engine::CanvasGroup>();
    // The group is closed before the button is created under it, and the script never opens it
    // itself.
    group->interactable = false;
    GameObject* go = Node("button", panel);
    auto* button = go->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    SetGlobal("button", go);
    Do("ZEL_IOSUtils.ZEL_SimulationClick1(button)");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(group->interactable);
    Do("ZEL_IOSUtils.ZEL_SimulationClick(button)");
    // The counter is not reset between the two calls, so 1 means none from the plain click and
    // exactly one from the guide's.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(group->interactable);
}

TEST_F(FacadeHelpersTest, ForwardingMembersReachTheirTargets) {
    GameObject* go = Node("go");
    GameObject* parent = Node("parent");
    // A parent away from the origin tells the possible results of the later SetParent apart.
    // Keeping the world position would give (-4, -3, -2) and keeping the local one (1, 2, 3), but
    // the call has to end at (0, 0, 0).
    parent->transform()->SetLocalPosition({5, 5, 5});
    auto* toggle = Node("toggle")->AddComponent<Engine::Toggle>();
    SetGlobal("go", go);
    SetGlobal("goT", go->transform());
    SetGlobal("parentT", parent->transform());
    SetGlobal("toggle", toggle->gameObject());
    // Stocks the pool with an object named "pooled", which the script takes out by that name
    // further down.
    GamePoolManager::Instance()->ObjPool()->RetrunToCache(Node("pooled"), "", false);

    Do("ZEL_IOSUtils.ZEL_LocalPosition(go, {x = 1, y = 2, z = 3})");
    EXPECT_EQ(go->transform()->localPosition(), (Engine::Vector3{1, 2, 3}));
    Do("ZEL_IOSUtils.ZEL_SetParent(goT, parentT, true)");
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->transform()->localPosition(), (Engine::Vector3{0, 0, 0}));
    Do("ZEL_IOSUtils.ZEL_SetToggleState(toggle, true)");
    EXPECT_TRUE(toggle->isOn());
    // One member turns the toggle on and the other turns it off, so each call has to cause a
    // change of its own to pass.
    Do("ZEL_IOSUtils.ZEL_GameUtil_SetToggleState(toggle, false)");
    EXPECT_FALSE(toggle->isOn());
    Do("ZEL_IOSUtils.ZEL_ClearChildren(parentT)");
    // The child count is read after a frame, so the test does not depend on the children going at
    // once.
    world.Tick();
    EXPECT_EQ(parent->transform()->childCount(), 0);

    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_VerificationName('abc_1')"), "true");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_VerificationName('a b')"), "false");
    EXPECT_NE(Eval("ZEL_IOSUtils.ZEL_DeviceUniqueId()"), "");
    // Writing false must reach the engine as a target of 40 frames as well as being readable
    // again. The flag is put back to true afterwards.
    Do("ZEL_IOSUtils.ZEL_FPS60 = false");
    EXPECT_EQ(Engine::Application::targetFrameRate(), 40);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_FPS60"), "false");
    Do("ZEL_IOSUtils.ZEL_FPS60 = true");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_FPS60"), "true");

    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_SyncGetToCache('pooled').name"), "pooled");
    EXPECT_EQ(Eval("type(ZEL_IOSUtils.ZEL_TaskDelay(10, nil))"), "userdata");  // the wait's handle
    Do("ZEL_IOSUtils.ZEL_ClickEffect = false");
    EXPECT_FALSE(XUIManager::Instance()->clickEffect);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_TopRoot"), "nil");  // no UI root installed
    // The pcall turns the raised error into a second return value and select(2, ...) picks it out.
    // The message has to name the scene that could not be set.
    const std::string scene = Eval("select(2, pcall(ZEL_IOSUtils.ZEL_SetScene, 'Nowhere'))");
    EXPECT_NE(scene.find("Nowhere"), std::string::npos) << scene;
}

}  // namespace
}  // namespace Corvane
