#pragma once
// One entry of the server table "server.lua": the endpoints and ids of one server. The table is
// one JSON object mapping a server key to such a record, every field read by its name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane {

struct ServerInfo {
    int32_t Id = 1;
    std::string Name;             // shown in the debug server list
    std::string LoginUrl;         // base of the login service
    std::string LoginApi;         // login (token) request under LoginUrl
    std::string ClickUrl;         // function-click log under SysUrl
    std::string ServerListApi;    // server-list request under LoginUrl
    std::string SysUrl;           // base of the system service (notices, feedback, telemetry)
    std::string LaunchApi;        // launch-step log under SysUrl
    std::string GuidApi;          // guide-step log under SysUrl
    std::string FeedbackApi;      // feedback request under SysUrl
    std::string NoticeApi;        // notice request under SysUrl
    std::string NoticeMainApi;    // main (login) notice request under SysUrl
    std::string PlatformAndroid;  // platform id (decimal text) on Android with the SDK
    std::string ChannelIdAndroid; // channel id (decimal text) on Android with the SDK
    std::string PlatformIos;
    std::string ChannelIdIos;
    std::string FBUrl;            // the game's social-network page
    std::string LogAK;            // the log service's access key (a secret: never logged)
    std::string LogSK;            // the log service's signing key (a secret: never logged)
    std::string AppId;            // the log service's application id
    std::string PackageName;
    std::string SysUrl2;          // base address of the log-ingress service
    std::string BindUrl;          // base of the bind service
    std::string BindApi;          // bind request under BindUrl
    std::string PayVQApi;         // pay-failure report under BindUrl

    // The table's records by server key, in the order of the text (a key given twice keeps its
    // first place and its last record).
    using Table = std::vector<std::pair<std::string, ServerInfo>>;

    // Nothing, with `error` set, when the text is not a JSON object of records, a text field is
    // not a text or `Id` is not a 32-bit integer. Unknown and null fields are ignored.
    static std::optional<Table> ParseTable(std::string_view text, std::string& error);
    // The record of `key` in `table`, or null.
    static const ServerInfo* Find(const Table& table, std::string_view key);
};

}  // namespace Corvane
