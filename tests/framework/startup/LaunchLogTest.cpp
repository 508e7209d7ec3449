/*
 * Checks the launch log from its text helpers up to the bytes that arrive at a server. The plain
 * tests call the helpers of LaunchLog and Launch::RandomStr directly. The fixture replaces the
 * log's sources (client, clock, offset, seed, device and version values) with fixed ones, so that
 * headers and body can be compared exactly. Its tests post through Launch::PostLog, mostly into a
 * fake client whose recorded requests are read back, and at the end through a real client to a
 * loopback service. The sources are shared static state, so they are reset around the tests that
 * change them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DeviceInfo.h"
#include "engine/core/GameObject.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/core/AppConstLua.h"
#include "framework/startup/Launch.h"
#include "framework/startup/LaunchLog.h"
#include "framework/startup/LoopbackLogService.h"
#include "framework/startup/StartUpFixture.h"

using namespace Corvane;
using Headers = std::vector<std::pair<std::string, std::string>>;

namespace {

constexpr const char* kBase = "http://logs.test";
constexpr const char* kSigningKey = "testsigningkey";
constexpr const char* kDeviceId = "device-7f3a";

// Builds a started Launch with a filled server record and puts fixed values in the log's sources.
// Several of the sources capture this, so they may not outlive the fixture.
class LaunchLogTest : public StartUpTest::StartUpTestBase {
protected:
    LaunchLogTest() {
        LaunchLog::Reset();
        LaunchLogSources& s = LaunchLog::Sources();
        s.http = &http;
        s.utcMilliseconds = [this] { return now; };
        s.utcOffsetSeconds = [] { return 8 * 3600; };
        // Together with the 5 paused seconds this gives the session of 95 in the body: 100.9 - 5
        // is 95.9, and the fraction is dropped, since rounding would give 96.
        s.secondsSinceStart = [] { return 100.9; };
        s.pausedSeconds = [] { return int64_t(5); };
        // Without seeds each draw gets 7; otherwise the list is walked round in a circle, so {11,
        // 12} gives 11 to the first request and 12 to the second.
        s.seed = [this] { return seeds.empty() ? 7u : seeds[drawn++ % seeds.size()]; };
        s.scriptVersion = [] { return 8; };
        s.deviceId = [] { return std::string(kDeviceId); };
        s.runPlatform = [] { return 3; };
        s.currVersion = [] { return std::string("1.0.3"); };
        Engine::GameObject* go = Engine::GameObject::Create("Launch");
        // The component wakes when its object becomes active, by which time the launch pointer is
        // already stored.
        go->SetActive(false);
        launch = go->AddComponent<Launch>();
        go->SetActive(true);
        world.Tick();  // the start, which reads (and here misses) the server table
        AppConstLua::DeviceModel = "Pixel 9";  // after the creation, which sets it from the device
        AppConstLua::CountryCode = "CN";
        AppConstLua::Area = 1;
        // The record is put in after the start has had its try at the server table, so the tests
        // depend on these values and not on that read.
        ServerInfo& server = launch->CurrServerInfo.emplace();
        server.LogAK = "access-9";
        server.LogSK = kSigningKey;
        server.AppId = "app-42";
        server.PackageName = "com.test.game";
        server.SysUrl2 = kBase;
        // Lines written during the set-up would otherwise count in the tests that look at the log.
        lines.clear();
    }
    ~LaunchLogTest() override {
        // Drops the lambdas that hold this and the pointer to the http member before the members
        // are destroyed. The two texts below are global and go back to what they were.
        LaunchLog::Reset();
        AppConstLua::DeviceModel = model;
        AppConstLua::CountryCode = country;
    }
    // The salt the seed gives.
    static std::string SaltOf(uint32_t seed) {
        // The seed source stays replaced after the return, so later posts draw this same salt. A
        // test that relies on the seeds list has to post first and call this afterwards.
        LaunchLog::Sources().seed = [seed] { return seed; };
        return Launch::RandomStr(6, true, true, true, false, "");
    }
    // The headers a request must have, in their exact order, because the tests compare the whole
    // vector. The signature covers path, salt, time zone, timestamp and version; app-id and appKey
    // are sent but not signed.
    static Headers SignedHeaders(const std::string& salt, const std::string& timestamp) {
        const LaunchLog::NamedValue values[] = {{"path", LaunchLog::kPath}, {"salt", salt}, {"time-zone", "GMT+8"},
                                                {"timestamp", timestamp}, {"version", "1.0.3"}};
        const std::string_view keys[] = {"path", "salt", "time-zone", "timestamp", "version"};
        return {{"Content-Type", "application/json"},
                {"sign", LaunchLog::Sign(LaunchLog::SigningText(keys, values), kSigningKey)},
                {"app-id", "app-42"},
                {"appKey", "access-9"},
                {"timestamp", timestamp},
                {"time-zone", "GMT+8"},
                {"salt", salt},
                {"version", "1.0.3"}};
    }
    void Post(const char* type) {
        // The coroutine runs as far as sending the request inside this call, which is why tests
        // read http.requests() straight afterwards without a tick.
        launch->StartCoroutine(launch->PostLog(type));
    }

    // Member initialisers run before the constructor's body, so these keep the values from before
    // the fixture changes them.
    std::string model = AppConstLua::DeviceModel, country = AppConstLua::CountryCode;
    Engine::FakeHttpClient http;
    Launch* launch = nullptr;
    // Ends in exactly half a second: the timestamp header carries all the milliseconds, while the
    // event time in seconds has to settle a tie.
    int64_t now = 1700000000500;
    std::vector<uint32_t> seeds;
    size_t drawn = 0;
};

std::string Url() { return std::string(kBase) + std::string(LaunchLog::kPath); }

TEST(LaunchLogText, TimeZoneAndEventTime) {
    // Only whole hours are kept, cut towards zero: 5 h 30 min gives GMT+5 and -3 h 30 min gives
    // GMT-3, not GMT-4. Half an hour below zero becomes GMT+0, with a plus sign.
    const std::pair<int32_t, const char*> zones[] = {
        {0, "GMT+0"},      {8 * 3600, "GMT+8"},   {-5 * 3600, "GMT-5"},    {5 * 3600 + 1800, "GMT+5"},
        {-(3 * 3600 + 1800), "GMT-3"}, {-1800, "GMT+0"}, {12 * 3600 + 2700, "GMT+12"}, {14 * 3600, "GMT+14"}};
    for (const auto& [offset, text] : zones) EXPECT_EQ(LaunchLog::TimeZoneText(offset), text) << offset;
    // Milliseconds are rounded to the nearest second, and an exact half goes to the even one:
    // 1700000000500 goes down to ...000, but 1700000001500 goes up to ...002.
    const std::pair<int64_t, const char*> times[] = {{1700000000500, "1700000000"}, {1700000001500, "1700000002"},
                                                     {1700000000499, "1700000000"}, {1700000000501, "1700000001"},
                                                     {1700000000000, "1700000000"}, {1700000000999, "1700000001"}};
    for (const auto& [ms, text] : times) EXPECT_EQ(LaunchLog::EventTimeText(ms), text) << ms;
}

TEST(LaunchLogText, SigningTextFollowsTheKeysWhateverTheStoredOrder) {
    // The values are stored in another order than the keys on purpose. The text takes the order of
    // the keys and joins each name to its value with no separator, so a change of order or spacing
    // would change the signature.
    const LaunchLog::NamedValue values[] = {{"timestamp", "1700000000123"}, {"salt", "aB3dE9"},
                                            {"path", LaunchLog::kPath}, {"version", "1.0.3"}, {"time-zone", "GMT+8"}};
    const std::string_view keys[] = {"path", "salt", "time-zone", "timestamp", "version"};
    const std::string text = LaunchLog::SigningText(keys, values);
    EXPECT_EQ(text,
              "path/com.tolm.zanth:ZanthIngress/ingress/v2/appsaltaB3dE9time-zoneGMT+8timestamp1700000000123version1.0.3");
    // A fixed result for a fixed text and key pins both the algorithm and the upper-case
    // hexadecimal form.
    EXPECT_EQ(LaunchLog::Sign(text, "testsigningkey"), "F7B28686E4244793C2B1EC04BD84290D");
}

TEST(LaunchLogText, AlphabetOrderAndDraws) {
    EXPECT_EQ(LaunchLog::Alphabet(true, true, true, false, ""),
              "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The extra characters come first, before the groups that the flags switch on; here these are
    // the digits and the punctuation.
    EXPECT_EQ(LaunchLog::Alphabet(true, false, false, true, "xy"), "xy0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    EXPECT_EQ(LaunchLog::Alphabet(false, false, false, false, ""), "");

    LaunchLog::Reset();
    uint32_t seed = 0;
    // Holds the local by reference, so the loop below changes the seed just by counting it up.
    LaunchLog::Sources().seed = [&seed] { return seed; };
    EXPECT_EQ(Launch::RandomStr(4, false, false, false, false, "q"), "qqqq");
    // With no characters to draw from the result is empty, whatever length is asked for.
    EXPECT_EQ(Launch::RandomStr(3, false, false, false, false, ""), "");
    // Every one of the 62 characters is drawn, nothing else; one seed always draws the same.
    std::set<char> seen;
    // 400 seeds with 6 characters each make 2400 draws, about 39 for each of the 62 characters, so
    // a character that never turns up points to a wrong range.
    for (seed = 0; seed < 400; ++seed) {
        const std::string salt = Launch::RandomStr(6, true, true, true, false, "");
        ASSERT_EQ(salt.size(), 6u);
        EXPECT_EQ(Launch::RandomStr(6, true, true, true, false, ""), salt);
        seen.insert(salt.begin(), salt.end());
    }
    // A set sorts by character code, so capitals come before small letters here, unlike in the
    // alphabet itself.
    EXPECT_EQ(std::string(seen.begin(), seen.end()),
              "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The seed source refers to a local of this test and must be gone before the test returns.
    LaunchLog::Reset();
}

TEST_F(LaunchLogTest, RequestCarriesTheSignedHeadersInOrderAndTheBodyMembersInOrder) {
    const std::string salt = SaltOf(7);
    Post("start");
    ASSERT_EQ(http.requests().size(), 1u);
    const Engine::HttpRequest& request = http.requests()[0].request;
    EXPECT_EQ(request.method, Engine::HttpMethod::Post);
    EXPECT_EQ(request.url, Url());
    EXPECT_EQ(request.headers, SignedHeaders(salt, "1700000000500"));
    // The brand repeats the device model, and ext5 repeats the event time. Both times come from
    // 1700000000500, whose half second goes to the even 1700000000.
    EXPECT_EQ(request.body,
              R"({"packageName":"com.test.game","log_type":"app_launch","deviceId":"device-7f3a",)"
              R"("appVersion":"1.0.3","channel":3,"deviceBrand":"Pixel 9","deviceModel":"Pixel 9",)"
              R"("eventName":"start","eventTime":"1700000000","session":95,"country":"CN",)"
              R"("systemType":"android","ext2":"1","ext5":"1700000000"})");
}

TEST_F(LaunchLogTest, SystemTypeFollowsThePlatformCode) {
    struct Case {
        int32_t area;
        const char* deviceOs;
        const char* systemType;
        const char* ext2;
    };
    // Area 1 reports android with code 1 even though the device says "2". For area 3 the device's
    // operating system text is passed on as ext2, and only the "2" row is ios.
    const Case cases[] = {{1, "2", "android", "1"}, {3, "2", "ios", "2"}, {3, "Android 14", "android", "Android 14"}};
    for (const Case& c : cases) {
        AppConstLua::Area = c.area;
        Engine::DeviceInfo device;
        device.operatingSystem = c.deviceOs;
        Engine::SystemInfo::Set(device);
        Post("stop");
        // Requests pile up over the cases, so the newest one belongs to this case.
        const std::string& body = http.requests().back().request.body;
        EXPECT_NE(body.find(std::string(R"("systemType":")") + c.systemType + R"(","ext2":")" + c.ext2 + "\""),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find(R"("eventName":"stop")"), std::string::npos);
    }
}

TEST_F(LaunchLogTest, NothingIsSentUpToScriptVersionFourOrWithoutRecordOrClient) {
    for (const auto& [version, sent] : {std::pair{3, 0u}, std::pair{4, 0u}, std::pair{5, 1u}}) {
        // The version is copied into the lambda, which stays installed after the loop. The last
        // value, 5, lets the checks below get past the version limit and reach the missing client
        // and the missing record.
        LaunchLog::Sources().scriptVersion = [v = version] { return v; };
        const size_t before = http.requests().size();
        Post("start");
        EXPECT_EQ(http.requests().size() - before, sent) << version;
    }
    EXPECT_TRUE(lines.size() > 0);
    const size_t sent = http.requests().size();
    LaunchLog::Sources().http = nullptr;
    Post("start");
    EXPECT_TRUE(Logged("launch log start not sent: no HTTP client"));
    // The client is put back first, so that the missing record is the only thing that can stop the
    // next post.
    LaunchLog::Sources().http = &http;
    launch->CurrServerInfo.reset();
    Post("stop");
    EXPECT_TRUE(Logged("launch log stop not sent: no server record"));
    EXPECT_EQ(http.requests().size(), sent);
}

TEST_F(LaunchLogTest, TwoRequestsInTheSameMillisecondDrawFreshSalts) {
    // The clock stands still, so only the salt can make the two signatures differ.
    seeds = {11, 12};
    Post("start");
    Post("start");
    ASSERT_EQ(http.requests().size(), 2u);
    const Headers& first = http.requests()[0].request.headers;
    const Headers& second = http.requests()[1].request.headers;
    // The names at positions 1 and 6 are checked first, so the comparisons below surely look at
    // the signature and the salt.
    EXPECT_EQ(first[1].first, "sign");
    EXPECT_EQ(first[6].first, "salt");
    EXPECT_NE(first[6].second, second[6].second);
    EXPECT_NE(first[1].second, second[1].second);
    // Comes after both posts, because SaltOf replaces the seed source that hands out 11 and 12.
    EXPECT_EQ(first, SignedHeaders(SaltOf(11), "1700000000500"));
    EXPECT_EQ(second, SignedHeaders(SaltOf(12), "1700000000500"));
}

TEST_F(LaunchLogTest, OutcomeIsLoggedAndNoSecretOrDeviceIdIs) {
    struct Case {
        Engine::FakeHttpClient::Reply reply;
        const char* logged;
    };
    // The three outcomes are a reply with its body, an HTTP error status and a failed transfer.
    // The last has an empty text because its wording is not checked, only that an outcome line is
    // there.
    const Case cases[] = {
        {{.status = 200, .body = R"({"code":0})", .error = Engine::HttpError::None, .polls = 1},
         R"(success:{"code":0} type:start)"},
        {{.status = 500, .body = "busy", .error = Engine::HttpError::None, .polls = 1}, "HTTP status 500"},
        {{.status = 0, .body = {}, .error = Engine::HttpError::Network, .polls = 1}, ""},
    };
    Engine::HttpFrameHook hook(*world.operator->(), http);
    for (const Case& c : cases) {
        lines.clear();
        // The reply is queued before the post, so that this request finds it waiting.
        http.QueueReply(Url(), c.reply);
        Post("start");
        world.Frames(3);
        EXPECT_EQ(http.inFlight(), 0u);
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        ASSERT_GE(lines.size(), 3u);  // the signed values, the body, the outcome
        EXPECT_TRUE(Logged(R"("deviceId":"***")"));
        EXPECT_TRUE(Logged("app-id:vetu_zh_v3,timestamp:1700000000500,salt:"));
        // The log may show the values as name:value and the device id only as ***. The text
        // "path/com.tolm" is how the signing text begins, so finding it would mean that the whole
        // signed text had been logged.
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(kSigningKey), std::string::npos) << line;
            EXPECT_EQ(line.find(kDeviceId), std::string::npos) << line;
            EXPECT_EQ(line.find("access-9"), std::string::npos) << line;
            EXPECT_EQ(line.find("saltaB"), std::string::npos) << line;
            EXPECT_EQ(line.find("path/com.tolm"), std::string::npos) << line;
        }
    }
}

using StartUpTest::LoopbackLogService;

TEST_F(LaunchLogTest, RequestArrivesAtALoopbackServiceWithItsBytes) {
    LoopbackLogService service;
    ASSERT_TRUE(launch->CurrServerInfo);
    launch->CurrServerInfo->SysUrl2 = service.Base();
    Engine::CurlHttpClient client;
    Engine::HttpFrameHook hook(*world.operator->(), client);
    LaunchLog::Sources().http = &client;
    const std::string salt = SaltOf(7);
    Post("stop");
    // A real transfer needs both ticks and real time. The loop sleeps 500 times 5 ms at most,
    // about 2.5 seconds, and leaves as soon as the success line appears.
    for (int i = 0; i < 500 && !Logged("success:"); ++i) {
        world.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Logged(R"(success:{"code":0} type:stop)"));
    const std::optional<httplib::Request> received = service.Received();
    ASSERT_TRUE(received);
    // httplib keeps headers in a map, so each is looked up by name; their order is covered by the
    // test with the fake client.
    for (const auto& [name, value] : SignedHeaders(salt, "1700000000500"))
        EXPECT_EQ(received->get_header_value(name), value) << name;
    EXPECT_EQ(received->body,
              R"({"packageName":"com.test.game","log_type":"app_launch","deviceId":"device-7f3a",)"
              R"("appVersion":"1.0.3","channel":3,"deviceBrand":"Pixel 9","deviceModel":"Pixel 9",)"
              R"("eventName":"stop","eventTime":"1700000000","session":95,"country":"CN",)"
              R"("systemType":"android","ext2":"1","ext5":"1700000000"})");
}

}  // namespace
