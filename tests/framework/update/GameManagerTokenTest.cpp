/*
 * Feeds hand-built token replies to OnGetToken and compares the reported events, the network
 * manager's state and the AppConstLua settings with what each status should leave behind. Other
 * tests prepare the data and package folders, call CheckExtractResource and read from the steps
 * whether extraction or the update check began. AppConstLua, Sequence() and the recorded network
 * calls outlive a single call, so the table tests reset what they compare before each row. The
 * last two tests need no managers: they split server addresses and run the stored fuzz seeds.
 */
#include <nlohmann/json.hpp>

#include "FuzzUpdateDocsInput.h"
#include "GameManagerFixture.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpFrameHook.h"
#include "framework/update/TokenData.h"

using namespace UpdateTest;
using Corvane::AppConstLua;

namespace {

// Goes into every account record and is searched for in the log afterwards, so it has to be text
// that no log message would contain by chance.
const char* kToken = "SECRET-TOKEN-31337";

// Returns the record as JSON text, since a reply carries it as a string inside its own JSON. The
// default name holds "_qz" twice, and the stored account id loses both: "ab_qzcd_qz" becomes
// "abcd".
std::string Account(const std::string& userName = "ab_qzcd_qz") {
    return nlohmann::json{{"userId", 5}, {"userName", userName}, {"serverId", 7}, {"token", kToken}}.dump();
}

// The account is embedded as a string and needs a second parse, so an account of "{" still gives a
// valid outer document and fails only when the record itself is read.
std::string Reply(int status, const std::string& address = "10.0.0.5:9000", int check = 0,
                  const std::string& account = Account()) {
    return nlohmann::json{{"serverIpPort", address},
                          {"check", check},
                          {"sourceUrl", "http://src"},
                          {"platformId", 42},
                          {"data", {{"status", status}, {"msg", "server says no"}}},
                          {"serverData", account}}
        .dump();
}

// The settings a reply may store, set to values no reply carries.
void SetSentinels() {
    AppConstLua::Token = "old-token";
    AppConstLua::AccountId = "old";
    AppConstLua::ServerId = 1;
    AppConstLua::ServerName = "s1";
    AppConstLua::SocketAddress = "old.host";
    AppConstLua::SocketPort = 1;
    AppConstLua::WebUrl = "http://old";
    AppConstLua::CheckState = false;
}

class TokenTest : public Flow {
protected:
    // Runs after http and hook are constructed, so the managers start with a working client.
    // Because hook refers to http, http must stay declared before it.
    TokenTest() { StartManagers(http); }
    Engine::FakeHttpClient http;
    Engine::HttpFrameHook hook{world.world(), http};
};

TEST_F(TokenTest, EveryStatusGivesItsLaunchStepsErrorCodeAndStoredSettings) {
    // AccountOnly means token, account id, server id and server name. Everything adds the socket
    // address, web URL and platform id, while WebOnly is the web URL alone.
    enum Stored { Nothing, AccountOnly, Everything, WebOnly };
    struct Row {
        const char* what;
        std::string reply;
        std::vector<std::string> sequence;  // what the call reports before it returns
        // A row expecting -100 says the reply failed before its status was taken over, because
        // -100 is what the loop puts there first.
        int32_t state;                      // the network manager's State afterwards
        Stored stored;
        // The defaults repeat the sentinels, so a row without an address claims that the old one
        // is kept.
        std::string address = "old.host";
        int32_t port = 1;
    };
    // The status 0 rows pin the order of the work. A bad account record fails before step 5005 and
    // stores nothing, whereas a bad address fails after it, when the account is already stored. In
    // both cases the state is already 0.
    const std::vector<Row> rows = {
        {"empty", "", {"error 3", "step 5029"}, -100, Nothing},
        {"not JSON", "<html>502</html>", {"step 5035", "error 3"}, -100, Nothing},
        {"no status block", R"({"sourceUrl":"http://src"})", {"step 5035", "error 3"}, -100, Nothing},
        {"status of the wrong type", R"({"data":{"status":"0"}})", {"step 5035", "error 3"}, -100, Nothing},
        {"status 0", Reply(0), {"step 5005", "step 5006", "error -1"}, 0, Everything, "10.0.0.5", 9000},
        {"status 0, IPv6", Reply(0, "[::1]:9000"), {"step 5005", "step 5006", "error -1"}, 0, Everything, "::1", 9000},
        {"status 0, no port", Reply(0, "10.0.0.5"), {"step 5005", "step 5035", "error 3"}, 0, AccountOnly},
        {"status 0, port not a number", Reply(0, "10.0.0.5:x1"), {"step 5005", "step 5035", "error 3"}, 0, AccountOnly},
        {"status 0, account not JSON", Reply(0, "10.0.0.5:9000", 0, "{"), {"step 5035", "error 3"}, 0, Nothing},
        {"status 3", Reply(3), {"step 5033", "step 5006", "error -1"}, 3, WebOnly},
        {"status 4", Reply(4), {"step 5034", "error 2"}, 4, Nothing},
        {"status 5", Reply(5), {"step 5037", "error 6"}, 5, Nothing},
        {"status 1", Reply(1), {"step 5035", "error 3"}, 1, Nothing},
        {"status 2", Reply(2), {"step 5035", "error 3"}, 2, Nothing},
        {"status 6", Reply(6), {"step 5035", "error 3"}, 6, Nothing},
        {"status -1", Reply(-1), {"step 5035", "error 3"}, -1, Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetSentinels();
        // No row sends this value as a status, so an untouched field can be told from a written
        // one, even for status -1.
        network.state = -100;
        network.platformid = -100;
        Sequence().clear();
        game->OnGetToken(row.reply);
        EXPECT_EQ(Sequence(), row.sequence);
        EXPECT_EQ(network.state, row.state);
        const bool account = row.stored == AccountOnly || row.stored == Everything;
        EXPECT_EQ(AppConstLua::Token, account ? Account() : "old-token");  // the whole record as received
        EXPECT_EQ(AppConstLua::AccountId, account ? "abcd" : "old");
        EXPECT_EQ(AppConstLua::ServerId, account ? 7 : 1);
        // The reply has no server name field; "s7" is built from the server id 7.
        EXPECT_EQ(AppConstLua::ServerName, account ? "s7" : "s1");
        EXPECT_EQ(AppConstLua::SocketAddress, row.address);
        EXPECT_EQ(AppConstLua::SocketPort, row.port);
        const bool web = row.stored == Everything || row.stored == WebOnly;
        EXPECT_EQ(AppConstLua::WebUrl, web ? "http://src" : "http://old");
        EXPECT_EQ(network.platformid, row.stored == Everything ? 42 : -100);
        EXPECT_FALSE(AppConstLua::CheckState);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no data!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "server says no"));  // status 3's message
    // The log gathers the messages of every row, so one pass after the loop covers the failing
    // replies as well as the good ones.
    for (const auto& entry : log.entries()) {
        EXPECT_EQ(entry.message.find(kToken), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("ab_qzcd_qz"), std::string::npos) << entry.message;
    }
    // No frame is run in this test, so the flows begun by status 0 and 3 get no further than their
    // first step.
    EXPECT_TRUE(sdk.calls.empty());
}

// With an installed state whose version matches the package and the update flow off, the whole
// resource start runs inside the call: its reports come before the connection event -1.
TEST_F(TokenTest, AResourceStartInsideTheCallComesBeforeTheLastConnectionEvent) {
    // An empty list is enough, as its presence is what prevents extraction. With no "version.txt"
    // the installed version falls back to the package version, so the two match.
    WriteFile(DataFolder() / "files.txt", "");
    AppConstLua::UpdateMode = false;
    AppConstLua::Area = 13;
    game->OnGetToken(Reply(0));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"step 5005", "over", "luastarted", "error -1"}));
    EXPECT_EQ(network.calls, (std::vector<std::string>{"OnInit"}));
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"CollectData 111"}));
}

TEST_F(TokenTest, ReviewModeSwapsTheServerRecordAndSkipsTheUpdateCheck) {
    WriteFile(DataFolder() / "files.txt", "");
    // The last argument is the reply's "check" field; 1 turns CheckState on.
    game->OnGetToken(Reply(0, "10.0.0.5:9000", 1));
    EXPECT_TRUE(AppConstLua::CheckState);
    EXPECT_EQ(reviewRecords, 1);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"step 5005", "over", "luastarted", "error -1"}));
    // An update check that was merely postponed would show up in these frames as a further step or
    // a request.
    world.Frames(5);
    EXPECT_EQ(network.steps, (std::vector<int32_t>{5005}));
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(TokenTest, TheManagerInstallsItsCallbackWhenEnabledAndUnloadsTheNetworkWhenDestroyed) {
    // Stops the test if no callback was installed, since the next line calls it.
    ASSERT_TRUE(network.token);
    network.token(Reply(4));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"step 5034", "error 2"}));
    Engine::Object::DestroyImmediate(game->gameObject());
    EXPECT_EQ(network.calls, (std::vector<std::string>{"Unload"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "~GameManager was destroyed"));
    Sequence().clear();
    network.token(Reply(4));  // the manager is gone: nothing happens
    EXPECT_TRUE(Sequence().empty());
    // The manager is destroyed, so nothing that runs after the test body may reach it through this
    // pointer.
    game = nullptr;
    queue = nullptr;
}

// Which of extraction and update check a login starts, by installed and package version.
TEST_F(TokenTest, OnlyAChangedMajorOrMinorOrAMissingListExtracts) {
    struct Row {
        const char* what;
        const char* installed;  // "version.txt"; null: absent
        bool list;              // the data folder holds "files.txt"
        bool debug;
        std::vector<int32_t> steps;
    };
    const std::vector<Row> rows = {
        {"patch ahead", "1.2.9", true, false, {5008}},
        {"minor behind", "1.1.9", true, false, {5006}},
        {"no version file", nullptr, true, false, {5008}},
        {"no list", "1.2.0", false, false, {5006}},
        {"no list, debug mode", "1.2.0", false, true, {5008}},
    };
    // Against package 1.2.0, installed 1.2.9 differs only in the patch and goes to the update
    // check (5008), while 1.1.9 differs in the minor and is extracted (5006).
    AppConstLua::CurrVersion = "1.2.0";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppConstLua::DebugMode = row.debug;
        // Removes the files of the row before, which would otherwise hide a missing list or
        // version file.
        std::filesystem::remove_all(DataFolder());
        if (row.list) WriteFile(DataFolder() / "files.txt", "");
        if (row.installed) WriteFile(DataFolder() / "version.txt", row.installed);
        network.steps.clear();
        // No frame follows, so the steps compared are those reported inside the call itself.
        game->CheckExtractResource();
        EXPECT_EQ(network.steps, row.steps);
    }
}

TEST_F(TokenTest, FirstRunExtractionCopiesThePackageListAndDropsTheOldVersionFiles) {
    AppConstLua::CurrVersion = "1.2.0";
    AppConstLua::UpdateMode = false;
    WriteFile(PackageFolder() / "files.txt", "a.lua|0cc175b9c0f1b6a831c399e269772661|1\n");
    WriteFile(DataFolder() / "files.txt", "old\n");
    WriteFile(DataFolder() / "version.txt", "1.1.9");
    WriteFile(DataFolder() / "langversion.txt", R"({"1":"1.0.5"})");
    WriteFile(DataFolder() / "lua" / "old.lua", "x");
    // Installed 1.1.9 against package 1.2.0 differs in the minor, so this extracts although a list
    // is present.
    game->CheckExtractResource();
    EXPECT_EQ(network.steps, (std::vector<int32_t>{5006}));
    EXPECT_EQ(ReadFile(DataFolder() / "files.txt"), "a.lua|0cc175b9c0f1b6a831c399e269772661|1\n");
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "version.txt"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "langversion.txt"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "lua"));
    EXPECT_EQ(UtilLua::CurrVersion(), "1.2.0");  // falls back to the package version
    // Extraction ends a frame later: step 5007 appears only after this tick, and the flow then
    // goes on to "over" because the update flow is off.
    world.Tick();
    EXPECT_EQ(network.steps, (std::vector<int32_t>{5006, 5007}));
    EXPECT_TRUE(Saw("over"));
    EXPECT_TRUE(std::filesystem::exists(PackageFolder() / "files.txt"));
}

// In debug mode the data folder is the package content itself: extraction would delete it.
TEST_F(TokenTest, ExtractionIntoThePackageFolderIsRefusedAndDeletesNothing) {
    AppConstLua::DebugMode = true;
    AppConstLua::UpdateMode = false;
    AppConstLua::CurrVersion = "1.2.0";
    // The test proves something only while both names lead to the same folder, so it ends here if
    // they differ.
    ASSERT_EQ(DataFolder(), PackageFolder());
    WriteFile(PackageFolder() / "files.txt", "a.lua|0cc175b9c0f1b6a831c399e269772661|1\n");
    // The older minor makes extraction due, so the refusal is what protects the files and not a
    // version match.
    WriteFile(PackageFolder() / "version.txt", "1.1.0");
    WriteFile(PackageFolder() / "lua" / "main.lua", "x");
    game->CheckExtractResource();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "extraction refused"));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"step 5006", "state 4"}));
    world.Tick();
    EXPECT_TRUE(Saw("over"));  // the flow goes on with what the package holds
    EXPECT_EQ(ReadFile(PackageFolder() / "lua" / "main.lua"), "x");
    EXPECT_EQ(ReadFile(PackageFolder() / "version.txt"), "1.1.0");
    EXPECT_TRUE(std::filesystem::exists(PackageFolder() / "files.txt"));
}

TEST(TokenData, AddressesSplitAtTheFirstColonOrAfterABracketedLiteral) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, int32_t>> want;
    };
    // In "host:9000:7" the port ends at the second colon. A space before the digits and a number
    // too large for int32_t both give no result, as does a bracketed literal without a colon after
    // it.
    const std::vector<Case> cases = {
        {"10.0.0.5:9000", std::pair<std::string, int32_t>{"10.0.0.5", 9000}},
        {"host:9000:7", std::pair<std::string, int32_t>{"host", 9000}},
        {"[::1]:9000", std::pair<std::string, int32_t>{"::1", 9000}},
        {"[fe80::1]:1", std::pair<std::string, int32_t>{"fe80::1", 1}},
        {"host", std::nullopt},
        {"host:", std::nullopt},
        {"host: 90", std::nullopt},
        {"host:99999999999", std::nullopt},
        {"[::1]", std::nullopt},
        {"[::1]9000", std::nullopt},
        {"::1", std::nullopt},  // an unbracketed IPv6 literal splits at its first colon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = Corvane::SplitServerAddress(c.text);
        // Has to be an ASSERT: once both sides agree on having a value, c.want can be dereferenced
        // below whenever got is set.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(got->host, c.want->first);
            EXPECT_EQ(got->port, c.want->second);
        }
    }
}

TEST(UpdateDocsFuzzCorpus, SeedsRunClean) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "updatedocs";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        const std::string bytes = ReadFile(item.path());
        SCOPED_TRACE(item.path().filename().string());
        // Passing pointer and size keeps zero bytes inside a seed. There is no result to compare;
        // a seed passes by running through.
        Corvane::FuzzUpdateDocs::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Keeps the test from passing on an emptied folder, where the loop would check nothing.
    EXPECT_GE(seeds, 7u);
}

}  // namespace
