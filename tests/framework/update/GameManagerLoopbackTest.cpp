// The whole update over real HTTP: a loopback server serves the documents, the lists and 100
// files, with faults on demand for the first request of some files.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "GameManagerFixture.h"
#include "engine/crypto/Md5.h"
#include "engine/http/CurlHttpClient.h"

using namespace UpdateTest;
using Corvane::AppConstLua;

namespace {

// The index is part of the text, so each file has its own MD5 and a body stored under the wrong
// path is noticed. A body has 18 bytes for a one-digit index and 19 for two digits.
std::string Body(int i) { return "file " + std::to_string(i) + " new content"; }
std::string Path(int i) { return "lua/f" + std::to_string(i) + ".orbix3d"; }

enum class Fault { None, NotFound, ServerError, Redirect, NoContent, Truncated, Corrupted, Slow };

// The resource server on 127.0.0.1 and a port the system picks. Each file answers its fault to
// the first request only.
class ResourceServer {
public:
    explicit ResourceServer(int files) : files_(files) {
        server_.Get("/android/8/hotupdate.json", [this](const auto&, auto& res) {
            // The address is built when the request is answered, not when the route is registered,
            // because the port is unknown until the bind below.
            res.set_content(nlohmann::json{{"version", "1.0.1"}, {"packageUrl", Url("/p/")}}.dump(), "application/json");
        });
        server_.Get("/android/8/language/1/langdownload.json", [](const auto&, auto& res) { res.status = 404; });
        server_.Get("/p/files.txt", [this](const auto&, auto& res) {
            std::string list;
            for (int i = 0; i < files_; ++i)
                list += Path(i) + "|" + Engine::Md5::Hex(Body(i)) + "| " + std::to_string(Body(i).size()) + " \n";
            res.set_content(list, "text/plain");
        });
        server_.Get(R"(/p/lua/f(\d+)\.orbix3d)", [this](const httplib::Request& req, httplib::Response& res) {
            const int i = std::stoi(req.matches[1]);
            Fault fault = Fault::None;
            {
                // The server answers on several threads, so the lock covers both maps. It ends
                // before Answer, so that the pause of a slow file does not hold up other requests.
                std::lock_guard lock(mutex_);
                if (++hits_[i] == 1 && faults_.count(i)) fault = faults_[i];
            }
            Answer(i, fault, res);
        });
        // Binding comes before the thread starts, so port_ is set before any handler or caller
        // reads it. The loop below then waits until the server accepts requests, so a test can
        // send one as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ResourceServer() {
        // The listening call returns only after stop, and the thread must be joined before its
        // member is destroyed, since destroying a joinable std::thread ends the program.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void SetFault(int i, Fault fault) {
        std::lock_guard lock(mutex_);
        faults_[i] = fault;
    }
    int Hits(int i) {
        std::lock_guard lock(mutex_);
        return hits_[i];
    }
    int FileHits() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [i, hits] : hits_) n += hits;
        return n;
    }

private:
    static void Answer(int i, Fault fault, httplib::Response& res) {
        switch (fault) {
            case Fault::None: res.set_content(Body(i), "application/octet-stream"); return;
            case Fault::NotFound: res.status = 404; return;
            case Fault::ServerError: res.status = 500; res.set_content("oops", "text/plain"); return;
            // The target is the same path, whose second request gets the real body. The test still
            // counts this as a failed attempt, so a client that followed redirects silently would
            // not meet its expectations.
            case Fault::Redirect: res.set_redirect("/p/" + Path(i), 302); return;
            case Fault::NoContent: res.status = 204; return;
            // The transfer is complete and its status is a success, so the fault shows only when
            // the content is compared with the list.
            case Fault::Corrupted: res.set_content(Body(i) + "!", "application/octet-stream"); return;
            case Fault::Slow:
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                res.set_content(Body(i), "application/octet-stream");
                return;
            case Fault::Truncated: {
                const std::string body = Body(i);
                // The announced length is 50 bytes more than is sent: for file 40, 69 bytes
                // announced and 19 delivered.
                res.set_content_provider(body.size() + 50, "application/octet-stream",
                                         [body](size_t, size_t, httplib::DataSink& sink) {
                                             sink.write(body.data(), body.size());
                                             return false;  // the connection closes 50 bytes short
                                         });
                return;
            }
        }
    }

    httplib::Server server_;
    int files_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<int, int> hits_;
    std::map<int, Fault> faults_;
};

class LoopbackFlow : public Flow {
protected:
    LoopbackFlow() {
        // Replaces the address set by Flow's constructor. The server is a member, so it already
        // runs and has its port when this body starts.
        AppConstLua::WebUrl = site.Url("");
        AppConstLua::CurrVersion = "1.0.0";
        StartManagers(http);
        std::string list;
        // Only the list claims old versions; the files themselves are not written. Each checksum
        // differs from the server's, so all 100 files are due for download.
        for (int i = 0; i < kFiles; ++i) list += Path(i) + "|" + Engine::Md5::Hex("old " + std::to_string(i)) + "|0\n";
        WriteFile(DataFolder() / "files.txt", list);
        WriteFile(DataFolder() / "version.txt", "1.0.0");
    }

    // One frame, after every request in flight has completed: at most one job starts per frame
    // and each is answered before the next, whatever the server's speed.
    void Frame() {
        // A request that never completes ends the wait after 20 seconds instead of hanging the
        // test, and the tick follows either way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (http.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            http.Poll();
            if (http.inFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        world.Tick();
    }
    // Frames until `done` or the limit.
    template <class Done>
    void RunUntil(Done done, int limit = 3000) {
        // Reaching the limit is not reported here, so callers check their condition again
        // afterwards. The condition is evaluated once before each frame, which lets a test use it
        // to observe every step.
        for (int i = 0; i < limit && !done(); ++i) Frame();
    }
    size_t NewLines() const {
        size_t n = 0;
        const std::string list = ReadFile(DataFolder() / "files.txt");
        // Counts the files whose new checksum is already in the local list, where the size column
        // is 0. The bars and the line end are part of the search, so a line still holding the old
        // checksum does not count.
        for (int i = 0; i < kFiles; ++i)
            n += list.find(Path(i) + "|" + Engine::Md5::Hex(Body(i)) + "|0\n") != std::string::npos;
        return n;
    }

    static constexpr int kFiles = 100;
    ResourceServer site{kFiles};
    Engine::CurlHttpClient http;
};

TEST_F(LoopbackFlow, AHundredFilesArriveCheckedThroughEveryFault) {
    const std::map<int, Fault> faults = {{3, Fault::NotFound},  {10, Fault::ServerError}, {20, Fault::Redirect},
                                         {30, Fault::NoContent}, {40, Fault::Truncated},  {50, Fault::Corrupted},
                                         {60, Fault::Slow}};
    for (const auto& [i, fault] : faults) site.SetFault(i, fault);
    // An old copy is on disk when the corrupted answer for this file arrives, and the final
    // comparison demands the new content.
    WriteFile(DataFolder() / Path(50), "old 50");
    game->CheckExtractResource();
    std::vector<size_t> rewrites;
    // Read before the first frame, so the list written by the fixture is not taken for a rewrite.
    std::string last = ReadFile(DataFolder() / "files.txt");
    RunUntil([&] {
        const std::string now = ReadFile(DataFolder() / "files.txt");
        if (now != last) rewrites.push_back(NewLines());
        last = now;
        // Until "state 3" is reported the stored version has to stay old, otherwise a run that
        // stops early would look finished at the next login.
        if (!Saw("state 3")) {
            EXPECT_EQ(ReadFile(DataFolder() / "version.txt"), "1.0.0");
        }
        return Saw("luastarted");
    });
    ASSERT_TRUE(Saw("luastarted"));
    // The list is saved after every 31 finished files and once more at the end: three times 31 is
    // 93, and the last save adds the remaining 7.
    EXPECT_EQ(rewrites, (std::vector<size_t>{31, 62, 93, 100}));
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(ReadFile(DataFolder() / Path(i)), Body(i)) << i;
        // A refused file takes one request more, so file 3 has 2 hits. The slow file answers
        // correctly in the end and has 1, which leaves six refusals among the seven faults.
        const int refused = faults.count(i) && faults.at(i) != Fault::Slow;
        EXPECT_EQ(site.Hits(i), 1 + refused) << i;
    }
    EXPECT_EQ(NewLines(), 100u);
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.1");
    // One failed state per refused attempt; the first error is reported once.
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "state 4"), 6);
    EXPECT_EQ(std::count(network.steps.begin(), network.steps.end(), 5011), 1);
    EXPECT_EQ(network.steps.front(), 5008);
    EXPECT_EQ(network.steps.back(), 5012);
    // A single offer shows that the retries do not ask the player again.
    ASSERT_EQ(offers.size(), 1u);
    int64_t size = 0;
    // Ten bodies of 18 bytes and ninety of 19 give 1890.
    for (int i = 0; i < kFiles; ++i) size += static_cast<int64_t>(Body(i).size());
    EXPECT_EQ(offers[0].size, size);  // the size column with its surrounding spaces
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "MD5 mismatch"));
    // No temporaries left in the data folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

// A run stopped midway leaves the files of the last rewrite listed with their new MD5; the next
// login fetches only the others.
TEST_F(LoopbackFlow, AnInterruptedRunIsResumedByTheNextCheck) {
    game->CheckExtractResource();
    // 40 lies between the saves at 31 and 62, so at least nine files are finished but not yet
    // listed as new.
    RunUntil([&] { return game->updateCompleted >= 40; });
    ASSERT_GE(game->updateCompleted, 40);
    const size_t listed = NewLines();
    EXPECT_EQ(listed, 31u);
    EXPECT_EQ(ReadFile(DataFolder() / "version.txt"), "1.0.0");
    // The program stops: managers and queue gone; the last request sent is answered unheard.
    queue->ClearTask();
    // The queue sits on the same object as the game manager, so it had to be cleared before this
    // line. Both fixture pointers are unusable until StartManagers sets them again.
    Engine::Object::DestroyImmediate(game->gameObject());
    Facade::ResetRegistry();
    // These frames let a request already under way finish, so that its hit falls into the count
    // below and not into the second run.
    for (int i = 0; i < 5; ++i) Frame();
    const int before = site.FileHits();

    // Keeps the wait for "luastarted" from being met by entries of the first run.
    Sequence().clear();
    StartManagers(http);
    game->CheckExtractResource();
    RunUntil([&] { return Saw("luastarted"); });
    ASSERT_TRUE(Saw("luastarted"));
    // 100 minus 31 leaves 69 requests. Files finished after the last save are fetched again,
    // because the list and not the files on disk decides what is due.
    EXPECT_EQ(site.FileHits() - before, kFiles - static_cast<int>(listed));
    EXPECT_EQ(NewLines(), 100u);
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.1");
}

}  // namespace
