// The facade's versions, web view, SDK, settings and text members, called from Lua so that the
// binding's overloads and argument checks take part.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/assets/GamePoolManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/UtilLua.h"
#include "framework/lua/LuaHelper.h"
#include "framework/startup/LaunchLog.h"
#include "script_bridge/FacadeSdk.h"
#include "script_bridge/FacadeSdkWorld.h"

using namespace Corvane;
using Corvane::FacadeTest::FacadeSdkWorld;
using Lines = std::vector<std::string>;

namespace {

// Runs the facade's members from Lua chunks and compares what reaches the outside with expected
// lines. A call goes from Eval, Do or ErrorOf through the binding into the SDK bridge or network
// manager, and from there to the recording activity, the recording host or the analytics list,
// where the test reads it back. The table tests share one world across their rows, so Forget has
// to run before each row's call. The area is a static setting that picks the branch a member
// takes, so it must be set before the call as well.
class FacadeSdkTest : public FacadeSdkWorld {
protected:
    // Drops what the previous row recorded and the functions it left held; a function held over
    // from one row would make the next row's holder checks fail. Answers a test has put in the
    // activity must outlive activity.Clear(), because ForwardingMembersReachTheirBridgeCall sets
    // them once ahead of its loop. The log is not touched here, so a test that reads it row by row
    // clears it itself.
    void Forget() {
        activity.Clear();
        sdkHost.calls.clear();
        sdk->analytics.clear();
        sdk->functionBind = nullptr;
        sdk->functionDeleteBind = nullptr;
        net->bindFunc.Release();
        Do("got = {}");
    }
    // In `area`, ZEL_IOSUtils.<call> answers `result` and makes `calls` (see Calls).
    void ExpectCalls(int32_t area, const std::string& call, const Lines& calls, const std::string& result) {
        Forget();
        AppConstLua::Area = area;
        // Eval compares as text: a member that returns nothing reads as "nil", false as "false",
        // and a Lua error as its message in angle brackets, which matches no expected result here.
        EXPECT_EQ(Eval("ZEL_IOSUtils." + call), result);
        EXPECT_EQ(Calls(), calls);
    }
    // Every call the bridge made outwards: activity calls, then host calls.
    Lines Calls() {
        // The two recorders are joined one after the other, so the order inside each is checked
        // but not the order between them. An activity call made after a host call would still be
        // listed first.
        Lines lines = activity.Lines();
        for (const std::string& call : sdkHost.calls) lines.push_back("host " + call);
        return lines;
    }
};

TEST_F(FacadeSdkTest, AreaSwitchedMembersTellOnlyAreas3And16Apart) {
    // Logout() is the activity's line and the other three are the host's, prefixed by Calls. The
    // host lines must come in exactly this order.
    const Lines areaThreeSwitch = {"Logout()", "host CloseSocket", "host SetScene(Login)", "host XGame.Logout()"};
    struct Case {
        const char* call;
        int32_t area;
        Lines calls;
        // Rows that leave the result out expect "nil", the text Eval gives for a member without a
        // return value.
        const char* result = "nil";
    };
    // Each member runs in the same four areas. Areas 14 and 1 expect the same outcome in each pair
    // of rows, which is what shows that 3 and 16 are the ones told apart.
    const Case cases[] = {
        {"ZEL_ChangeAccount(2)", 3, areaThreeSwitch},
        {"ZEL_ChangeAccount(2)", 16, {"LogOut()"}},
        {"ZEL_ChangeAccount(2)", 14, {"ChangeAccount()"}},
        {"ZEL_ChangeAccount(2)", 1, {"ChangeAccount()"}},
        {"GameToSwitchAccount(2)", 3, areaThreeSwitch},
        {"GameToSwitchAccount(2)", 16, {"ChangeAccount()"}},  // not the area's own switch
        {"GameToSwitchAccount(2)", 14, {"ChangeAccount()"}},
        {"GameToSwitchAccount(2)", 1, {"ChangeAccount()"}},
        // The SDK bridge answers false in area 16 too; elsewhere it is not asked.
        {"ZEL_BindState(1)", 3, {}, "false"},
        {"ZEL_BindState(1)", 16, {}, "false"},
        {"ZEL_BindState(1)", 14, {}, "false"},
        {"ZEL_BindState(1)", 1, {}, "false"},
        // Area 3: the server's bind, which asks the SDK for its token first.
        {"ZEL_StartBind(1, note('bind'))", 3, {"Bind(1)"}},
        {"ZEL_StartBind(1, note('bind'))", 16, {"Bind(1)"}},
        {"ZEL_StartBind(1, note('bind'))", 14, {}},
        {"ZEL_StartBind(1, note('bind'))", 1, {}},
        {"ZEL_DeleteBind(1, note('del'))", 3, {}},
        {"ZEL_DeleteBind(1, note('del'))", 16, {}},
        {"ZEL_DeleteBind(1, note('del'))", 14, {}},
        {"ZEL_DeleteBind(1, note('del'))", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " in area " + std::to_string(c.area));
        ExpectCalls(c.area, c.call, c.calls, c.result);
        const std::string call = c.call;
        // Who holds the function: the network manager's bind in area 3, the SDK's elsewhere;
        // an unlink only in area 16.
        EXPECT_EQ(!net->bindFunc.Empty(), call.starts_with("ZEL_StartBind") && c.area == 3);
        // Outside area 3 the function is held even where no call goes out: in areas 14 and 1 the
        // expected call list is empty, yet functionBind is set.
        EXPECT_EQ(bool(sdk->functionBind), call.starts_with("ZEL_StartBind") && c.area != 3);
        EXPECT_EQ(bool(sdk->functionDeleteBind), call.starts_with("ZEL_DeleteBind") && c.area == 16);
        // Arming a bind or an unlink must not call the script's function. A call made at once
        // would leave a line starting with "bind" or "del" here.
        EXPECT_EQ(Got(), "");
    }
}

TEST_F(FacadeSdkTest, ForwardingMembersReachTheirBridgeCall) {
    // The ZEL_VQEnterGame row gets this back as its first argument, "77".
    AppConstLua::UserId = "77";
    sdkHost.loggedIn = true;
    // Answers are keyed by the activity's method name and carry their type. The bool comes out of
    // Eval as "true" and the integer as "3".
    activity.answers["GetPushState"] = true;
    activity.answers["LastLoginType"] = int32_t(3);
    struct Case {
        int32_t area;
        const char* call;
        Lines calls;
        const char* result = "nil";
    };
    // Expected lines show text arguments in quotes and numbers bare, so Login(2) passes a number
    // while EnterGame passes "30" and "5" as text. ZEL_FireBase and ZEL_Ta share CollectData but
    // pass different halves: the first sends the event name, the second the JSON text.
    const Case cases[] = {
        {1, "ZEL_Logout()", {"Logout()"}},
        {1, "ZEL_Exit()", {"Exit()"}},
        {16, "ZEL_Login(2)", {"Login(2)"}},
        {16, "ZEL_NAVERSDK()", {"StartHome()"}},
        {16, "ZEL_Agree(1)", {"ShowAgree()"}},
        {3, "ZEL_Consume()", {"queryPurchases()"}},
        {16, "ZEL_GetPushState(4)", {"GetPushState(4)"}, "true"},
        {16, "ZEL_SetPushState(4, true)", {"SetPushState(4, true)"}},
        {1, "ZEL_JumpAPP(1, 'http://j')", {"host OpenUrl(http://j)"}},
        {5, "ZEL_JumpAPP(2, 'http://d')", {R"(JumpDicrod("http://d"))"}},
        {5, "ZEL_KQAIHelper(7)", {"ShowConversation(7)"}},
        {5, "ZEL_VQEnterGame(30, 5)", {R"(EnterGame("77", "3", "30", "5"))"}},
        {5, "ZEL_FireBase('Level_up', '{}')", {R"(CollectData("Level_up"))"}},
        {17, R"(ZEL_Ta('ev', '{"a":1}'))", {R"(CollectData("{"a":1}"))"}},
        {1, "ZEL_LogType()", {"LastLoginType()"}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " in area " + std::to_string(c.area));
        ExpectCalls(c.area, c.call, c.calls, c.result);
    }
}

TEST_F(FacadeSdkTest, ServiceAndCenterPassEachValueToTheParameterOfItsName) {
    AppConstLua::Area = 5;  // the area whose SDK calls carry both values
    Do("ZEL_IOSUtils.ZEL_Service(5, 30)");
    Do("ZEL_IOSUtils.ZEL_Center(5, 30)");
    // Fatal on a mismatch, because the lines below index both calls.
    ASSERT_EQ(activity.calls.size(), 2u);
    // Service sends (resource version, vip, lv, ...); Center (uid, uname, lv, sid, sname, vip).
    const auto& service = activity.calls[0];
    EXPECT_EQ(service.method, "Service");
    // The two inputs differ, so a swap shows: 5 is the vip at index 1 and 30 the level at index 2.
    // The inner quotes mean that the numbers cross as text.
    EXPECT_EQ(Engine::Android::Describe(service.args[1]), "\"5\"");
    EXPECT_EQ(Engine::Android::Describe(service.args[2]), "\"30\"");
    const auto& center = activity.calls[1];
    EXPECT_EQ(center.method, "Center");
    // Center takes the same pair in the other order, with the level at index 2 and the vip last,
    // at index 5.
    EXPECT_EQ(Engine::Android::Describe(center.args[2]), "\"30\"");
    EXPECT_EQ(Engine::Android::Describe(center.args[5]), "\"5\"");
}

TEST_F(FacadeSdkTest, AnalyticsSendTheObjectsMembersInDocumentOrder) {
    struct Case {
        const char* call;
        Lines sent;
        Lines logged;  // the "key:..=value:.." lines
    };
    // FB receives the JSON itself and AF one text per member: a string loses its quotes (x), a
    // number keeps its form (2.5) and a nested value is written out as JSON. An empty object still
    // sends the event, while empty text sends nothing. The row with "b" ahead of "a" would fail if
    // the members were sorted by key.
    const Case cases[] = {
        {R"(ZEL_FBAndAF("e", "{}"))", {"FB(e){}", "AF(e)"}, {}},
        {R"(ZEL_FBAndAF("e", ""))", {}, {}},
        {R"(ZEL_FBAndAF("e", '{"b":1,"a":"x"}'))",
         {R"(FB(e){"b":1,"a":"x"})", "AF(e)b=1,a=x"},
         {"key:b=value:1", "key:a=value:x"}},
        {R"(ZEL_AF("e", '{"n":2.5,"t":true,"o":{"k":[1]}}'))",
         {R"(AF(e)n=2.5,t=true,o={"k":[1]})"},
         {"key:n=value:2.5", "key:t=value:true", R"(key:o=value:{"k":[1]})"}},
        {R"(ZEL_FB("e", '{"z":"1","y":null}'))", {R"(FB(e){"z":"1","y":null})"}, {"key:z=value:1", "key:y=value:null"}},
        {R"(ZEL_AF("e", ""))", {}, {}},
        {R"(ZEL_FB("e", ""))", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Forget();
        // Forget leaves the log alone, so without this the key lines of earlier rows would be
        // counted again.
        log.Clear();
        Do(std::string("ZEL_IOSUtils.") + c.call);
        EXPECT_EQ(sdk->analytics, c.sent);
        Lines logged;
        for (const auto& entry : log.entries())
            if (entry.level == Engine::LogLevel::Error && entry.message.starts_with("key:")) logged.push_back(entry.message);
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(FacadeSdkTest, AnalyticsTextThatIsNotAJsonObjectIsAnErrorAndSendsNothing) {
    for (const char* member : {"ZEL_FBAndAF", "ZEL_AF", "ZEL_FB"}) {
        // An array, plain words, a number, a string and an object cut short: the three that are
        // valid JSON are refused as well, because the top level must be an object.
        for (const char* json : {"[1]", "not json", "3", "\"text\"", "{\"a\":1"}) {
            SCOPED_TRACE(std::string(member) + " " + json);
            Forget();
            // The text goes in as a global instead of being pasted into the chunk, so its quotes
            // need no Lua escaping.
            lua_pushstring(L(), json);
            lua_setglobal(L(), "bad");
            const std::string error = ErrorOf(std::string("ZEL_IOSUtils.") + member + "('e', bad)");
            EXPECT_NE(error.find(std::string("ZEL_IOSUtils.") + member), std::string::npos) << error;
            EXPECT_NE(error.find("not a JSON object"), std::string::npos) << error;
            EXPECT_TRUE(sdk->analytics.empty());
        }
    }
    // Nesting is bounded: a deep value is refused whole, one within the bound is sent.
    Forget();
    const std::string deep = ErrorOf("ZEL_IOSUtils.ZEL_FBAndAF('e', '{\"a\":' .. string.rep('[', 100000) .. "
                                     "string.rep(']', 100000) .. '}')");
    EXPECT_NE(deep.find("nests deeper than 32"), std::string::npos) << deep;
    EXPECT_TRUE(sdk->analytics.empty());
    // The object and its 31 arrays make 32 levels, the most that the message above allows.
    Do("ZEL_IOSUtils.ZEL_AF('e', '{\"a\":' .. string.rep('[', 31) .. string.rep(']', 31) .. '}')");
    EXPECT_EQ(sdk->analytics, Lines{"AF(e)a=" + std::string(31, '[') + std::string(31, ']')});
}

TEST_F(FacadeSdkTest, TheWebViewOpensThroughTheNativeServiceAndItsFailureReachesTheScript) {
    Do("ZEL_IOSUtils.ZEL_OpenUrl('https://x/y?a=1')");
    EXPECT_EQ(activity.Lines(),
              Lines{R"(com.util.web.OrbixApiservice.callAndroid("apiOpenWebView", "https://x/y?a=1"))"});

    // Makes the activity's callAndroid fail from here until the set is cleared.
    activity.failing.insert("callAndroid");
    // pcall gets the function and its argument separately, so the failure is caught inside Lua and
    // Do still sees a chunk that ran. ok and err are globals, which lets the next two Evals read
    // them.
    Do("ok, err = pcall(ZEL_IOSUtils.ZEL_OpenUrl, 'https://x')");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("ZEL_IOSUtils.ZEL_OpenUrl"), std::string::npos) << Eval("err");
    // The script goes on after its own pcall: the next call is made.
    activity.failing.clear();
    Do("ZEL_IOSUtils.ZEL_OpenUrl('https://z')");
    // The activity was not cleared since the first call, so the newest line is the one to compare.
    EXPECT_EQ(activity.Lines().back(), R"(com.util.web.OrbixApiservice.callAndroid("apiOpenWebView", "https://z"))");
}

TEST_F(FacadeSdkTest, TextAndBytesCrossAsUtf8WithIllFormedPartsReplaced) {
    // Bytes to text: well-formed text unchanged, each maximal ill-formed part one U+FFFD.
    struct Case {
        const char* bytes;  // a Lua array
        const char* text;   // Lua string escapes
    };
    // The number of replacements (239 191 189) follows from where each part breaks. 226 130 is a
    // valid start of a longer form, so the two bytes together give one. 192 can start nothing and
    // 175 cannot stand alone, which gives two. After 237 the next byte may be at most 159, so 160
    // breaks the form and the three bytes give three.
    const Case cases[] = {
        {"{}", "''"},
        {"{104, 195, 169}", "'h\\195\\169'"},
        {"{65, 255, 66}", "'A\\239\\191\\189B'"},
        {"{226, 130}", "'\\239\\191\\189'"},                   // a truncated three-byte form
        {"{192, 175}", "'\\239\\191\\189\\239\\191\\189'"},  // an overlong form
        {"{237, 160, 128}", "'\\239\\191\\189\\239\\191\\189\\239\\191\\189'"},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The comparison is made inside Lua, byte for byte, so only "true" or "false" has to
        // travel back to C++.
        EXPECT_EQ(Eval(std::string("ZEL_IOSUtils.ZEL_GetString(") + c.bytes + ") == " + c.text), "true");
    }
    // Text to bytes and back.
    Do("b = ZEL_IOSUtils.ZEL_GetBytes('h\\195\\169 \\226\\130\\172')");
    // The accented letter is 195 169, the space 32 and the euro sign 226 130 172, so the array
    // holds bytes, not characters.
    EXPECT_EQ(Eval("table.concat(b, ' ')"), "104 195 169 32 226 130 172");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetString(b) == 'h\\195\\169 \\226\\130\\172'"), "true");
    // Empty text must give an empty table; the length of nil would be an error.
    EXPECT_EQ(Eval("#ZEL_IOSUtils.ZEL_GetBytes('')"), "0");
    // Ill-formed text is repaired in this direction too: the single byte 255 becomes three, so
    // such a string does not come back as it went in.
    EXPECT_EQ(Eval("table.concat(ZEL_IOSUtils.ZEL_GetBytes('A\\255'), ' ')"), "65 239 191 189");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_MD5('abc')"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(FacadeSdkTest, SdkHoldersAnswerOnceWhenTheSdkReplies) {
    // In area 16 both ZEL_StartBind and ZEL_DeleteBind leave their function with the SDK bridge,
    // so one setting serves the whole test.
    AppConstLua::Area = 16;
    // Posts a message to the bridge by its object name, as the platform side would, and runs a
    // frame before the caller checks the outcome.
    auto send = [this](const char* method, const char* text) {
        Engine::Android::AndroidMessages::Send(std::string(SdkManager::kObjectName), method, text);
        world.Tick();
    };
    Do("ZEL_IOSUtils.ZEL_StartBind(1, note('bind'))");
    send("onCreateLinkingSuccess", "tok-1");
    // note joins its tag and its arguments with a colon, so the text after "bind:" is the one
    // argument the function got. Code 0 goes with success and code 1 with failure, and the message
    // text is passed in msg.
    EXPECT_EQ(Got(), R"(bind:{"code":0,"msg":"tok-1"})");
    EXPECT_FALSE(sdk->functionBind);
    send("onCreateLinkingFailure", "late");  // nothing holds a function now
    EXPECT_EQ(Got(), R"(bind:{"code":0,"msg":"tok-1"})");

    Do("got = {} ZEL_IOSUtils.ZEL_StartBind(1, note('bind'))");
    send("onCreateLinkingFailure", "refused");
    EXPECT_EQ(Got(), R"(bind:{"code":1,"msg":"refused"})");

    Do("got = {} ZEL_IOSUtils.ZEL_StartBind(1, note('bind'))");
    send("onCreateLinkingCancel", "");  // drops the function without a call
    EXPECT_FALSE(sdk->functionBind);
    EXPECT_EQ(Got(), "");

    Do("ZEL_IOSUtils.ZEL_DeleteBind(1, note('del'))");
    send("OnDeleteLinkingBack", "0");
    // The first reply uses the function up. If it were still held, Got() would read "del:0,del:1".
    // Unlike a bind, the reply text arrives as it was sent, without JSON around it.
    send("OnDeleteLinkingBack", "1");
    EXPECT_EQ(Got(), "del:0");
    EXPECT_FALSE(sdk->functionDeleteBind);
}

TEST_F(FacadeSdkTest, SdkHoldersOfAClosedStateAreSkipped) {
    AppConstLua::Area = 16;
    // The functions write to the log because it belongs to the C++ side and outlives the Lua
    // state; a table such as got would be gone after the rebuild.
    Do("ZEL_IOSUtils.ZEL_StartBind(1, function(t) ZEL_IOSUtils.ZEL_LogError('fired bind ' .. t) end) "
       "ZEL_IOSUtils.ZEL_DeleteBind(1, function(t) ZEL_IOSUtils.ZEL_LogError('fired del ' .. t) end)");
    RebuildState();
    for (const char* method : {"onCreateLinkingSuccess", "OnDeleteLinkingBack"})
        Engine::Android::AndroidMessages::Send(std::string(SdkManager::kObjectName), method, "x");
    world.Tick();
    for (const auto& entry : log.entries()) EXPECT_FALSE(entry.message.starts_with("fired")) << entry.message;
    // A reply whose function belongs to a closed state still empties the holder, so nothing stale
    // is left for a later message.
    EXPECT_FALSE(sdk->functionBind);
    EXPECT_FALSE(sdk->functionDeleteBind);
    // The new state arms and is answered as usual.
    Do("got = {} ZEL_IOSUtils.ZEL_DeleteBind(1, function(t) got[1] = t end)");
    Engine::Android::AndroidMessages::Send(std::string(SdkManager::kObjectName), "OnDeleteLinkingBack", "ok");
    world.Tick();
    // The chunk makes its own got and its own function, since the fixture defined got and note in
    // the state that was closed.
    EXPECT_EQ(Eval("got[1]"), "ok");
}

TEST_F(FacadeSdkTest, AdvertKeepsAndCallsNothing) {
    Do("ZEL_IOSUtils.ZEL_Advert(note('advert'))");
    EXPECT_FALSE(sdk->advertCallback);
    EXPECT_EQ(Calls(), Lines{});
    // A few frames pass so that a call put off to a later frame would show up as well.
    world.Frames(3);
    EXPECT_EQ(Got(), "");
}

TEST_F(FacadeSdkTest, OverloadsAreChosenByTheirArgumentCount) {
    AppConstLua::Area = 14;  // the shared row: (type, uid, uname, sid, sname, lv, vip, version)
    Do("ZEL_IOSUtils.ZEL_CollectData(4, 9)");
    Do("ZEL_IOSUtils.ZEL_CollectData(4, 9, 2)");
    const auto collects = activity.CallsOf("CollectData");
    ASSERT_EQ(collects.size(), 2u);
    // Both overloads must put the type first, as a number, and the level at index 5, as text. They
    // differ in the vip at index 6.
    for (const auto& call : collects) {
        EXPECT_EQ(Engine::Android::Describe(call.args[0]), "4");
        EXPECT_EQ(Engine::Android::Describe(call.args[5]), "\"9\"");
    }
    EXPECT_EQ(Engine::Android::Describe(collects[0].args[6]), "\"0\"");  // without a vip: 0
    EXPECT_EQ(Engine::Android::Describe(collects[1].args[6]), "\"2\"");
    AppConstLua::Area = 5;
    activity.Clear();
    // Five arguments choose the short form, which logs an empty order id and vip 0. The eleven
    // below choose the long form, where 30 is followed by the vip, 5.
    Do("ZEL_IOSUtils.ZEL_GouMai('gem', 'g1', 6, 2, 'o1')");
    Do("ZEL_IOSUtils.ZEL_GouMai('gem', 'g1', 6, 2, 'o1', 30, 5, 'Nell', 'http://b', 'sig', 'oid-7')");
    // Only the long form carries the order id to the bridge.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "oderid: vip:0"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "oderid:oid-7 vip:5"));
    // Six arguments fit neither form, and the binding refuses the call instead of filling in the
    // rest.
    EXPECT_NE(ErrorOf("ZEL_IOSUtils.ZEL_GouMai('gem', 'g1', 6, 2, 'o1', 30)").find("no overload of 'ZEL_IOSUtils.ZEL_GouMai'"),
              std::string::npos);
}

TEST_F(FacadeSdkTest, BadArgumentsAreErrorsNamingTheMemberAndCallNothing) {
    AppConstLua::Area = 5;
    // The binding does not convert: '5' is not taken as a number, 5.5 not as an integer and the
    // number 5 not as text. 2147483648 is one above the largest 32-bit signed value, and 256 and
    // -1 lie just outside a byte. In the ZEL_DeleteBind row the first argument is the bad one; a
    // nil function is accepted.
    const char* cases[] = {
        "ZEL_IOSUtils.ZEL_Service('5', 30)",
        "ZEL_IOSUtils.ZEL_Service(5)",
        "ZEL_IOSUtils.ZEL_Service(5.5, 30)",
        "ZEL_IOSUtils.ZEL_ChangeAccount(2147483648)",
        "ZEL_IOSUtils.ZEL_ChangeAccount(nil)",
        "ZEL_IOSUtils.ZEL_StartBind(1, 'not a function')",
        "ZEL_IOSUtils.ZEL_DeleteBind('1', nil)",
        "ZEL_IOSUtils.ZEL_OpenUrl(nil)",
        "ZEL_IOSUtils.ZEL_OpenUrl({})",
        "ZEL_IOSUtils.ZEL_FBAndAF('e', 1)",
        "ZEL_IOSUtils.ZEL_SetPushState(1, 'yes')",
        "ZEL_IOSUtils.ZEL_GetString('abc')",
        "ZEL_IOSUtils.ZEL_GetString({256})",
        "ZEL_IOSUtils.ZEL_GetString({-1})",
        "ZEL_IOSUtils.ZEL_GetBytes(5)",
    };
    for (const char* chunk : cases) {
        SCOPED_TRACE(chunk);
        Forget();
        // Cuts the member's name out of the chunk: "ZEL_IOSUtils.ZEL_Service(5)" becomes
        // "ZEL_Service(5)" and then "ZEL_Service".
        const std::string call = std::string(chunk).substr(std::string("ZEL_IOSUtils.").size());
        const std::string member = call.substr(0, call.find('('));
        const std::string error = ErrorOf(chunk);
        EXPECT_NE(error.find("ZEL_IOSUtils." + member), std::string::npos) << error;
        EXPECT_EQ(Calls(), Lines{});
        EXPECT_TRUE(sdk->analytics.empty());
    }
}

TEST_F(FacadeSdkTest, AMissingSdkBridgeIsAnErrorNamingTheMemberAndTheBridge) {
    // From here on sdk points at a destroyed component, so Forget, which writes through it, has no
    // place in this test. The frame lets the destruction take effect before Instance() is checked.
    Engine::Object::Destroy(sdk->gameObject());
    world.Tick();
    ASSERT_EQ(SdkManager::Instance(), nullptr);
    // These run in area 1, set by the fixture. The nil function passes the argument check, so the
    // error for ZEL_StartBind is about the bridge and not about its argument.
    for (const char* call : {"ZEL_Logout()", "ZEL_Service(1, 2)", "ZEL_FBAndAF('e', '{}')", "ZEL_StartBind(1, nil)"}) {
        SCOPED_TRACE(call);
        const std::string error = ErrorOf(std::string("ZEL_IOSUtils.") + call);
        const std::string member = std::string(call).substr(0, std::string(call).find('('));
        EXPECT_NE(error.find("ZEL_IOSUtils." + member + ": no SdkManager"), std::string::npos) << error;
    }
    // The members that need no bridge in this area go on without one.
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_BindState(1)"), "false");
    Do("ZEL_IOSUtils.ZEL_DeleteBind(1, nil)");
    // Empty text returns before the bridge is looked up, while '{}' in the loop above needs the
    // bridge and fails.
    Do("ZEL_IOSUtils.ZEL_FBAndAF('e', '')");
}

TEST_F(FacadeSdkTest, SettingsPropertiesReadAndWriteTheRecord) {
    AppConstLua::AccountId = "acc-5";
    AppConstLua::Area = 14;
    AppConstLua::ParamList = {"p", "q"};
    AppConstLua::NetWorkType = "WIFI";
    AppConstLua::CheckState = true;
    struct Read {
        const char* expr;
        const char* value;
    };
    const Read reads[] = {
        {"ZEL_VQlogin", "VQlogin"},          {"ZEL_AccountId", "acc-5"},      {"ZEL_Area", "14"},
        {"table.concat(ZEL_IOSUtils.ZEL_ParamList, ',')", "p,q"},
        {"ZEL_NetWorkType", "WIFI"},         {"ZEL_CheckState", "true"},      {"ZEL_IsEditor", "false"},
        {"ZEL_AreaId", "12_7"},              {"ZEL_OS", "1"},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.expr);
        // A row starting with "ZEL_" is a bare property and gets the table name put in front; the
        // table.concat row is already a whole expression.
        const std::string expr = std::string(r.expr).starts_with("ZEL_") ? std::string("ZEL_IOSUtils.") + r.expr : r.expr;
        EXPECT_EQ(Eval(expr), r.value);
    }
    Do("ZEL_IOSUtils.ZEL_UserId = 'u-9' ZEL_IOSUtils.ZEL_UserName = 'Ann' ZEL_IOSUtils.ZEL_IsFixMode = true");
    EXPECT_EQ(AppConstLua::UserId, "u-9");
    EXPECT_EQ(AppConstLua::UserName, "Ann");
    EXPECT_TRUE(AppConstLua::IsFixMode);
    // The flag is static and would outlast the test, so it is put back as soon as it has been
    // checked.
    AppConstLua::IsFixMode = false;
    EXPECT_NE(ErrorOf("return ZEL_IOSUtils.ZEL_UserId").find("write-only"), std::string::npos);
    // A number is not turned into text on assignment; the error names the property.
    EXPECT_NE(ErrorOf("ZEL_IOSUtils.ZEL_UserName = 5").find("ZEL_UserName"), std::string::npos);
}

TEST_F(FacadeSdkTest, ThePauseSecondsAreTheScriptsAndTheLaunchLogLeavesThemOut) {
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_Pause"), "0");
    Do("ZEL_IOSUtils.ZEL_Pause = 42");
    EXPECT_EQ(ZEL_IOSUtils::ZEL_Pause, 42);
    // The launch log reads the same value through its source function, so a write from Lua is
    // visible there without a further step.
    EXPECT_EQ(LaunchLog::Sources().pausedSeconds(), 42);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_Pause"), "42");
    EXPECT_NE(ErrorOf("ZEL_IOSUtils.ZEL_Pause = 1.5").find("ZEL_Pause"), std::string::npos);
    // The refused assignment must leave the earlier value in place.
    EXPECT_EQ(ZEL_IOSUtils::ZEL_Pause, 42);
    // The value is static and the test's first check expects 0, so a repeated run in the same
    // process depends on this reset.
    ZEL_IOSUtils::ZEL_Pause = 0;
}

TEST_F(FacadeSdkTest, DisposalForwardsToTheBattleSingletonsAndThePool) {
    // The managers in their order, through the hooks their libraries bind.
    const auto saved = std::tuple(LuaHelper::disposeBattleManager, LuaHelper::disposeDropManager,
                                  LuaHelper::disposeRoleManager);
    // The hooks below capture this local by reference, so they must not stay bound once the test
    // body ends.
    Lines order;
    LuaHelper::disposeBattleManager = [&] { order.push_back("battle"); };
    LuaHelper::disposeDropManager = [&] { order.push_back("drop"); };
    LuaHelper::disposeRoleManager = [&] { order.push_back("role"); };
    Do("ZEL_IOSUtils.ZEL_DisposeMgr()");
    // Restores the hooks before the check, so they are back in place whatever its outcome.
    std::tie(LuaHelper::disposeBattleManager, LuaHelper::disposeDropManager, LuaHelper::disposeRoleManager) = saved;
    EXPECT_EQ(order, (Lines{"battle", "drop", "role"}));

    // A pool entry of that name is cleared; another name, or none, changes nothing.
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    pool.RetrunToCache(Engine::GameObject::Create("fx_hit"), "", false);
    pool.RetrunToCache(Engine::GameObject::Create("fx_miss"), "", false);
    // Shows that the entry was there to begin with; otherwise the check after disposal would pass
    // without proving anything.
    ASSERT_TRUE(pool.IsExist("fx_hit"));
    Do("ZEL_IOSUtils.ZEL_DisposeObject('fx_hit', true) ZEL_IOSUtils.ZEL_DisposeObject('fx_none', false)");
    EXPECT_FALSE(pool.IsExist("fx_hit"));
    EXPECT_TRUE(pool.IsExist("fx_miss"));
}

TEST_F(FacadeSdkTest, VersionsAndLogsForward) {
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_Version"), "8");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_CurrVersion"), UtilLua::CurrVersion());
    // Each text is distinct, so a member that logged at the wrong level would leave its own check
    // without a match.
    Do("ZEL_IOSUtils.ZEL_Log('l1') ZEL_IOSUtils.ZEL_LogWarning('l2') ZEL_IOSUtils.ZEL_LogError('l3')");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "l1"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "l2"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "l3"));
}

}  // namespace
