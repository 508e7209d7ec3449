// The update check and the download run, frame by frame against scripted replies.
#include <nlohmann/json.hpp>

#include "GameManagerFixture.h"
#include "engine/core/Application.h"
#include "engine/crypto/Md5.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"

using namespace UpdateTest;
using Corvane::AppConstLua;
using Engine::FakeHttpClient;

namespace {

std::string Md5(const std::string& text) { return Engine::Md5::Hex(text); }

// Without an app address the "appUrl" field is still written, as an empty string.
std::string Document(const std::string& version, const std::string& packageUrl, const std::string& appUrl = {}) {
    return nlohmann::json{{"version", version}, {"packageUrl", packageUrl}, {"appUrl", appUrl}}.dump();
}

// Starts the managers on the scripted client with package version 1.0.0. The tests combine Install
// (what is on disk) with Serve (what the server offers), call CheckExtractResource and then tick
// frames.
class UpdateFlow : public Flow {
protected:
    UpdateFlow() {
        StartManagers(http);
        AppConstLua::CurrVersion = "1.0.0";
    }

    // Serves a version document and its list; each file's body is "<path> v<version>".
    void Serve(const std::string& docUrl, const std::string& version, const std::string& packageUrl,
               const std::vector<std::string>& paths, int size, const std::string& appUrl = {}) {
        // SetReply gives a standing answer that serves repeated requests for the same URL, and a
        // later call for that URL replaces it. This is how table rows reuse the same addresses.
        http.SetReply(docUrl, {.status = 200, .body = Document(version, packageUrl, appUrl)});
        std::string list;
        for (const std::string& path : paths) {
            const std::string body = Body(path);
            // The size is the number the caller declares, not the length of the body, so the
            // totals offered to the player can be predicted from the arguments.
            list += path + "|" + Md5(body) + "|" + std::to_string(size) + "\n";
            http.SetReply(packageUrl + path, {.status = 200, .body = body});
        }
        // File names are appended directly, so packageUrl has to end with a slash.
        http.SetReply(packageUrl + "files.txt", {.status = 200, .body = list});
    }
    // The text depends on the path alone: two served versions of one file have the same body and
    // MD5. It differs from the " old" text that Install hashes, which is what makes a file count
    // as changed.
    static std::string Body(const std::string& path) { return path + " new"; }
    // The installed state: "files.txt" naming every path with an old MD5, and "version.txt".
    void Install(const std::string& version, const std::vector<std::string>& paths) {
        // Wipes the folder first, so downloaded files and a "langversion.txt" from an earlier row
        // cannot influence the next one.
        std::filesystem::remove_all(DataFolder());
        std::string list;
        // Only the list entry is made; the files themselves are not created. Outside fix mode the
        // check compares list entries, so a test that needs a file on disk writes it itself.
        for (const std::string& path : paths) list += path + "|" + Md5(path + " old") + "|12\n";
        WriteFile(DataFolder() / "files.txt", list);
        WriteFile(DataFolder() / "version.txt", version);
    }
    // The client's record grows over the whole test. Passing its size before a call as from limits
    // the count to the requests made since.
    size_t Requests(const std::string& url, size_t from = 0) const {
        size_t n = 0;
        for (size_t i = from; i < http.requests().size(); ++i) n += http.requests()[i].request.url == url;
        return n;
    }
    // Frames until the resource start or the limit.
    void RunUntilStarted(int limit = 400) {
        // Reaching the limit is not a failure here, so callers check for "luastarted" themselves.
        // A leftover "luastarted" would end the loop before the first tick, hence the clearing of
        // Sequence() between rows.
        for (int i = 0; i < limit && !Saw("luastarted"); ++i) world.Tick();
    }
    // Lines of "files.txt" that name a file with its new MD5.
    size_t NewLines() const {
        size_t n = 0;
        std::istringstream in(ReadFile(DataFolder() / "files.txt"));
        // The path is the text before the first bar, and its expected MD5 is computed from Body.
        // An old entry for the same path is therefore not counted.
        for (std::string line; std::getline(in, line);)
            n += line.find(Md5(Body(line.substr(0, line.find('|'))))) != std::string::npos;
        return n;
    }

    FakeHttpClient http;
    Engine::HttpFrameHook hook{world.world(), http};
};

std::vector<std::string> Paths(const std::string& prefix, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(prefix + std::to_string(i) + ".orbix3d");
    return paths;
}

TEST_F(UpdateFlow, TheVersionRulesDecideBetweenNothingAPatchAndAnAppUpdate) {
    struct Row {
        const char* installed;
        const char* package;
        const char* remote;
        bool listFetched;
        bool appUpdate;
        const char* after;  // the installed version once the flow is through
    };
    // An update of the app is due when the remote major or minor is greater, a patch when only the
    // third part is. A smaller remote major does not block a patch: installed 1.0.2 with remote
    // 0.0.7 becomes 1.0.7, keeping its own major and minor and taking over the 7.
    const std::vector<Row> rows = {
        {"1.0.3", "1.0.0", "1.0.3", false, false, "1.0.3"},
        {"1.0.3", "1.0.0", "1.0.4", true, false, "1.0.4"},
        {"1.0.3", "1.0.0", "1.1.0", false, true, "1.0.3"},
        {"1.0.2", "1.0.0", "0.0.7", true, false, "1.0.7"},
        {"1.0.2", "1.0.0", "0.9.7", false, true, "1.0.2"},
        {"2.0.0", "2.0.0", "1.5.0", false, true, "2.0.0"},  // the minor alone is greater: due
        {"2.9.1", "2.9.0", "1.0.5", true, false, "2.9.5"},  // the major is smaller: not due
        {"1.0", "1.0", "1.0.1", true, false, "1.0.1"},      // a missing part counts as 0
    };
    const std::string packageUrl = "http://res/p/";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.installed) + " " + row.package + " " + row.remote);
        Sequence().clear();
        offers.clear();
        sdk.calls.clear();
        AppConstLua::CurrVersion = row.package;
        Install(row.installed, {"a.lua"});
        Serve(Doc(), row.remote, packageUrl, {"a.lua"}, 5, "http://app/new.apk");
        // The language document is not newer, so whatever a row fetches or offers comes from the
        // main document.
        http.SetReply(LangDoc(), {.status = 200, .body = Document("1.0.0", "http://res/l/")});
        const size_t from = http.requests().size();
        // Starts a new flow even when the row before still waits on its app update offer; that
        // flow is replaced.
        game->CheckExtractResource();
        // Rows with an app update use up the whole limit, since their flow stops at the offer.
        RunUntilStarted(200);
        EXPECT_EQ(Requests(packageUrl + "files.txt", from), row.listFetched ? 1u : 0u);
        // An app update ends the check before the language document is asked for.
        EXPECT_EQ(Requests(LangDoc(), from), row.appUpdate ? 0u : 1u);
        EXPECT_EQ(UtilLua::CurrVersion(), row.after);
        if (row.appUpdate) {
            // Has to stop the test on a mismatch, because the lines below index the first offer.
            ASSERT_EQ(offers.size(), 1u);
            EXPECT_TRUE(offers[0].state);
            EXPECT_TRUE(offers[0].upVersion);
            EXPECT_FALSE(Saw("luastarted"));  // waits for the player
            // Answers the offer in the player's place, which hands the document's appUrl to the
            // SDK.
            offers[0].callback();
            EXPECT_EQ(sdk.calls, (std::vector<std::string>{"DownloadApp http://app/new.apk"}));
        } else {
            EXPECT_EQ(offers.size(), row.listFetched ? 1u : 0u);
            EXPECT_TRUE(Saw("luastarted"));
            if (row.listFetched) {
                EXPECT_EQ(ReadFile(DataFolder() / "a.lua"), Body("a.lua"));
            }
        }
    }
}

TEST_F(UpdateFlow, ANewerPatchWithoutAChangedFileStillBecomesTheInstalledVersion) {
    Install("1.0.3", {});
    // Replaces the list written by Install with one that already names the new MD5, so the newer
    // document has nothing to queue.
    WriteFile(DataFolder() / "files.txt", "a.lua|" + Md5(Body("a.lua")) + "|5\n");
    Serve(Doc(), "1.0.4", "http://res/p/", {"a.lua"}, 5);
    http.SetReply(LangDoc(), {.status = 200, .body = Document("1.0.2", "http://res/l/")});
    // An empty language list also counts as complete, so its version is stored although no file
    // belongs to it.
    http.SetReply("http://res/l/files.txt", {.status = 200, .body = ""});
    game->CheckExtractResource();
    RunUntilStarted();
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.4");
    EXPECT_EQ(UtilLua::LangVersion(), "1.0.2");
    // The file is missing on disk, yet it is not requested: the matching list entry decides.
    EXPECT_EQ(Requests("http://res/p/a.lua"), 0u);
}

TEST_F(UpdateFlow, AnUnreachableOrBrokenDocumentOffersNothingAndTheFlowGoesOn) {
    struct Row {
        const char* what;
        FakeHttpClient::Reply main;
        FakeHttpClient::Reply list;
    };
    // The garbage list is given with length 13 to include binary data: 12 written bytes plus the
    // literal's closing zero. The last row's path is 4 << 20 = 4194304 characters long, with an
    // otherwise well-formed entry.
    const std::vector<Row> rows = {
        {"404", {.status = 404}, {}},
        {"not a document", {.status = 200, .body = "<html>oops</html>"}, {}},
        {"wrong field type", {.status = 200, .body = R"({"version":104})"}, {}},
        {"list unreachable", {.status = 200, .body = Document("1.0.4", "http://res/p/")}, {.status = 500}},
        {"list of garbage", {.status = 200, .body = Document("1.0.4", "http://res/p/")},
         {.status = 200, .body = std::string("\x01\x02|zz\n|||\n\xff\xfe", 13)}},
        {"a line of megabytes", {.status = 200, .body = Document("1.0.4", "http://res/p/")},
         {.status = 200, .body = std::string(4 << 20, 'a') + "|0cc175b9c0f1b6a831c399e269772661|1\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Sequence().clear();
        offers.clear();
        Install("1.0.3", {"a.lua"});
        const std::string before = ReadFile(DataFolder() / "files.txt");
        http.SetReply(Doc(), row.main);
        http.SetReply("http://res/p/files.txt", row.list);
        // The language document fails too, so the start is reached with both checks unsuccessful.
        http.SetReply(LangDoc(), {.status = 503});
        game->CheckExtractResource();
        RunUntilStarted(100);
        EXPECT_TRUE(Saw("luastarted"));
        EXPECT_TRUE(offers.empty());
        // Several rows do receive a document naming 1.0.4; without a usable list that version must
        // not be stored.
        EXPECT_EQ(UtilLua::CurrVersion(), "1.0.3");
        // A real patch rewrites the old entries with size 0 before its offer. Comparing the whole
        // text shows that even this write did not happen.
        EXPECT_EQ(ReadFile(DataFolder() / "files.txt"), before);  // nothing stored is overwritten
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "not a version document"));
}

// 98 files of the main document and 2 of the language document, one job started per frame and
// each answered in the next: "files.txt" is rewritten after 31, 62 and 93 completions and at the
// end, and the versions are written only when every file is in.
TEST_F(UpdateFlow, AHundredFileRunRewritesTheListEveryThirtyOneCompletionsAndTheVersionsAtTheEnd) {
    const std::vector<std::string> main = Paths("lua/m", 98);
    const std::vector<std::string> lang = Paths("lang/l", 2);
    std::vector<std::string> installed = main;
    installed.insert(installed.end(), lang.begin(), lang.end());
    // Neither document lists this file, so its entry shows whether the rewrites keep what they do
    // not download.
    installed.push_back("keep.lua");
    Install("1.0.0", installed);
    Serve(Doc(), "1.0.1", "http://res/p/", main, 10);
    Serve(LangDoc(), "1.0.3", "http://res/l/", lang, 7);

    game->CheckExtractResource();
    std::vector<size_t> rewrites;
    std::string last = ReadFile(DataFolder() / "files.txt");
    bool over = false;
    for (int frame = 0; frame < 400 && !Saw("luastarted"); ++frame) {
        // One frame at a time, so that each rewrite can be matched with the number of new entries
        // it holds.
        world.Tick();
        const std::string now = ReadFile(DataFolder() / "files.txt");
        if (now != last) rewrites.push_back(NewLines());
        last = now;
        // Set in the very frame that reports state 3, which exempts that frame from the checks
        // below. Until then a version file written early would mark a half-finished download as
        // complete.
        over = over || Saw("state 3");
        if (!over) {
            ASSERT_EQ(ReadFile(DataFolder() / "version.txt"), "1.0.0");
            ASSERT_FALSE(std::filesystem::exists(DataFolder() / "langversion.txt"));
        }
    }
    ASSERT_TRUE(Saw("luastarted"));
    // The first write is the old entries with size 0, before the offer.
    EXPECT_EQ(rewrites, (std::vector<size_t>{0, 31, 62, 93, 100}));
    ASSERT_EQ(offers.size(), 1u);
    // Uses the declared sizes: 98 * 10 + 2 * 7 = 994.
    EXPECT_EQ(offers[0].size, 98 * 10 + 2 * 7);
    EXPECT_TRUE(offers[0].state);
    EXPECT_FALSE(offers[0].upVersion);
    EXPECT_EQ(Milestones(), (std::vector<std::string>{"step 5008", "state 5", "submit", "step 5009", "state 2",
                                                      "step 5010", "state 3", "step 5012", "server config", "over",
                                                      "luastarted"}));
    EXPECT_EQ(network.steps, (std::vector<int32_t>{5008, 5009, 5010, 5012}));
    ASSERT_EQ(progress.size(), 99u);  // none in the frame that finds every file in
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    // The first report is 1 completion of 100. Reports stop at the 99th, so the last value stays
    // below 1.
    EXPECT_FLOAT_EQ(progress.front(), 0.01f);
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.1");
    EXPECT_EQ(UtilLua::LangVersion(), "1.0.3");
    EXPECT_EQ(ReadFile(DataFolder() / "lua/m97.orbix3d"), Body("lua/m97.orbix3d"));
    EXPECT_TRUE(queue->Pause);  // left paused
    const std::string list = ReadFile(DataFolder() / "files.txt");
    // rfind with position 0 tests for a prefix. The old entry of the first file still heads the
    // list, although its new entry was counted above, so a path can have two lines.
    EXPECT_EQ(list.rfind("lua/m0.orbix3d|" + Md5("lua/m0.orbix3d old") + "|0\n", 0), 0u);
    EXPECT_NE(list.find("keep.lua|" + Md5("keep.lua old") + "|0\n"), std::string::npos);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Start Update|UpdateCount->100"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Update Used Time:"));
}

// Fix mode hashes every listed file, the local copy or else the packaged one, and queues only the
// mismatches; "files.txt" afterwards holds only what was downloaded.
TEST_F(UpdateFlow, FixModeHashesEveryFileAndDownloadsOnlyTheMismatches) {
    const std::vector<std::string> paths = Paths("f", 23);
    Install("1.0.1", paths);
    // The remainder of i by 3 picks the case. Of the packaged files the odd ones are right and the
    // even ones stale, so 5 passes and 2 must be fetched.
    for (int i = 0; i < 23; ++i) {
        const std::string& path = paths[static_cast<size_t>(i)];
        std::filesystem::remove(DataFolder() / path);
        if (i % 3 == 0) WriteFile(DataFolder() / path, Body(path));           // local, right
        if (i % 3 == 1) WriteFile(DataFolder() / path, "damaged");            // local, wrong
        if (i % 3 == 2) WriteFile(PackageFolder() / path, i % 2 ? Body(path) : "stale");  // packaged only
    }
    AppConstLua::IsFixMode = true;
    // The remote version equals the installed one, so it is fix mode alone that gets the list
    // checked.
    Serve(Doc(), "1.0.1", "http://res/p/", paths, 3);
    http.SetReply(LangDoc(), {.status = 200, .body = Document("1.0.0", "http://res/l/")});
    game->CheckExtractResource();
    RunUntilStarted();
    ASSERT_TRUE(Saw("luastarted"));
    std::vector<std::string> fetched;
    for (const auto& record : http.requests()) {
        const std::string& url = record.request.url;
        if (url.rfind("http://res/p/f", 0) == 0 && url.find(".orbix3d") != std::string::npos)
            fetched.push_back(url.substr(13));
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 23; ++i) {
        // Gives 1, 4, 7 and so on to 22 (8 damaged files) and 2, 8, 14, 20 (4 stale ones), 12 of
        // the 23.
        if (i % 3 == 1 || (i % 3 == 2 && i % 2 == 0)) {
            expected.push_back(paths[static_cast<size_t>(i)]);
        }
    }
    // Comparing the vectors also checks the order of the list and that no file was requested
    // twice.
    EXPECT_EQ(fetched, expected);
    // Two progress reports of the check: at the 11th and the 22nd line.
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "progress 5"), 2);
    const std::string list = ReadFile(DataFolder() / "files.txt");
    // Entries of downloaded files are stored with size 0, not with the 3 the server declared.
    for (const std::string& path : expected) EXPECT_NE(list.find(path + "|" + Md5(Body(path)) + "|0\n"), std::string::npos);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), static_cast<long>(expected.size()));
    EXPECT_FALSE(AppConstLua::IsFixMode);
    EXPECT_EQ(ReadFile(DataFolder() / "f1.orbix3d"), Body("f1.orbix3d"));
}

TEST_F(UpdateFlow, AFixCheckWithNothingToDownloadLeavesFixModeOn) {
    Install("1.0.1", {"a.lua"});
    WriteFile(DataFolder() / "a.lua", Body("a.lua"));
    AppConstLua::IsFixMode = true;
    Serve(Doc(), "1.0.1", "http://res/p/", {"a.lua"}, 3);
    http.SetReply(LangDoc(), {.status = 404});
    game->CheckExtractResource();
    RunUntilStarted();
    EXPECT_TRUE(Saw("luastarted"));
    EXPECT_TRUE(offers.empty());
    // With no mismatch there is no download run. The flag goes off in the test above, where files
    // were fetched, but a check that finds nothing leaves it set.
    EXPECT_TRUE(AppConstLua::IsFixMode);
}

// A corrupted body is refused by its MD5, leaves the old file and is fetched again after the
// queue's back-off; the refusal is one failed state and one first-error step.
TEST_F(UpdateFlow, ACorruptedFileIsRefusedAndFetchedAgain) {
    Install("1.0.0", {"a.lua", "b.lua"});
    // Puts a real file in place, so the test can see that a refused body does not replace it.
    WriteFile(DataFolder() / "a.lua", "a.lua old");
    Serve(Doc(), "1.0.1", "http://res/p/", {"a.lua", "b.lua"}, 4);
    // A queued reply is used once, before the standing one set by Serve: the first request gets
    // the wrong body and the second the right one.
    http.QueueReply("http://res/p/a.lua", {.status = 200, .body = "a.lua tampered"});
    http.SetReply(LangDoc(), {.status = 404});
    game->CheckExtractResource();
    // Enough frames for the refusal, but too few for the second attempt to have finished, so the
    // old state can be examined in between.
    for (int i = 0; i < 10; ++i) world.Tick();
    EXPECT_EQ(ReadFile(DataFolder() / "a.lua"), "a.lua old");
    EXPECT_EQ(ReadFile(DataFolder() / "files.txt").find(Md5(Body("a.lua"))), std::string::npos);
    RunUntilStarted(400);
    ASSERT_TRUE(Saw("luastarted"));
    EXPECT_EQ(Requests("http://res/p/a.lua"), 2u);
    EXPECT_EQ(ReadFile(DataFolder() / "a.lua"), Body("a.lua"));
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "state 4"), 1);
    EXPECT_EQ(network.steps, (std::vector<int32_t>{5008, 5009, 5011, 5010, 5012}));  // a's refusal came first
    EXPECT_NE(ReadFile(DataFolder() / "files.txt").find("a.lua|" + Md5(Body("a.lua")) + "|0"), std::string::npos);
}

// Listed paths that would leave the data folder are refused with a line naming them; nothing is
// requested, created or written for them.
TEST_F(UpdateFlow, HostileListedPathsAreRefusedAndNothingLeavesTheDataFolder) {
    Install("1.0.0", {});
    // The explicit length 13 keeps the zero byte and what follows it; built from the bare literal,
    // the string would end after "lua/e". The last entry ends in a slash and so names no file.
    const std::vector<std::string> hostile = {"../evil.lua", "/tmp/evil.lua", "lua\\evil.lua", "C:/evil.lua",
                                              "lua//evil.lua", "lua/./evil.lua", std::string("lua/e\0vil.lua", 13),
                                              "lua/../../evil.lua", "lua/"};
    std::string list = "good.lua|" + Md5(Body("good.lua")) + "|1\n";
    // The MD5 and size are well formed, so only the path can be the reason for refusing the line.
    for (const std::string& path : hostile) list += path + "|" + Md5("x") + "|1\n";
    http.SetReply(Doc(), {.status = 200, .body = Document("1.0.1", "http://res/p/")});
    http.SetReply("http://res/p/files.txt", {.status = 200, .body = list});
    http.SetReply("http://res/p/good.lua", {.status = 200, .body = Body("good.lua")});
    http.SetReply(LangDoc(), {.status = 404});
    game->CheckExtractResource();
    RunUntilStarted();
    ASSERT_TRUE(Saw("luastarted"));
    for (const auto& record : http.requests())
        EXPECT_EQ(record.request.url.find("evil"), std::string::npos) << record.request.url;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "\"../evil.lua\" is refused"));
    // The log shows the zero byte as an escape, so the whole name stays readable.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "\"lua/e\\x00vil.lua\" is refused"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "\"C:/evil.lua\" is refused"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world.folder()))
        EXPECT_EQ(entry.path().string().find("evil"), std::string::npos) << entry.path();
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.lua"));
    // None of the refused paths below "lua" may leave even an empty folder behind.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "lua"));
    EXPECT_EQ(ReadFile(DataFolder() / "good.lua"), Body("good.lua"));
    EXPECT_EQ(ReadFile(DataFolder() / "files.txt"), "good.lua|" + Md5(Body("good.lua")) + "|0\n");
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.0");  // a list with refused lines is checked again next time
}

// A path listed in both documents is queued once, with the later document's MD5 and address.
TEST_F(UpdateFlow, APathListedInBothDocumentsIsQueuedOnceFromTheLaterOne) {
    Install("1.0.0", {"shared.lua"});
    Serve(Doc(), "1.0.1", "http://res/p/", {"shared.lua"}, 4);
    Serve(LangDoc(), "1.0.1", "http://res/l/", {"shared.lua"}, 4);
    game->CheckExtractResource();
    RunUntilStarted();
    ASSERT_TRUE(Saw("luastarted"));
    EXPECT_EQ(Requests("http://res/p/shared.lua") + Requests("http://res/l/shared.lua"), 1u);
    // Both documents serve the same text for the file, so only the requested address tells which
    // one was used.
    EXPECT_EQ(Requests("http://res/l/shared.lua"), 1u);
    EXPECT_EQ(ReadFile(DataFolder() / "shared.lua"), Body("shared.lua"));
}

TEST_F(UpdateFlow, WithTheUpdateFlowOffTheCheckGoesStraightToTheResourceStart) {
    AppConstLua::UpdateMode = false;
    Install("1.0.0", {"a.lua"});
    game->CheckExtractResource();
    // No frame is ticked: the whole start happens inside the call, without step 5008 and without a
    // request.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"over", "luastarted"}));
    EXPECT_TRUE(http.requests().empty());
}

// While the network is unreachable the run reports one failed state, not one per frame, and goes
// on once it is back.
TEST_F(UpdateFlow, AnUnreachableNetworkIsReportedOnceAndTheRunGoesOnAfterwards) {
    const std::vector<std::string> paths = Paths("n", 4);
    Install("1.0.0", paths);
    Serve(Doc(), "1.0.1", "http://res/p/", paths, 1);
    http.SetReply(LangDoc(), {.status = 404});
    // Replaces the replies from Serve with held ones that stay open until Release, so no file can
    // complete before the connection is cut.
    for (const std::string& path : paths) http.SetReply("http://res/p/" + path, {.status = 200, .body = Body(path), .polls = FakeHttpClient::kHeld});
    game->CheckExtractResource();
    // State 2 marks the running download; cutting the network earlier would hit the document
    // requests instead.
    for (int i = 0; i < 20 && !Saw("state 2"); ++i) world.Tick();
    ASSERT_TRUE(Saw("state 2"));
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    world.Frames(10);
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "state 4"), 1);
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    http.Release();
    for (int i = 0; i < 40 && !Saw("luastarted"); ++i) {
        world.Tick();
        // Files requested after the first Release are held as well, so it is repeated after each
        // frame.
        http.Release();
    }
    EXPECT_TRUE(Saw("luastarted"));
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "state 4"), 1);
    EXPECT_EQ(UtilLua::CurrVersion(), "1.0.1");
}

// A second login during a download run replaces the flow: the first run stops, its answers are not
// counted, and the second one's run completes once.
TEST_F(UpdateFlow, ASecondLoginDuringARunReplacesIt) {
    const std::vector<std::string> paths = Paths("r", 6);
    Install("1.0.0", paths);
    Serve(Doc(), "1.0.1", "http://res/p/", paths, 1);
    http.SetReply(LangDoc(), {.status = 404});
    game->CheckExtractResource();
    // Stops in the middle of the run, with at least 3 of the 6 files done, so the second call
    // meets a flow that still has work left.
    for (int i = 0; i < 40 && game->updateCompleted < 3; ++i) world.Tick();
    ASSERT_GE(game->updateCompleted, 3);
    // From here on the events belong to the second flow, and the counts below can demand exactly
    // one of each.
    Sequence().clear();
    game->CheckExtractResource();
    RunUntilStarted();
    ASSERT_TRUE(Saw("luastarted"));
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "luastarted"), 1);
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "state 3"), 1);
    // Gives a first run that was still alive the time to report a second start or to raise the
    // completion count.
    world.Frames(20);
    EXPECT_EQ(std::count(Sequence().begin(), Sequence().end(), "luastarted"), 1);
    // All 6 files are fetched again: fewer than 31 completions have not rewritten "files.txt", so
    // the second check still finds the old entries. Answers carried over from the first run would
    // push the count past 6.
    EXPECT_EQ(game->updateCompleted, static_cast<int32_t>(paths.size()));
    for (const std::string& path : paths) EXPECT_EQ(ReadFile(DataFolder() / path), Body(path));
}

}  // namespace
