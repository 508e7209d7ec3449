/*
 * Runs a pre-download from end to end over HTTP on a loopback port, started and followed by a Lua
 * module. Snippets run in the host's Lua state begin each step, ticks of the world move the client
 * and the queue on, and the tests poll a condition until it holds. The server answers with the
 * document, then the list, then the files, so a run meets one refused download on its way. The
 * second test replaces the Lua state between a request and its reply. The fixture points the web
 * address at the server and puts the settings back afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/crypto/Md5.h"
#include "engine/http/CurlHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "engine/http/LoopbackServers.h"
#include "engine/lua/LuaState.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/SingletonState.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/lua/LuaManager.h"
#include "framework/update/DownloadManager.h"
#include "framework/update/ThreadManager.h"
#include "framework/update/UpdateTestFiles.h"
#include "script_bridge/ScriptFacade.h"

using namespace Corvane;
namespace fs = std::filesystem;

namespace {

using UpdateTest::ReadFile;

// A resource server on a loopback port: the pre-download document, the list and its files, one of
// which is served corrupted the first time.
class PreDownloadServer {
public:
    PreDownloadServer() {
        auto& s = server.server();
        // The package address is built when the request comes, from the server's own address; 777
        // is a mark the test finds again in the offer.
        s.Get("/android/8/predownload.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"version":"1.0.9","packageUrl":")" + server.Url("/patch/") + R"(","size":777})",
                            "application/json");
        });
        s.Get("/patch/files.txt", [this](const httplib::Request& req, httplib::Response& res) {
            query = req.get_param_value("v");
            std::string list;
            // The size field is 9 for each file although the bodies are longer ("content of
            // ui/a.ab" has 18 bytes), so a run must not depend on it.
            for (const char* p : kFiles) list += std::string(p) + "|" + Engine::Md5::Hex(Body(p)) + "|9\n";
            res.set_content(list, "text/plain");
        });
        // Comes after the list's route: httplib takes the first pattern that matches, and this one
        // matches files.txt too.
        s.Get(R"(/patch/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.matches[1];
            // exchange returns the old value, so a single request gets the wrong bytes even with
            // several at once, and the retry gets the right ones.
            if (path == "lua/corrupt.ab" && corruptServed.exchange(true) == false) {
                res.set_content("not the listed bytes", "application/octet-stream");
                return;
            }
            res.set_content(Body(path), "application/octet-stream");
        });
    }
    static std::string Body(const std::string& path) { return "content of " + path; }
    static constexpr const char* kFiles[] = {"ui/a.ab", "lua/corrupt.ab", "maps/deep/c.ab"};

    EngineTest::HttpServer server;
    std::atomic<bool> corruptServed{false};
    std::string query;
};

// The real client and queue, the pre-download reached from a Lua fixture through the script host.
class DownloadManagerLoopbackTest : public ::testing::Test {
protected:
    DownloadManagerLoopbackTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        // Read back by position in the destructor: 0 is WebUrl, 1 CurrVersion, 2 PreVersion.
        saved = {AppConstLua::WebUrl, AppConstLua::CurrVersion, AppConstLua::PreVersion};
        AppConstLua::WebUrl = service.server.Url("");
        ThreadManager::SetHttpClient(&client);
        facade.AddManager<ThreadManager>(ManagerName::Thread);  // answers null when it adds
        queue = facade.GetManager<ThreadManager>(ManagerName::Thread);
        queue->ClearTask();
        DownloadManager::BindStartUp();
        ScriptFacade::Bind();
        facade.AddManager<DownloadManager>(ManagerName::Download);  // answers null when it adds
        manager = facade.GetManager<DownloadManager>(ManagerName::Download);
        facade.AddManager<LuaManager>(ManagerName::Lua);  // answers null when it adds
        host = facade.GetManager<LuaManager>(ManagerName::Lua);
        RunScript();
    }
    void RunScript() {
        std::ifstream in(fs::path(CORVANE_TESTS_DIR) / "framework" / "update" / "lua" / "PreDownload.lua");
        std::ostringstream script;
        script << in.rdbuf();
        // The leading = tells Lua to show the rest as the chunk's name in error messages.
        EXPECT_TRUE(host->State()->DoString(script.str(), "=PreDownload.lua").Ok());
    }
    ~DownloadManagerLoopbackTest() override {
        // The queue is emptied and its client pointer cleared while the client member still
        // exists.
        queue->ClearTask();
        ThreadManager::SetHttpClient(nullptr);
        AppConstLua::WebUrl = saved[0];
        AppConstLua::CurrVersion = saved[1];
        AppConstLua::PreVersion = saved[2];
        Facade::ResetRegistry();
    }
    std::string Lua(const std::string& expr) {
        // tostring makes any result a string, so a count of 1 reads "1" and a condition that holds
        // reads "true". An answer without values gets a placeholder, which a wait treats as not
        // yet.
        auto r = host->State()->DoString("return tostring(" + expr + ")");
        return r.values.empty() ? "<none>" : std::string(r.values[0].AsString());
    }
    // Frames until the Lua condition holds or ten seconds pass.
    bool FramesUntil(const std::string& condition) {
        return FramesUntilHolds([&] { return Lua(condition) == "true"; });
    }
    template <class Condition>
    bool FramesUntilHolds(Condition holds) {
        // Replies come in real time, so the limit is a clock and not a number of frames. The
        // condition is tested before each tick; if it already holds, no frame passes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (holds()) return true;
            world.Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    Engine::TestWorld world;
    Engine::LogCapture log;
    PreDownloadServer service;
    Engine::CurlHttpClient client;
    // Refers to world and client, so it is declared after both and destroyed before them.
    Engine::HttpFrameHook hook{world.world(), client};
    AppFacade& facade = AppFacade::Instance();
    ThreadManager* queue = nullptr;
    DownloadManager* manager = nullptr;
    LuaManager* host = nullptr;
    std::vector<std::string> saved;
};

TEST_F(DownloadManagerLoopbackTest, AScriptChecksFetchesAndFollowsAPreDownloadFromALoopbackServer) {
    // Both read as patch 0 against the server's 9, so an offer has to come.
    AppConstLua::PreVersion = "p1.0.0";
    AppConstLua::CurrVersion = "1.0.0";
    ASSERT_TRUE(host->State()->DoString("PreDownload.Check()").Ok());
    ASSERT_TRUE(FramesUntil("#PreDownload.offers == 1"));
    EXPECT_EQ(Lua("PreDownload.offers[1]"), "true:777");

    ASSERT_TRUE(host->State()->DoString("PreDownload.Fetch()").Ok());
    ASSERT_TRUE(FramesUntil("PreDownload.finished == 1"));
    EXPECT_EQ(Lua("PreDownload.LastProgress()"), "1");
    // A four-digit year and five two-digit fields make 14.
    EXPECT_EQ(service.query.size(), 14u);
    const std::string data = UtilLua::DataPath();
    for (const char* p : PreDownloadServer::kFiles) EXPECT_EQ(ReadFile(data + p), PreDownloadServer::Body(p)) << p;
    EXPECT_TRUE(service.corruptServed);  // refused once, then fetched again
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, data + "lua/corrupt.ab\" failed (MD5 mismatch MD5 of the body is "));
    EXPECT_EQ(UtilLua::PreVersion(), "1.0.9");
    EXPECT_NE(ReadFile(data + "files.txt").find("maps/deep/c.ab|"), std::string::npos);

    // The pause flag from the script is the queue's, both ways.
    ASSERT_TRUE(host->State()->DoString("PreDownload.SetPaused(true)").Ok());
    EXPECT_TRUE(queue->Pause);
    queue->Pause = false;
    EXPECT_EQ(Lua("PreDownload.Paused()"), "false");

    // Without a progress function the run still finishes.
    ASSERT_TRUE(host->State()->DoString("PreDownload.FetchQuietly()").Ok());
    EXPECT_TRUE(FramesUntil("PreDownload.finished == 2"));
}

}  // namespace

TEST_F(DownloadManagerLoopbackTest, TheFunctionsOfAStateRebuiltBeforeTheRepliesAreNeverCalled) {
    AppConstLua::PreVersion = "p1.0.0";
    AppConstLua::CurrVersion = "1.0.0";
    // The re-login rebuild: a new host builds a new state and the module runs there again.
    auto rebuild = [this] {
        host->Close();
        facade.RemoveManager(ManagerName::Lua);
        facade.AddManager<LuaManager>(ManagerName::Lua);
        // Has to be fetched anew, as Lua() and RunScript() go through this pointer.
        host = facade.GetManager<LuaManager>(ManagerName::Lua);
        ASSERT_NE(host, nullptr);
        RunScript();
    };
    ASSERT_TRUE(host->State()->DoString("PreDownload.Check()").Ok());
    // No frame is ticked between the call and the rebuild, so the functions the script handed over
    // belong to a state that is gone before the wait below begins.
    rebuild();
    ASSERT_TRUE(FramesUntilHolds([this] { return !manager->packageUrl.empty(); }));  // the offer was read
    // A few more frames give a late call into Lua time to show.
    world.Frames(3);
    EXPECT_EQ(Lua("#PreDownload.offers"), "0");

    ASSERT_TRUE(host->State()->DoString("PreDownload.Fetch()").Ok());
    rebuild();
    ASSERT_TRUE(FramesUntilHolds([] { return UtilLua::PreVersion() == "1.0.9"; }));  // the fetch ran to its end
    world.Frames(3);
    // The new module's own counters are untouched, though the fetch begun by the old one ran to
    // its end.
    EXPECT_EQ(Lua("#PreDownload.progress .. ' ' .. PreDownload.finished"), "0 0");
}
