/*
 * Runs the whole client program inside the test process and judges each run by its exit code and
 * message, the recorded launch steps and the engine log. Demo() builds the settings through the
 * real command-line parser; a test then changes those settings, or a copy of the demo package,
 * before it calls Run(). The parser's own errors are tested without starting a client. Everything
 * written goes to a temporary folder that belongs to one test and disappears with it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ClientProgram.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/LogCapture.h"
#include "framework/core/ScriptHost.h"
#include "framework/startup/LaunchLog.h"
#include "framework/startup/LoopbackLogService.h"
#include "framework/startup/StartUpFunnel.h"

using namespace Corvane;
using namespace Corvane::Client;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

class ClientBootTest : public ::testing::Test {
protected:
    ClientBootTest() {
        // Process id and test name together keep tests that run in parallel processes out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("corvane_client_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed process never reaches the destructor, and its id can come round again, so
        // leftovers are removed before the start.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    ~ClientBootTest() override { fs::remove_all(folder); }
    // Settings that end the run at state `until`, or after 600 frames when it never comes, so a
    // stuck boot fails instead of hanging.
    ClientSettings Demo(const std::string& until) {
        std::string error;
        std::optional<ClientSettings> s = ParseCommandLine(
            {"--settings", CORVANE_STANDIN_SETTINGS, "--data", (folder / "data").string(), "--package",
             CORVANE_DEMO_PACKAGE, "--frames", "600", "--until-state", until},
            error);
        EXPECT_TRUE(s) << error;
        // A parse failure is already recorded above; the default settings only avoid reading an
        // empty optional.
        return s.value_or(ClientSettings{});
    }
    // A copy of the demo package to spoil.
    fs::path CopyPackage() {
        const fs::path copy = folder / "package";
        // The target must not hold an earlier copy: without an overwrite option, copying onto
        // existing files is an error. Tests that copy once per case therefore delete the package
        // at the end of each case.
        fs::copy(CORVANE_DEMO_PACKAGE, copy, fs::copy_options::recursive);
        return copy;
    }
    fs::path folder;
    Engine::LogCapture log;  // the engine log of the runs, kept out of the test output
};

}  // namespace

TEST_F(ClientBootTest, BootsFromSceneZeroToLogin) {
    ClientProgram program(Demo("Login"), nullptr);
    const RunResult result = program.Run();
    EXPECT_EQ(result.exitCode, 0) << result.message;
    const Strings& steps = StartUpFunnel::Steps();
    // Stops here when steps are missing, since the lines below index up to 3.
    ASSERT_GE(steps.size(), 4u);
    // rfind with position 0 matches only at the start, so this is a prefix check that leaves the
    // rest of the line open.
    EXPECT_EQ(steps[0].rfind("settings: server key \"demo\"", 0), 0u) << steps[0];
    EXPECT_EQ(steps[1], "scene state: Launch");
    EXPECT_EQ(steps[2].rfind("managers started", 0), 0u);
    EXPECT_EQ(steps[3], "scene state: Login");
}

TEST_F(ClientBootTest, TheDemoScriptsReachUILaunch) {
    ClientProgram program(Demo("XGame.UILaunch"), nullptr);
    std::string received;
    // The scripts are asked from inside the run, before the program shuts down. If the call fails
    // or its first value is no string, `received` stays empty and the last comparison fails.
    program.SetBeforeExit([&] {
        if (auto values = ScriptHost::Call("XGame.Received", {}); values && !values->empty())
            if (auto* text = std::get_if<std::string>(&values->front())) received = *text;
    });
    const RunResult result = program.Run();
    EXPECT_EQ(result.exitCode, 0) << result.message;
    Strings want = {"scene state: Launch", "scene state: Login",
                    "server record: \"demo\" login http://127.0.0.1:8080/login",
                    "login reply: demo stand-in, status 0", "language: 1 Welcome to the demo",
                    "Lua started: Main, Logic/Network, Game/XGame", "config tables loaded: 24 tables",
                    "Lua hand-over: XGame.UILaunch"};
    Strings got;
    // The settings and managers lines are left out of the exact comparison; the order and text of
    // the others must match in full.
    for (const std::string& step : StartUpFunnel::Steps())
        if (step.rfind("settings", 0) != 0 && step.rfind("managers", 0) != 0) got.push_back(step);
    EXPECT_EQ(got, want);
    EXPECT_EQ(received, "RequireEx EventDispatcherHelper\nOnInitOK true\nUILaunch 0");
}


TEST_F(ClientBootTest, TheLaunchLogGoesToTheServerRecordsAddressOrFailsCleanly) {
    StartUpTest::LoopbackLogService service;
    // The event names of the requests received from the `from`th on.
    auto events = [&service](size_t from) {
        Strings names;
        const auto all = service.All();
        // The service is shared by the cases and keeps what it received, so a case looks only at
        // its own part: with one request from the first case, the second starts at index 1.
        for (size_t i = from; i < all.size(); ++i)
            names.push_back(nlohmann::json::parse(all[i].body, nullptr, false).value("eventName", "?"));
        return names;
    };
    struct Case {
        std::string address;  // the record's log address
        Strings events;       // what the service received
        const char* logged;   // in an error line of the run
    };
    // "start" waits for the platform SDK, which the client program does not run; "stop" goes at quit.
    const Case cases[] = {
        {service.Base(), {"stop"}, "success:{\"code\":0} type:stop"},
        {"", {}, "URL"},  // no address: the client's refusal, logged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const fs::path package = CopyPackage();
        // The address is spliced between two raw strings without JSON escaping, so it must not
        // contain quotes or backslashes.
        const std::string record = R"({"demo":{"LoginUrl":"http://127.0.0.1:8080/login","SysUrl":"","SysUrl2":")" +
                                   c.address + R"(","AppId":"demo","LogAK":"","LogSK":"","PackageName":"org.corvane.demo","PlatformAndroid":"0","FBUrl":""}})";
        std::string error;
        ASSERT_TRUE(Engine::BundlePacker::WriteFile(
            package / "server", {{Engine::AssetKind::Text, "server", std::vector<uint8_t>(record.begin(), record.end())}},
            32, error))
            << error;
        ClientSettings settings = Demo("XGame.UILaunch");
        settings.packageFolder = package.string();
        // A capture for this case alone, so that an error line of the previous case cannot satisfy
        // the check below.
        Engine::LogCapture runLog;
        const size_t before = service.All().size();
        // The program is a temporary: it is destroyed at the end of this statement, before the
        // requests and the log are examined.
        const RunResult result = ClientProgram(settings, nullptr).Run();
        EXPECT_EQ(result.exitCode, 0) << result.message;
        EXPECT_EQ(events(before), c.events);
        EXPECT_FALSE(runLog.Contains(Engine::LogLevel::Error, "no HTTP client"));
        // The first case looks for its success reply at error level too, so this check does not
        // mean that the launch log failed.
        EXPECT_TRUE(runLog.Contains(Engine::LogLevel::Error, c.logged));
        fs::remove_all(package);
    }
}

TEST_F(ClientBootTest, BadInputStopsWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(ClientSettings&)> spoil;
        const char* reason;
    };
    // Each case spoils one thing in otherwise good settings and names the start of the message the
    // run must end with.
    const Case cases[] = {
        {"a server key without a record", [](ClientSettings& s) { s.server = "nowhere"; },
         "server.lua: no record for the server key \"nowhere\""},
        {"no bundles", [this](ClientSettings& s) { s.packageFolder = (folder / "empty").string(); },
         "server.lua: missing"},
        {"a language list without language 1",
         [this](ClientSettings& s) {
             const fs::path package = CopyPackage();
             const std::string list = R"({"types":[2],"names":["lang_two"]})";
             std::string error;
             // A fatal assertion inside the lambda leaves only the lambda; the case would still
             // run, with the package folder unchanged.
             ASSERT_TRUE(Engine::BundlePacker::WriteFile(
                 package / "languageconfig",
                 {{Engine::AssetKind::Data, "languageconfig", std::vector<uint8_t>(list.begin(), list.end())}}, 32,
                 error))
                 << error;
             s.packageFolder = package.string();
         },
         "language: languageconfig.asset: the list has no language 1"},
        {"an SDK scenario that is not there",
         [this](ClientSettings& s) { s.sdkScenario = (folder / "no_scenario.json").string(); }, "sdk scenario: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so one case's damage does not reach the next.
        ClientSettings settings = Demo("XGame.UILaunch");
        c.spoil(settings);
        const RunResult result = ClientProgram(settings, nullptr).Run();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.message.rfind(c.reason, 0), 0u) << result.message;
        // The run's own client is gone with it: the launch log must not keep pointing at it.
        EXPECT_EQ(LaunchLog::Sources().http, nullptr);
        // Does nothing for the cases that made no copy.
        fs::remove_all(folder / "package");
    }
}

TEST_F(ClientBootTest, SettingsFilesAndFlagsAreChecked) {
    const fs::path file = folder / "bad.settings";
    struct Case {
        const char* text;
        Strings flags;
        const char* error;
    };
    // The cases with flags use an empty settings file, so their error can come only from the flag.
    const Case cases[] = {
        {"server = demo\ncolour = blue\n", {}, "bad.settings line 2: colour: unknown key"},
        {"frameRate = 0\n", {}, "bad.settings line 1: frameRate: not a rate of 1 to 240"},
        {"just words\n", {}, "bad.settings line 1: not \"key = value\""},
        {"", {"--frames", "-1"}, "--frames: not a positive count"},
        {"", {"--colour", "blue"}, "--colour: unknown key"},
        {"", {"--debug"}, "--debug: unknown or without a value"},
        {"login = cloud\n", {}, "bad.settings line 1: login: not reply, server, sdk or screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The temporary stream truncates the file and closes it at the end of the statement, so
        // the parser sees this case's text complete and nothing of the last one.
        std::ofstream(file) << c.text;
        Strings args = {"--settings", file.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error));
        // Found anywhere in the message, as the file name may follow its folder.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::ofstream(file) << "data = here\npackage = /abs/pkg\ndebug = off\nquitListener = A.B\n";
    std::string error;
    std::optional<ClientSettings> s = ParseCommandLine({"--settings", file.string(), "--debug", "on"}, error);
    ASSERT_TRUE(s) << error;
    // A relative folder in the file counts from the settings file's own folder; the absolute
    // package path below stays as written.
    EXPECT_EQ(s->dataFolder, (folder / "here").string());
    EXPECT_EQ(s->packageFolder, "/abs/pkg");
    EXPECT_TRUE(s->debug);  // the flag overrides the file
    EXPECT_EQ(s->quitListeners, Strings{"A.B"});
}

TEST_F(ClientBootTest, RunsEndOnTheirStateOrFrameCount) {
    struct Case {
        const char* until;  // empty: frames only
        int64_t frames;
        int exitCode;
        int64_t wantFrames;
    };
    // Running out of frames is a success (0) when no state was asked for, and exit code 3 when one
    // was and did not come.
    const Case cases[] = {
        {"", 3, 0, 3},
        {"Home", 3, 3, 3},  // the demo goes home once the scripts have the game: the frames run out first
        {"Launch", 100, 0, 0},  // entered at creation, before the first frame
        {"XGame.UINotice", 30, 3, 30},  // the demo login succeeds without a notice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        ClientSettings settings = Demo(c.until);
        // Replaces the 600 frames of Demo(), which makes the expected frame counts exact.
        settings.frames = c.frames;
        const RunResult result = ClientProgram(settings, nullptr).Run();
        EXPECT_EQ(result.exitCode, c.exitCode) << result.message;
        EXPECT_EQ(result.frames, c.wantFrames);
    }
}
