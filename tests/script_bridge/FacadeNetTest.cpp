// The facade's network, reconnection and server-record members, called from Lua against a real
// network manager whose HTTP replies come from a scripted client.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "framework/startup/Launch.h"
#include "net/ApiType.h"
#include "net/ByteBufferBinding.h"
#include "net/Protocal.h"
#include "net/ReconnectionPage.h"
#include "script_bridge/FacadeSdk.h"
#include "script_bridge/FacadeSdkWorld.h"

using namespace Corvane;
using Corvane::FacadeTest::FacadeSdkWorld;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kServers = "http://h/login/servers";
// The zone_id of 3 is the value the fixture's constructor gives AppConstLua::Area, so the two have
// to change together.
constexpr const char* kNotice = "http://h/sys/notice?zone_id=3&platform_id=12&language_id=2";
constexpr const char* kBind = "http://h/bind/account";

class FacadeNetTest : public FacadeSdkWorld {
protected:
    // A fixture's constructor runs before its SetUp, so the area is already in place for whatever
    // is set up there.
    FacadeNetTest() { AppConstLua::Area = 3; }
    // Counts exact matches only, query string included; each comparison adds 0 or 1.
    size_t RequestsTo(const std::string& url) {
        size_t n = 0;
        for (const auto& r : http.requests()) n += r.request.url == url;
        return n;
    }
    // Later matches overwrite earlier ones, so the newest request wins. The result is null when
    // the address was never requested, which is why callers assert on it before they parse a body.
    const Engine::HttpRequest* LastTo(const std::string& url) {
        const Engine::HttpRequest* last = nullptr;
        for (const auto& r : http.requests())
            if (r.request.url == url) last = &r.request;
        return last;
    }
    // Looks for log entries starting with "fired", the mark left by the script functions of the
    // closed-state test.
    bool Fired() {
        for (const auto& entry : log.entries())
            if (entry.message.starts_with("fired")) return true;
        return false;
    }
};

// Each request parks its script function in a holder on the manager, and the reply calls that
// function and empties the holder. Binding takes one step more: the script's call only asks the
// SDK, and the request follows once the token is handed to net->Bind.
TEST_F(FacadeNetTest, ServerListNoticeAndBindRepliesAnswerTheirScriptFunctionOnce) {
    http.SetReply(kServers, {.status = 200, .body = "list-1"});
    http.SetReply(kNotice, {.status = 200, .body = "n-1"});
    http.SetReply(kBind, {.status = 200, .body = "bound"});
    Do("ZEL_IOSUtils.ZEL_GetServerList(note('list')) ZEL_IOSUtils.ZEL_GetNotice(note('notice')) "
       "ZEL_IOSUtils.ZEL_StartBind(1, note('bind'))");
    EXPECT_EQ(activity.Lines(), std::vector<std::string>{"Bind(1)"});  // the SDK is asked for its token
    net->Bind(1, "token-1");                                          // its answer
    Settle();
    EXPECT_EQ(Got(), "list:list-1,notice:n-1,bind:bound");
    EXPECT_TRUE(net->serverListFunc.Empty());
    EXPECT_TRUE(net->noticeFunc.Empty());
    EXPECT_TRUE(net->bindFunc.Empty());
    // Later replies of each kind find nothing to answer.
    for (ApiType type : {ApiType::GetServerList, ApiType::GetNotice, ApiType::Bind})
        net->responses.push_back({type, "late"});
    world.Tick();
    EXPECT_EQ(Got(), "list:list-1,notice:n-1,bind:bound");
    EXPECT_TRUE(net->responses.empty());
}

// There is one holder per kind of request, so the second call replaces the function of the first
// while both requests still go out. Reply r1 finds "second" and empties the holder; r2, held back
// by its three polls, finds nothing.
TEST_F(FacadeNetTest, ASecondRequestArmedBeforeTheFirstReplyTakesThatReply) {
    http.QueueReply(kServers, {.status = 200, .body = "r1"});
    http.QueueReply(kServers, {.status = 200, .body = "r2", .polls = 3});
    Do("ZEL_IOSUtils.ZEL_GetServerList(note('first')) ZEL_IOSUtils.ZEL_GetServerList(note('second'))");
    Settle();
    EXPECT_EQ(RequestsTo(kServers), 2u);
    EXPECT_EQ(Got(), "second:r1");  // the later reply is dropped
}

TEST_F(FacadeNetTest, HoldersOfAClosedStateAreSkipped) {
    http.SetReply(kServers, {.status = 200, .body = "list"});
    http.SetReply(kNotice, {.status = 200, .body = "n"});
    http.SetReply(kBind, {.status = 200, .body = "b"});
    // The functions report through the log because it outlives the Lua state. A note kept in a Lua
    // table would vanish with the state, and a wrongly made call could go unseen.
    Do("local function fire(tag) return function(t) ZEL_IOSUtils.ZEL_LogError('fired ' .. tag .. t) end end "
       "ZEL_IOSUtils.ZEL_GetServerList(fire('list')) ZEL_IOSUtils.ZEL_GetNotice(fire('notice')) "
       "ZEL_IOSUtils.ZEL_StartBind(1, fire('bind'))");
    net->Bind(1, "t");
    // The state is replaced after the requests are made and before their replies are handled, so
    // the holders now refer to functions of a state that is gone.
    RebuildState();
    Settle();
    EXPECT_FALSE(Fired());
    // A skipped holder has to be emptied as well, or it would stay armed with a dead function.
    EXPECT_TRUE(net->serverListFunc.Empty());
    EXPECT_TRUE(net->bindFunc.Empty());
    // The new state's request is answered.
    Do("got = {} ZEL_IOSUtils.ZEL_GetServerList(function(t) got[1] = t end)");
    Settle();
    EXPECT_EQ(Eval("got[1]"), "list");
}

TEST_F(FacadeNetTest, RequestsAndTelemetryForwardToTheManager) {
    AppConstLua::UserId = "77";
    for (const char* url : {"http://h/sys/feedback", "http://h/sys/guide", "http://h/sys/click"}) http.SetReply(url, {});
    Do("ZEL_IOSUtils.ZEL_Report('it broke')");
    Do("ZEL_IOSUtils.ZEL_Guid(12, 'guide-a')");
    Do("ZEL_IOSUtils.ZEL_ClickLog(1700000000, 2, 30, 5, 9, 'click-a')");
    Do("ZEL_IOSUtils.ZEL_PostLaunch(7001, 'step')");
    Settle();
    ASSERT_NE(LastTo("http://h/sys/feedback"), nullptr);
    // Json's value() gives the default when a key is missing, so a wrong body fails the comparison
    // instead of throwing.
    EXPECT_EQ(Json::parse(LastTo("http://h/sys/feedback")->body).value("question", ""), "it broke");
    ASSERT_NE(LastTo("http://h/sys/guide"), nullptr);
    EXPECT_EQ(Json::parse(LastTo("http://h/sys/guide")->body).value("step_id", 0), 12);
    EXPECT_EQ(RequestsTo("http://h/sys/click"), 1u);
    bool launched = false;
    // The address is tested first, so only bodies of launch requests are parsed. The loop looks at
    // every one of them, since the launch request wanted need not be the last.
    for (const auto& r : http.requests())
        if (r.request.url == "http://h/sys/launch" && Json::parse(r.request.body).value("step_id", 0) == 7001)
            launched = true;
    EXPECT_TRUE(launched);

    Do("ZEL_IOSUtils.ZEL_ReLogin('9', 2)");
    EXPECT_EQ(net->currServerId, "9");
    EXPECT_EQ(net->currLanguageType, 2);
    // Off Android without the SDK's platform: 0 and "0".
    AppConstLua::AccessSdk = false;
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetRunPlatform()"), "0");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetSdkClient()"), "0");
    SocketClient::loggedIn = true;
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsLoginIn"), "true");
    // The login flag is static and outlives the test, so it is left at false.
    SocketClient::loggedIn = false;
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsLoginIn"), "false");
}

TEST_F(FacadeNetTest, ClosingTheConnectionEndsTheLogin) {
    // The flag is set by hand, with no connection opened, so only the close call can account for
    // its change.
    SocketClient::loggedIn = true;
    Do("ZEL_IOSUtils.ZEL_CloseNetworkConnect()");
    EXPECT_FALSE(SocketClient::loggedIn);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_IsLoginIn"), "false");
}

TEST_F(FacadeNetTest, AMessageSentWithoutAConnectionRaisesTheConnectionError) {
    // The buffer class has to be bound in this state before a buffer is pushed into it as the
    // global buf.
    BindByteBuffer(*host->State());
    auto buffer = std::make_shared<ByteBuffer>();
    buffer->WriteMessage(42, "ping");
    PushByteBuffer(L(), buffer);
    lua_setglobal(L(), "buf");
    Do("ZEL_IOSUtils.ZEL_SendMessage(buf)");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Connection was closed by the server:>"));
    // The event queue is shared under this lock, so it is read with the lock held. The guard lasts
    // until the end of the test; add no sending or ticking below it.
    std::lock_guard lock(NetworkManager::m_lockObject);
    ASSERT_EQ(NetworkManager::mEvents.size(), 1u);
    EXPECT_EQ(NetworkManager::mEvents.front().first, Protocal::Exception);
}

TEST_F(FacadeNetTest, ReSendDoesNothing) {
    // The count is taken before the call and compared after Settle, so a request sent with a delay
    // would show up too. The log is cleared for the same reason: any entry left is from this call.
    const size_t before = http.requests().size();
    log.Clear();
    Do("ZEL_IOSUtils.ZEL_ReSend()");
    EXPECT_TRUE(log.entries().empty());
    Settle();
    EXPECT_EQ(http.requests().size(), before);
}

TEST_F(FacadeNetTest, TheReconnectionStateFollowsTheWindow) {
    Corvane::NetTest::InstallReconnectionPage();
    // The type is static, so it is set at the start and put back to None at the end. The test of
    // bad arguments below expects to find None.
    Reconnection::Type = ReConType::None;
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetReconState()"), "false");  // parked: inactive
    Do("ZEL_IOSUtils.ZEL_ShowConnectPage(1)");
    EXPECT_EQ(Reconnection::Type, ReConType::ConnectError);
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetReconState()"), "true");
    NetworkManager::CloseConnectPage();
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetReconState()"), "false");
    // With the window destroyed, the state must still be a plain false and not an error.
    Engine::Object::Destroy(Reconnection::Instance()->gameObject());
    world.Tick();
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetReconState()"), "false");
    Reconnection::Type = ReConType::None;
}

TEST_F(FacadeNetTest, TheServerRecordIsTheLaunchComponentsAndItsAbsenceAnError) {
    for (const char* expr : {"ZEL_IOSUtils.ZEL_GetSysUrl", "ZEL_IOSUtils.ZEL_ServerInfo()"}) {
        SCOPED_TRACE(expr);
        const std::string error = ErrorOf(std::string("return ") + expr);
        EXPECT_NE(error.find("no current server record"), std::string::npos) << error;
    }
    Engine::GameObject* go = Engine::GameObject::Create("Launch");
    go->SetActive(false);
    Launch* launch = go->AddComponent<Launch>();
    go->SetActive(true);
    // A launch component whose record is not filled in yet is an error too, and the message names
    // the member that was read.
    EXPECT_NE(ErrorOf("return ZEL_IOSUtils.ZEL_GetSysUrl").find("ZEL_GetSysUrl"), std::string::npos);
    launch->CurrServerInfo = ::NetTest::TestRecord("http://rec");
    EXPECT_EQ(Eval("ZEL_IOSUtils.ZEL_GetSysUrl"), "http://rec/sys");
    // Comparing addresses shows that the facade hands out the component's own record and not a
    // copy of it.
    EXPECT_EQ(&ZEL_IOSUtils::ZEL_ServerInfo(), &*launch->CurrServerInfo);
    // Until the record class has its binding, two of its fields stand in for it in this state.
    if (Engine::FindClass(L(), "ServerInfo") == nullptr)
        Engine::BeginClass<ServerInfo>(L(), "ServerInfo")
            .Property("Name", &ServerInfo::Name)
            .Property("SysUrl", &ServerInfo::SysUrl);
    // The script's record is the live one: a write reaches it, and it reads as destroyed once gone.
    Do("s = ZEL_IOSUtils.ZEL_ServerInfo() s.Name = 'renamed'");
    EXPECT_EQ(launch->CurrServerInfo->Name, "renamed");
    EXPECT_EQ(Eval("s.SysUrl"), "http://rec/sys");
    // The script still holds s when the record goes away. Reading a field then has to raise an
    // error instead of reaching into freed memory.
    launch->CurrServerInfo.reset();
    EXPECT_NE(ErrorOf("return s.SysUrl").find("destroyed"), std::string::npos);
}

TEST_F(FacadeNetTest, AMissingNetworkManagerIsAnErrorNamingTheMemberAndTheManager) {
    AppFacade::Instance().RemoveManager(ManagerName::Network);
    // ZEL_ReSend is in the list although it does nothing when a manager exists: it still looks for
    // the manager first.
    for (const char* call : {"ZEL_GetServerList(nil)", "ZEL_ReSend()", "ZEL_Report('x')", "ZEL_StartBind(1, nil)"}) {
        SCOPED_TRACE(call);
        const std::string error = ErrorOf(std::string("ZEL_IOSUtils.") + call);
        // The member's name is the text before the bracket, so "ZEL_Report('x')" gives
        // "ZEL_Report" and the error must contain "ZEL_IOSUtils.ZEL_Report: no NetworkManager".
        const std::string member = std::string(call).substr(0, std::string(call).find('('));
        EXPECT_NE(error.find("ZEL_IOSUtils." + member + ": no NetworkManager"), std::string::npos) << error;
    }
}

TEST_F(FacadeNetTest, BadArgumentsAreErrorsNamingTheMemberAndSendNothing) {
    const size_t before = http.requests().size();
    // The cases cover wrong types, a missing last argument, a fraction where a whole number is
    // needed, and 2^31, which is 2147483648 and so one more than an int32 can hold. A number is
    // not taken for a string either: ZEL_ReLogin(9, 2) fails where '9' passes.
    const char* cases[] = {
        "ZEL_IOSUtils.ZEL_GetServerList('not a function')",
        "ZEL_IOSUtils.ZEL_GetNotice(3)",
        "ZEL_IOSUtils.ZEL_Report(nil)",
        "ZEL_IOSUtils.ZEL_ClickLog(1, 2, 3, 4, 5)",
        "ZEL_IOSUtils.ZEL_ClickLog(1, 2, 3, 4, 2^31, 'n')",
        "ZEL_IOSUtils.ZEL_Guid(1.25, 'n')",
        "ZEL_IOSUtils.ZEL_ReLogin(9, 2)",
        "ZEL_IOSUtils.ZEL_ShowConnectPage('1')",
        "ZEL_IOSUtils.ZEL_SendMessage(nil)",
        "ZEL_IOSUtils.ZEL_SendMessage({})",
    };
    for (const char* chunk : cases) {
        SCOPED_TRACE(chunk);
        // Cuts off the table name first and then everything from the bracket on, leaving the bare
        // member name to search for.
        const std::string call = std::string(chunk).substr(std::string("ZEL_IOSUtils.").size());
        const std::string member = call.substr(0, call.find('('));
        const std::string error = ErrorOf(chunk);
        EXPECT_NE(error.find("ZEL_IOSUtils." + member), std::string::npos) << error;
    }
    Settle();
    EXPECT_EQ(http.requests().size(), before);
    // The server id still being "0" shows that the refused ZEL_ReLogin stored nothing, and the
    // None below says the same of ZEL_ShowConnectPage.
    EXPECT_EQ(net->currServerId, "0");
    EXPECT_EQ(Reconnection::Type, ReConType::None);
}

}  // namespace
