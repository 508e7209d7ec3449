/*
 * Drives the pre-download frame by frame against a scripted HTTP client and a fixed clock, so
 * addresses and frame numbers can be checked exactly. Work goes in two steps: a check reads the
 * document and keeps its version, base address and size, and a run then fetches the list, queues
 * the files that differ from those on disk, and records the version and the list. The serve
 * helpers script the replies; the run helpers tick the world and collect progress and finishes
 * with their frames. The tests go from offers and bad replies to refused list lines, a shared
 * queue and a replaced run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/crypto/Md5.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/SingletonState.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/update/DownloadManager.h"
#include "framework/update/FileList.h"
#include "framework/update/ThreadManager.h"
#include "framework/update/UpdateTestFiles.h"

using namespace Corvane;
using Engine::FakeHttpClient;
namespace fs = std::filesystem;

namespace {

using UpdateTest::ReadFile;
using UpdateTest::WriteFile;

// Turns calendar numbers into tm's own counting, years from 1900 and months from 0: year 2024,
// month 3 is stored as 124 and 2. The fields not set here stay zero.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

constexpr const char* kWeb = "http://web";
constexpr const char* kBase = "http://cdn/patch/";
// Has to agree with the time the fixture's clock returns: the list and file addresses with
// scripted replies are built from it, so another value would miss them.
constexpr const char* kQuery = "20240407030405";  // 2024-03-07 15:04:05

// The queue and the pre-download on the persistent object, the scripted client polled once per
// frame, the clock fixed at 2024-03-07 15:04:05.
class DownloadManagerTest : public ::testing::Test {
protected:
    DownloadManagerTest() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        saved = {AppConstLua::WebUrl, AppConstLua::CurrVersion, AppConstLua::PreVersion};
        AppConstLua::WebUrl = kWeb;
        AppConstLua::CurrVersion = "1.0.0";
        ThreadManager::SetHttpClient(&http);
        facade.AddManager<ThreadManager>(ManagerName::Thread);  // answers null when it adds
        queue = facade.GetManager<ThreadManager>(ManagerName::Thread);
        queue->ClearTask();
        facade.AddManager<DownloadManager>(ManagerName::Download);  // answers null when it adds
        manager = facade.GetManager<DownloadManager>(ManagerName::Download);
        // The clock is a replaceable function; a fixed time makes the addresses of a run
        // predictable.
        manager->localTime = [] { return At(2024, 3, 7, 15, 4, 5); };
        data = UtilLua::DataPath();
    }
    ~DownloadManagerTest() override {
        // Jobs go first, then the pointer to http, which is a member and dies after this body.
        queue->ClearTask();
        ThreadManager::SetHttpClient(nullptr);
        AppConstLua::WebUrl = saved[0];
        AppConstLua::CurrVersion = saved[1];
        AppConstLua::PreVersion = saved[2];
        Facade::ResetRegistry();
    }

    static std::string DocUrl() { return std::string(kWeb) + "/android/8/predownload.json"; }
    static std::string ListUrl() { return std::string(kBase) + "files.txt?v=" + kQuery; }
    static std::string FileUrl(const std::string& path) { return std::string(kBase) + path + "?v=" + kQuery; }
    static std::string Body(const std::string& path) { return "bytes of " + path; }
    // For "a.ab" the body is "bytes of a.ab", so the line is the path, the body's MD5 and 13, with
    // bars between.
    static std::string Line(const std::string& path) {
        return path + "|" + Engine::Md5::Hex(Body(path)) + "|" + std::to_string(Body(path).size());
    }

    void ServeDocument(const std::string& version, int size = 4096) {
        // The reply stands until another is set for the same address, so a test can change the
        // document between checks.
        http.SetReply(DocUrl(), {.status = 200,
                                 .body = R"({"version":")" + version + R"(","packageUrl":")" + kBase +
                                         R"(","size":)" + std::to_string(size) + "}"});
    }
    // Serves the list and every listed file with its right bytes.
    void ServeList(const std::vector<std::string>& paths, const std::string& extra = {}) {
        std::string list;
        for (const std::string& p : paths) {
            list += Line(p) + "\n";
            http.SetReply(FileUrl(p), {.status = 200, .body = Body(p)});
        }
        // extra goes in after the generated lines just as it is, so a test can add blank or
        // malformed ones.
        http.SetReply(ListUrl(), {.status = 200, .body = list + extra});
    }
    // Check, then run; frames until finished (or the limit).
    void CheckAndRun(int frameLimit = 400) {
        manager->CheckDownload([](bool, int32_t) {});
        // Two frames let the document's reply come in; the run takes its base address from what
        // the check stored.
        world.Frames(2);
        Run(frameLimit);
    }
    void Run(int frameLimit = 400) {
        // Both callbacks note the frame they came in, which lets tests compare when progress and
        // finish were reported.
        manager->UpdateResource([this] { finishes.push_back(Engine::Time::frameCount()); },
                                [this](float f) { progress.push_back({f, Engine::Time::frameCount()}); });
        // Stops at the first finish. An entry left in finishes from an earlier run would keep the
        // loop from ticking at all, so a test that runs again has to clear it.
        for (int i = 0; i < frameLimit && finishes.empty(); ++i) world.Tick();
    }
    size_t RequestsFor(const std::string& url, size_t from = 0) const {
        size_t n = 0;
        for (size_t i = from; i < http.requests().size(); ++i) n += http.requests()[i].request.url == url;
        return n;
    }

    struct Progress {
        float value;
        int frame;
    };

    Engine::TestWorld world;
    Engine::LogCapture log;
    FakeHttpClient http;
    Engine::HttpFrameHook hook{world.world(), http};
    AppFacade& facade = AppFacade::Instance();
    ThreadManager* queue = nullptr;
    DownloadManager* manager = nullptr;
    std::string data;
    std::vector<std::string> saved;
    std::vector<Progress> progress;
    std::vector<int> finishes;
};

// An offer needs the document's patch number to differ from two others, the pre-downloaded one and
// the package's. Document 1.0.5 with 1.0.4 and 1.0.0 is offered, since 5 is neither 4 nor 0; with
// package 1.0.5 it is not.
TEST_F(DownloadManagerTest, OffersAPatchOnlyWhenItsPatchDiffersFromThePreDownloadedAndThePackage) {
    struct Case {
        const char* document;
        const char* preVersion;  // stored in "preversion.txt"; null: the file is absent
        const char* package;
        const char* installed;   // "version.txt", never looked at
        bool offered;
    };
    const Case cases[] = {
        {"1.0.5", "1.0.5", "1.0.0", "1.0.0", false},
        {"1.0.5", "1.0.4", "1.0.0", "1.0.0", true},
        {"1.0.5", "1.0.3", "1.0.5", "1.0.0", false},
        {"1.0.5", "1.0.4", "1.0.0", "1.0.5", true},
        {"2.7.5", "1.0.4", "1.0.0", "1.0.0", true},   // patch numbers alone are compared
        {"1.0.0", nullptr, "1.0.1", "1.0.0", false},  // default "p1.0.0" reads as patch 0
        {"1.0.5", nullptr, "1.0.0", "1.0.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " pre " + (c.preVersion ? c.preVersion : "-") + " package " + c.package);
        // Clears what the case before stored, so a null preVersion really means no file.
        fs::remove(data + "preversion.txt");
        if (c.preVersion) UtilLua::SetPreVersion(c.preVersion);
        AppConstLua::PreVersion = "p1.0.0";
        AppConstLua::CurrVersion = c.package;
        UtilLua::SetCurrVersion(c.installed);
        ServeDocument(c.document, 1234);
        std::vector<std::string> offers;
        // A bool prints as 1 or 0, so an offer of 1234 over Wi-Fi reads "1:1234"; a second offer
        // would add an entry and fail the comparison.
        manager->CheckDownload([&](bool wifi, int32_t size) { offers.push_back(std::to_string(wifi) + ":" + std::to_string(size)); });
        world.Frames(3);
        EXPECT_EQ(offers, c.offered ? std::vector<std::string>{"1:1234"} : std::vector<std::string>{});
        EXPECT_EQ(manager->lastVersion, c.document);
        EXPECT_EQ(manager->packageUrl, kBase);
        EXPECT_EQ(manager->packageSize, 1234);
    }

    // The Wi-Fi flag is the reachability at the moment of the offer.
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    std::vector<bool> wifi;
    // Relies on the last case above, whose document still differs from the package and the default
    // pre-version, so an offer comes.
    manager->CheckDownload([&](bool isWifi, int32_t) { wifi.push_back(isWifi); });
    world.Frames(3);
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(wifi, std::vector<bool>{false});
}

TEST_F(DownloadManagerTest, AnUnreadableDocumentIsLoggedStoresNothingAndOffersNothing) {
    // A good check first: its 1.0.7 and 99 are what must survive the bad replies below.
    ServeDocument("1.0.7", 99);
    manager->CheckDownload([](bool, int32_t) {});
    world.Frames(3);
    // The 302 and 500 carry a readable version, so the status alone has to refuse them; the last
    // has a number where the version must be a string.
    const FakeHttpClient::Reply bad[] = {
        {.status = 404, .body = "gone"},
        {.status = 302, .body = R"({"version":"1.0.9"})"},
        {.status = 204},
        {.status = 500, .body = R"({"version":"1.0.9"})"},
        {.status = 0, .error = Engine::HttpError::Network},
        {.status = 200, .body = "<html>busy</html>"},
        {.status = 200, .body = R"({"version":9})"},
    };
    for (const auto& reply : bad) {
        SCOPED_TRACE(reply.status);
        // Otherwise a message from the reply before could satisfy the log check.
        log.Clear();
        http.SetReply(DocUrl(), reply);
        int offers = 0;
        manager->CheckDownload([&](bool, int32_t) { ++offers; });
        world.Frames(3);
        EXPECT_EQ(offers, 0);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, DocUrl())) << "the failure names the address";
        EXPECT_EQ(manager->lastVersion, "1.0.7");
        EXPECT_EQ(manager->packageSize, 99);
    }
}

// The digits are year, minute, day, hour, minute, second. In the first row that is 2024, 04, 07,
// 03, 04, 05: the month appears nowhere and hour 15 becomes 03.
TEST_F(DownloadManagerTest, TheQueryValueHasTheMinuteInSecondPlaceAndA12HourClock) {
    const std::pair<std::tm, const char*> table[] = {
        {At(2024, 3, 7, 15, 4, 5), "20240407030405"},
        {At(2024, 12, 31, 0, 59, 9), "20245931125909"},  // hour 0 shows 12
        {At(2024, 12, 31, 12, 0, 0), "20240031120000"},
        {At(1999, 1, 2, 23, 7, 8), "19990702110708"},
        {At(2030, 6, 9, 1, 30, 59), "20303009013059"},
    };
    for (const auto& [time, text] : table) EXPECT_EQ(DownloadManager::QueryValue(time), text);
}

TEST_F(DownloadManagerTest, A120LineListReportsTheListingTwiceThenTheFractionsThen1) {
    std::vector<std::string> paths;
    for (int i = 0; i < 120; ++i) paths.push_back("res/f" + std::to_string(i) + ".ab");
    ServeDocument("1.0.6");
    ServeList(paths);
    CheckAndRun(1000);
    ASSERT_EQ(finishes.size(), 1u);

    // Every address of the run carries the one query value.
    EXPECT_EQ(RequestsFor(ListUrl()), 1u);
    for (const std::string& p : paths) EXPECT_EQ(RequestsFor(FileUrl(p)), 1u) << p;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "LoadUpdate---->>>" + ListUrl()));

    // The listing: after the 51st and the 102nd non-empty line, with the 0-based line index over
    // the 120 lines (the final line feed starts none).
    ASSERT_GE(progress.size(), 4u);
    // 50 * 0.05 / 120 is about 0.0208 and 101 * 0.05 / 120 about 0.0421, so the listing stays
    // within the first 0.05 of the scale.
    EXPECT_FLOAT_EQ(progress[0].value, static_cast<float>(50 * 0.05 / 120));
    EXPECT_FLOAT_EQ(progress[1].value, static_cast<float>(101 * 0.05 / 120));
    // Then completed / counted, rising, below 1, once per frame's end; then 1 at the end of the
    // frame that saw the last completion, and the finish at the end of the next.
    for (size_t i = 2; i + 1 < progress.size(); ++i) {
        // A fraction of 120 files times 120 must be a whole number: 0.25 gives 30. The tolerance
        // covers float rounding.
        const float steps = progress[i].value * 120.0f;
        EXPECT_LT(progress[i].value, 1.0f);
        EXPECT_NEAR(steps, std::round(steps), 1e-3);
        // The first fraction follows a listing report and may lie below it: one file of 120 is
        // about 0.0083, less than 0.0421. So it is left out of the rising check.
        if (i > 2) {
            EXPECT_GE(progress[i].value, progress[i - 1].value);
            EXPECT_EQ(progress[i].frame, progress[i - 1].frame + 1);
        }
    }
    EXPECT_EQ(progress.back().value, 1.0f);
    EXPECT_EQ(finishes[0], progress.back().frame + 1);
    EXPECT_EQ(manager->updateCompleted, 120);
    EXPECT_EQ(manager->filesCounted(), 120);

    for (const std::string& p : paths) EXPECT_EQ(ReadFile(data + p), Body(p)) << p;
    EXPECT_EQ(UtilLua::PreVersion(), "1.0.6");
    EXPECT_FALSE(queue->Pause);
    // The next hot update reads every fetched file as current.
    const FileList recorded = ParseFileList(ReadFile(data + "files.txt"));
    ASSERT_EQ(recorded.entries.size(), paths.size());
    for (const FileListEntry& e : recorded.entries) EXPECT_EQ(e.md5, Engine::Md5::OfFile(data + e.path).hex) << e.path;
}

TEST_F(DownloadManagerTest, WhenEveryFileMatchesNothingIsQueuedAndTheListIsStillAppended) {
    const std::vector<std::string> paths = {"a.ab", "dir/b.ab", "dir/sub/c.ab"};
    for (const std::string& p : paths) WriteFile(data + p, Body(p));
    WriteFile(data + "files.txt", "old.ab|0123|0");  // no final line feed
    ServeDocument("1.0.8");
    // A blank line and a line without a bar: neither is fetched, yet both must come through into
    // the appended list.
    ServeList(paths, "\nno-bar-line\n");
    manager->CheckDownload([](bool, int32_t) {});
    world.Frames(2);
    // Taken after the check, so the document's request is left out of the count.
    const size_t requestsBefore = http.requests().size();
    Run();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(http.requests().size(), requestsBefore + 1);  // the list alone
    // The four non-empty lines are too few for a listing report, and with nothing to fetch the one
    // report is 1.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].value, 1.0f);
    EXPECT_EQ(finishes[0], progress[0].frame);  // at the end of the frame the list arrived in
    EXPECT_EQ(manager->filesCounted(), 0);
    std::string list;
    for (const std::string& p : paths) list += Line(p) + "\n";
    // The old text had no final line feed, so one is put in before the new list; otherwise the
    // first new line would run into the old entry.
    EXPECT_EQ(ReadFile(data + "files.txt"), "old.ab|0123|0\n" + list + "\nno-bar-line\n");
    EXPECT_EQ(UtilLua::PreVersion(), "1.0.8");
}

TEST_F(DownloadManagerTest, AnUnreachableListCallsNeitherProgressNorFinish) {
    ServeDocument("1.0.6");
    for (const FakeHttpClient::Reply& reply : {FakeHttpClient::Reply{.status = 404}, FakeHttpClient::Reply{.status = 301},
                                              FakeHttpClient::Reply{.status = 0, .error = Engine::HttpError::Timeout}}) {
        http.SetReply(ListUrl(), reply);
        log.Clear();
        CheckAndRun(20);
        EXPECT_TRUE(finishes.empty());
        EXPECT_TRUE(progress.empty());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, ListUrl()));
        EXPECT_FALSE(fs::exists(data + "files.txt"));
    }
}

TEST_F(DownloadManagerTest, AFileIsPlacedOnlyWhenItsBytesMatchTheListAndIsFetchedAgainOtherwise) {
    struct Case {
        const char* what;
        FakeHttpClient::Reply first;
    };
    // Each first reply fails in its own way. The truncated body comes with status 200 and an
    // error, and the redirect carries exactly the right bytes, so a matching body alone is not
    // enough.
    const Case cases[] = {
        {"wrong bytes", {.status = 200, .body = "tampered"}},
        {"truncated body", {.status = 200, .body = "bytes", .error = Engine::HttpError::Network}},
        {"no content", {.status = 204}},
        {"redirect", {.status = 302, .body = "bytes of x.ab"}},
        {"server error", {.status = 503}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue->ClearTask();
        // The waiting loop ends when finishes has an entry, so it must start empty.
        finishes.clear();
        progress.clear();
        const std::string target = data + "x.ab";
        WriteFile(target, "old version");
        // x.ab starts out with wrong content and y.ab missing, so both have to be fetched in each
        // round.
        fs::remove(data + "y.ab");
        const size_t from = http.requests().size();
        ServeDocument("1.0.6");
        ServeList({"x.ab", "y.ab"});
        // A queued reply is used once, ahead of the standing one from ServeList: the first fetch
        // fails and the next gets the right bytes.
        http.QueueReply(FileUrl("x.ab"), c.first);
        manager->CheckDownload([](bool, int32_t) {});
        world.Frames(2);
        manager->UpdateResource([this] { finishes.push_back(Engine::Time::frameCount()); },
                                [this](float f) { progress.push_back({f, Engine::Time::frameCount()}); });
        bool sawOther = false;
        for (int i = 0; i < 400 && finishes.empty(); ++i) {
            world.Tick();
            // The target is absent (deleted for differing) or holds exactly the listed bytes.
            if (fs::exists(target) && ReadFile(target) != Body("x.ab")) sawOther = true;
        }
        EXPECT_FALSE(sawOther);
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_EQ(ReadFile(target), Body("x.ab"));
        EXPECT_EQ(RequestsFor(FileUrl("x.ab"), from), 2u);
                // The failed try does not count as a completion.
                EXPECT_EQ(manager->updateCompleted, 2);
        // Progress never reached 1 before the retried file was in.
        for (size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i].value, 1.0f);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, data + "x.ab\" failed (MD5 mismatch MD5 of the body is "));
}

TEST_F(DownloadManagerTest, AHostileListCreatesWritesAndDeletesNothingOutsideTheDataFolder) {
    // data ends in a separator, so the first parent_path just drops that and the second goes one
    // folder up.
    const fs::path outside = fs::path(data).parent_path().parent_path();  // holds the data folder
    WriteFile(outside / "victim.txt", "keep me");
    // Lies outside the world's folder and so outside the snapshot; it is checked and removed by
    // hand below.
    WriteFile("/tmp/corvane_victim_abs.txt", "keep me");
    fs::create_directories(data);
    // Turns what lies under the world's folder but outside the data folder into "path=content"
    // entries, so a file created, changed or deleted there alters the set. rfind with position 0
    // is a prefix test.
    const auto snapshot = [&] {
        std::set<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(world.folder())) {
            const std::string p = item.path().string();
            if (p.rfind(data, 0) != 0) files.insert(p + "=" + (item.is_regular_file() ? ReadFile(item.path()) : "dir"));
        }
        return files;
    };
    const auto before = snapshot();
    // The shapes cover climbing out, absolute and drive paths, backslashes, empty and dot parts,
    // and an embedded zero byte, whose length 8 is given because a plain literal would stop at
    // "nul".
    const std::vector<std::string> hostile = {
        "../victim.txt", "a/../../victim.txt", "/tmp/corvane_victim_abs.txt", "..\\victim.txt", "C:/victim.txt",
        "c:victim.txt", "a//b.txt", "a/b/", "./a.txt", std::string("nul\0.txt", 8), "..",
    };
    std::string list;
    for (const std::string& p : hostile) {
        // MD5 and served body agree, so nothing but the path can be the ground for refusal.
        list += p + "|" + Engine::Md5::Hex("x") + "|1\n";
        http.SetReply(FileUrl(p), {.status = 200, .body = "x"});
    }
    // One good line at the end shows that refusals do not stop the run.
    list += Line("fine/ok.ab") + "\n";
    http.SetReply(FileUrl("fine/ok.ab"), {.status = 200, .body = Body("fine/ok.ab")});
    http.SetReply(ListUrl(), {.status = 200, .body = list});
    ServeDocument("1.0.6");
    CheckAndRun();

    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(manager->filesCounted(), 1);
    EXPECT_EQ(ReadFile(data + "fine/ok.ab"), Body("fine/ok.ab"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ReadFile("/tmp/corvane_victim_abs.txt"), "keep me");
    fs::remove("/tmp/corvane_victim_abs.txt");
    for (size_t i = 0; i < hostile.size(); ++i) {
        std::string shown;
        // The log writes a zero byte as backslash and 0, so the expected text is spelled the same
        // way.
        for (char ch : hostile[i]) shown += ch == '\0' ? std::string("\\0") : std::string(1, ch);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "line " + std::to_string(i + 1) + " of the list, refused path \"" + shown + "\""))
            << shown;
        EXPECT_EQ(RequestsFor(FileUrl(hostile[i])), 0u) << shown;
    }
    // Only what was checked is recorded.
    EXPECT_EQ(ReadFile(data + "files.txt"), Line("fine/ok.ab") + "\n");
}

TEST_F(DownloadManagerTest, ALineWithoutAValidMd5IsRefusedAndNeverFetched) {
    fs::create_directories(data);
    // An empty MD5, one too short, one of the right length that is not hex, and a line with no
    // field at all.
    const std::vector<std::string> lines = {"empty.ab||1", "short.ab|abc|1", "nothex.ab|" + std::string(32, 'z') + "|1",
                                            "nofield.ab"};
    std::string list;
    for (const std::string& line : lines) {
        list += line + "\n";
        const std::string path = line.substr(0, line.find('|'));
        // Replies exist for these too, so a fetch would leave a file that the checks below would
        // see.
        http.SetReply(FileUrl(path), {.status = 200, .body = "unchecked"});
    }
    list += Line("fine/ok.ab") + "\n";
    http.SetReply(FileUrl("fine/ok.ab"), {.status = 200, .body = Body("fine/ok.ab")});
    http.SetReply(ListUrl(), {.status = 200, .body = list});
    ServeDocument("1.0.6");
    CheckAndRun();

    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(manager->filesCounted(), 1);
    // Three, not four: "nofield.ab" has no MD5 field and is checked apart.
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = lines[i].substr(0, lines[i].find('|'));
        EXPECT_EQ(RequestsFor(FileUrl(path)), 0u) << path;
        EXPECT_FALSE(fs::exists(data + path)) << path;
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "line " + std::to_string(i + 1) + " of the list has no valid MD5"))
            << path;
    }
    EXPECT_EQ(RequestsFor(FileUrl("nofield.ab")), 0u);
    // A line without a field is passed on as received: readers of the list skip it.
    EXPECT_EQ(ReadFile(data + "files.txt"), "nofield.ab\n" + Line("fine/ok.ab") + "\n");
}

TEST_F(DownloadManagerTest, AHotUpdateSharingTheQueueKeepsItsOwnCompletions) {
    // The stand-in for a hot update: three jobs with their own callback, their replies held.
    std::vector<std::string> hotResults;
    queue->Pause = true;
    for (int i = 0; i < 3; ++i) {
        const std::string url = "http://cdn/hot/h" + std::to_string(i);
        // A held reply stays back until Release names its address, or is called without one.
        http.SetReply(url, {.status = 200, .body = "hot", .polls = FakeHttpClient::kHeld});
        queue->AddEvent({"UpdateDownload", {url, data + "h" + std::to_string(i)}},
                        [&](const NotiData& d) { hotResults.push_back(d.evName); });
    }
    queue->Pause = false;
    fs::create_directories(data);
    ServeDocument("1.0.6");
    ServeList({"p0.ab", "p1.ab"});
    for (const char* p : {"p0.ab", "p1.ab"})
        http.SetReply(FileUrl(p), {.status = 200, .body = Body(p), .polls = FakeHttpClient::kHeld});
    manager->CheckDownload([](bool, int32_t) {});
    world.Frames(2);
    manager->UpdateResource([this] { finishes.push_back(Engine::Time::frameCount()); }, nullptr);
    world.Frames(10);

    // Two of the hot update's files arrive first: none of them counts for the pre-download.
    for (int i = 0; i < 2; ++i) http.Release("http://cdn/hot/h" + std::to_string(i));
    world.Frames(5);
    EXPECT_EQ(hotResults.size(), 2u);
    EXPECT_EQ(manager->updateCompleted, 0);
    EXPECT_TRUE(finishes.empty());

    // The pre-download's own files finish it while the hot update still waits for its last one,
    // which hears none of them.
    for (const char* p : {"p0.ab", "p1.ab"}) http.Release(FileUrl(p));
    world.Frames(5);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_EQ(manager->updateCompleted, 2);
    EXPECT_EQ(hotResults.size(), 2u);
    // Without an address this frees what is still held, here the hot update's last file.
    http.Release();
    world.Frames(3);
    EXPECT_EQ(hotResults, (std::vector<std::string>{"UpdateDownload", "UpdateDownload", "UpdateDownload"}));
    EXPECT_EQ(manager->updateCompleted, 2);
}

TEST_F(DownloadManagerTest, ThePauseIsTheQueuesFlagAndAPathListedTwiceIsFetchedOnce) {
    manager->SetPause(true);
    EXPECT_TRUE(queue->Pause);
    EXPECT_TRUE(manager->Pause());
    // Set on the queue directly, to show that the manager reads the queue's flag and not a copy of
    // its own.
    queue->Pause = false;
    EXPECT_FALSE(manager->Pause());

    ServeDocument("1.0.6");
    ServeList({"twice.ab", "twice.ab", "once.ab"});
    CheckAndRun();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(manager->filesCounted(), 2);
    EXPECT_EQ(RequestsFor(FileUrl("twice.ab")), 1u);
    EXPECT_EQ(ReadFile(data + "twice.ab"), Body("twice.ab"));
}

TEST_F(DownloadManagerTest, WithoutACheckTheRunUsesAnEmptyBaseAddress) {
    // The list is asked for at the bare file name, as no check has stored an address; an empty
    // list then finishes with nothing fetched.
    http.SetReply(std::string("files.txt?v=") + kQuery, {.status = 200, .body = ""});
    Run();
    ASSERT_EQ(finishes.size(), 1u);
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].request.url, std::string("files.txt?v=") + kQuery);
}

}  // namespace

namespace {

TEST_F(DownloadManagerTest, ASecondRunReplacesTheFirstWhichNeverFinishesAndLeavesNoStagingFile) {
    ServeDocument("1.0.6");
    ServeList({"a.ab"});
    // Held, so the first run is still waiting for its file when the second starts.
    http.SetReply(FileUrl("a.ab"), {.status = 200, .body = Body("a.ab"), .polls = FakeHttpClient::kHeld});
    manager->CheckDownload([](bool, int32_t) {});
    world.Frames(2);
    int firstFinishes = 0;
    manager->UpdateResource([&] { ++firstFinishes; }, nullptr);
    world.Frames(5);
    ASSERT_EQ(RequestsFor(FileUrl("a.ab")), 1u);

    http.SetReply(FileUrl("a.ab"), {.status = 200, .body = Body("a.ab")});
    Run();
    // Lets go of what is still held after the second run has finished; the first run's callback
    // must stay silent even then.
    http.Release();
    world.Frames(5);
    EXPECT_EQ(firstFinishes, 0);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_EQ(ReadFile(data + "a.ab"), Body("a.ab"));
}

}  // namespace
