/*
 * Drives the SDK manager's callbacks, mostly by name through Dispatch, the way texts arrive from
 * the native side. What comes out is read from the recorded host calls, the raised events, the
 * calls made on the activity and the global settings. A case builds its own SdkWorld for an area,
 * puts the activity's answers in place, fires the callback and compares whole ordered lists, so an
 * extra or reordered call fails as much as a missing one. The area is a global setting that is
 * read when a callback runs, which lets one test switch areas halfway.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "engine/core/LogCapture.h"

using namespace Corvane;
using namespace Corvane::SdkTest;
using Engine::LogLevel;
using Lines = std::vector<std::string>;

TEST(SdkCallbacks, InitCompleteWithAndWithoutAChannel) {
    {
        SCOPED_TRACE("empty channel id");
        SdkWorld w(2);
        // An empty id counts as a failed start: the event carries false, InitCompleted stays false
        // and the host is told 5036 instead of 5002.
        w.sdk->Dispatch("InitComplete", "");
        EXPECT_EQ(w.host.calls, Lines{"PostLaunch(5036)"});
        EXPECT_EQ(Events(), Lines{"SDK_INIT_COMPLETED:false"});
        EXPECT_FALSE(w.sdk->InitCompleted);
    }
    {
        SCOPED_TRACE("a channel id in area 2");
        SdkWorld w(2);
        // Preset to the opposite of the expected value, so the check below proves that the
        // callback cleared it.
        AppConstLua::CheckState = true;
        w.activity.answers["GetNetworkState"] = std::string("WIFI");
        w.activity.answers["getMac"] = std::string("aa:bb");
        w.activity.answers["HasSwitchAccount"] = false;
        w.activity.answers["GetCountryCode"] = std::string("KR");
        w.sdk->Dispatch("InitComplete", "ch7");
        EXPECT_TRUE(w.sdk->InitCompleted);
        EXPECT_FALSE(AppConstLua::CheckState);
        EXPECT_EQ(AppConstLua::ChannelId_Qz, "ch7");
        EXPECT_EQ(AppConstLua::NetWorkType, "WIFI");
        EXPECT_EQ(AppConstLua::MacAddr, "aa:bb");
        EXPECT_FALSE(AppConstLua::IsSupportSwitch);
        EXPECT_EQ(AppConstLua::CountryCode, "KR");
        // Pins the order of the four questions as well as their number; area 6 below stops after
        // the first two.
        EXPECT_EQ(w.Lines(),
                  (Lines{"GetNetworkState()", "getMac()", "HasSwitchAccount()", "GetCountryCode()"}));
        EXPECT_EQ(w.host.calls, (Lines{"PostStart", "PostLaunch(5002)"}));
        EXPECT_EQ(Events(), Lines{"SDK_INIT_COMPLETED:true"});
    }
    {
        SCOPED_TRACE(
            "area 6 asks neither the switch nor the country; a failing country call is swallowed in 3");
        SdkWorld w6(6);
        w6.sdk->InitComplete("c");
        EXPECT_EQ(w6.Lines(), (Lines{"GetNetworkState()", "getMac()"}));
    }
    {
        SdkWorld w3(3);
        // The failing call must not cut the callback short: InitCompleted is still set and the
        // event still says true.
        w3.activity.failing.insert("GetCountryCode");
        w3.sdk->InitComplete("c");
        EXPECT_TRUE(w3.sdk->InitCompleted);
        EXPECT_EQ(Events(), Lines{"SDK_INIT_COMPLETED:true"});
    }
    {
        SCOPED_TRACE("SDK off: nothing");
        SdkWorld w(2, false);
        // With the switch on, this same empty id would post 5036 and raise a false event.
        w.sdk->InitComplete("");
        EXPECT_TRUE(Events().empty());
        EXPECT_TRUE(w.host.calls.empty());
    }
}

TEST(SdkCallbacks, OnLoginBackByArea) {
    {
        SCOPED_TRACE("empty data: error 5, no request");
        SdkWorld w(2);
        // 5003 is posted here as well as for a good login, so it marks that an answer arrived and
        // not that it was accepted.
        w.sdk->OnLoginBack("");
        EXPECT_EQ(w.host.calls, Lines{"PostLaunch(5003)"});
        EXPECT_EQ(Events(), Lines{"ConectError:5"});
    }
    {
        SCOPED_TRACE("area 2: the login information, then the request");
        SdkWorld w(2);
        // The four strings land by position in AreaId, AppId, TpUid and OpenId; "12_7" is stored
        // whole, without being split.
        w.activity.answers["GetInfo"] = std::string(R"(["12_7","app","tp","open"])");
        w.sdk->OnLoginBack("tok");
        EXPECT_EQ(AppConstLua::AreaId, "12_7");
        EXPECT_EQ(AppConstLua::AppId, "app");
        EXPECT_EQ(AppConstLua::TpUid, "tp");
        EXPECT_EQ(AppConstLua::OpenId, "open");
        EXPECT_EQ(w.sdk->data, "tok");
        EXPECT_EQ(w.host.calls, (Lines{"PostLaunch(5003)", "Login(tok)"}));
        EXPECT_EQ(Events(), Lines{"LoginError:false"});
    }
    {
        SCOPED_TRACE("area 6 keeps the last part; area 5 the open id");
        SdkWorld w(6);
        w.activity.answers["GetInfo"] = std::string(R"(["1","2","3","4"])");
        // The text is cut at "||||" into a, b and c, and ParamList ends up holding c alone.
        w.sdk->OnLoginBack("a||||b||||c");
        EXPECT_EQ(AppConstLua::ParamList, Lines{"c"});
        // Changing the global is enough to take the area 5 path, where the login text itself is a
        // JSON array. Its first element becomes the open id, so the result is "op5" and not the
        // "4" that GetInfo offers; the number after it does no harm.
        AppConstLua::Area = 5;
        w.sdk->OnLoginBack(R"(["op5", 1])");
        EXPECT_EQ(AppConstLua::OpenId, "op5");
    }
    {
        SCOPED_TRACE("area 3 after OnLogin(1) stores the kind");
        SdkWorld w(3);
        // Initialised() has to come first, since OnLogin does nothing before the SDK is up. The
        // stored text is a prefix plus the kind, here "VQlogin" and 1, which a later OnLogin(-1)
        // can read back.
        w.Initialised().sdk->OnLogin(1);
        w.sdk->OnLoginBack("vq");
        EXPECT_EQ(LocalSave::Get(AppConstLua::VQlogin, ""), "VQlogin1");
        EXPECT_TRUE(w.activity.CallsOf("GetInfo").empty());
    }
}

// Outside texts that do not read: answered, one line, nothing half set.
TEST(SdkCallbacks, MalformedTextsAreAnsweredWithOneLine) {
    struct Case {
        const char* name;
        int32_t area;
        const char* method;
        std::string text;
        std::string getInfo;  // the activity's GetInfo answer
        Lines host;
        Lines events;
    };
    // A refused login answer still posts 5003 and then raises error 5. A refused pay result still
    // reaches the game as a failure with empty order and extra texts, so a purchase is not left
    // waiting. The nested row is well-formed JSON, refused for its 100 levels of brackets alone.
    // Bad progress texts and unknown names produce just the log line.
    const Case cases[] = {
        {"GetInfo not JSON", 2, "OnLoginBack", "tok", "nope", {"PostLaunch(5003)"}, {"ConectError:5"}},
        {"GetInfo of three",
         2,
         "OnLoginBack",
         "tok",
         R"(["a","b","c"])",
         {"PostLaunch(5003)"},
         {"ConectError:5"}},
        {"GetInfo with a number",
         2,
         "OnLoginBack",
         "tok",
         R"(["a","b","c",4])",
         {"PostLaunch(5003)"},
         {"ConectError:5"}},
        {"area 5 data not an array",
         5,
         "OnLoginBack",
         "{\"x\":1}",
         R"(["a","b","c","d"])",
         {"PostLaunch(5003)"},
         {"ConectError:5"}},
        {"pay result not JSON", 3, "OnPayBackVQ", "\xff\xfe", "", {"XGame.PayCompletedVQ(false, , )"}, {}},
        {"pay order nested too deep",
         14,
         "OnPayBackVQ",
         "[\"9\"," + std::string(100, '[') + std::string(100, ']') + ",\"e\"]",
         "",
         {"XGame.PayCompletedVQ(false, , )"},
         {}},
        {"pay result of two", 3, "OnPayBackVQ", R"(["1","o"])", "", {"XGame.PayCompletedVQ(false, , )"}, {}},
        {"progress not a number", 2, "DownloadProgress", "abc", "", {}, {}},
        {"progress not finite", 2, "DownloadProgress", "inf", "", {}, {}},
        {"unknown callback", 2, "OnSomethingElse", "x", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdkWorld w(c.area);
        // Markers that show a half-done update. In the row with a number, three good strings come
        // before the 4, so code that stored values while reading would leave "a" here.
        AppConstLua::AreaId = "keep";
        w.sdk->data = "before";
        // An empty getInfo leaves the activity with no prepared answer, which suits the rows that
        // do not log in.
        if (!c.getInfo.empty()) w.activity.answers["GetInfo"] = c.getInfo;
        // Created after the world, so the count of one covers the dispatch and not the setup.
        Engine::LogCapture log;
        w.sdk->Dispatch(c.method, c.text);
        EXPECT_EQ(w.host.calls, c.host);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(w.sdk->data, "before");
        EXPECT_EQ(AppConstLua::AreaId, "keep");
    }
}

TEST(SdkCallbacks, PayResults) {
    {
        SdkWorld w(3);
        // The first element is the result code: "0" gives true, "9" gives false. In area 3 the
        // failed one is also reported through PaySend, before the game is told; the successful one
        // below sends no report.
        w.sdk->Dispatch("OnPayBackVQ", R"(["9","ord-1","ex"])");
        EXPECT_EQ(w.host.calls,
                  (Lines{"PaySend(1, 77, 12, ord-1)", "XGame.PayCompletedVQ(false, ord-1, ex)"}));
        // Emptied so that the second result is compared on its own.
        w.host.calls.clear();
        w.sdk->Dispatch("OnPayBackVQ", R"(["0","ord-2","ex"])");
        EXPECT_EQ(w.host.calls, Lines{"XGame.PayCompletedVQ(true, ord-2, ex)"});
    }
    {
        SCOPED_TRACE("a user id that is no number skips only the report");
        SdkWorld w(3);
        // PaySend takes the user id as a number. "u77" cannot be converted, so the report is
        // dropped with one warning while the completion call still goes out.
        AppConstLua::UserId = "u77";
        Engine::LogCapture log;
        w.sdk->OnPayBackVQ(R"(["9","o","e"])");
        EXPECT_EQ(w.host.calls, Lines{"XGame.PayCompletedVQ(false, o, e)"});
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    {
        SCOPED_TRACE("area 14 keeps the order as its JSON text; no report outside area 3");
        SdkWorld w(14);
        // The order is an object here, not a string, and is handed on as the text {"id":5}.
        w.sdk->OnPayBackVQ(R"(["9",{"id":5},"e"])");
        EXPECT_EQ(w.host.calls, Lines{R"(XGame.PayCompletedVQ(false, {"id":5}, e))"});
    }
    {
        SdkWorld w(2);
        // The plain variant takes a bare code instead of an array: "0" is success and "1" is not.
        w.sdk->Dispatch("OnPayBack", "0");
        w.sdk->Dispatch("OnPayBack", "1");
        w.sdk->Dispatch("OnQueryLocalProducts", "[p]");
        EXPECT_EQ(w.host.calls, (Lines{"XGame.PayCompleted(true)", "XGame.PayCompleted(false)",
                                       "XGame.LocalProducts([p])"}));
    }
}

// A function given to OnBind or OnDeleteBind is used up by its first answer, so a repeated native
// message cannot call it twice. Nine messages go in before the comparison and four answers are
// expected.
TEST(SdkCallbacks, BindAnswersReachTheirFunctionOnce) {
    SdkWorld w(16);
    Lines answers;
    auto keep = [&](const std::string& text) { answers.push_back(text); };
    w.sdk->OnBind(1, keep);
    w.sdk->Dispatch("OnCreateLinkingBack", "0");
    w.sdk->Dispatch("OnCreateLinkingBack", "0");  // no function any more
    w.sdk->OnBind(1, keep);
    // The code is not passed through: 7 becomes code 1 with an empty message. The failure callback
    // also gives code 1 but carries its text along.
    w.sdk->Dispatch("OnCreateLinkingBack", "7");
    w.sdk->OnBind(1, keep);
    w.sdk->Dispatch("onCreateLinkingFailure", "why");
    w.sdk->OnBind(1, keep);
    // Neither the cancel nor the success message adds an answer; the fourth entry in the list
    // comes from the deletion.
    w.sdk->Dispatch("onCreateLinkingCancel", "");
    w.sdk->Dispatch("onCreateLinkingSuccess", "t");
    w.sdk->OnDeleteBind(1, keep);
    // The deletion's text is handed over as it came, without the code and msg wrapping of the
    // binding answers.
    w.sdk->Dispatch("OnDeleteLinkingBack", "done");
    w.sdk->Dispatch("OnDeleteLinkingBack", "again");
    EXPECT_EQ(answers, (Lines{R"({"code":0,"msg":""})", R"({"code":1,"msg":""})", R"({"code":1,"msg":"why"})",
                              "done"}));
    // The kind chosen earlier decides the number sent with the token: FB goes out as 2.
    w.sdk->LoginType = LoginType::FB;
    w.sdk->Dispatch("OnBindBack", "tk");
    EXPECT_EQ(w.host.calls, Lines{"Bind(2, tk)"});
}

TEST(SdkCallbacks, LogoutsAndAccountSwitches) {
    struct Case {
        const char* name;
        int32_t area;
        const char* method;
        std::string text;
        std::string data;  // the login data before
        Lines host;
        Lines calls;
        std::string dataAfter;
    };
    // Each row that leaves the game closes the socket first. LogOutKQ then differs from the other
    // switches by telling the game before it changes the scene. LogoutBack with "0" depends on the
    // login data: with data the game gets the answer, without it the application quits, as it does
    // for another code.
    const Case cases[] = {
        {"LogoutBack 0 with data", 2, "LogoutBack", "0", "d", {"XGame.LogoutBack(0)"}, {}, "d"},
        {"LogoutBack 0 without data quits", 2, "LogoutBack", "0", "", {"Quit"}, {}, ""},
        {"LogoutBack other quits", 2, "LogoutBack", "1", "d", {"Quit"}, {}, "d"},
        {"GameToSwitchAccount",
         2,
         "GameToSwitchAccount",
         "",
         "d",
         {"CloseSocket", "SetScene(Login)", "XGame.Logout()"},
         {},
         ""},
        {"OnAntiAddiction",
         3,
         "OnAntiAddiction",
         "",
         "d",
         {"CloseSocket", "SetScene(Login)", "XGame.Logout()"},
         {"Logout()"},
         ""},
        {"LogOutKQ",
         5,
         "LogOutKQ",
         "",
         "d",
         {"CloseSocket", "XGame.Logout()", "SetScene(Login)"},
         {"ResetUserInfo()"},
         ""},
        {"WobLogOutBack",
         16,
         "WobLogOutBack",
         "",
         "d",
         {"CloseSocket", "SetScene(Login)", "XGame.Logout()"},
         {},
         ""},
        {"OnBack off Android", 2, "OnBack", "", "d", {}, {"Logout()"}, "d"},
        {"Destroy", 2, "Destroy", "", "d", {"PostStop"}, {}, "d"},
        {"OnNetworkChange", 2, "OnNetworkChange", "x", "d", {}, {}, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdkWorld w(c.area);
        w.sdk->data = c.data;
        // True means that the name was recognised, not that something happened: OnNetworkChange
        // returns it without leaving a trace.
        EXPECT_TRUE(w.sdk->Dispatch(c.method, c.text));
        EXPECT_EQ(w.host.calls, c.host);
        EXPECT_EQ(w.Lines(), c.calls);
        EXPECT_EQ(w.sdk->data, c.dataAfter);
    }
    SdkWorld w16(16);
    // Kept apart from the table because the table does not compare events; area 16 raises one
    // here, while the area 2 row expects Logout() on the activity.
    w16.sdk->OnBack("");
    EXPECT_EQ(Events(), Lines{"OnBack:false"});
}

TEST(SdkCallbacks, SdkSwitchedAccountLogsInOnceTheLoginSceneIsUp) {
    {
        SCOPED_TRACE("area 2: the new data becomes the login marker");
        SdkWorld w(2);
        w.sdk->data = "old";
        w.sdk->Dispatch("SDKToSwitchAccount", "new");
        EXPECT_EQ(w.host.calls, (Lines{"CloseSocket", "SetScene(Login)", "XGame.Logout()"}));
        // The login is held back until the scene change completes. The switch clears the old login
        // data, so the new text has to be carried across that gap. Before this step the last host
        // call is still XGame.Logout().
        ASSERT_TRUE(w.host.CompleteScene());
        EXPECT_EQ(w.host.calls.back(), "Login(new)");
        EXPECT_EQ(w.sdk->data, "new");
    }
    {
        SCOPED_TRACE("area 5: through OnLoginBack");
        SdkWorld w(5);
        w.activity.answers["GetInfo"] = std::string(R"(["1","2","3","4"])");
        // Passing through OnLoginBack means the array is parsed, so the open id is "op" and not
        // GetInfo's "4", while the request carries the raw text.
        w.sdk->SDKToSwitchAccount(R"(["op"])");
        ASSERT_TRUE(w.host.CompleteScene());
        EXPECT_EQ(w.host.calls.back(), R"(Login(["op"]))");
        EXPECT_EQ(AppConstLua::OpenId, "op");
    }
}

TEST(SdkCallbacks, LoginFailureAndCancelClearTheData) {
    SdkWorld w(2);
    w.sdk->data = "d";
    w.sdk->Dispatch("OnLoginFail", "why");
    EXPECT_TRUE(w.sdk->data.empty());
    // Filled again so that the cancel is shown to clear the data itself, independently of the
    // failure before it.
    w.sdk->data = "d";
    w.sdk->Dispatch("OnLoginCancel", "");
    EXPECT_TRUE(w.sdk->data.empty());
    EXPECT_EQ(w.host.calls, (Lines{"PostLaunch(5031)", "PostLaunch(5032)"}));
    EXPECT_EQ(Events(), (Lines{"LoginError:true", "LoginError:true"}));
}

TEST(SdkCallbacks, DownloadProgressRaisesTheUpdateProgress) {
    SdkWorld w(2);
    // The value comes back with six decimals, which shows that the text was read as a number and
    // not passed along.
    w.sdk->Dispatch("DownloadProgress", "0.25");
    EXPECT_EQ(Events(), Lines{"UPDATE_PROGRESS:6,0.250000"});
}

// The native side's messages reach the callbacks in the frame after they were sent.
TEST(SdkCallbacks, MessagesArriveThroughTheEngineOnTheNextFrame) {
    SdkWorld w(2);
    Engine::Android::AndroidMessages::Send(std::string(SdkManager::kObjectName), "InitComplete", "");
    EXPECT_TRUE(Events().empty());
    w.world.Tick();
    EXPECT_EQ(Events(), Lines{"SDK_INIT_COMPLETED:false"});
}

// A second manager takes the name; the first one's end leaves it with the second.
TEST(SdkCallbacks, TheLatestManagerKeepsTheMessagesWhenAnOlderOneEnds) {
    SdkWorld w(2);
    RecordingSdkHost second;
    // The host must be in place before the component is added, because the manager keeps the one
    // it finds then. It is taken back right afterwards, and "Destroy" still reaches second.
    SdkManager::UseHost(&second);
    auto* newer = Engine::GameObject::Create("SdkManager2")->AddComponent<SdkManager>();
    SdkManager::UseHost(nullptr);
    // Tearing down the older manager must clear neither Instance() nor the message registration,
    // since both belong to the newer one by now.
    Engine::Object::DestroyImmediate(w.sdk->gameObject());
    EXPECT_EQ(SdkManager::Instance(), newer);
    Engine::Android::AndroidMessages::Send(std::string(SdkManager::kObjectName), "Destroy", "");
    w.world.Tick();
    EXPECT_EQ(second.calls, Lines{"PostStop"});
}
