// The client program in demo mode: its own loopback servers, the login screen over the SDK
// simulator with the consent passed, the hot update from the demo HTTP server, the scripts. The
// progress lines, the launch steps (posted and received), the downloaded files and their use, and
// the runs that must end with one clear message.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ClientProgram.h"
#include "DemoServers.h"
#include "StageBattle.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/World.h"
#include "engine/crypto/Md5.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/ScriptHost.h"
#include "net/login/LoginPage.h"

using namespace Corvane;
using namespace Corvane::Client;
using namespace Corvane::ClientTest;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* kDemoKey = "corvane-demo-login-key";  // the demo settings' value

// "path|md5|size" lines of the hot-update set's list.
std::vector<std::pair<std::string, std::string>> ListedFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    std::istringstream list(ReadFile(fs::path(CORVANE_DEMO_HOTUPDATE) / "patch" / "files.txt"));
    for (std::string line; std::getline(list, line);) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        files.emplace_back(line.substr(0, bar), line.substr(bar + 1, line.find('|', bar + 1) - bar - 1));
    }
    return files;
}

// What turns the config tables of folder `from` into those of `to`, as one JSON patch over
// {file: table} (tables that are not JSON compare as their text).
nlohmann::json TableChanges(const fs::path& from, const fs::path& to) {
    const auto tables = [](const fs::path& folder) {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string text = ReadFile(entry.path());
            nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
            all[entry.path().filename().string()] = table.is_discarded() ? nlohmann::json(text) : table;
        }
        return all;
    };
    return nlohmann::json::diff(tables(from), tables(to));
}

// The result row of the role of config row `cid` in a battle's result rows; null when none.
nlohmann::json RoleRow(const std::string& rowsJson, int32_t cid) {
    const nlohmann::json rows = nlohmann::json::parse(rowsJson, nullptr, false);
    if (!rows.is_array()) return nullptr;
    for (const nlohmann::json& row : rows)
        if (row.is_object() && row.value("Cid", 0) == cid) return row;
    return nullptr;
}

class ClientDemoRunTest : public ::testing::Test {
protected:
    ClientDemoRunTest() {
        folder = fs::temp_directory_path() / ("corvane_client_demo_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    ~ClientDemoRunTest() override { fs::remove_all(folder); }

    // The demo settings; flags after them override them.
    ClientSettings Demo(const Strings& flags = {}) {
        Strings args = {"--settings", CORVANE_DEMO_SETTINGS, "--data",       (folder / "data").string(),
                        "--package",  CORVANE_DEMO_PACKAGE,  "--frames",     "5000000",
                        "--until-state", "XGame.UILaunch"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::string error;
        std::optional<ClientSettings> settings = ParseCommandLine(args, error);
        EXPECT_TRUE(settings) << error;
        return settings.value_or(ClientSettings{});
    }
    // The step names of the progress, each once, in the order they first came.
    static Strings FirstSteps(const ClientProgress& progress) {
        Strings steps;
        for (const std::string& line : progress.Lines()) {
            const std::string step = line.substr(0, line.find(": "));
            if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
        }
        return steps;
    }
    static Strings Details(const ClientProgress& progress, const std::string& step) {
        Strings details;
        for (const std::string& line : progress.Lines())
            if (line.rfind(step + ": ", 0) == 0) details.push_back(line.substr(step.size() + 2));
        return details;
    }
    // Temporaries of the atomic writes and the downloads left in the data folder.
    Strings HalfWritten() const {
        Strings found;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "data", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp.") != std::string::npos || name.ends_with(".part")) found.push_back(name);
        }
        return found;
    }

    fs::path folder;
    Engine::LogCapture log;  // the engine log of the runs, kept out of the test output
};

TEST_F(ClientDemoRunTest, TheFirstRunPassesConsentDownloadsTheHotUpdateAndPlaysTheDemoToItsMarker) {
    ClientSettings settings = Demo({"--until", "demo complete"});
    settings.untilState.clear();
    const BattleRun::FixedClocks clocks;  // the battle's wall-clock ids, as battlerun fixes them
    StageOver stage;
    ClientProgram program(settings, nullptr);
    std::vector<int32_t> received;  // the launch steps at the HTTP sink
    std::vector<std::string> downloads;
    int32_t attack = 0;
    size_t logins = 0;
    program.SetBeforeExit([&] {
        const DemoServers* servers = program.Servers();
        ASSERT_NE(servers, nullptr);
        // The last steps' posts may still be on their way: frames go on for a bounded while.
        const auto posts = [&program] {
            const Strings& lines = program.Progress().Lines();
            return size_t(std::count_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.rfind("launch step: ", 0) == 0; }));
        };
        for (int i = 0; i < 2000 && servers->http->RequestsFor(Loop::HttpServer::LaunchPath).size() + 1 < posts(); ++i) {
            Engine::World::Current()->Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const auto& request : servers->http->RequestsFor(Loop::HttpServer::LaunchPath))
            received.push_back(nlohmann::json::parse(request.body, nullptr, false).value("step_id", -1));
        for (const auto& request : servers->http->Requests())
            if (request.path.rfind("/res/patch/", 0) == 0) downloads.push_back(request.path.substr(11));
        logins = servers->http->RequestsFor(Loop::HttpServer::LoginPath).size();
        if (auto hero = ConfigMap::Instance()->heroConfigMap.GetHeroConfig(10001); hero && hero->attrs.size() > 3)
            attack = hero->attrs[3];
    });
    const RunResult result = program.Run();
    ASSERT_EQ(result.exitCode, 0) << result.message;
    const ClientProgress& progress = program.Progress();

    // The launch steps go beside the others (checked below).
    Strings steps = FirstSteps(progress);
    std::erase(steps, "launch step");
    EXPECT_EQ(steps, (Strings{"settings", "consent", "sdk init", "sdk login", "token reply", "update check",
                              "download", "file checked", "lua started", "home", "idle monsters spawned",
                              "stage entered", "round", "battle over", "back home", "socket connected",
                              "frame sent", "frame received", "session over", "demo complete", "exit"}));
    // The steps as the client posted them; the main notice (5015) goes beside the login.
    std::vector<int32_t> posted;
    for (const std::string& code : Details(progress, "launch step")) posted.push_back(std::stoi(code));
    std::vector<int32_t> withoutNotice;
    std::copy_if(posted.begin(), posted.end(), std::back_inserter(withoutNotice), [](int32_t s) { return s != 5015; });
    EXPECT_EQ(withoutNotice, (std::vector<int32_t>{5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010,
                                                   5012, 5017, 5018}));
    const auto notice = std::find(posted.begin(), posted.end(), 5015);
    ASSERT_NE(notice, posted.end());
    EXPECT_GT(notice - std::find(posted.begin(), posted.end(), 5004), 0);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), 5015), 1);
    // 5001 comes from the network manager's creation, before the server record is read: it has
    // no address to go to. Every later one reaches the sink.
    std::vector<int32_t> afterRecord(posted.begin() + 1, posted.end());
    std::sort(afterRecord.begin(), afterRecord.end());
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, afterRecord);

    EXPECT_EQ(Details(progress, "sdk init"), Strings{"ok, channel 7"});
    EXPECT_EQ(Details(progress, "consent"), Strings{"agreed"});
    EXPECT_EQ(logins, 1u);  // signed with the demo key: the server answered it
    const Strings token = Details(progress, "token reply");
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].rfind("status 0, game server 127.0.0.1:", 0), 0u) << token[0];

    // Every listed file fetched once, checked against its MD5, in place and in use.
    const auto listed = ListedFiles();
    ASSERT_EQ(listed.size(), 2u);
    Strings wantChecked;
    for (const auto& [path, md5] : listed) {
        SCOPED_TRACE(path);
        EXPECT_EQ(std::count(downloads.begin(), downloads.end(), path), 1);
        EXPECT_EQ(Engine::Md5::OfFile(folder / "data" / "Tessivanor" / path).hex, md5);
        wantChecked.push_back(path + " md5 " + md5);
    }
    Strings checked = Details(progress, "file checked");
    std::sort(checked.begin(), checked.end());
    std::sort(wantChecked.begin(), wantChecked.end());
    EXPECT_EQ(checked, wantChecked);
    EXPECT_EQ(Details(progress, "lua started"),
              Strings{"Main, Logic/Network, Game/XGame; patch 1.0.1 (hot update)"});
    EXPECT_EQ(attack, 40000);  // the changed row of the downloaded "battle_config"

    // The stage battle played over the changed row. The hot update's tables differ from the
    // package's in hero 10001's physical attack alone; battlerun's play of the stage's record over
    // the changed tables is the battle the run played (result, digest, every role's final row),
    // and over the package's tables it is another.
    ASSERT_TRUE(stage.result);
    EXPECT_EQ(stage.ends, 1);
    EXPECT_EQ(TableChanges(PackageTables(), PatchedTables()),
              nlohmann::json::parse(R"([{"op":"replace","path":"/hero.conf/10001/attrs/3","value":40000}])"));
    const BattleRun::Outcome patched = PlayStageRecord(PatchedTables());
    EXPECT_EQ(*stage.result, patched.result);
    EXPECT_EQ(stage.hash, patched.hash);
    EXPECT_EQ(stage.rowsJson, patched.rowsJson);
    const BattleRun::Outcome unpatched = PlayStageRecord(PackageTables());
    EXPECT_NE(stage.hash, unpatched.hash);
    // Each hero's physical attack (attribute 3) in the two battles: hero 10001's in the ratio of
    // the changed row to the package's (40000 to 10000), every other one's the same.
    for (const int32_t hero : {10001, 10002, 10003}) {
        SCOPED_TRACE(hero);
        const nlohmann::json run = RoleRow(stage.rowsJson, hero), package = RoleRow(unpatched.rowsJson, hero);
        ASSERT_FALSE(run.is_null()) << stage.rowsJson;
        ASSERT_FALSE(package.is_null()) << unpatched.rowsJson;
        const int64_t attack = run["Attrs"][3].get<int64_t>(), before = package["Attrs"][3].get<int64_t>();
        EXPECT_GT(before, 0);
        EXPECT_EQ(attack * 10000, before * (hero == 10001 ? 40000 : 10000)) << run << "\n" << package;
    }
    EXPECT_EQ(Details(progress, "exit"), Strings{"0"});

    // The signing key is a secret: in no progress line and no log line.
    for (const std::string& line : progress.Lines()) EXPECT_EQ(line.find(kDemoKey), std::string::npos) << line;
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.message.find(kDemoKey), std::string::npos);
    EXPECT_EQ(HalfWritten(), Strings{});

    // The login screen was the package's page (the scene takes it when there): it loads whole,
    // every type known and every reference found.
    const bool logging = Engine::Log::enabled();
    Engine::Log::SetEnabled(true);
    {
        Engine::LogCapture pageLog;
        Engine::TestWorld world;
        EXPECT_NE(LoadLoginPage(CORVANE_DEMO_PACKAGE), nullptr);
        for (const auto& entry : pageLog.entries()) ADD_FAILURE() << entry.message;
    }
    Engine::Log::SetEnabled(logging);
}

// The scripts' steps reach the program's progress (the printed lines included) through the
// binding, not the scripts' own fallback.
TEST_F(ClientDemoRunTest, TheScriptsReportTheirStepsThroughTheProgram) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ClientProgram program(Demo(), out);
    program.SetBeforeExit([] {
        const ScriptValue args[] = {std::string("home"), std::string("entered")};
        EXPECT_TRUE(ScriptHost::Call("Report", args));
    });
    const RunResult result = program.Run();
    ASSERT_EQ(result.exitCode, 0) << result.message;
    const Strings& lines = program.Progress().Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "home: entered");
    std::rewind(out);
    std::string printed;
    for (int c; (c = std::fgetc(out)) != EOF;) printed.push_back(char(c));
    std::fclose(out);
    EXPECT_NE(printed.find("\n[progress] home: entered\n[progress] exit: 0\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("[home]"), std::string::npos);  // not the scripts' own line
    EXPECT_EQ(printed.rfind("[progress] settings: server demo, area 1, sdk on, scenario demo, login screen, ", 0), 0u);
}

TEST_F(ClientDemoRunTest, TheNextRunKeepsTheConsentAndTheDownloadedFiles) {
    ASSERT_EQ(ClientProgram(Demo(), nullptr).Run().exitCode, 0);
    ClientProgram again(Demo(), nullptr);
    const RunResult result = again.Run();
    ASSERT_EQ(result.exitCode, 0) << result.message;
    const Strings steps = FirstSteps(again.Progress());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "consent"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "download"), 0);
    EXPECT_EQ(Details(again.Progress(), "lua started"),
              Strings{"Main, Logic/Network, Game/XGame; patch 1.0.1 (hot update)"});
}

TEST_F(ClientDemoRunTest, ACorruptedDownloadIsRefusedAndFetchedAgain) {
    ClientProgram program(Demo(), nullptr);
    size_t fetched = 0;
    program.SetOnServers([](DemoServers& servers) {
        servers.http->Queue("/res/patch/battle_config", {.status = 200, .body = "not the bundle"});
    });
    program.SetBeforeExit([&] { fetched = program.Servers()->http->RequestsFor("/res/patch/battle_config").size(); });
    const RunResult result = program.Run();
    ASSERT_EQ(result.exitCode, 0) << result.message;
    EXPECT_EQ(fetched, 2u);
    const Strings downloads = Details(program.Progress(), "download");
    EXPECT_NE(std::find(downloads.begin(), downloads.end(), "battle_config refused, fetched again"), downloads.end())
        << testing::PrintToString(program.Progress().Lines());
    for (const auto& [path, md5] : ListedFiles())
        EXPECT_EQ(Engine::Md5::OfFile(folder / "data" / "Tessivanor" / path).hex, md5) << path;
    EXPECT_EQ(HalfWritten(), Strings{});
}

TEST_F(ClientDemoRunTest, RunsThatCannotGoOnEndWithOneMessage) {
    struct Case {
        const char* name;
        Strings flags;
        std::function<void(DemoServers&)> script;
        const char* message;  // the start of the run's message
        const char* step;     // a progress line the run showed on the way (empty: none asked)
    };
    const std::string empty = (folder / "empty").string();
    fs::create_directories(empty);
    const Case cases[] = {
        {"the simulator fails its init", {"--sdkScenario", "init_fails"}, {},
         "login: connection error 4: The platform SDK could not start. Please try again.", "sdk init: failed"},
        {"the HTTP server is unreachable", {"--httpServer", "http://127.0.0.1:1"}, {}, "login: connection error 3",
         "sdk login: channel 7, area 1_7"},
        {"a login signed with another key",
         {},
         [](DemoServers& servers) { servers.http->SetLoginKey("not the demo key"); },
         "login: connection error 3: The connection failed. Please try again.", "sdk login: channel 7, area 1_7"},
        {"no package", {"--package", empty, "--hotUpdate", CORVANE_DEMO_HOTUPDATE}, {}, "server.lua: missing", ""},
        {"no hot-update set", {"--hotUpdate", empty}, {}, "hot-update set: ", ""},
        {"an app update is due",
         {},
         [](DemoServers& servers) {
             servers.http->Script("/res/android/8/hotupdate.json", {.status = 200, .body = R"({"version":"2.0.0"})"});
         },
         "update: an app update is due", "update check: http://127.0.0.1:"},
        {"a file that never arrives",
         {},
         [](DemoServers& servers) { servers.http->Script("/res/patch/battle_config", {.status = 404, .body = ""}); },
         "download: battle_config refused 3 times", "download: battle_config refused, fetched again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "data");
        ClientProgram program(Demo(c.flags), nullptr);
        if (c.script) program.SetOnServers(c.script);
        const RunResult result = program.Run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
        if (*c.step != '\0') {
            const Strings& lines = program.Progress().Lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(c.step, 0) == 0; }))
                << c.step;
        }
        EXPECT_EQ(Details(program.Progress(), "exit"), Strings{"1"});
        EXPECT_EQ(HalfWritten(), Strings{});
    }
}

TEST_F(ClientDemoRunTest, TheRunEndsAtTheProgressStepItWaitsFor) {
    struct Case {
        const char* until;
        int64_t frames;
        int exitCode;
    };
    const Case cases[] = {
        {"token reply", 5000000, 0},
        {"no such step", 300, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        fs::remove_all(folder / "data");
        ClientSettings settings = Demo({"--until", c.until});
        settings.untilState.clear();
        settings.frames = c.frames;
        ClientProgram program(settings, nullptr);
        const RunResult result = program.Run();
        EXPECT_EQ(result.exitCode, c.exitCode) << result.message;
        EXPECT_EQ(program.Progress().Has(c.until), c.exitCode == 0);
        // Ended there: the scripts never started.
        if (c.exitCode == 0) {
            EXPECT_FALSE(program.Progress().Has("lua started"));
        } else {
            EXPECT_EQ(result.message, "\"no such step\" not reached in 300 frames");
        }
    }
}

// The demo HTTP server's resource side: the set's files as built, the version documents naming
// the server, nothing outside the set's folder.
TEST_F(ClientDemoRunTest, TheDemoHttpServerServesTheHotUpdateSetAndNothingElse) {
    std::string error;
    const std::unique_ptr<DemoServers> servers = DemoServers::Start(Demo(), error);
    ASSERT_NE(servers, nullptr) << error;
    httplib::Client client("127.0.0.1", servers->http->Port());
    const fs::path set = CORVANE_DEMO_HOTUPDATE;
    struct Case {
        std::string path;
        int status;
        std::string body;  // empty: not compared
    };
    const std::string base = servers->http->Base();
    const Case cases[] = {
        {"/res/android/8/hotupdate.json", 200, R"({"version":"1.0.1","packageUrl":")" + base + "/res/patch/\"}\n"},
        {"/res/patch/files.txt?v=20260101", 200, ReadFile(set / "patch" / "files.txt")},
        {"/res/patch/battle_config", 200, ReadFile(set / "patch" / "battle_config")},
        {"/res/patch/missing", 404, ""},
        {"/res/../patch/files.txt", 404, ""},
        {"/res/patch/%2e%2e/%2e%2e/android/8/hotupdate.json", 404, ""},
        {"/res//etc/passwd", 404, ""},
        {"/res/", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result reply = client.Get(c.path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (!c.body.empty()) {
            EXPECT_EQ(reply->body, c.body);
        }
    }
}

TEST_F(ClientDemoRunTest, TheDemoSettingsAreCheckedAndKeepTheKeyOutOfSight) {
    struct Case {
        Strings flags;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--sdkScenario", "nosuch"}, "--sdkScenario: no scenario \"nosuch\" (known: demo, init_fails, login)"},
        {{"--sdkScenario", "../x"}, ""},  // a path form: read when the run starts
        {{"--httpServer", "ftp://127.0.0.1:1"}, "--httpServer: not demo, record or http://host:port"},
        {{"--httpServer", "http://127.0.0.1"}, "--httpServer: not demo, record or http://host:port"},
        {{"--gameServer", "127.0.0.1:70000"}, "--gameServer: not demo or host:port"},
        {{"--httpServer", "record", "--gameServer", "127.0.0.1:9000"}, "gameServer: needs httpServer = demo"},
        {{"--sdkScenario", "none"}, "login: screen needs an sdkScenario"},
        {{"--agree", "maybe"}, "--agree: not on or off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.back());
        Strings args = {"--settings", CORVANE_DEMO_SETTINGS};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        std::string error;
        const bool ok = ParseCommandLine(args, error).has_value();
        EXPECT_EQ(ok, *c.error == '\0') << error;
        if (!ok) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
    std::string error;
    std::optional<ClientSettings> s = ParseCommandLine({"--settings", CORVANE_DEMO_SETTINGS}, error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->sdkScenario.ends_with("tools/sdksim/scenarios/demo.json")) << s->sdkScenario;
    EXPECT_EQ(s->loginKey, kDemoKey);
    EXPECT_EQ(s->httpServers, ClientSettings::HttpServers::Demo);
}

}  // namespace
