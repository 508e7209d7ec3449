/*
 * Tests the FPS overlay: the frame rate it counts and draws, and the version probe it sends to a
 * developer host. The rate tests set the wall clock by hand and step frames, so a window's length
 * and frame count are exact, then compare the public counters and the drawn label. The probe tests
 * set two pieces of static state, the developer host and the HTTP client, before they place the
 * overlay, and then read the log. They run first against a scripted client and then against a real
 * HTTP server on the loopback interface. The fixture puts the static state back after each test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devtools/FPS.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/LocalClock.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/core/AppConstLua.h"

using Corvane::AppConstLua;
using Corvane::FPS;
using Engine::LogLevel;

namespace {

constexpr int64_t kStart = Engine::TestWorld::kUtcNow;
// Milliseconds from 0001-01-01 to 1970-01-01: the overlay's clock counts from the year 1.
constexpr int64_t kYearOneMs = 62135596800000;
// The address expected for the host dev.test when no port is given: 8080 is then filled in.
constexpr const char* kProbeUrl = "http://dev.test:8080/PC/StreamingAssets/Version.txt";

// A test world whose wall clock the test sets, with the probe's setting and client restored.
class FPSTest : public ::testing::Test {
protected:
    // The world's clock reads the test's variable through a pointer, so a new value counts from
    // the next read on. The variable is declared before the world and therefore outlives it.
    FPSTest() : world(ClockedBy(&now)) {}
    // Host and client are static and would otherwise carry over into the next test.
    ~FPSTest() override {
        AppConstLua::DevHost = devHost_;
        FPS::SetHttpClient(nullptr);
    }

    static Engine::WorldSettings ClockedBy(const int64_t* clock) {
        Engine::WorldSettings settings;
        settings.utcNow = [clock] { return *clock; };
        return settings;
    }
    FPS* Place() {
        FPS* fps = Engine::GameObject::Create("FPS")->AddComponent<FPS>();
        // The handle lets a test ask after a scene load whether the overlay still exists, without
        // touching a pointer that may be stale.
        handle = Engine::Handle<FPS>(fps);
        return fps;
    }
    // The text of the one label of the last GUI pass.
    std::string Shown() {
        const auto& labels = world->gui().lastPass();
        // A wrong number of labels comes back as text such as "(0 labels)", so the comparison
        // fails and shows the count instead of reading a missing entry.
        return labels.size() == 1 ? labels[0].text : "(" + std::to_string(labels.size()) + " labels)";
    }
    static std::string Label(int64_t fps) { return "<size=50>FPS : " + std::to_string(fps) + "</size>"; }

    int64_t now = kStart;
    Engine::TestWorld world;
    Engine::Handle<FPS> handle;

private:
    std::string devHost_ = AppConstLua::DevHost;
};

TEST_F(FPSTest, TicksToMillisecondsTruncateTowardZero) {
    struct Case {
        int64_t tick, want;
    };
    // One millisecond is 10000 ticks. The negative cases tell truncation from rounding down: -9999
    // gives 0, where rounding down would give -1.
    const Case cases[] = {
        {0, 0},     {9999, 0},    {10000, 1},   {19999, 1},
        {-9999, 0}, {-10000, -1}, {-19999, -1}, {std::numeric_limits<int64_t>::max(), 922337203685477},
    };
    for (const Case& c : cases) EXPECT_EQ(FPS::TickToMilliSec(c.tick), c.want) << c.tick;
}

// Each window: frames counted in it and the milliseconds it lasted; every frame but its last
// reads the clock less than a second after the window's start. The first window counts its
// opening frame; later ones start at the frame that closed the one before.
TEST_F(FPSTest, RateIsFramesOverTheWindowsSecondsTruncated) {
    FPS* fps = Place();
    EXPECT_EQ(fps->mLastFrameTime, 0);
    struct Window {
        int frames;
        int64_t ms;
        int64_t want;
    };
    // The rate is the frame count times 1000 over the milliseconds, with the fraction dropped: 121
    // frames in 2000 ms are 60.5 and show as 60. The fractions .94 and .5 would expose rounding to
    // nearest.
    const Window windows[] = {
        {61, 1016, 60},   // 61 / 1.016 = 60.04
        {1, 1000, 1},     // a window of one frame
        {121, 2000, 60},  // 60.5
        {30, 1500, 20},   // exact
        {59, 1001, 58},   // 58.94
    };
    int64_t shown = 0;
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << w.frames << " frames over " << w.ms << " ms");
        // This is also the time of the frame that closed the window before, so the windows join
        // without a gap.
        const int64_t start = now;
        for (int j = 1; j <= w.frames; ++j) {
            // Frames before the last are spread below the 999 ms mark and so cannot close the
            // window. With 61 frames, the 60th comes at 59 * 999 / 61 = 966 ms, and the 61st jumps
            // to 1016 ms and closes it.
            now = j < w.frames ? start + (j - 1) * 999 / w.frames : start + w.ms;
            world.Tick();
            if (j < w.frames) {
                ASSERT_EQ(Shown(), Label(shown)) << "frame " << j;  // 0 throughout the first second
                ASSERT_EQ(fps->mFrameCount, j);
            }
        }
        shown = w.want;
        EXPECT_EQ(fps->mLastFps, w.want);
        // Closing a window empties the counter and makes the closing frame's time the new start;
        // that frame is not counted again.
        EXPECT_EQ(fps->mFrameCount, 0);
        EXPECT_EQ(fps->mLastFrameTime, now + kYearOneMs);
        // The closing frame itself already draws the new rate.
        EXPECT_EQ(Shown(), Label(w.want));
    }
    EXPECT_EQ(Shown(), "<size=50>FPS : 58</size>");
}

TEST_F(FPSTest, TheWindowOpensAtTheLocalWallClock) {
    // Eight hours add 28800000 ms to the window's start, which shows that the overlay reads local
    // time and not UTC.
    Engine::LocalClock::SetZoneOffsetSeconds(8 * 3600);
    FPS* fps = Place();
    world.Tick();
    EXPECT_EQ(fps->mFrameCount, 1);
    EXPECT_EQ(fps->mLastFrameTime, kStart + 8 * 3600 * 1000 + kYearOneMs);
    EXPECT_EQ(Shown(), Label(0));
}

// Kept as it was: the window is measured on the wall clock, so a clock set back holds the window
// open (and the label still) until the clock passes the window's start by a second again; every
// frame meanwhile counts in that window.
TEST_F(FPSTest, AClockSetBackFreezesTheLabelUntilItCatchesUp) {
    FPS* fps = Place();
    world.Frames(60);
    // The 61st frame closes the first window: 61 frames in 1016 ms give 60.
    now = kStart + 1016;
    world.Tick();
    ASSERT_EQ(Shown(), "<size=50>FPS : 60</size>");
    const int64_t closed = now;
    now = closed - 5000;
    world.Frames(100);
    // One millisecond short of a full second, so the window stays open with 100 + 1 frames in it.
    now = closed + 999;
    world.Tick();
    EXPECT_EQ(fps->mFrameCount, 101);
    EXPECT_EQ(Shown(), Label(60));
    // Exactly 1000 ms is enough to close. The 102 frames since the last close count as one
    // second's worth, so the label jumps to 102.
    now = closed + 1000;
    world.Tick();
    EXPECT_EQ(Shown(), Label(102));
}

TEST_F(FPSTest, KeepsItsObjectAcrossASceneLoad) {
    world->RegisterScene(1, "next", [] { Engine::GameObject::Create("next scenery"); });
    Engine::GameObject* scenery = Engine::GameObject::Create("scenery");
    // The id is kept because the load destroys the object, and a lookup by id can then answer
    // null.
    const Engine::ObjectId sceneryId = scenery->id();
    Place();
    world.Frames(10);
    ASSERT_TRUE(world->LoadScene(1));
    EXPECT_EQ(world->Get(sceneryId), nullptr);
    ASSERT_NE(handle.Get(), nullptr);
    world.Frames(50);
    // The window spans the load: 10 + 50 + 1 frames in 1000 ms give 61. A counter reset by the
    // load would show less.
    now = kStart + 1000;
    world.Tick();
    EXPECT_EQ(handle.Get()->mLastFps, 61);
    EXPECT_EQ(Shown(), Label(61));
}

TEST_F(FPSTest, ReadsTheDeveloperHostFromTheBuildSettings) {
    // Emptied first, so that the value checked below can only come from the settings read.
    AppConstLua::DevHost.clear();
    AppConstLua::ReadBuildSettings([](const char* name) -> const char* {
        return std::string(name) == "CORVANE_DEV_HOST" ? "dev.test:8081" : nullptr;
    });
    EXPECT_EQ(AppConstLua::DevHost, "dev.test:8081");
}

TEST_F(FPSTest, VersionUrlTakesAHostAndAnOptionalPort) {
    struct Case {
        const char* devHost;
        const char* want;  // null: refused
    };
    // Ports from 1 to 65535 pass, and both ends outside that range are refused. An IPv6 address
    // needs its brackets, since its colons would otherwise read as a port separator, and brackets
    // around a name are refused. A scheme, path, user part or space is refused too, so the setting
    // can name a host but not alter the rest of the address.
    const Case cases[] = {
        {"dev.test", kProbeUrl},
        {"127.0.0.1", "http://127.0.0.1:8080/PC/StreamingAssets/Version.txt"},
        {"dev-box.local:9000", "http://dev-box.local:9000/PC/StreamingAssets/Version.txt"},
        {"127.0.0.1:65535", "http://127.0.0.1:65535/PC/StreamingAssets/Version.txt"},
        {"[::1]", "http://[::1]:8080/PC/StreamingAssets/Version.txt"},
        {"[::1]:8081", "http://[::1]:8081/PC/StreamingAssets/Version.txt"},
        {"", nullptr},
        {":8080", nullptr},
        {"dev.test:", nullptr},
        {"dev.test:0", nullptr},
        {"dev.test:65536", nullptr},
        {"dev.test:80a", nullptr},
        {"dev.test:8080:1", nullptr},
        {"dev.test/x", nullptr},
        {"dev.test:8080/x", nullptr},
        {"user@dev.test", nullptr},
        {"dev test", nullptr},
        {"http://dev.test", nullptr},
        {"::1", nullptr},
        {"[::1", nullptr},
        {"[]", nullptr},
        {"[::1]x", nullptr},
        {"[::1]:", nullptr},
        {"[dev.test]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devHost);
        std::string error;
        const std::optional<std::string> url = FPS::VersionUrl(c.devHost, error);
        if (c.want) {
            EXPECT_EQ(url, std::optional<std::string>(c.want));
        } else {
            EXPECT_FALSE(url);
            // A refusal must also say why; the probe logs this text.
            EXPECT_NE(error.find("is not host or host:port"), std::string::npos) << error;
        }
    }
}

Engine::FakeHttpClient::Reply Reply(int status, std::string body,
                                    Engine::HttpError error = Engine::HttpError::None) {
    Engine::FakeHttpClient::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.error = error;
    return reply;
}

// The probe's outcomes through the scripted client: what was asked and the one line logged.
TEST_F(FPSTest, TheProbeLogsItsOutcomeOnceOrIsSkipped) {
    struct Case {
        const char* name;
        const char* devHost;
        bool client;
        std::optional<Engine::FakeHttpClient::Reply> reply;
        size_t requests;
        std::optional<std::string> logged;  // the one error line; none: nothing logged
    };
    // The first case has a reply ready and still expects no request: an empty host turns the probe
    // off silently. The empty text differs from that, since it expects one line with an empty
    // message. The bad host and the missing client are reported without a request being sent.
    const Case cases[] = {
        {"no host", "", true, Reply(200, "1.0.7"), 0, std::nullopt},
        {"text", "dev.test", true, Reply(200, "1.0.7"), 1, "1.0.7"},
        {"empty text", "dev.test", true, Reply(200, ""), 1, ""},
        {"not found", "dev.test", true, Reply(404, "missing"), 1, "HTTP status 404"},
        {"server error", "dev.test", true, Reply(503, ""), 1, "HTTP status 503"},
        {"network", "dev.test", true, Reply(0, "no route", Engine::HttpError::Network), 1, "no route"},
        {"bad host", "dev.test:x", true, std::nullopt, 0,
         "FPS version probe skipped: developer host \"dev.test:x\" is not host or host:port"},
        {"no client", "dev.test", false, std::nullopt, 0, "FPS version probe skipped: no HTTP client"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world, client and log for each case keep requests and lines from being counted in
        // the next one.
        Engine::TestWorld caseWorld;
        Engine::FakeHttpClient http;
        Engine::HttpFrameHook hook(caseWorld.world(), http);
        if (c.reply) http.SetReply(kProbeUrl, *c.reply);
        // Client and host are set before the overlay is placed, because its probe depends on both.
        FPS::SetHttpClient(c.client ? &http : nullptr);
        AppConstLua::DevHost = c.devHost;
        Engine::LogCapture log;
        Engine::GameObject::Create("FPS")->AddComponent<FPS>();
        caseWorld.Frames(5);
        // Five frames have run, so a count of one also shows that the probe is not sent again on
        // later frames.
        ASSERT_EQ(http.requests().size(), c.requests);
        if (c.requests == 1) {
            EXPECT_EQ(http.requests()[0].request.method, Engine::HttpMethod::Get);
            EXPECT_EQ(http.requests()[0].request.url, kProbeUrl);
            EXPECT_EQ(http.inFlight(), 0u);
        }
        const std::vector<Engine::LogCapture::Entry> lines = log.entries();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            // A successful download is logged at error level as well, just like the failures.
            EXPECT_EQ(lines[0].level, LogLevel::Error);
            EXPECT_EQ(lines[0].message, *c.logged);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// A developer server on the loopback interface: answers the version file with a set status and
// text, and counts what it was asked.
class LoopbackDevServer {
public:
    LoopbackDevServer(int status, std::string text) {
        // The handler runs on the server's side while the test runs on its own thread, hence the
        // lock around the paths. Status and text are captured by value because the handler
        // outlives the constructor's parameters.
        server_.Get(std::string(FPS::kVersionPath),
                    [this, status, text](const httplib::Request& request, httplib::Response& response) {
                        {
                            std::lock_guard lock(mutex_);
                            paths_.push_back(request.path);
                        }
                        response.status = status;
                        response.set_content(text, "text/plain");
                    });
        // Binding comes before the thread starts, so the port is known as soon as the constructor
        // returns and Host() can be used at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackDevServer() {
        // Stopping makes the listening call return; without it the join would wait forever. The
        // join in turn ends the thread before the members that it uses are destroyed.
        server_.stop();
        thread_.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Paths() {
        // The copy is made under the lock, so the caller can read it while the server goes on.
        std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

// The overlay placed with its probe aimed at a loopback developer server through the real client.
class FPSLoopbackTest : public FPSTest {
protected:
    FPS* PlaceAimedAt(LoopbackDevServer& server) {
        FPS::SetHttpClient(&client);
        AppConstLua::DevHost = server.Host();
        return Place();
    }
    // Steps frames (the clock standing still) until an error line arrives or a bounded wait
    // ends; answers the frames stepped.
    int FramesUntilLogged() {
        int frames = 0;
        // At most 1000 frames with a pause of 2 ms give the real transfer about two seconds or
        // more of real time. If the line comes during the third frame, the answer is 3.
        for (; frames < 1000 && log.Count(LogLevel::Error) == 0; ++frames) {
            world.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    // The hook refers to the client and to the base fixture's world. Being declared after the
    // client, it is destroyed before it, and the world goes last.
    Engine::CurlHttpClient client;
    Engine::HttpFrameHook hook{world.world(), client};
    Engine::LogCapture log;
};

TEST_F(FPSLoopbackTest, AFailedProbeLogsOneErrorAndTheOverlayKeepsCounting) {
    LoopbackDevServer server(404, "no such file");
    FPS* fps = PlaceAimedAt(server);
    const int waited = FramesUntilLogged();
    // Ten more frames leave room for a second line or request, which must not come.
    world.Frames(10);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HTTP status 404"));
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/PC/StreamingAssets/Version.txt"});
    EXPECT_EQ(client.inFlight(), 0u);
    now = kStart + 1000;
    world.Tick();
    // The clock stood still until now, so the whole test is one window: the frames waited, ten
    // more and this one, over 1000 ms. With 3 frames waited the rate is 14.
    EXPECT_EQ(fps->mLastFps, waited + 11);
    EXPECT_EQ(Shown(), Label(waited + 11));
}

TEST_F(FPSLoopbackTest, ASuccessfulProbeLogsTheDownloadedText) {
    LoopbackDevServer server(200, "1.0.7");
    PlaceAimedAt(server);
    // The wait looks for an error line, and it ends on success too because the downloaded text is
    // logged at that level.
    FramesUntilLogged();
    world.Frames(10);
    const std::vector<Engine::LogCapture::Entry> lines = log.entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].message, "1.0.7");
    EXPECT_EQ(server.Paths().size(), 1u);
}

}  // namespace
