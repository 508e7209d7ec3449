// ZEL_Component through the real host: each member called from Lua reaches the component on the
// object, the holders it arms are called by their components' own triggers and not after a state
// rebuild, and a missing component or a bad argument is an error naming the member.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "framework/assets/PoolGet.h"
#include "framework/startup/VideoPlay.h"
#include "script_bridge/LuaHostFixture.h"
#include "ui/framework/EventTriggerCsListener.h"
#include "ui/framework/UIHandler.h"
#include "ui/widgets/CaptureText.h"
#include "ui/widgets/CharacterCheck.h"
#include "ui/widgets/Fly.h"
#include "ui/widgets/LayoutComponents.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/SText.h"
#include "ui/widgets/TrunNumber.h"

namespace Corvane {
namespace {

using Engine::GameObject;
using Engine::Vector2;

// A 720 x 1280 overlay canvas with an event system (screen = local + (360, 640)), the holders'
// components on their own objects, and the fixture script loaded.
class ComponentFacadeTest : public LuaHostFixture {
protected:
    // The objects come first and LoadScript() near the end, because the script loading publishes
    // these pointers as Lua globals. The closing tick gives the new components one frame before a
    // test begins.
    ComponentFacadeTest() {
        root = GameObject::CreateWith<Engine::RectTransform>("uiroot");
        root->AddComponent<Engine::Canvas>();
        root->AddComponent<Engine::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();

        pad = Box("pad", {200, 100}, {0, 0});
        handler = pad->AddComponent<UIHandler>();
        button = Box("button", {200, 100}, {0, 300});
        bar = GameObject::Create("bar");
        progress = bar->AddComponent<UIProgress>();
        timerObject = GameObject::Create("timer");
        timer = timerObject->AddComponent<UITimer>();
        // The label is 400 x 100 around local (0, -400), so on the screen it covers x 160 to 560
        // and y 190 to 290. The link click at (210, 280) depends on this size, the font size and
        // the text together; changing one of them can move the link from under the click.
        label = GameObject::CreateWith<Engine::RectTransform>("label", root->transform());
        auto* rect = static_cast<Engine::RectTransform*>(label->transform());
        rect->SetSizeDelta({400, 100});
        rect->SetAnchoredPosition({0, -400});
        text = label->AddComponent<SText>();
        text->SetFontSize(20);
        text->SetText("<type=1 name=shop value=buy> <type=1 name=help value=ask>");

        videoObject = GameObject::Create("intro");
        // The object stays inactive until its child with the player and the image exists and
        // VideoPlay is added, so that activation happens on the finished tree.
        videoObject->SetActive(false);
        GameObject* screen = GameObject::Create("screen", videoObject->transform());
        player = screen->AddComponent<Engine::VideoPlayer>();
        screen->AddComponent<Engine::RawImage>();
        video = videoObject->AddComponent<VideoPlay>();
        videoObject->SetActive(true);

        bare = GameObject::Create("bare");
        LoadScript();
        world.Tick();
    }

    // Adds a Graphic so that the raycaster has something to hit. The position is local to the
    // canvas: {0, 300} ends up at screen (360, 940).
    GameObject* Box(const char* name, Vector2 size, Vector2 at) {
        auto* go = GameObject::CreateWith<Engine::RectTransform>(name, root->transform());
        auto* r = static_cast<Engine::RectTransform*>(go->transform());
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        go->AddComponent<Engine::Graphic>();
        return go;
    }
    // The global belongs to the current Lua state only, so it has to be set again after a restart,
    // which LoadScript() does for the fixture's objects.
    void SetObject(const char* name, GameObject* go) {
        Engine::LuaEngineBindings::Push(L(), go);
        lua_setglobal(L(), name);
    }
    void LoadScript() {
        // Two parent steps lead from this source file to the directory that also holds lua/.
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "lua" / "contract" /
                          "comp" / "Components.lua";
        std::ifstream in(path);
        std::stringstream script;
        script << in.rdbuf();
        auto r = host->State()->DoString(script.str(), "Components.lua");
        // A failed ASSERT leaves only this helper, not its caller. The globals below are then not
        // set, and the test goes on with further errors of its own.
        ASSERT_TRUE(r.Ok()) << r.error;
        for (auto [name, go] : {std::pair{"pad", pad}, {"button", button}, {"bar", bar}, {"timer", timerObject},
                                {"label", label}, {"video", videoObject}, {"bare", bare}})
            SetObject(name, go);
        // The table for Comp.ArmAll. The bare object is left out because it has none of the
        // components to arm.
        Do("objects = { pad = pad, button = button, bar = bar, timer = timer, label = label, video = video }");
    }
    // The re-login restart: the state closes and a new host builds a new one.
    void RestartHost() {
        // Only the Lua side is replaced. The objects, their components and the holders armed by
        // the old state live on, which is what the rebuild test needs. The host pointer must
        // change before LoadScript(), which runs the script in host->State().
        host->Close();
        AppFacade::Instance().RemoveManager(ManagerName::Lua);
        host = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, host);
        LoadScript();
    }
    // Reading also empties the script's record: after a click and then a drag, the second result
    // lists the drag's calls alone. Each check therefore covers just what happened since the one
    // before.
    std::string Seen() { return Eval("Comp.Seen()"); }
    // The error of a chunk that must fail; empty when it ran.
    std::string ErrorOf(const std::string& chunk) {
        auto r = host->State()->DoString(chunk);
        return r.Ok() ? std::string() : r.error;
    }

    // The injected input is handled by the tick, so the Lua calls have been made when this
    // returns.
    void Click(Vector2 screen) {
        events->InjectClick(screen);
        world.Tick();
    }
    // The whole gesture is injected before a single tick. Its press, move and release are thus
    // worked through in one frame, and their order shows in the order of the calls.
    void Drag(Vector2 from, Vector2 to) {
        events->InjectPointerDown(from);
        events->InjectPointerMove(to);
        events->InjectPointerUp(to);
        world.Tick();
    }
    void MoveTo(Vector2 screen) {
        events->InjectPointerMove(screen);
        world.Tick();
    }
    // Screen points. The pad covers x 260 to 460 and y 590 to 690, so kPad is its centre and a
    // drag to (380, 640) stays on it. kButton is the centre of the button, and kNowhere lies
    // outside the pad, the button and the label.
    static constexpr Vector2 kPad{360, 640}, kButton{360, 940}, kLinkHelp{210, 280}, kNowhere{700, 1200};
    // Every trigger of the holders: pointer events on the pad and the button, a link click, the
    // video's end, and five seconds of frames.
    void FireEverything() {
        // The order matters: the pointer has to be on the pad before it moves to kNowhere, or
        // there would be no exit event. The five one-second frames at the end outlast both the
        // timer's two seconds and the progress's four remaining ones.
        Click(kPad);
        Drag(kPad, {380, 640});
        MoveTo(kNowhere);
        Click(kButton);
        Click(kLinkHelp);
        player->ReportPrepared();
        player->ReportEnd();
        world.Frames(5, 1.0f);
    }

    // Plain pointers to what the constructor created; the fixture deletes none of them itself.
    GameObject* root = nullptr;
    Engine::EventSystem* events = nullptr;
    GameObject* pad = nullptr;
    UIHandler* handler = nullptr;
    GameObject* button = nullptr;
    GameObject* bar = nullptr;
    UIProgress* progress = nullptr;
    GameObject* timerObject = nullptr;
    UITimer* timer = nullptr;
    GameObject* label = nullptr;
    SText* text = nullptr;
    GameObject* videoObject = nullptr;
    Engine::VideoPlayer* player = nullptr;
    VideoPlay* video = nullptr;
    // Carries nothing but its transform, so a facade member that looks for a component here finds
    // none.
    GameObject* bare = nullptr;
};

TEST_F(ComponentFacadeTest, ThePointerHandlersAreCalledByTheirOwnEventsWithThePointerData) {
    Do("Comp.ArmPointers(pad)");
    Click(kPad);
    // The pointer starts off the pad, so the first click brings an enter event before the press.
    // The word after each name is the Lua type of the argument the handler received.
    EXPECT_EQ(Seen(), "PointerEnterEvent table,PointerDownEvent table,PointerUpEvent table,PointerClick table");

    // No click after a drag.
    Drag(kPad, {380, 640});
    // No second enter event, because the pointer never left the pad after the click. The 20 pixels
    // moved are enough to count as a drag, and the release is reported before the drag's end.
    EXPECT_EQ(Seen(),
              "PointerDownEvent table,BeginDragEvent table,DragEvent table,PointerUpEvent table,EndDragEvent table");
    MoveTo(kNowhere);
    EXPECT_EQ(Seen(), "PointerExitEvent table");
}

TEST_F(ComponentFacadeTest, EachOtherHolderIsCalledByItsComponentsTrigger) {
    Do("Comp.ArmTrigger(button)");
    Click(kButton);
    EXPECT_EQ(Seen(), "trigger table");

    // 4 of 10 seconds left, every 2 seconds: at 2 and at 0 seconds left, then nothing more.
    Do("Comp.ArmProgress(bar)");
    world.Frames(6, 1.0f);
    EXPECT_EQ(Seen(), "progress 2,progress 0");

    // Two seconds to run: the third second has passed the end.
    Do("Comp.ArmTimer(timer)");
    world.Frames(3, 1.0f);
    EXPECT_EQ(Seen(), "timer 7");

    Do("Comp.ArmLinks(label)");
    Click(kLinkHelp);
    EXPECT_EQ(Seen(), "link help");
    // The same click on the same spot reached the handler just before, so an empty result now can
    // only come from the removal.
    Do("ZEL_Component.ZEL_SText_RemoveClickEvent(label)");
    Click(kLinkHelp);
    EXPECT_EQ(Seen(), "");

    // Stored on the video and played; the preparation function is never called.
    Do("Comp.ArmVideo(video)");
    EXPECT_TRUE(player->isPlaying());
    player->ReportPrepared();
    EXPECT_EQ(Seen(), "");
    player->ReportEnd();
    EXPECT_EQ(Seen(), "video end");
    // The preparation was reported above without a Lua call, so this shows that the function was
    // stored all the same and not dropped.
    EXPECT_TRUE(static_cast<bool>(video->prepareCallBack));
}

// Arms the holders, throws away the state their functions live in and fires the triggers on the
// surviving components. Seen() then asks the new state, whose record starts empty, so an old
// handler that got through to it would show up.
TEST_F(ComponentFacadeTest, AfterAStateRebuildNoHolderOfTheOldStateIsCalled) {
    Do("Comp.ArmAll(objects)");
    RestartHost();
    FireEverything();  // the old references are refused: nothing runs, nothing crashes
    EXPECT_EQ(Seen(), "");

    // The new state arms its own and is heard.
    Do("Comp.ArmAll(objects)");
    FireEverything();
    const std::string seen = Seen();
    // Looks for one call of each kind instead of comparing the full list, since FireEverything()
    // causes more calls than these and their exact sequence is covered by the tests above.
    for (const char* call : {"PointerClick table", "trigger table", "link help", "video end", "progress 2", "timer 7"})
        EXPECT_NE(seen.find(call), std::string::npos) << call << " in " << seen;
}

// Each member reaches its component (the holders' members are covered above).
TEST_F(ComponentFacadeTest, EachMemberMakesItsCallOnTheComponentOfTheObject) {
    // TrunNumber needs a digit template: an item holding a strip with two texts, "now" and "next".
    // It is set as the prefab before the first value arrives, as the number's items are checked
    // against its digits below.
    GameObject* numberObject = GameObject::CreateWith<Engine::RectTransform>("number", root->transform());
    GameObject* item = GameObject::CreateWith<Engine::RectTransform>("digit", numberObject->transform());
    GameObject* strip = GameObject::CreateWith<Engine::RectTransform>("strip", item->transform());
    for (const char* name : {"now", "next"})
        GameObject::CreateWith<Engine::RectTransform>(name, strip->transform())->AddComponent<Engine::Text>();
    auto* number = numberObject->AddComponent<TrunNumber>();
    number->prefab = TreeRef(item);
    auto* digits = GameObject::Create("digits")->AddComponent<SpriteNumber>();
    auto* check = GameObject::Create("check")->AddComponent<CharacterCheck>();
    auto* capture = GameObject::CreateWith<Engine::RectTransform>("capture", root->transform())->AddComponent<CaptureText>();
    auto* follow = GameObject::Create("follow")->AddComponent<FollowTarget>();
    auto* fly = GameObject::Create("fly")->AddComponent<Fly>();
    auto* rotate = GameObject::Create("rotate")->AddComponent<RotateList>();
    auto* pool = GameObject::CreateWith<Engine::RectTransform>("pool", root->transform())->AddComponent<PoolGet>();
    world.Tick();
    // Lua gets the objects, not the components, because the facade takes an object and finds the
    // component on it.
    for (auto [name, c] : std::initializer_list<std::pair<const char*, Engine::Component*>>{
             {"number", number}, {"digits", digits}, {"check", check}, {"capture", capture}, {"follow", follow},
             {"fly", fly}, {"rotate", rotate}, {"pool", pool}})
        SetObject(name, c->gameObject());
    // Switched off beforehand, so that the enabled state checked after the Rerotate call must come
    // from that call.
    rotate->SetEnabled(false);

    struct Case {
        const char* call;
        std::function<void()> expect;
    };
    // The cases run in this order on the same objects, and some need the one before: ReMove takes
    // out the entry that AddTriggerEntry made, and RemoveClickEvent empties the callback that
    // AddClickEvent set. Fly is given a type it refuses, so its own error in the log proves that
    // the call arrived.
    const Case cases[] = {
        {"ZEL_TrunNumber_Value(number, 42)",
         [&] {
             // Guards the access to items[1]. A failure leaves only this lambda, and the loop goes
             // on with the next case.
             ASSERT_EQ(number->items.size(), 2u);
             // Digits are kept from the lowest place up: 42 gives two items, with the 2 in
             // items[0] and the 4 in items[1].
             EXPECT_EQ(number->items[1].Get()->GetComponentsInChildren<Engine::Text>(true)[0]->text(), "4");
         }},
        {"ZEL_TrunNumber_ValueTo(number, 1, 123)", [&] { EXPECT_EQ(number->items.size(), 3u); }},
        {"ZEL_SpriteNumber_Value(digits, '12')", [&] { EXPECT_EQ(digits->Value(), "12"); }},
        {"ZEL_UIProgress_fillAmount(bar, 0.25)",
         [&] {
             // Both setters write tempValue and differ in the type they leave behind, so each case
             // checks the two together. The next progress case uses another number, 0.5, so a
             // value left over from this one can't pass for it.
             EXPECT_FLOAT_EQ(progress->tempValue, 0.25f);
             EXPECT_EQ(progress->type, ProgressType::Normal);
         }},
        {"ZEL_UIProgress_LerpValue(bar, 0.5)",
         [&] {
             EXPECT_FLOAT_EQ(progress->tempValue, 0.5f);
             EXPECT_EQ(progress->type, ProgressType::Lerp);
         }},
        {"ZEL_CharacterCheck_CharacterLimit(check, 9)", [&] { EXPECT_EQ(check->CharacterLimit, 9); }},
        {"ZEL_CaptureText_SetText(capture, 'abc')", [&] { EXPECT_EQ(capture->content, "abc"); }},
        {"ZEL_FollowTarget_SetTarget(follow, pad.transform, {x = 1, y = 2, z = 3})",
         [&] {
             EXPECT_EQ(follow->target.Get(), pad->transform());
             EXPECT_FLOAT_EQ(follow->offset.x, 1);
             EXPECT_FLOAT_EQ(follow->offset.y, 2);
             EXPECT_FLOAT_EQ(follow->offset.z, 3);
         }},
        {"ZEL_Fly_Play(fly, pad.transform, 3)",
         [&] { EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Fly.Play: type 3 outside")); }},
        {"ZEL_RotateList_Rerotate(rotate, true)", [&] { EXPECT_TRUE(rotate->enabled()); }},
        {"ZEL_PoolGet_LoadPrefab(pool, 'icon')", [&] { EXPECT_EQ(pool->prefabName, "icon"); }},
        {"ZEL_EventTriggerCsListener_AddTriggerEntry(2, button, function() end)",
         [&] { EXPECT_TRUE(EventTriggerCsListener::Contains(2, button)); }},
        {"ZEL_EventTriggerCsListener_ReMove(2, button)",
         [&] { EXPECT_FALSE(EventTriggerCsListener::Contains(2, button)); }},
        {"ZEL_SText_AddClickEvent(label, function() end)", [&] { EXPECT_FALSE(text->callback.Empty()); }},
        {"ZEL_SText_RemoveClickEvent(label)", [&] { EXPECT_TRUE(text->callback.Empty()); }},
    };
    // The check runs straight after its call, before a later case can change the same component.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Do(std::string("ZEL_Component.") + c.call);
        c.expect();
    }
}

TEST_F(ComponentFacadeTest, OnlyTheTimerAndTheCharacterLimitTolerateAMissingComponent) {
    // An empty string means that the chunk ran without an error.
    EXPECT_EQ(ErrorOf("ZEL_Component.ZEL_UITimer_Init(bare, 0, 10, 1, function() end)"), "");
    EXPECT_EQ(ErrorOf("ZEL_Component.ZEL_CharacterCheck_CharacterLimit(bare, 3)"), "");
    world.Frames(12, 1.0f);
    // The call was ignored altogether: the missing timer was not added to the object to make it
    // work.
    EXPECT_EQ(bare->GetComponent<UITimer>(), nullptr);

    struct Case {
        const char* member;
        const char* args;  // after the object
        const char* component;
    };
    // The arguments fit each member, so the missing component is what gets refused. A row becomes
    // a call such as ZEL_UIProgress_LerpValue(bare, 0.5); the row with empty arguments passes the
    // object alone.
    const Case cases[] = {
        {"ZEL_UIHandler_AddBeginDragEvent", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddDragEvent", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddEndDragEvent", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddPointerClick", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddPointerDownEvent", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddPointerEnterEvent", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddPointerExitEvent", ", print", "UIHandler"},
        {"ZEL_UIHandler_AddPointerUpEvent", ", print", "UIHandler"},
        {"ZEL_TrunNumber_Value", ", 1", "TrunNumber"},
        {"ZEL_TrunNumber_ValueTo", ", 1, 2", "TrunNumber"},
        {"ZEL_SpriteNumber_Value", ", '1'", "SpriteNumber"},
        {"ZEL_UIProgress_LerpValue", ", 0.5", "UIProgress"},
        {"ZEL_UIProgress_TimeValue", ", 1, 2, 1, print", "UIProgress"},
        {"ZEL_UIProgress_fillAmount", ", 0.5", "UIProgress"},
        {"ZEL_SText_AddClickEvent", ", print", "SText"},
        {"ZEL_SText_RemoveClickEvent", "", "SText"},
        {"ZEL_CaptureText_SetText", ", 'x'", "CaptureText"},
        {"ZEL_FollowTarget_SetTarget", ", pad.transform, {x = 0, y = 0, z = 0}", "FollowTarget"},
        {"ZEL_Fly_Play", ", pad.transform, 0", "Fly"},
        {"ZEL_RotateList_Rerotate", ", true", "RotateList"},
        {"ZEL_PoolGet_LoadPrefab", ", 'icon'", "PoolGet"},
        {"ZEL_PlayVideo", ", 'u', print, print", "VideoPlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const std::string error = ErrorOf(std::string("ZEL_Component.") + c.member + "(bare" + c.args + ")");
        // The message has to name both the member that was called and the component it looked for,
        // so a script writer can tell which object was set up wrongly.
        EXPECT_NE(error.find(std::string("ZEL_Component.") + c.member), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("has no ") + c.component), std::string::npos) << error;
    }
    // The one component is the transform the object was created with.
    EXPECT_EQ(bare->componentCount(), 1u);  // nothing was added on the way
}

TEST_F(ComponentFacadeTest, BadArgumentsAreErrorsNamingTheMemberWithNothingCalled) {
    // Lua keeps its reference while the object is destroyed at once, without waiting for the end
    // of the frame. The calls below therefore meet a reference to an object that is already gone,
    // even though it once had the right component.
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<UITimer>();
    SetObject("gone", gone);
    Engine::Object::DestroyImmediate(gone);
    // One shared function for the cases, so a single counter tells whether a refused call still
    // left a handler behind.
    Do("count = 0 counting = function() count = count + 1 end");

    struct Case {
        const char* member;
        const char* call;  // the arguments
    };
    // The cases mix missing, destroyed and swapped objects, values of the wrong type and numbers
    // out of range. For example, 2^31 is 2147483648, one more than a signed 32-bit integer holds,
    // and 4.5 is a number but no whole trigger type.
    const Case cases[] = {
        {"ZEL_UIHandler_AddPointerClick", "(nil, counting)"},
        {"ZEL_UIHandler_AddPointerClick", "(gone, counting)"},
        {"ZEL_UIHandler_AddPointerClick", "(pad.transform, counting)"},  // a component is no object
        {"ZEL_UIHandler_AddPointerClick", "(pad, 5)"},
        {"ZEL_UIHandler_AddPointerClick", "(counting, pad)"},
        {"ZEL_EventTriggerCsListener_AddTriggerEntry", "(17, button, counting)"},
        {"ZEL_EventTriggerCsListener_AddTriggerEntry", "(4.5, button, counting)"},
        {"ZEL_EventTriggerCsListener_AddTriggerEntry", "(4, nil, counting)"},
        {"ZEL_UITimer_Init", "(gone, 0, 1, 7, counting)"},
        {"ZEL_UITimer_Init", "(timer, 0, 1, 2^31, counting)"},
        {"ZEL_UITimer_Init", "(timer, 0, 1, 7, 'counting')"},
        {"ZEL_UITimer_Init", "(timer, 0, 1)"},
        {"ZEL_UIProgress_TimeValue", "(bar, 1, 2, 'often', counting)"},
        {"ZEL_SText_AddClickEvent", "(label, {})"},
        {"ZEL_PlayVideo", "(video, 'u', 5, counting)"},
        {"ZEL_FollowTarget_SetTarget", "(pad, pad.transform, {x = 1, y = 2})"},
    };
    // The cases share one state and the same objects, so a handler wrongly kept by an early case
    // would still be there for the checks after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + c.call);
        const std::string error = ErrorOf(std::string("ZEL_Component.") + c.member + c.call);
        EXPECT_NE(error.find(std::string("ZEL_Component.") + c.member), std::string::npos) << error;
    }
    // Type 4 is the one that 4.5 would become if it were cut to a whole number, so this also shows
    // that the fraction was refused and not rounded down.
    EXPECT_FALSE(EventTriggerCsListener::Contains(4, button));
    EXPECT_TRUE(timer->func.Empty());
    EXPECT_TRUE(text->callback.Empty());
    // The bad preparation argument has to be refused before playback starts, although the other
    // arguments of that call are usable.
    EXPECT_FALSE(player->isPlaying());
    // The checks above look at single holders; firing the triggers also reaches the pad's
    // handlers, which were not inspected. The counter must still be 0 after that.
    FireEverything();
    EXPECT_EQ(Eval("count"), "0");
}

TEST_F(ComponentFacadeTest, ScriptsConstructTheClassThoughItHoldsNothing) {
    // Both spellings, New() and calling the class itself, give a userdata. The other tests call
    // the members on the class table directly and need no instance.
    EXPECT_EQ(Eval("type(ZEL_Component.New())"), "userdata");
    EXPECT_EQ(Eval("type(ZEL_Component())"), "userdata");
}

}  // namespace
}  // namespace Corvane
