/*
 * Drives the HTTP half of the network manager through a faked client and checks what it sends,
 * logs, raises and queues. Each test builds an HttpWorld, changes its settings, server record or
 * prepared replies, and calls the manager. Requests can be inspected straight after the call,
 * while replies need Settle() to arrive and HandleResponses() to pass from the manager's queue to
 * callbacks. The AppConstLua values are static and outlive a world, so several tests put them back
 * by hand. Table-driven tests build a fresh world per row, which keeps requests and log lines of
 * one row out of the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "HttpFixture.h"
#include "engine/lua/LuaState.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/LaunchLog.h"
#include "framework/startup/StartUpServices.h"
#include "net/NetCodes.h"

using namespace Corvane;
using namespace NetTest;
using Engine::LogLevel;
using Engine::RuntimePlatform;

namespace {

// Integers get their own name because type_name() answers "number" for integers and floats alike.
// A field that turned into a float would then read "number" and fail the comparison with "int".
const char* TypeName(const Json& value) {
    if (value.is_number_integer()) return "int";
    if (value.is_string()) return "string";
    return value.type_name();
}

struct KeyType {
    const char* key;
    const char* type;
};

// One request as it leaves the client.
struct RequestCase {
    // Shown through SCOPED_TRACE when a check in this row fails.
    const char* name;
    RuntimePlatform platform;
    // May be null, in which case the row runs with default Settings. It is applied before the
    // world is built.
    std::function<void(Settings&)> settings;
    std::function<void(TestNetworkManager&)> call;
    Engine::HttpMethod method;
    // The complete address, including the query for a GET, since it is used to look the request
    // up.
    std::string url;
    std::vector<KeyType> keys;  // the body's keys in order with their JSON types; none for a GET
    Json values;                // some of the body's values
};

TEST(NetworkManagerHttp, EachRequestHasItsMethodUrlKeysAndTypes) {
    // The order is part of the expectation. It can match only while Json keeps keys as they stand
    // in the text: an object that sorts its keys would put channelId before ver.
    const std::vector<KeyType> loginKeys = {{"ver", "int"},      {"pfId", "string"},     {"clientId", "string"},
                                            {"params", "string"}, {"data", "string"},    {"deviceId", "string"},
                                            {"channelId", "string"}, {"sign", "string"}, {"clientVersion", "string"}};
    // The common head of the guide step and function click bodies; each row appends its own tail.
    const std::vector<KeyType> playerKeys = {{"platform_id", "int"}, {"channel_id", "int"}, {"zone_id", "int"},
                                             {"device_id", "string"}, {"user_id", "string"}, {"player_id", "int"},
                                             {"nick_name", "string"}};
    // Both lists are taken by value, so extending the head leaves playerKeys unchanged for the
    // next row that uses it.
    auto with = [](std::vector<KeyType> head, std::vector<KeyType> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Builds a settings step for one area. The inner lambda copies the area, because it is called
    // long after sdkOn has returned.
    auto sdkOn = [](int32_t area) { return [area](Settings& s) { s.AccessSdk = true, s.Area = area; }; };
    const auto post = Engine::HttpMethod::Post;
    const auto get = Engine::HttpMethod::Get;
    // In the login rows "params" is a string that itself holds JSON text, with the server id first
    // and "0" for an empty id. For area 2, server "15" and data [1,2,3] give 15, then 1 and 2,
    // then TpUid and AreaId, and the held-back 3 at the end. For area 6, "a||||b||||" gives a, b
    // and an empty part after the last separator.
    const RequestCase cases[] = {
        {"login with the SDK off: the server id alone, signed", RuntimePlatform::Android,
         [](Settings& s) { s.Area = 6; }, [](TestNetworkManager& m) { m.currServerId = ""; m.Login("dev-1", "9", 4); },
         post, "http://h/login/token", loginKeys,
         {{"ver", 0}, {"pfId", "0"}, {"clientId", "0"}, {"params", R"(["0"])"}, {"data", "dev-1"},
          {"deviceId", "device-1"}, {"channelId", "brelin"}, {"sign", "d8d417b8c6dc41846b628ced15f06f4b"}}},
        {"login with the SDK on Linux: no run platform, so no extra parameters", RuntimePlatform::LinuxPlayer, sdkOn(6),
         [](TestNetworkManager& m) { m.Login("a||||b", "", 0); }, post, "http://h/login/token", loginKeys,
         {{"pfId", "0"}, {"clientId", "31"}, {"params", R"(["0"])"}}},
        {"area 6 splits on the separator and keeps empty parts", RuntimePlatform::Android, sdkOn(6),
         [](TestNetworkManager& m) { m.currServerId = ""; m.Login("a||||b||||", "", 0); }, post,
         "http://h/login/token", loginKeys, {{"pfId", "7"}, {"clientId", "31"}, {"params", R"(["0","a","b",""])"}}},
        {"area 2 holds the last element back past TpUid and AreaId", RuntimePlatform::Android, sdkOn(2),
         [](TestNetworkManager& m) { m.currServerId = "15"; m.Login("[1,2,3]", "", 0); }, post,
         "http://h/login/token", loginKeys, {{"params", R"(["15",1,2,"tp-9","12_7",3])"}}},
        {"area 5 appends the array as it is", RuntimePlatform::Android, sdkOn(5),
         [](TestNetworkManager& m) { m.Login(R"([1,"x"])", "", 0); }, post, "http://h/login/token", loginKeys,
         {{"params", R"(["0",1,"x"])"}}},
        {"area 3 names the stored account kind, then the data and the device", RuntimePlatform::Android, sdkOn(3),
         [](TestNetworkManager& m) {
             // The digit after the "VQlogin" prefix picks the account kind, here 2, which goes out
             // as "fb". It is stored inside the call, so it is set after the world has been built
             // and just before Login reads it.
             LocalSave::Set(AppConstLua::VQlogin, "VQlogin2");
             m.Login("tok", "", 0);
         },
         post, "http://h/login/token", loginKeys, {{"params", R"(["0","fb","tok","device-1"])"}}},
        {"server list, signed with the account and the time", RuntimePlatform::LinuxPlayer, nullptr,
         [](TestNetworkManager& m) { m.GetServerList({}); }, post, "http://h/login/servers",
         {{"ver", "int"}, {"time", "string"}, {"sign", "string"}, {"userName", "string"}, {"areaId", "string"},
          {"tpUid", "string"}},
         {{"ver", 8}, {"time", "1700000000"}, {"sign", "35009e7b978e95eaf15c8ea6d43ab1af"}, {"userName", "acc1"},
          {"areaId", "12_7"}, {"tpUid", "tp-9"}}},
        {"notice", RuntimePlatform::LinuxPlayer, nullptr, [](TestNetworkManager& m) { m.GetNotice({}); }, get,
         "http://h/sys/notice?zone_id=3&platform_id=12&language_id=2", {}, {}},
        {"main notice", RuntimePlatform::LinuxPlayer, nullptr, [](TestNetworkManager& m) { m.GetNoticeMain(); }, get,
         "http://h/sys/notice/main?zone_id=3&platform_id=12&language_id=2", {}, {}},
        {"feedback", RuntimePlatform::LinuxPlayer, nullptr, [](TestNetworkManager& m) { m.Report("why?", 2, {}); },
         post, "http://h/sys/feedback",
         {{"zone_id", "int"}, {"device_id", "string"}, {"player_id", "int"}, {"nick_name", "string"},
          {"type", "int"}, {"question", "string"}},
         {{"zone_id", 3}, {"player_id", 77}, {"nick_name", "Nell"}, {"type", 2}, {"question", "why?"}}},
        {"guide step", RuntimePlatform::LinuxPlayer, nullptr, [](TestNetworkManager& m) { m.Guid(12, "unused"); },
         post, "http://h/sys/guide",
         with(playerKeys, {{"log_ts", "int"}, {"step_id", "int"}, {"game_version", "string"},
                           {"sub_channel_id", "string"}}),
         {{"platform_id", 12}, {"channel_id", 0}, {"user_id", "acc1"}, {"log_ts", 1700000000}, {"step_id", 12},
          {"sub_channel_id", "sub-4"}}},
        {"function click", RuntimePlatform::LinuxPlayer, nullptr,
         [](TestNetworkManager& m) { m.ClickLog(1690000000, 5, 40, 9, 301, "unused"); }, post, "http://h/sys/click",
         with(playerKeys, {{"func_id", "int"}, {"game_version", "string"}, {"sub_channel_id", "string"},
                           {"register_ts", "int"}, {"player_level", "int"}, {"vip_level", "int"},
                           {"master_id", "int"}}),
         {{"func_id", 301}, {"register_ts", 1690000000}, {"player_level", 40}, {"vip_level", 5}, {"master_id", 9}}},
        {"launch step with the SDK channel", RuntimePlatform::LinuxPlayer, sdkOn(1),
         [](TestNetworkManager& m) { m.PostLaunch(5008, "unused"); }, post, "http://h/sys/launch",
         {{"platform_id", "int"}, {"channel_id", "int"}, {"device_id", "string"}, {"log_ts", "int"},
          {"step_id", "int"}, {"game_version", "string"}, {"sub_channel_id", "string"}},
         {{"platform_id", 12}, {"channel_id", 31}, {"device_id", "device-1"}, {"log_ts", 1700000000},
          {"step_id", 5008}, {"sub_channel_id", "sub-4"}}},
        {"bind kind 1", RuntimePlatform::LinuxPlayer, nullptr, [](TestNetworkManager& m) { m.Bind(1, "t1"); }, post,
         "http://h/bind/account",
         {{"account_id", "string"}, {"type", "string"}, {"token", "string"}, {"uuid", "string"}},
         {{"account_id", "acc1"}, {"type", "gg"}, {"token", "t1"}, {"uuid", "device-1"}}},
        {"bind kind 2", RuntimePlatform::LinuxPlayer, nullptr, [](TestNetworkManager& m) { m.Bind(2, "t2"); }, post,
         "http://h/bind/account",
         {{"account_id", "string"}, {"type", "string"}, {"token", "string"}, {"uuid", "string"}}, {{"type", "fb"}}},
        {"pay report", RuntimePlatform::LinuxPlayer, nullptr,
         [](TestNetworkManager& m) { m.PaySend(4, "u-8", "s-2", "order-5"); }, post, "http://h/bind/payvq",
         {{"g_transaction_id", "string"}, {"user_id", "string"}, {"zone_id", "string"}, {"value", "int"}},
         {{"g_transaction_id", "order-5"}, {"user_id", "u-8"}, {"zone_id", "s-2"}, {"value", 4}}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        // Calling an empty std::function throws, so rows without a settings step are skipped here.
        if (c.settings) c.settings(settings);
        HttpWorld net(c.platform, settings);
        c.call(*net.manager);
        // Looked up by address because one call may send more than the request under test: Login
        // also sends a launch step and asks for the main notice.
        const auto sent = net.To(c.url);
        // Fatal on purpose, since sent[0] below would be out of range with no match. It ends the
        // whole test, so later rows do not run.
        ASSERT_EQ(sent.size(), 1u);
        const Engine::HttpRequest& request = sent[0]->request;
        EXPECT_EQ(request.method, c.method);
        // The whole header list is compared, for GETs too, so an additional header fails the row.
        EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                       {"Content-Type", "application/json"}}));
        // A GET carries its parameters in the address, so there is no JSON to parse; parsing the
        // empty body would throw.
        if (c.method == get) {
            EXPECT_EQ(request.body, "");
            continue;
        }
        const Json body = Json::parse(request.body);
        // Dumping the parsed body again must give the same bytes, which rules out stray whitespace
        // and also any change of key order between text and object.
        EXPECT_EQ(request.body, body.dump());  // compact
        std::vector<std::string> keys, wantKeys;
        // Name and type are joined, as in "ver:int", so one comparison covers names, types, order,
        // and missing or surplus keys.
        for (const auto& [key, value] : body.items()) keys.push_back(key + ":" + TypeName(value));
        for (const KeyType& k : c.keys) wantKeys.push_back(std::string(k.key) + ":" + k.type);
        EXPECT_EQ(keys, wantKeys);
        // Only the listed values are compared; a key left out of the row has just its name and
        // type checked above.
        for (const auto& [key, value] : c.values.items()) EXPECT_EQ(body.at(key), value) << key;
    }
}

TEST(NetworkManagerHttp, LoginReportsItsStepAndAsksForTheMainNoticeBesideIt) {
    HttpWorld net;
    // The two language values start out different, so the later check for 3 proves that Login
    // copied currLanguageType over.
    AppConstLua::TempLanguageType = 1;
    net.manager->currLanguageType = 3;
    net.manager->Login("dev-1", "ignored", 9);
    // Addresses are collected in sending order and compared as a whole: launch step first, then
    // the token request, then the main notice.
    std::vector<std::string> urls;
    for (const auto& r : net.http.requests()) urls.push_back(r.request.url);
    EXPECT_EQ(urls, (std::vector<std::string>{"http://h/sys/launch", "http://h/login/token",
                                              "http://h/sys/notice/main?zone_id=3&platform_id=12&language_id=2"}));
    EXPECT_EQ(net.Steps(), (std::vector<int64_t>{LaunchStep::LoginSending}));
    // The first argument of Login becomes the uid as soon as the request goes out; no reply has
    // been delivered at this point.
    EXPECT_EQ(net.manager->uid, "dev-1");
    EXPECT_EQ(AppConstLua::TempLanguageType, 3);
    EXPECT_TRUE(net.Logged(LogLevel::Error, "[0]"));
    // The value is static and would otherwise carry the 3 into later tests.
    AppConstLua::TempLanguageType = 1;
}

// With CheckState set, login, server list and pay report still go out, while notices, feedback,
// telemetry and binding are held back. Login loses its two companion requests as well.
TEST(NetworkManagerHttp, ReviewModeSendsOnlyLoginServerListAndPayReports) {
    struct Case {
        const char* name;
        std::function<void(TestNetworkManager&)> call;
        std::string url;  // the request's address; empty: nothing is sent
    };
    const Case cases[] = {
        {"login", [](TestNetworkManager& m) { m.Login("d", "", 0); }, "http://h/login/token"},
        {"server list", [](TestNetworkManager& m) { m.GetServerList({}); }, "http://h/login/servers"},
        {"pay report", [](TestNetworkManager& m) { m.PaySend(1, "u", "s", "o"); }, "http://h/bind/payvq"},
        {"notice", [](TestNetworkManager& m) { m.GetNotice({}); }, ""},
        {"main notice", [](TestNetworkManager& m) { m.GetNoticeMain(); }, ""},
        {"feedback", [](TestNetworkManager& m) { m.Report("q", 1, {}); }, ""},
        {"guide step", [](TestNetworkManager& m) { m.Guid(1, ""); }, ""},
        {"function click", [](TestNetworkManager& m) { m.ClickLog(1, 1, 1, 1, 1, ""); }, ""},
        {"bind", [](TestNetworkManager& m) { m.Bind(1, "t"); }, ""},
        {"launch step 5001", [](TestNetworkManager& m) { m.PostLaunch(LaunchStep::NetworkStarted, ""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings review;
        review.CheckState = true;
        HttpWorld net(RuntimePlatform::LinuxPlayer, review);
        c.call(*net.manager);
        std::vector<std::string> urls;
        for (const auto& r : net.http.requests()) urls.push_back(r.request.url);
        // The full list is compared, so a launch step or notice slipping out beside Login would
        // fail. An empty address has to become an empty list here, not a list holding one empty
        // string.
        EXPECT_EQ(urls, c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
    }
}

TEST(NetworkManagerHttp, ALoginThatCannotBeBuiltIsRefusedWithConnectionError3) {
    // One outer bracket plus 32 inner ones makes 33 levels, one past the limit of 32.
    const std::string deep = "[" + std::string(32, '[') + std::string(32, ']') + "]";
    struct Case {
        const char* name;
        int32_t area;
        const char* stored;  // the stored "VQlogin" value; null: none
        const char* data;
        // The text expected in the log right after "login request not sent: ".
        const char* reason;
    };
    // Each area fails on what it needs: area 3 on a kind it can map, the others on a JSON array.
    // An object such as {"a":1} is valid JSON yet gets the same reason as broken text. Area 2 also
    // refuses an empty array, as it has to hold a last element back.
    const Case cases[] = {
        {"area 3 without a stored kind", 3, nullptr, "tok", "the stored account kind \"\""},
        {"area 3 with a kind out of range", 3, "VQlogin3", "tok", "the stored account kind \"3\""},
        {"area 3 with a kind that is no number", 3, "VQloginx", "tok", "the stored account kind \"x\""},
        {"area 5 with data that is no JSON array", 5, nullptr, R"({"a":1})", "the login data is not a JSON array"},
        {"area 1 with data that is no JSON", 1, nullptr, "[1,", "the login data is not a JSON array"},
        {"area 2 with an empty array", 2, nullptr, "[]", "the login data is an empty array"},
        {"area 1 with data nested past the limit", 1, nullptr, deep.c_str(),
         "the login data nests deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.AccessSdk = true;
        settings.Area = c.area;
        HttpWorld net(RuntimePlatform::Android, settings);
        // With null nothing is stored, and the reason then quotes an empty kind.
        if (c.stored != nullptr) LocalSave::Set(AppConstLua::VQlogin, c.stored);
        net.manager->Login(c.data, "", 0);
        // Only the token address is checked, because the refusal concerns that request and not the
        // launch step or notice that Login sends beside it.
        EXPECT_TRUE(net.To("http://h/login/token").empty());
        EXPECT_EQ(RaisedCodes(), (std::vector<int32_t>{ConnectError::LoginFailed}));
        EXPECT_TRUE(net.Logged(LogLevel::Error, std::string("login request not sent: ") + c.reason));
        // Lets outstanding replies arrive first, so the empty queue below shows that the refused
        // login leaves nothing behind later either.
        net.Settle();
        EXPECT_TRUE(net.manager->responses.empty());
    }
    // At the limit the data is read; strings do not count as nesting.
    HttpWorld net;
    std::string error;
    // One outer bracket plus 31 inner ones gives exactly 32 levels. The second element is a string
    // full of brackets with an escaped quote in the middle: a depth count that took \" for the end
    // of the string would count the bracket after it and go past the limit.
    const std::string atLimit = "[" + std::string(31, '[') + std::string(31, ']') + R"(,"[[[[{{{{\"["])";
    const auto params = NetworkManagerHttp::BuildLoginParams("0", atLimit, 7, error);
    ASSERT_TRUE(params) << error;
    // Trace: 1 server id + 2 array elements + 2 trailing ids = 5. The long string therefore counts
    // as one element.
    EXPECT_EQ(params->size(), 5u);  // the server id, two elements, TpUid, AreaId
}

TEST(NetworkManagerHttp, FailedLoginRaises3AndQueuesNothing) {
    struct Case {
        const char* name;
        Engine::FakeHttpClient::Reply reply;
        bool emptyUrl;
    };
    // The status 500 row has a well-formed body to show that the HTTP status decides, not the
    // text. The large body is 16777217 bytes, one more than 16 MiB, so it fails despite status
    // 200.
    const Case cases[] = {
        {"status 500", {.status = 500, .body = R"({"status":0})"}, false},
        {"a transport failure", {.status = 0, .body = "", .error = Engine::HttpError::Network}, false},
        {"a body over 16 MiB", {.status = 200, .body = std::string((16u << 20) + 1, ' ')}, false},
        {"an empty login address", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpWorld net;
        // Both parts are cleared before GetUrl is asked below, so the reply is registered under
        // the same empty address that Login will use.
        if (c.emptyUrl) net.record.LoginUrl = net.record.LoginApi = "";
        net.http.SetReply(net.manager->GetUrl(ApiType::Login), c.reply);
        net.manager->Login("d", "", 0);
        EXPECT_EQ(net.To(net.manager->GetUrl(ApiType::Login)).size(), 1u);  // requested all the same
        net.Settle();
        // The error is raised once per failed login, and the failed reply is not queued for
        // HandleResponses().
        EXPECT_EQ(RaisedCodes(), (std::vector<int32_t>{ConnectError::LoginFailed}));
        EXPECT_TRUE(net.manager->responses.empty());
    }
}

// Follows replies from arrival to callback. Settle() only fills the queue; the token callback runs
// when HandleResponses() empties it.
TEST(NetworkManagerHttp, RepliesAreQueuedByKindAndReachTheTokenCallback) {
    HttpWorld net;
    net.http.SetReply("http://h/login/token", {.status = 200, .body = R"({"data":{"status":0}})"});
    net.http.SetReply("http://h/sys/launch", {.status = 200, .body = "ok"});
    net.http.SetReply("http://h/bind/payvq", {.status = 200, .body = "paid"});
    std::vector<std::string> tokens;
    net.manager->AddGetTokenEvent([&](const std::string& text) { tokens.push_back(text); });
    net.manager->Login("d", "", 0);
    net.manager->PaySend(1, "u", "s", "o");
    net.Settle();
    // Fatal, because front() on an empty queue would be undefined behaviour.
    ASSERT_EQ(net.manager->responses.size(), 1u);  // launch and pay replies are dropped
    EXPECT_EQ(net.manager->responses.front().Type, ApiType::Login);
    EXPECT_FALSE(net.Logged(LogLevel::Info, R"({"data":{"status":0}})"));  // login replies are not logged
    EXPECT_TRUE(net.Logged(LogLevel::Info, "paid"));
    net.manager->HandleResponses();
    // Put in by hand to reach the dispatch step directly. An empty login text must still be passed
    // on to the callback, while a Launch entry is removed without reaching it.
    net.manager->responses.push_back({ApiType::Login, ""});
    net.manager->responses.push_back({ApiType::Launch, "dropped"});
    net.manager->HandleResponses();
    EXPECT_EQ(tokens, (std::vector<std::string>{R"({"data":{"status":0}})", ""}));  // the callback stays set
    EXPECT_TRUE(net.manager->responses.empty());
}

// Lua receivers that note what reaches them in the global `got`.
class LuaReceivers {
public:
    // Defines a Lua factory: receiver(tag) returns a closure that appends "tag:text" to `got`. The
    // table lives in this object's own Lua state, so one test's notes do not show up in another's.
    LuaReceivers() {
        state.Start();
        EXPECT_TRUE(state.DoString("got = {} function receiver(tag) return function(text) "
                                   "got[#got + 1] = tag .. ':' .. text end end")
                        .Ok());
    }
    // The closure passes through the global `current`, which the next call overwrites, so the
    // handle has to be fetched at once. The tag is pasted into Lua source between single quotes
    // and must not contain a quote or a backslash.
    Engine::LuaFunction Make(const std::string& tag) {
        EXPECT_TRUE(state.DoString("current = receiver('" + tag + "')").Ok());
        return state.GetFunction("current");
    }
    // Joins the notes with commas in order of arrival. A script that returns no value gives an
    // empty string, the same as no notes.
    std::string Got() {
        auto result = state.DoString("return table.concat(got, ',')");
        return result.values.empty() ? "" : std::string(result.values[0].AsString());
    }
    Engine::LuaState state;
};

TEST(NetworkManagerHttp, ScriptReceiversAreAnsweredOnceAndANewerOneTakesTheNextReply) {
    HttpWorld net;
    LuaReceivers lua;
    // Queued replies are used up one per request: "list-1" belongs to the first list request and
    // "list-2" to the second, even though the first request's function has been replaced by then.
    net.http.QueueReply("http://h/login/servers", {.status = 200, .body = "list-1"});
    net.http.QueueReply("http://h/login/servers", {.status = 200, .body = "list-2", .polls = 3});
    net.http.SetReply("http://h/sys/notice?zone_id=3&platform_id=12&language_id=2", {.status = 200, .body = "n"});
    net.http.SetReply("http://h/bind/account", {.status = 500, .body = "bind-refused"});
    net.manager->GetServerList(lua.Make("old"));
    net.manager->GetServerList(lua.Make("new"));  // replaces the unanswered one
    net.manager->GetNotice(lua.Make("notice"));
    // Starting a bind only registers the receiver and calls the SDK. The HTTP request follows when
    // Bind() is called with the token.
    net.manager->StartBind(1, lua.Make("bind"));
    EXPECT_EQ(NetworkManagerHttp::StandInSdk().calls, (std::vector<std::string>{"SdkManager.OnBind(1)"}));
    net.manager->Bind(1, "token-1");  // the SDK's answer
    net.Settle();
    net.manager->HandleResponses();
    // The first list reply answers the newer function; the second finds none and is dropped. A
    // failed bind reaches its receiver with the failure's body.
    EXPECT_EQ(lua.Got(), "new:list-1,notice:n,bind:bind-refused");
    EXPECT_TRUE(net.manager->responses.empty());
}

TEST(NetworkManagerHttp, TheMainNoticeIsKeptOnlyWhenItIsJson) {
    struct Case {
        const char* name;
        Engine::FakeHttpClient::Reply reply;
        // A reply that is not kept leaves the value set before the call, "before".
        std::string notice;  // afterwards
        int64_t step;
    };
    // Arrival and content are judged apart. A 200 with HTML reports the arrived step but does not
    // replace the notice, and a 404 reports the failed step even though its body "{}" is valid
    // JSON.
    const Case cases[] = {
        {"JSON", {.status = 200, .body = R"({"notice":"hi"})"}, R"({"notice":"hi"})", LaunchStep::NoticeMainArrived},
        {"not JSON", {.status = 200, .body = "<html>"}, "before", LaunchStep::NoticeMainArrived},
        {"failed", {.status = 404, .body = "{}"}, "before", LaunchStep::NoticeMainFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpWorld net;
        net.http.SetReply("http://h/sys/launch", {});
        net.http.SetReply("http://h/sys/notice/main?zone_id=3&platform_id=12&language_id=2", c.reply);
        net.manager->Notice = "before";
        net.manager->GetNoticeMain();
        net.Settle();
        EXPECT_EQ(net.manager->Notice, c.notice);
        EXPECT_EQ(net.Steps(), (std::vector<int64_t>{c.step}));
        // The main notice is stored directly on arrival and does not pass through the response
        // queue.
        EXPECT_TRUE(net.manager->responses.empty());
    }
}

TEST(NetworkManagerHttp, SecretsAreMaskedInTheRequestLines) {
    HttpWorld net;
    net.manager->Login("login-data-secret", "", 0);
    net.manager->Bind(0, "bind-token-secret");
    // Goes through the whole log whatever the level, so a value leaking from any line written so
    // far is found, not just from the request lines checked below.
    for (const auto& entry : net.log.entries()) {
        for (const char* secret : {"login-data-secret", "bind-token-secret", "device-1", kTestKey,
                                   "d8d417b8c6dc41846b628ced15f06f4b"})
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
    // These checks show that the lines were really written, since the search above would also pass
    // on an empty log. They also pin what stays readable, such as ver, channelId and account_id.
    EXPECT_TRUE(net.Logged(LogLevel::Error, R"(url:http://h/login/token content:{"ver":0,"pfId":"0",)"));
    EXPECT_TRUE(net.Logged(LogLevel::Error, R"("data":"***","deviceId":"***","channelId":"brelin","sign":"***")"));
    EXPECT_TRUE(net.Logged(LogLevel::Error, R"(Bind:{"account_id":"acc1","type":"kv","token":"***","uuid":"***"})"));
    EXPECT_TRUE(net.Logged(LogLevel::Error, R"("channel_id":0,"device_id":"***","log_ts")"));
    // The request itself carries the values.
    EXPECT_NE(net.To("http://h/bind/account")[0]->request.body.find("bind-token-secret"), std::string::npos);
}

TEST(NetworkManagerHttp, PostUrlsHaveTheirSpacesEncoded) {
    HttpWorld net;
    // Put into the bind path, which Bind() uses and PaySend() does not. That is why one match is
    // expected from two calls, with both spaces turned into %20.
    net.record.BindApi = "/pay report/a b";
    net.manager->PaySend(1, "u", "s", "o");
    net.manager->Bind(1, "t");
    EXPECT_EQ(net.To("http://h/bind/pay%20report/a%20b").size(), 1u);
}

TEST(NetworkManagerHttp, TelemetryWithUnreadableIdsSendsAndRaisesNothing) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> settings;
    };
    // The platform id is the number at the front of AreaId, 12 for "12_7". It must be there and
    // fit 32 bits, and 99999999999 is above 2147483647. The last row keeps AreaId readable and
    // fails on the channel id instead.
    const Case cases[] = {
        {"AreaId without a leading number", [](Settings& s) { s.AreaId = "x_7"; }},
        {"empty AreaId", [](Settings& s) { s.AreaId = ""; }},
        {"AreaId past 32 bits", [](Settings& s) { s.AreaId = "99999999999_1"; }},
        {"a channel id that is no number", [](Settings& s) { s.AccessSdk = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        c.settings(settings);
        HttpWorld net(RuntimePlatform::LinuxPlayer, settings);
        // Set in each row but relevant only in the last: with the SDK off the channel id is 0 and
        // this text is not needed.
        net.record.ChannelIdAndroid = "chan";
        net.manager->PostLaunch(5020, "");
        net.manager->Guid(3, "");
        net.manager->ClickLog(1, 1, 1, 1, 1, "");
        EXPECT_TRUE(net.http.requests().empty());
        // An unreadable id drops the telemetry quietly; no connection error reaches the player's
        // flow.
        EXPECT_TRUE(RaisedCodes().empty());
    }
}

// Off the main thread PostLaunch only appends the step to queuedSteps, in call order, and sends no
// request itself.
TEST(NetworkManagerHttp, LaunchStepsRaisedOffTheMainThreadAreHandedToTheSocketHalf) {
    Settings review;
    review.CheckState = true;  // read by the main thread only, when it posts the step
    HttpWorld net(RuntimePlatform::LinuxPlayer, review);
    std::thread worker([&] {
        net.manager->PostLaunch(LaunchStep::SocketConnected, "");
        net.manager->PostLaunch(LaunchStep::SocketFailed, "");
    });
    // Joining before the checks makes the worker's writes visible here and rules out a concurrent
    // read of the queue.
    worker.join();
    EXPECT_EQ(net.manager->queuedSteps, (std::vector<int32_t>{LaunchStep::SocketConnected, LaunchStep::SocketFailed}));
    EXPECT_TRUE(net.http.requests().empty());
}

TEST(NetworkManagerHttp, FeedbackNeedsItsAddress) {
    HttpWorld net;
    net.record.FeedbackApi = net.record.SysUrl = "";
    net.manager->Report("q", 1, {});
    EXPECT_TRUE(net.http.requests().empty());
    // The address is restored so that the second refusal can come only from the user id, which
    // must be a number because player_id is sent as an integer.
    net.record.FeedbackApi = "/feedback";
    net.record.SysUrl = "http://h/sys";
    AppConstLua::UserId = "not-a-number";
    net.manager->Report("q", 1, {});
    EXPECT_TRUE(net.http.requests().empty());
    EXPECT_TRUE(net.Logged(LogLevel::Error, "feedback not sent"));
}

TEST(NetworkManagerHttp, AddressesRunPlatformAndClientComeFromTheServerRecord) {
    HttpWorld net;
    // The last two rows cover values without an address: None, and a number outside the enum, both
    // of which must give an empty string.
    const std::pair<ApiType, const char*> urls[] = {
        {ApiType::Login, "http://h/login/token"},     {ApiType::GetServerList, "http://h/login/servers"},
        {ApiType::GetNotice, "http://h/sys/notice"},  {ApiType::Feedback, "http://h/sys/feedback"},
        {ApiType::Launch, "http://h/sys/launch"},     {ApiType::Guid, "http://h/sys/guide"},
        {ApiType::GetNoticeMain, "http://h/sys/notice/main"}, {ApiType::Click, "http://h/sys/click"},
        {ApiType::Bind, "http://h/bind/account"},     {ApiType::PayVQ, "http://h/bind/payvq"},
        {ApiType::None, ""},                          {ApiType(42), ""},
    };
    for (const auto& [type, url] : urls) EXPECT_EQ(net.manager->GetUrl(type), url) << int(type);

    struct Case {
        RuntimePlatform platform;
        bool sdk;
        const char* platformText;
        int32_t runPlatform;
        const char* client;
    };
    // The run platform is read from the record only with the SDK on and on Android, and text that
    // is no number gives 0. The client id depends on the SDK switch alone, so Linux with the SDK
    // on still answers "31".
    const Case cases[] = {
        {RuntimePlatform::Android, true, "7", 7, "31"},
        {RuntimePlatform::Android, true, "seven", 0, "31"},
        {RuntimePlatform::LinuxPlayer, true, "7", 0, "31"},
        {RuntimePlatform::Android, false, "7", 0, "0"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.AccessSdk = c.sdk;
        HttpWorld world(c.platform, settings);
        world.record.PlatformAndroid = c.platformText;
        EXPECT_EQ(world.manager->GetRunPlatform(), c.runPlatform) << c.platformText << c.sdk;
        EXPECT_EQ(world.manager->GetSdkClient(), c.client);
        // The log line depends on the conditions, not on the result: the "seven" row also answers
        // 0, but the platform text was consulted, so "pid:0" must not appear.
        EXPECT_EQ(world.Logged(LogLevel::Info, "pid:0"), !(c.sdk && c.platform == RuntimePlatform::Android));
    }
}

// Going back to login clears the session (uid, SDK data, socket) but keeps the chosen server and
// language, because the next Login builds its parameters from them.
TEST(NetworkManagerHttp, ReLoginKeepsTheServerForTheNextLoginAndReturnsToLogin) {
    HttpWorld net;
    net.manager->uid = "old";
    NetworkManagerHttp::StandInSdk().data = "sdk-data";
    net.manager->ReLogin("42", 3);
    EXPECT_EQ(net.manager->currServerId, "42");
    EXPECT_EQ(net.manager->currLanguageType, 3);
    EXPECT_EQ(net.manager->socketCloses, 1);
    EXPECT_EQ(net.manager->uid, "");
    EXPECT_EQ(NetworkManagerHttp::StandInSdk().data, "");
    ASSERT_NE(GameSceneManager::Instance()->Scene, nullptr);
    EXPECT_EQ(GameSceneManager::Instance()->Scene->Name(), "Login");
    net.manager->Login("d", "", 0);
    // With the SDK off the parameters hold the server id alone, so "42" shows directly that it
    // survived.
    EXPECT_EQ(Json::parse(net.To("http://h/login/token")[0]->request.body).at("params"), R"(["42"])");
}

TEST(NetworkManagerHttp, HeaderSigningSignsTheSortedPairsWithTheAccessKey) {
    HttpWorld net;
    AppConstLua::SecretId = "0123456789abcdef";
    AppConstLua::SecretKey = "secret";
    const Json data = {{"b", "x"}, {"a", 1}};
    // Base64 of HMAC-SHA1("a=1&b=x&secretId=0123456789abcdef&algorithm=QZ-HMAC-SHA256&timestamp=5", "secret").
    EXPECT_EQ(net.manager->BuildParameter(data, {"b", "a"}, 5), "wQelQ7vR+LPptEm09LcE9Cr57hY=");
    const auto headers = net.manager->BuildHeaderParameter(data, {"b", "a"});
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[0], (std::pair<std::string, std::string>{"secretId", "0123456789abcdef"}));
    EXPECT_EQ(headers[1].first, "signature");
    // Passing the keys in the opposite order must give the same signature, and 1700000000 is the
    // world's current time that the header version fills in by itself.
    EXPECT_EQ(headers[1].second, net.manager->BuildParameter(data, {"a", "b"}, 1700000000));
    EXPECT_EQ(headers[2], (std::pair<std::string, std::string>{"algorithm", "QZ-HMAC-SHA256"}));
    EXPECT_EQ(headers[3], (std::pair<std::string, std::string>{"timestamp", "1700000000"}));
    // Both values are static and would otherwise stay set for later tests.
    AppConstLua::SecretId.clear();
    AppConstLua::SecretKey.clear();
}

}  // namespace

namespace {

TEST(NetworkManagerHttp, StartAndEndBindTheStartUpsViewsAndTheSigningKey) {
    Settings settings;
    settings.AccessSdk = true;
    HttpWorld net(RuntimePlatform::Android, settings);
    // Changed after the world was set up, so the checks below show that StartUpServices reads the
    // manager live instead of keeping a copy.
    net.manager->State = 4;
    net.manager->Notice = "n";
    EXPECT_EQ(StartUpServices::Network().State(), 4);
    EXPECT_EQ(StartUpServices::Network().Notice(), "n");
    EXPECT_EQ(LaunchLog::Sources().runPlatform(), 7);

    // Has to be set before StartHttp(), which takes the signing key from it.
    AppConstLua::LoginKey = "key-from-settings";
    // A second manager on its own object, started and ended by hand, so that the effect of
    // EndHttp() can be seen while the first one still exists.
    auto* second = Engine::GameObject::Create("other")->AddComponent<TestNetworkManager>();
    second->StartHttp();
    EXPECT_EQ(second->key, "key-from-settings");
    EXPECT_FALSE(net.Logged(Engine::LogLevel::Info, "key-from-settings"));
    AppConstLua::LoginKey.clear();
    second->AddGetTokenEvent([](const std::string&) {});
    second->EndHttp();
    EXPECT_FALSE(second->getTokenCallback);
    // After EndHttp() the service points to StandIn() and does not return to the first manager.
    // The cast makes both sides the same pointer type, as a base part may sit at another address
    // than the full object.
    EXPECT_EQ(&StartUpServices::Network(), static_cast<INetworkState*>(&StartUpServices::StandIn()));
    EXPECT_EQ(LaunchLog::Sources().runPlatform(), 0);
}

}  // namespace
