/*
 * Checks the calls that go from the game through the SDK manager to the native activity or the
 * host. Table rows name an area and the state of the SDK switch; each gets a new SdkWorld, makes
 * its call and compares the recorded lines. Those lines show strings in quotes, longs with L and
 * doubles with d, so they pin argument types as well as order. Later tests build the world by hand
 * to watch the manager's start-up, then cover the services it binds while it lives and the reading
 * of packaged files. Area and switch are globals read at call time, so some tests change them
 * midway.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SdkFixture.h"
#include "engine/core/LogCapture.h"
#include "framework/core/UtilLua.h"
#include "framework/startup/StartUpServices.h"
#include "net/NetworkManagerHttp.h"
#include "ui/widgets/DisplayComponents.h"

using namespace Corvane;
using namespace Corvane::SdkTest;
using Lines = std::vector<std::string>;

namespace {

// Writes a string argument the way the recorder does. Inner quotes are not escaped, which matches
// recorded lines such as CollectData("{"a":1}").
std::string Q(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Every area's purchase call: 3 items at 100, level 5, VIP 2.
TEST(SdkCalls, PayFixedPassesEachAreasArgumentsInOrder) {
    // Read at run time so that the expected lines follow the current version instead of breaking
    // with each new one.
    const std::string v = Q(UtilLua::CurrVersion());
    struct Case {
        int32_t area;
        bool sdk;
        std::string call;  // empty: nothing is called
    };
    // The argument list that areas 2, 4 and 9 have in common; area 9 adds three more at its end.
    // The 300 is the total, 100 times 3, passed as a number because it has no quotes.
    const std::string shared = R"("Gem", "p1", 300, "12", "ord", "77", "S1", "5", "2", )" + v + R"(, "un")";
    // The amount takes several forms. Area 1 gets the price 100 and the count 3L separately, areas
    // 5, 17 and 18 get the total as the text "300", and area 6 gets 300 times 100, which is 30000.
    // Areas 3 and 16 send no amount at all. The last row repeats area 6 with the switch off, where
    // nothing may be called.
    const Case cases[] = {
        {1, true, R"(PayFixed("Gem", "p1", 100, 3L, "12", "ord"))"},
        {2, true, "PayFixed(" + shared + ")"},
        {3, true, R"(PayFixed("p1", "oid"))"},
        {4, true, "PayFixed(" + shared + ")"},
        {5, true, R"(PayFixed("77", "un", "5", "12", "S1", "p1", "Gem", "300", "oid", "2", "ord"))"},
        {6, true, R"(PayFixed("Gem", "p1", 30000, "oid", "77", "http://back", "sg"))"},
        {16, true, R"(PayFixed("p1", "oid", "12", "77", "ord"))"},
        {17, true, R"(PayFixed("oid", "300", "Gem", "http://back", "ord"))"},
        {18, true, R"(PayFixed("77", 5, "Nell", "S1", "12", "2", "p1", "300", "Gem", "ord"))"},
        {9, true, "PayFixed(" + shared + R"(, "http://back", "sg", "oid"))"},
        {6, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area));
        SdkWorld w(c.area, c.sdk);
        // The two order texts, "ord" and "oid", differ on purpose: some areas send one, some the
        // other and some both, so a mix-up shows in the recorded line.
        w.sdk->OnPay("Gem", "p1", 100, 3, "ord", 5, 2, "un", "http://back", "sg", "oid");
        EXPECT_EQ(w.Lines(), c.call.empty() ? Lines{} : Lines{c.call});
        // Areas 3, 5 and 16 keep the purchase for Center's analytics.
        const bool kept = c.sdk && (c.area == 3 || c.area == 5 || c.area == 16);
        // Stops the test on a mismatch, because the checks below dereference the optional. It also
        // proves that the other areas, and a switched-off SDK, keep nothing.
        ASSERT_EQ(w.sdk->goods.has_value(), kept);
        if (kept) {
            EXPECT_EQ(w.sdk->goods->amount, 300);
            EXPECT_EQ(w.sdk->goods->price, 100);
            EXPECT_EQ(w.sdk->goods->count, 3);
            // The order kept is the last argument of OnPay, not the "ord" that was passed in the
            // middle.
            EXPECT_EQ(w.sdk->goods->order, "oid");
        }
    }
}

TEST(SdkCalls, CollectDataByArea) {
    const std::string v = Q(UtilLua::CurrVersion());
    struct Case {
        int32_t area;
        bool sdk;
        Lines calls;
    };
    // The same three numbers come out differently: area 1 passes 8 as a number, area 2 as the text
    // "8" with the third value and the version behind it, area 3 uses another method with two
    // numbers, and area 13 sends the account in place of the role's details. Empty lists are areas
    // that must stay silent.
    const Case cases[] = {
        {1, true, {R"(CollectData(4, "77", "Nell", "12", "S1", 8))"}},
        {3, true, {"CollectDataAdjust(4, 8)"}},
        {13, true, {R"(CollectData(4, "acc9"))"}},
        {5, true, {}},
        {16, true, {}},
        {17, true, {}},
        {18, true, {}},
        {2, true, {R"(CollectData(4, "77", "Nell", "12", "S1", "8", "1", )" + v + ")"}},
        {1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area));
        SdkWorld w(c.area, c.sdk);
        w.sdk->CollectData(4, 8, 1);
        EXPECT_EQ(w.Lines(), c.calls);
    }
}

// The calls made only in some areas, by (area, switch, call).
TEST(SdkCalls, OtherCallsByAreaAndSwitch) {
    struct Case {
        const char* name;
        int32_t area;
        bool sdk;
        // Given to the host before the call; Ta sends nothing while it is false.
        bool loggedIn;
        // The lambdas capture nothing and receive the manager, so a row can prepare fields such as
        // goods on the very object it then calls.
        std::function<void(SdkManager&)> call;
        Lines calls;
        Lines host;
    };
    const std::string v = Q(UtilLua::CurrVersion());
    // Many calls appear twice, once where they act and once in an area or switch state where they
    // must not. In area 3, Center treats 1000 and -999 as special values that report without a
    // purchase, while 7 needs a kept one. JumpApp with kind 1 goes to the activity in area 5 with
    // the SDK on and otherwise falls back to opening the address through the host; kind 3 in area
    // 5 does neither. The argument order changes too: for (3, 4), Service in area 5 sends "4"
    // before "3", and Center sends "3" first.
    const Case cases[] = {
        {"Service 16", 16, true, false, [](SdkManager& s) { s.Service(3, 4); }, {"Center()"}, {}},
        {"Service 5",
         5,
         true,
         false,
         [](SdkManager& s) { s.Service(3, 4); },
         {"Service(" + v + R"(, "4", "3", "Nell", "77", "S1", "12"))"},
         {}},
        {"Service elsewhere", 1, true, false, [](SdkManager& s) { s.Service(3, 4); }, {}, {}},
        {"Center 5",
         5,
         true,
         false,
         [](SdkManager& s) { s.Center(3, 4); },
         {R"(Center("77", "Nell", "3", "12", "S1", "4"))"},
         {}},
        {"Center 3 at 1000",
         3,
         true,
         false,
         [](SdkManager& s) { s.Center(1000, 4); },
         {R"(CollectDataFB(2, 0.0d, ""))"},
         {}},
        {"Center 3 at -999",
         3,
         true,
         false,
         [](SdkManager& s) { s.Center(-999, 4); },
         {R"(CollectDataFB(0, 0.0d, ""))"},
         {}},
        {"Center 3 without a purchase", 3, true, false, [](SdkManager& s) { s.Center(7, 4); }, {}, {}},
        {"Center 3 after a purchase, once",
         3,
         true,
         false,
         [](SdkManager& s) {
             // The report needs just the amount and the order: 300 goes out once as text and once
             // as the double 300.0d. Fields not named here keep their defaults.
             s.goods = Goods{.id = "p", .amount = 300, .order = "oid"};
             s.Center(7, 4);
             // The first call uses up the kept purchase, so this one adds no line; otherwise one
             // purchase would be reported twice.
             s.Center(7, 4);
         },
         {R"(CollectDataFireBase("purchase", "amount", "300", "total", "7", "times", "4"))",
          R"(CollectDataFB(1, 300.0d, "oid"))"},
         {}},
        {"Center 3, SDK off", 3, false, false, [](SdkManager& s) { s.Center(1000, 4); }, {}, {}},
        {"NAVERSDK", 16, true, false, [](SdkManager& s) { s.NAVERSDK(); }, {"StartHome()"}, {}},
        {"Agree", 16, true, false, [](SdkManager& s) { s.Agree(5); }, {"ShowAgree()"}, {}},
        {"Agree elsewhere", 5, true, false, [](SdkManager& s) { s.Agree(5); }, {}, {}},
        {"SetPushState",
         16,
         true,
         false,
         [](SdkManager& s) { s.SetPushState(2, true); },
         {"SetPushState(2, true)"},
         {}},
        {"EnterGame",
         5,
         true,
         false,
         [](SdkManager& s) { s.EnterGame(3, 4); },
         {R"(EnterGame("77", "12", "3", "4"))"},
         {}},
        {"JumpApp 2 in area 5",
         5,
         true,
         false,
         [](SdkManager& s) { s.JumpApp(2, "u"); },
         {R"(JumpDicrod("u"))"},
         {}},
        {"JumpApp 1 in area 5",
         5,
         true,
         false,
         [](SdkManager& s) { s.JumpApp(1, "u"); },
         {R"(JumpFacebook("u"))"},
         {}},
        {"JumpApp 3 in area 5", 5, true, false, [](SdkManager& s) { s.JumpApp(3, "u"); }, {}, {}},
        {"JumpApp 1 elsewhere opens the browser",
         2,
         true,
         false,
         [](SdkManager& s) { s.JumpApp(1, "u"); },
         {},
         {"OpenUrl(u)"}},
        {"JumpApp 1, SDK off", 5, false, false, [](SdkManager& s) { s.JumpApp(1, "u"); }, {}, {"OpenUrl(u)"}},
        {"FireBase login",
         5,
         true,
         false,
         [](SdkManager& s) { s.FireBase("User_login", "{}"); },
         {R"(CollectData("User_login"))", R"(UpdateUserInfo("77", "Nell", "12", )" + v + ")"},
         {}},
        {"FireBase other",
         5,
         true,
         false,
         [](SdkManager& s) { s.FireBase("Level", "{}"); },
         {R"(CollectData("Level"))"},
         {}},
        {"KQAIHelper", 5, true, false, [](SdkManager& s) { s.KQAIHelper(9); }, {"ShowConversation(9)"}, {}},
        {"Ta 17 logged in",
         17,
         true,
         true,
         [](SdkManager& s) { s.Ta("n", "{\"a\":1}"); },
         {R"(CollectData("{"a":1}"))"},
         {}},
        {"Ta 18 logged in",
         18,
         true,
         true,
         [](SdkManager& s) { s.Ta("42", "{}"); },
         {R"(CollectData(42, "{}"))"},
         {}},
        {"Ta 18 with a name that is no number",
         18,
         true,
         true,
         [](SdkManager& s) { s.Ta("x", "{}"); },
         {},
         {}},
        {"Ta not logged in", 17, true, false, [](SdkManager& s) { s.Ta("n", "{}"); }, {}, {}},
        {"Ta elsewhere", 5, true, true, [](SdkManager& s) { s.Ta("n", "{}"); }, {}, {}},
        {"Consume", 3, true, false, [](SdkManager& s) { s.Consume(); }, {"queryPurchases()"}, {}},
        // The switch is not checked, but with it off there is no activity: logged and skipped.
        {"Consume, SDK off", 3, false, false, [](SdkManager& s) { s.Consume(); }, {}, {}},
        {"Consume elsewhere", 5, true, false, [](SdkManager& s) { s.Consume(); }, {}, {}},
        {"DownloadApp",
         7,
         true,
         false,
         [](SdkManager& s) { s.DownloadApp("http://a/app.apk"); },
         {R"(DownloadApp("http://a/app.apk"))"},
         {}},
        {"ResetUserInfo 5",
         5,
         true,
         false,
         [](SdkManager& s) { s.ResetUserInfo(); },
         {"ResetUserInfo()"},
         {}},
        {"ResetUserInfo elsewhere", 3, true, false, [](SdkManager& s) { s.ResetUserInfo(); }, {}, {}},
        {"InitSdk", 3, true, false, [](SdkManager& s) { s.InitSdk(); }, {"InitSdk()"}, {}},
        {"InitSdk once initialised",
         3,
         true,
         false,
         [](SdkManager& s) {
             // Set by hand in place of the InitComplete callback, to show that a finished start
             // turns InitSdk into a no-op.
             s.InitCompleted = true;
             s.InitSdk();
         },
         {},
         {}},
        {"OnBind for the bind service", 3, true, false, [](SdkManager& s) { s.OnBind(2); }, {"Bind(2)"}, {}},
        {"OnBind with a function, area 16",
         16,
         true,
         false,
         [](SdkManager& s) { s.OnBind(3, [](const std::string&) {}); },
         {"Bind(3)"},
         {}},
        {"OnBind with a function elsewhere",
         5,
         true,
         false,
         [](SdkManager& s) { s.OnBind(3, [](const std::string&) {}); },
         {},
         {}},
        {"GameToSwitchAccountWOB",
         16,
         true,
         false,
         [](SdkManager& s) { s.GameToSwitchAccountWOB(4); },
         {"LogOut()"},
         {}},
        {"ChangeAccount and Exit",
         2,
         true,
         false,
         [](SdkManager& s) {
             s.ChangeAccount();
             s.Exit();
         },
         {"ChangeAccount()", "Exit()"},
         {}},
        {"Logout before the SDK initialised", 2, true, false, [](SdkManager& s) { s.Logout(); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps state such as goods or InitCompleted from leaking into
        // the next one.
        SdkWorld w(c.area, c.sdk);
        w.host.loggedIn = c.loggedIn;
        c.call(*w.sdk);
        EXPECT_EQ(w.Lines(), c.calls);
        EXPECT_EQ(w.host.calls, c.host);
    }
}

TEST(SdkCalls, AnswersOfTheActivityAreReadByType) {
    SdkWorld w(16);
    // Answers carry a type, and each reader expects its own: a bool here, a 32-bit integer for the
    // login type.
    w.activity.answers["GetPushState"] = true;
    w.activity.answers["LastLoginType"] = int32_t{3};
    EXPECT_TRUE(w.sdk->GetPushState(1));
    EXPECT_EQ(w.sdk->GetWobLogType(), 3);
    // The text is not converted. The question still goes out, which is the third recorded line,
    // but the result falls back to false.
    w.activity.answers["GetPushState"] = std::string("yes");  // not a bool
    EXPECT_FALSE(w.sdk->GetPushState(1));
    EXPECT_EQ(w.Lines(), (Lines{"GetPushState(1)", "LastLoginType()", "GetPushState(1)"}));
    AppConstLua::Area = 5;
    EXPECT_FALSE(w.sdk->GetPushState(1));
    AppConstLua::AccessSdk = false;
    EXPECT_EQ(w.sdk->GetWobLogType(), 0);
    // Still three lines: the last two reads returned false and 0 without asking the activity, one
    // because of the area and the other because of the switch.
    EXPECT_EQ(w.Lines().size(), 3u);
}

TEST(SdkCalls, LoginByArea) {
    {
        SCOPED_TRACE("not initialised: nothing");
        SdkWorld w(2);
        // Without a finished initialisation even the ON_SDK_LOGIN event is held back, so no
        // indicator is left showing for a login that did not start.
        w.sdk->OnLogin(1);
        EXPECT_TRUE(w.Lines().empty());
        EXPECT_TRUE(Events().empty());
    }
    struct Case {
        int32_t area;
        int32_t type;
        Lines calls;
    };
    // Area 2 drops the login type and calls Login() bare, while areas 8, 16 and 3 pass it on.
    for (const Case& c : {Case{2, 5, {"Login()"}}, Case{8, 5, {"Login(5)"}}, Case{16, 7, {"Login(7)"}},
                          Case{3, 2, {"Login(2)"}}}) {
        SCOPED_TRACE(c.area);
        SdkWorld w(c.area);
        w.Initialised().sdk->OnLogin(c.type);
        EXPECT_EQ(w.Lines(), c.calls);
        EXPECT_EQ(Events(), Lines{"ON_SDK_LOGIN:true"});
    }
}

TEST(SdkCalls, Area3LoginFromTheStoredKind) {
    {
        SCOPED_TRACE("-1 without a stored kind: the indicator only");
        SdkWorld w(3);
        // -1 asks for the kind stored by an earlier login. With nothing stored, the event is
        // raised but no login starts.
        w.Initialised().sdk->OnLogin(-1);
        EXPECT_EQ(Events(), Lines{"ON_SDK_LOGIN:true"});
        EXPECT_TRUE(w.Lines().empty());
        EXPECT_TRUE(w.host.calls.empty());
    }
    {
        SCOPED_TRACE("-1 with a stored kind 2");
        SdkWorld w(3);
        // The number after the prefix is the kind: "VQlogin2" gives 2, so Login(2) is called and
        // LoginType becomes FB.
        LocalSave::Set(AppConstLua::VQlogin, "VQlogin2");
        w.Initialised().sdk->OnLogin(-1);
        EXPECT_EQ(w.Lines(), Lines{"Login(2)"});
        EXPECT_EQ(w.sdk->LoginType, LoginType::FB);
    }
    {
        SCOPED_TRACE("a stored kind that is no number is refused with one line");
        SdkWorld w(3);
        // "zz" is left after the prefix and does not read as a number, so no login may be guessed
        // from it.
        LocalSave::Set(AppConstLua::VQlogin, "VQloginzz");
        Engine::LogCapture log;
        w.Initialised().sdk->OnLogin(-1);
        EXPECT_TRUE(w.Lines().empty());
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    }
    {
        SCOPED_TRACE("0: the visitor logs in with the device id, no SDK call");
        SdkWorld w(3);
        // Kind 0 takes the place of the native answer: it posts 5003 and logs in, the same pair of
        // host calls that OnLoginBack makes in area 2. The device id is kept as the login data,
        // and "VQlogin0" is stored for the next start.
        w.Initialised().sdk->OnLogin(0);
        EXPECT_TRUE(w.Lines().empty());
        EXPECT_EQ(w.host.calls, (Lines{"PostLaunch(5003)", "Login(device-1)"}));
        EXPECT_EQ(w.sdk->LoginType, LoginType::Visitor);
        EXPECT_EQ(w.sdk->data, "device-1");
        EXPECT_EQ(LocalSave::Get(AppConstLua::VQlogin, ""), "VQlogin0");
    }
}

TEST(SdkCalls, OnLoginWithSendsTheKeptData) {
    SdkWorld w(2);
    w.sdk->data = "d1";
    w.sdk->OnLoginWith();
    EXPECT_EQ(w.host.calls, Lines{"Login(d1)"});
    // The switch is checked on each call, so turning it off stops the second login although the
    // manager is the same; the host's list stays at one entry.
    AppConstLua::AccessSdk = false;
    w.sdk->OnLoginWith();
    EXPECT_EQ(w.host.calls.size(), 1u);
}

TEST(SdkCalls, AccountSwitchClosesTheSocketBeforeTheScene) {
    SdkWorld w(3);
    // The stored kind has to go with the login data. If it stayed, the next OnLogin(-1) would sign
    // straight back in with the account being left.
    LocalSave::Set(AppConstLua::VQlogin, "VQlogin1");
    w.sdk->data = "d";
    w.sdk->GameToSwitchAccount(0);
    EXPECT_EQ(w.host.calls, (Lines{"CloseSocket", "SetScene(Login)", "XGame.Logout()"}));
    EXPECT_EQ(w.Lines(), Lines{"Logout()"});
    EXPECT_FALSE(LocalSave::HasKey(AppConstLua::VQlogin));
    EXPECT_TRUE(w.sdk->data.empty());
}

// Built without SdkWorld because the behaviour under test happens while the component is being
// added, so the settings and the log capture must be ready before that.
TEST(SdkCalls, FirstRunOfArea3WithoutAnActivityIsLoggedAndStored) {
    SavedSettings saved;
    Engine::TestWorld world;
    AppConstLua::Area = 3;
    AppConstLua::AccessSdk = false;
    // No activity is bound, so the manager's jo stays null and the report ends as a warning
    // instead of a call.
    Engine::Android::AndroidJava::Bind(nullptr);
    // Removing the key makes this a first run. It is set to 1 although the report could not be
    // delivered, so the opening is not reported again later.
    LocalSave::DeleteKey("VQISFIRST");
    Engine::LogCapture log;
    auto* sdk = Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "CollectDataFireBase(\"firstopen\""));
    EXPECT_EQ(LocalSave::GetInt("VQISFIRST", 0), 1);
    EXPECT_EQ(SdkManager::Instance(), sdk);
    EXPECT_EQ(sdk->jo, nullptr);
}

TEST(SdkCalls, FirstRunOfArea3WithTheSdkReportsTheOpening) {
    SavedSettings saved;
    Engine::TestWorld world;
    AppConstLua::Area = 3;
    AppConstLua::AccessSdk = true;
    Engine::Android::RecordingActivity activity;
    Engine::Android::AndroidJava::Bind(&activity);
    RecordingSdkHost host;
    // Has to precede AddComponent, as the manager takes its host while it is being created.
    SdkManager::UseHost(&host);
    LocalSave::DeleteKey("VQISFIRST");
    Engine::GameObject::Create("a")->AddComponent<SdkManager>();
    // A first run sends two reports in this order, and nothing else may reach the activity during
    // the start.
    EXPECT_EQ(activity.Lines(),
              (Lines{R"(CollectDataFireBase("firstopen", "firstopen", "firstopen", "", "", "", ""))",
                     "CollectDataAdjust(6, 0)"}));
    activity.Clear();
    // The key stored by the first manager is what silences this one; both live in the same world,
    // so a new object alone does not count as a first run.
    Engine::GameObject::Create("b")->AddComponent<SdkManager>();  // a second run
    EXPECT_TRUE(activity.Lines().empty());
    // Host and activity are locals of this test, so the global pointers to them are taken back
    // before they go out of scope.
    SdkManager::UseHost(nullptr);
    Engine::Android::AndroidJava::Bind(nullptr);
}

TEST(SdkCalls, TheBridgeBindsTheEarlierSeamsWhileItLives) {
    {
        SdkWorld w(5);
        // While a manager lives, the HTTP side reaches it through this pointer and the start-up
        // through StartUpServices::Launch().
        ISdkBridge* bridge = NetworkManagerHttp::Sources().sdk;
        ASSERT_NE(bridge, nullptr);
        bridge->SetData("x");
        EXPECT_EQ(w.sdk->data, "x");
        EXPECT_FALSE(bridge->IsVerifyVer());
        // The one-argument form sets the login kind, 1 being GP, and also calls Bind(1), which is
        // the first line expected below.
        bridge->OnBind(1);
        EXPECT_EQ(w.sdk->LoginType, LoginType::GP);
        // The start-up's calls: the token callback's analytics, the update flow, the quit.
        ILaunchServices& launch = StartUpServices::Launch();
        // The cast matters: a base part of an object can sit at another address than the object
        // itself, so the pointers are compared as the same interface type.
        EXPECT_EQ(&launch, static_cast<ILaunchServices*>(w.sdk));
        launch.ResetUserInfo();
        launch.DownloadApp("http://a/x.apk");
        // Area 13 gives the short form of CollectData, with the first number and the account.
        AppConstLua::Area = 13;
        launch.CollectData(1, 1, 1);
        EXPECT_EQ(w.Lines(), (Lines{"Bind(1)", "ResetUserInfo()", R"(DownloadApp("http://a/x.apk"))",
                                    R"(CollectData(1, "acc9"))"}));
    }
    EXPECT_EQ(NetworkManagerHttp::Sources().sdk, nullptr);
    EXPECT_EQ(&StartUpServices::Launch(), static_cast<ILaunchServices*>(&StartUpServices::StandIn()));
}

TEST(SdkCalls, ReadAndTheWebView) {
    SdkWorld w(5);
    w.activity.answers["Read"] = Engine::Android::Bytes{9, 8};
    EXPECT_EQ(SdkManager::Read("img/a.png"), (Engine::Android::Bytes{9, 8}));
    // With no answer prepared, Read gives nullopt, which callers can tell apart from a file of
    // zero bytes.
    w.activity.answers.erase("Read");
    EXPECT_EQ(SdkManager::Read("img/b.png"), std::nullopt);
    // Recorded with its class name in front because it is a call on another class, not on the
    // activity.
    SdkManager::OpenWebView("https://x/y");
    EXPECT_EQ(w.Lines(),
              (Lines{R"(Read("img/a.png"))", R"(Read("img/b.png"))",
                     R"(com.util.web.OrbixApiservice.callAndroid("apiOpenWebView", "https://x/y"))"}));
    // A failing call is not turned into nullopt: the exception leaves Read, so callers have to
    // catch it themselves.
    w.activity.failing.insert("Read");
    EXPECT_THROW(SdkManager::Read("c"), Engine::Android::AndroidCallError);
}

TEST(SdkCalls, IosParamsSkipBrokenPiecesAndKeepTheFirstOfARepeatedKey) {
    Engine::LogCapture log;
    // Traced piece by piece: "a=1" is kept, "b" has no equals sign and "c=2=3" has two, so both
    // are skipped. "a=9" repeats a key, which logs an error and leaves the 1 in place, and "d=" is
    // kept with an empty value.
    const auto params = SdkManager::GetIosParams("a=1&b&c=2=3&a=9&d=");
    EXPECT_EQ(params, (std::map<std::string, std::string>{{"a", "1"}, {"d", ""}}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "repeat key:a"));
}

// On Android a packaged image is read through the activity while a manager lives; after it, from
// the packaged folder again.
TEST(SdkCalls, PackagedImagesOnAndroidComeThroughTheActivitysRead) {
    // A PNG signature and header chunk: 3 x 2 pixels.
    const Engine::Android::Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0,    0,   0,   3,   0,    0,    0,    2,    8, 6, 0, 0,  0,   0,   0,   0,   0};
    Engine::LogCapture log;
    SavedSettings saved;
    AppConstLua::Area = 5;
    AppConstLua::AccessSdk = true;
    Engine::WorldSettings settings;
    // Set before the world is built from these settings; the reading path depends on the platform.
    settings.application.platform = Engine::RuntimePlatform::Android;
    Engine::TestWorld world(settings);
    Engine::Android::RecordingActivity activity;
    Engine::Android::AndroidJava::Bind(&activity);
    auto* sdk = Engine::GameObject::Create("SdkManager")->AddComponent<SdkManager>();
    // Drops whatever the manager called while starting, so that the next comparison sees the
    // image's reads alone.
    activity.Clear();
    // Must be in place before the image component is added, since that component already reads a
    // file when it wakes.
    activity.answers["Read"] = png;

    auto* image = Engine::GameObject::Create("bg")->AddComponent<ReadLocalImage>();
    EXPECT_EQ(activity.Lines(), (Lines{R"(Read("Login_screen_bg.jpg"))"}));  // its own image, on waking
    activity.Clear();
    const auto texture = image->GetTexrture2DFromPath("ui/bg.png");
    ASSERT_NE(texture, nullptr);
    // The size comes from the header bytes, where width and height are four bytes each with the
    // highest first: 0, 0, 0, 3 and 0, 0, 0, 2.
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(activity.Lines(), (Lines{R"(Read("ui/bg.png"))"}));
    activity.failing.insert("Read");
    // The exception that Read lets through is caught by the image loader, which returns null and
    // logs an error instead of passing it on.
    EXPECT_EQ(image->GetTexrture2DFromPath("ui/other.png"), nullptr);  // a failed call loads nothing
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Load:"));

    // Ending the manager also ends the detour through the activity. The activity is still bound
    // here, so the empty list below shows that the loader has stopped asking it.
    Engine::Object::DestroyImmediate(sdk->gameObject());
    activity.Clear();
    EXPECT_EQ(image->GetTexrture2DFromPath("ui/none.png"), nullptr);  // the folder has no such file
    EXPECT_TRUE(activity.Lines().empty());
    // The binding points to a local of this test and is taken back before that object is gone.
    Engine::Android::AndroidJava::Bind(nullptr);
    Engine::Android::AndroidMessages::Reset();
}
