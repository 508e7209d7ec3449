/*
 * Runs the login screen in a LoginWorld built for an area, with or without the SDK and with or
 * without debug. Tests press its buttons or send events through EventManager, then compare the
 * visible groups and texts with the calls recorded by the Android activity and by the host. Stored
 * choices in LocalSave decide whether a start asks the player or logs in silently, so tests set or
 * delete those keys before Start. Calls pile up in the recorders until Forget, which is why it
 * often precedes the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Dropdown.h"
#include "framework/core/EventManager.h"
#include "net/login/LoginFixture.h"
#include "ui/widgets/NumberWidgets.h"

using namespace Corvane;
using Corvane::LoginTest::LoginWorld;
using Lines = std::vector<std::string>;

namespace {

// Has to match Describe letter for letter, as the tests compare whole lines.
std::string Link(const std::string& url) {
    return "com.util.web.OrbixApiservice.callAndroid(\"apiOpenWebView\", \"" + url + "\")";
}

// Keeps the calls made on a class, such as opening a web page; calls without a class name, such as
// Login, are left out.
Lines StaticCalls(const Engine::Android::RecordingActivity& activity) {
    Lines out;
    for (const auto& call : activity.calls)
        if (!call.className.empty()) out.push_back(Engine::Android::Describe(call));
    return out;
}

}  // namespace

TEST(GameLogin, AreaThreeOffersTheButtonsFirstAndLogsInSilentlyOnceAKindWasChosen) {
    LoginWorld w(3);
    w.Initialised();
    GameLogin* login = w.Start();
    EXPECT_TRUE(LoginWorld::Shows(login->loginGO));
    EXPECT_FALSE(LoginWorld::Shows(login->btn));
    // No kind is stored yet, so the start offers the buttons and calls neither the host nor the
    // SDK.
    EXPECT_TRUE(w.host.calls.empty());
    EXPECT_TRUE(w.activity.calls.empty());
    // The SDK buttons ask the SDK for their kind; the visitor logs in with the device id.
    LoginWorld::Click(login->FB);
    LoginWorld::Click(login->GP);
    EXPECT_EQ(w.activity.Lines(), (Lines{"Login(2)", "Login(1)"}));
    LoginWorld::Click(login->Visitor);
    // The choice is stored on the click; the second start below depends on this key.
    EXPECT_EQ(LocalSave::Get(AppConstLua::VQlogin, ""), "VQlogin0");
    EXPECT_EQ(w.host.calls, Lines{"Login(device-1)"});

    // The next start: the stored kind logs in through the bridge (the visitor's device id).
    Engine::Object::Destroy(login->gameObject());
    w.world.Tick();
    // Drops the calls of the first screen, so the next list shows what the second start did by
    // itself.
    w.Forget();
    login = w.Start(true);
    EXPECT_FALSE(LoginWorld::Shows(login->loginGO));
    EXPECT_EQ(w.host.calls, (Lines{"PostLaunch(5003)", "Login(device-1)"}));
    // The silent visitor login leaves the device id in the SDK bridge.
    EXPECT_EQ(w.sdk->data, "device-1");
}

TEST(GameLogin, LoginButtonsAndGroupsByArea) {
    // The number belongs to the area and not to the button alone: FB asks for kind 3 in area 16
    // but for kind 2 in area 3.
    struct Case {
        int32_t area;
        Lines clicks;  // Visitor FB GP, or btnQQ btnWX in area 8
        Lines calls;
    } cases[] = {
        {16, {"Visitor", "FB", "GP"}, {"Login(7)", "Login(3)", "Login(1)"}},
        {8, {"btnQQ", "btnWX"}, {"Login(1)", "Login(2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        LoginWorld w(c.area, true, true);  // debug: no silent login
        w.Initialised();
        GameLogin* login = w.Start();
        if (c.area == 8) {
            EXPECT_FALSE(LoginWorld::Shows(login->plonPanel));
        }
        EXPECT_TRUE(LoginWorld::Shows(login->btn));  // debug shows the login button
        const std::string group = c.area == 8 ? "plonPanel" : "loginGO";
        // Switched on by hand, because area 8 starts with its panel hidden.
        login->transform()->Find(group)->gameObject()->SetActive(true);  // the player is asked
        for (const std::string& name : c.clicks) w.Click((group + "/" + name).c_str());
        EXPECT_EQ(w.activity.Lines(), c.calls);
    }
}

TEST(GameLogin, ConsentFollowsTheAreasEntry) {
    {
        SCOPED_TRACE("Show false: agreed for the player, never asked");
        LoginWorld w(3);
        // Takes the stored consent away, so the start has to decide by the entry of the area.
        LocalSave::DeleteKey("Agreement");
        GameLogin* login = w.Start();
        EXPECT_EQ(LocalSave::Get("Agreement", ""), "1");
        EXPECT_FALSE(LoginWorld::Shows(login->agreement));
        EXPECT_FALSE(login->showAgreement);
    }
    {
        SCOPED_TRACE("Show true, not agreed: asked, nothing logs in until agreed");
        LoginWorld w(2);
        // With the SDK ready, the missing consent is the one thing that holds the login back.
        w.Initialised();
        LocalSave::DeleteKey("Agreement");
        GameLogin* login = w.Start();
        EXPECT_TRUE(LoginWorld::Shows(login->agreement));
        EXPECT_EQ(w.Text(login->agreement.Get()
                             ->transform()
                             ->Find("Image/Text")
                             ->gameObject()
                             ->GetComponent<Engine::Text>()),
                  "Area two");
        Engine::Transform* group = login->agreement.Get()->transform()->Find("Image/Group");
        ASSERT_EQ(group->childCount(), 3);  // the template and one copy per link
        // Child 0 is the template and child 1 the link "a", so index 2 is the copy for "b".
        Engine::GameObject* second = group->GetChild(2)->gameObject();
        EXPECT_TRUE(second->activeSelf());
        EXPECT_EQ(second->GetComponentInChildren<Engine::Text>()->text(), "b");
        second->GetComponent<Engine::Button>()->Press();
        EXPECT_EQ(StaticCalls(w.activity), Lines{Link("https://b.invalid/")});
        // Asked for directly, the login is still held back until the player has agreed.
        login->SdkLogin();
        EXPECT_TRUE(w.activity.CallsOf("Login").empty());
        EXPECT_TRUE(w.host.calls.empty());
        w.Forget();
        LoginWorld::Click(login->agreementok);
        EXPECT_EQ(LocalSave::Get("Agreement", ""), "1");
        // Agreeing stores the consent and at once sends the login that was held back.
        EXPECT_EQ(w.activity.Lines(), Lines{"Login()"});
    }
    {
        SCOPED_TRACE("no entry for the area: logged, asked with no title and no links");
        LoginWorld w(11);
        LocalSave::DeleteKey("Agreement");
        GameLogin* login = w.Start();
        EXPECT_TRUE(w.log.Contains(Engine::LogLevel::Error, "no entry for area 11"));
        EXPECT_TRUE(LoginWorld::Shows(login->agreement));
        // With no links the template is the sole child.
        EXPECT_EQ(login->agreement.Get()->transform()->Find("Image/Group")->childCount(), 1);
        EXPECT_EQ(login->agreement.Get()
                      ->transform()
                      ->Find("Image/Text")
                      ->gameObject()
                      ->GetComponent<Engine::Text>()
                      ->text(),
                  "");
        LoginWorld::Click(login->disagree);
        // Refusing the agreement quits the game.
        EXPECT_EQ(w.host.calls, Lines{"Quit"});
    }
    {
        SCOPED_TRACE("the pages, the age notice and the panel button");
        LoginWorld w(2, true, true);
        GameLogin::UserAgreementUrl = "https://terms.invalid/";
        GameLogin::PrivacyUrl = "https://privacy.invalid/";
        GameLogin* login = w.Start();
        w.Click("Group1/btn_agreement1");
        w.Click("Group1/btn_agreement2");
        // Changed after the start, so a table kept from then would open the wrong page. The notice
        // takes its link from the entry with Id 1, although the area is 2.
        w.texts["useragreement.lua"] =
            R"([{"Id": 1, "Agreement": [{"name": "n", "url": "https://reloaded.invalid/"}]}])";
        w.Click("AgeTips");  // read anew on the click
        EXPECT_EQ(StaticCalls(w.activity),
                  (Lines{Link("https://terms.invalid/"), Link("https://privacy.invalid/"),
                         Link("https://reloaded.invalid/")}));
        w.Click("Group1/btn_agreement");
        EXPECT_TRUE(LoginWorld::Shows(login->agreement));
        // These addresses are static and would otherwise carry over into later tests.
        GameLogin::UserAgreementUrl.clear();
        GameLogin::PrivacyUrl.clear();
    }
}

TEST(GameLogin, ConnectionErrorsOpenTheirDialog) {
    struct Case {
        int32_t area;
        int32_t code;
        const char* text;   // "" when no dialog opens
        const char* label;  // the confirm label
        bool labelShown;
        Lines confirmCalls;  // activity methods, then host logins, of the confirm
    } cases[] = {
        {2, -1, "", "", false, {}},
        {2, 2, "t100022", "t100020", false, {}},  // SDK on, not debug: reconnect does nothing
        {2, 3, "t100017", "t100020", true, {}},
        {2, 4, "t100026", "t100020", true, {"InitSdk"}},
        {2, 5, "t100017", "t100020", true, {"Login"}},
        {2, 6, "t100028", "t100020", true, {}},
        {2, 0, "t100017", "t100020", true, {}},
        {5, 3, "t100017", "t100032", true, {"Service"}},
        {16, 3, "t100017", "t100020", true, {"host:Login()"}},
        {3, 3, "t100017", "t100020", true, {"host:Login()"}},  // stored kind absent: not the visitor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area) + "/" + std::to_string(c.code));
        LoginWorld w(c.area);
        GameLogin* login = w.Start();
        // Code 4 is tried with the SDK not yet ready, and its confirm starts it again with
        // InitSdk; the other codes need it ready, or code 5 could not lead to a login.
        if (c.code != 4) w.sdk->InitCompleted = true;
        // Switched on first, so that the check below proves the error hides it.
        login->loadingGo.Get()->SetActive(true);
        EventManager::Notify(B_EventType::ConectError, c.code);
        EXPECT_FALSE(LoginWorld::Shows(login->loadingGo));
        // Code -1 hides the loading node and opens no dialog, so there is nothing to confirm.
        if (std::string(c.text).empty()) {
            EXPECT_FALSE(LoginWorld::Shows(login->tipsPage));
            continue;
        }
        ASSERT_TRUE(LoginWorld::Shows(login->tipsPage));
        EXPECT_EQ(w.Text(login->content), c.text);
        EXPECT_EQ(w.Text(login->confirm), c.label);
        EXPECT_EQ(w.Text(login->title), "t100010");
        // Area 5 has a cancel label of its own; the text is set even though the button stays
        // hidden.
        EXPECT_EQ(w.Text(login->cancel), c.area == 5 ? "t100031" : "t100012");
        EXPECT_EQ(LoginWorld::Shows(login->confirm), c.labelShown);
        EXPECT_FALSE(LoginWorld::Shows(login->btnCancel));
        // The calls of the start are dropped, so the list below holds what the confirm caused.
        w.Forget();
        LoginWorld::Click(login->btnConfirm);
        EXPECT_FALSE(LoginWorld::Shows(login->tipsPage));
        Lines calls;
        // SDK calls come first by method name, then host logins with a "host:" prefix. For {16, 3}
        // that gives "host:Login()". Other host calls are not compared, so an empty list does not
        // mean that the host was idle.
        for (const auto& call : w.activity.calls) calls.push_back(call.method);
        for (const std::string& line : w.host.calls)
            if (line.starts_with("Login")) calls.push_back("host:" + line);
        EXPECT_EQ(calls, c.confirmCalls);
    }
}

TEST(GameLogin, ADialogRequestedWhileOneShowsIsDroppedAndChangesNothing) {
    LoginWorld w(16);
    GameLogin* login = w.Start();
    login->ConectError(3);
    // Code 2 would hide the confirm label and set t100022; both must stay as code 3 left them.
    login->ConectError(2);  // dropped: its hidden confirm label is not applied
    EXPECT_EQ(w.Text(login->content), "t100017");
    EXPECT_TRUE(LoginWorld::Shows(login->confirm));
    EXPECT_TRUE(w.log.Contains(Engine::LogLevel::Warning, "the new one is dropped"));
    login->OnBack();  // area 16's quit dialog: dropped too, so it is not marked as up
    // If the dropped dialog were marked as up, the next back key would try to close it instead of
    // opening the quit dialog.
    EXPECT_FALSE(login->isQuitPage);
    EXPECT_EQ(w.Text(login->content), "t100017");

    // Closes the dialog as well, which makes room for the quit dialog below.
    LoginWorld::Click(login->btnConfirm);  // reconnect: the SDK's kept login again
    EventManager::Notify(B_EventType::OnBack, false);
    EXPECT_TRUE(login->isQuitPage);
    EXPECT_EQ(w.Text(login->content), "t100030");
    EXPECT_TRUE(LoginWorld::Shows(login->btnCancel));
    login->OnBack();  // the back key again closes it
    EXPECT_FALSE(login->isQuitPage);
    EXPECT_FALSE(LoginWorld::Shows(login->tipsPage));
    login->OnBack();
    LoginWorld::Click(login->btnConfirm);
    // The login comes from the first confirm and the quit from the last; closing the quit dialog
    // with the back key added nothing.
    EXPECT_EQ(w.host.calls, (Lines{"Login()", "Quit"}));
    // The social-page button opens the game's page in the browser.
    AppConstLua::FBUrl = "https://fb.invalid/";
    login->ConectError(3);
    LoginWorld::Click(login->btnFb);
    EXPECT_EQ(w.host.calls.back(), "OpenUrl(https://fb.invalid/)");
    EXPECT_EQ(w.Text(login->fb), "t100024");
}

TEST(GameLogin, SdkAndLoginEventsMoveTheAreasGroups) {
    struct Case {
        int32_t area;
        const char* group;
    } cases[] = {{3, "loginGO"}, {16, "loginGO"}, {8, "plonPanel"}, {2, "btn_login"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        LoginWorld w(c.area);
        GameLogin* login = w.Start();
        // The node that is shown after a failed login differs by area, so it is looked up by name.
        Engine::GameObject* group = login->transform()->Find(c.group)->gameObject();
        EventManager::Notify(B_EventType::ON_SDK_LOGIN, true);
        EXPECT_TRUE(LoginWorld::Shows(login->loadingGo));
        // With true the loading node goes and the group comes back for another try; with false the
        // group is hidden.
        EventManager::Notify(B_EventType::LoginError, true);
        EXPECT_FALSE(LoginWorld::Shows(login->loadingGo));
        EXPECT_TRUE(group->activeSelf());
        EventManager::Notify(B_EventType::LoginError, false);
        EXPECT_FALSE(group->activeSelf());
        EXPECT_TRUE(w.log.Contains(Engine::LogLevel::Error,
                                   "gamelogin.OnLoginError State:False Area:" + std::to_string(c.area)));
    }
    // A failed SDK start quits at once in areas 7 and 15, while area 2 opens the dialog that code
    // 4 also uses.
    for (int32_t area : {7, 15, 2}) {
        SCOPED_TRACE(area);
        LoginWorld w(area);
        GameLogin* login = w.Start();
        EventManager::Notify(B_EventType::SDK_INIT_COMPLETED, false);
        if (area == 2) {
            EXPECT_EQ(w.Text(login->content), "t100026");
            EXPECT_TRUE(w.host.calls.empty());
        } else {
            EXPECT_EQ(w.host.calls, Lines{"Quit"});
        }
    }
    // Initialised later: the silent login then runs.
    LoginWorld w(2);
    w.Start();
    EXPECT_TRUE(w.activity.calls.empty());
    w.sdk->InitComplete("ch");
    // Exactly one login: the completed start runs the silent login once.
    EXPECT_EQ(w.activity.CallsOf("Login").size(), 1u);
    // Lua's start moves the screen out of sight.
    EventManager::Notify(B_EventType::INIT_LUA);
    // The screen is moved aside rather than destroyed, so its object can still be read here.
    EXPECT_EQ(w.login->transform()->localPosition().x, 5000);
}

TEST(GameLogin, WithoutTheSdkAVisitorLogsInWithTheDeviceId) {
    // The second argument switches the SDK off, so the host gets the login and the activity is not
    // needed.
    LoginWorld w(2, false);
    GameLogin* login = w.Start(true);
    // No network manager holds a login: the visitor login goes out.
    login->SdkLogin();
    EXPECT_EQ(w.host.calls, Lines{"Login(device-1)"});
    w.Forget();
    // Without the SDK a reconnect is the same visitor login again.
    login->Reconnect();
    EXPECT_EQ(w.host.calls, Lines{"Login(device-1)"});
}

TEST(GameLogin, UpdateStatesProgressAndQuestions) {
    LoginWorld w(2, true, true);
    GameLogin* login = w.Start();
    // Two kinds of event reach the screen: one announces a new state, the other reports progress
    // within it.
    const auto state = [](UpdateMsgType type, float progress = 0) {
        EventManager::Notify(B_EventType::UPDATE_STATE, UpdateMsg{type, progress});
    };
    const auto step = [](UpdateMsgType type, float progress) {
        EventManager::Notify(B_EventType::UPDATE_PROGRESS, UpdateMsg{type, progress});
    };
    // Ten megabytes offered, the download half-way a second in.
    bool started = false;
    // With upVersion false there is no question, and the callback runs within this call.
    EventManager::Notify(B_EventType::UPDATE_SUBMIT, UpdateSubmitInfo{.state = true,
                                                                      .upVersion = false,
                                                                      .size = 10 * 1024 * 1024,
                                                                      .callback = [&] { started = true; }});
    EXPECT_TRUE(started);
    EXPECT_EQ(login->allSize, 10 * 1024 * 1024);
    state(UpdateMsgType::Update);
    EXPECT_EQ(w.Text(login->tips), "t100005");
    // More than a second of frames, so the next progress may refresh the size text.
    w.world.Frames(70);
    step(UpdateMsgType::Update, 0.5f);
    EXPECT_EQ(w.Text(login->tipsprogress), "50%");
    const std::string size = w.Text(login->downprogress);
    // Half of ten megabytes. The part after the sizes is left out of the comparison.
    EXPECT_TRUE(size.starts_with("5.0MB/10.0MB ")) << size;
    // No frame has run since the last step, so the percentage and the bar follow at once while the
    // size text stays.
    step(UpdateMsgType::Update, 0.6f);  // within the second: the size text waits
    EXPECT_EQ(w.Text(login->downprogress), size);
    EXPECT_EQ(w.Text(login->tipsprogress), "60%");
    EXPECT_FLOAT_EQ(login->progress.Get()->tempValue, 0.6f);

    // The checking dots cycle once a second.
    state(UpdateMsgType::CheckUpdate);
    Lines dots;
    for (int i = 0; i < 5; ++i) {
        // 61 frames go just past one second, which is one step of the dots.
        w.world.Frames(61);
        step(UpdateMsgType::CheckUpdate, 0);
        dots.push_back(w.Text(login->tips));
    }
    // One, two, three dots, then none; the fifth step starts over with one.
    EXPECT_EQ(dots, (Lines{"t100004.", "t100004..", "t100004...", "t100004", "t100004."}));

    // The text changes although no state event came first: a progress of another type is enough.
    // The size text is emptied.
    step(UpdateMsgType::DownloadApp, 0.25f);
    EXPECT_EQ(w.Text(login->tips), "t100029");
    EXPECT_EQ(w.Text(login->tipsprogress), "25%");
    EXPECT_EQ(w.Text(login->downprogress), "");

    // A failure: its dialog, and the next progress starts over from its state.
    state(UpdateMsgType::Failed);
    EXPECT_EQ(w.Text(login->tips), "t100007");
    EXPECT_EQ(w.Text(login->content), "t100023");
    LoginWorld::Click(login->btnConfirm);
    step(UpdateMsgType::Extract, 0.339f);
    EXPECT_EQ(w.Text(login->tips), "t100002");
    // The percentage is cut, not rounded: 0.339 gives 33% and not 34%.
    EXPECT_EQ(w.Text(login->tipsprogress), "33%");

    // An app update asks first; cancel quits. An unreadable version quits on confirm.
    started = false;
    // The callback is held until the player confirms, so the update has not started after this
    // call.
    login->OnUpdateSubmit({.state = true, .upVersion = true, .size = 1, .callback = [&] { started = true; }});
    EXPECT_FALSE(started);
    EXPECT_EQ(w.Text(login->content), "t100021");
    LoginWorld::Click(login->btnConfirm);
    EXPECT_TRUE(started);
    login->OnUpdateSubmit({.state = true, .upVersion = true, .size = 1, .callback = [&] {}});
    LoginWorld::Click(login->btnCancel);
    // There is no callback to run here, and with the cancel button hidden confirm is the one way
    // out.
    login->OnUpdateSubmit({.state = false, .upVersion = false, .size = 0, .callback = nullptr});
    EXPECT_EQ(w.Text(login->content), "t100017");
    EXPECT_FALSE(LoginWorld::Shows(login->btnCancel));
    LoginWorld::Click(login->btnConfirm);
    // One quit from the cancel of the app update and one from the confirm of the unreadable
    // version.
    EXPECT_EQ(w.host.calls, (Lines{"Quit", "Quit"}));
}

TEST(GameLogin, TheDebugServerListFallsBackToServerZeroAndKeepsARecordOnAMissingKey) {
    LoginWorld w(2, true, true);
    w.texts["server.lua"] = R"({"0": {"Name": "zero"}, "5": {"Name": "five"}})";
    // The table has no server 7, so the start falls back to server zero.
    LocalSave::SetInt("ServerId", 7);
    GameLogin* login = w.Start();
    Engine::Dropdown* drop = login->drop.Get();
    EXPECT_TRUE(drop->gameObject()->activeSelf());
    ASSERT_EQ(drop->options.size(), 2u);
    EXPECT_EQ(drop->options[1].text, "five");
    EXPECT_EQ(drop->value(), 0);
    EXPECT_EQ(AppConstLua::Server, "0");
    EXPECT_EQ(drop->captionText.Get()->text(), "zero");
    // The position in the list is used as the key: index 1 asks for "1", although the option shown
    // there is "five" with key "5".
    drop->SetValue(1);  // the second option names key "1", which the table lacks
    EXPECT_EQ(AppConstLua::Server, "0");
    // Neither the fallback nor the failed choice overwrites the stored number.
    EXPECT_EQ(LocalSave::GetInt("ServerId", -1), 7);
    EXPECT_TRUE(w.log.Contains(Engine::LogLevel::Warning, "no server \"1\"; the current one is kept"));

    w.texts["server.lua"] = R"({"0": {"Name": "zero"}, "1": {"Name": "one"}})";
    LocalSave::SetInt("ServerId", 1);
    LoginWorld release(2, true, false);
    // Outside debug the list stays hidden even though a server number is stored.
    EXPECT_FALSE(release.Start()->drop.Get()->gameObject()->activeSelf());
}

TEST(GameLogin, PointingAtTheAgreementRunsOneTipSequence) {
    LoginWorld w(2, true, true);
    GameLogin* login = w.Start();
    // Hidden first, so the check below proves that pointing at the agreement brings it back.
    login->btn.Get()->gameObject()->SetActive(false);
    login->PointAgreement();
    login->PointAgreement();  // the sequence runs: no second one
    // The sequence is registered under the id of the screen's object, which is how a second
    // request finds it running.
    const Engine::TweenId id = login->gameObject()->id();
    EXPECT_EQ(Engine::TweenManager::Get().CountById(id), 1);
    EXPECT_TRUE(LoginWorld::Shows(login->btn));
    EXPECT_TRUE(LoginWorld::Shows(login->agreement));
    w.world.Frames(12);
    // By now the tip has grown to its full size.
    EXPECT_NEAR(login->transform()->Find("Tips")->localScale().x, 1.0f, 1e-3);
    w.world.Frames(120);
    // The sequence has finished and left the manager, so a later request could start a new one.
    EXPECT_EQ(Engine::TweenManager::Get().CountById(id), 0);
}

TEST(GameLogin, AreaControlsReachTheirSdkCalls) {
    struct Case {
        int32_t area;
        const char* click;  // "" for none: the start alone
        Lines methods;
    } cases[] = {
        {5, "Group1/btn_kefu", {"ShowConversation"}},
        {16, "wobQuit", {"Center"}},
        {2, "Group1/btn_kefu", {}},  // the chat button is area 5's only
        {9, "", {"InitSdk"}},        // agreed before: area 9 starts its SDK at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        LoginWorld w(c.area, true, true);
        // Area 9 is the one entry with Show true; the consent given before lets it start its SDK
        // all the same.
        w.texts["useragreement.lua"] = R"([{"Id": 9, "Show": true}, {"Id": 5}, {"Id": 16}, {"Id": 2}])";
        w.Start(true);
        if (*c.click) w.Click(c.click);
        Lines methods;
        for (const auto& call : w.activity.calls) methods.push_back(call.method);
        // The whole list is compared, so a control that made a further SDK call would fail the
        // case.
        EXPECT_EQ(methods, c.methods);
    }
}
