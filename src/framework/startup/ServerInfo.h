#pragma once
// One entry of the server table "server.lua": the endpoints and ids of one server, all texts.
// The table is one JSON object mapping a server key to such a record, fields named as here.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

struct ServerInfo {
    std::string LoginUrl;
    std::string SysUrl;
    std::string SysUrl2;  // base address of the log-ingress service
    std::string AppId;
    std::string LogAK;  // the log service's access key (a secret: never logged)
    std::string LogSK;  // the log service's signing key (a secret: never logged)
    std::string PackageName;
    std::string PlatformAndroid;
    std::string FBUrl;

    // The table's records by server key; nothing with `error` set when the text is not a JSON
    // object of records or a known field is not a text. Unknown fields are ignored.
    static std::optional<std::map<std::string, ServerInfo>> ParseTable(std::string_view text, std::string& error);
};

}  // namespace Corvane
