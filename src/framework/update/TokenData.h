#pragma once
// The login (token) reply and the account record inside it. The reply is a JSON object whose keys
// are the field names (other keys are not read); the account record arrives as JSON text inside
// the string `serverData`. Both carry the login token: never log them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane {

// The reply's status block.
struct QZData {
    int32_t status = 0;
    std::string msg;  // logged for status 3
    std::string notice;
    std::string title;
};

struct TokenData {
    std::string serverIpPort;  // the game server: host, ':', port ("[::1]:9000" for IPv6)
    int32_t check = 0;         // 1: review mode
    std::string sourceUrl;     // base address of the resource server
    int32_t platformId = 0;
    std::optional<QZData> data;  // absent or null: the reply is unusable
    std::string serverData;      // the account record as JSON text
};

struct ServerData {
    int64_t userId = 0;
    std::string userName;
    int32_t serverId = 0;
    int64_t playerId = 0;
    std::string token;
    std::string channelId;
    std::string platformId;
};

struct ServerAddress {
    std::string host;  // without the brackets of an IPv6 literal
    int32_t port = 0;
};

// Nullopt with the reason (which never quotes the text) when the text is no such record.
std::optional<TokenData> ParseTokenData(std::string_view text, std::string* error = nullptr);
std::optional<ServerData> ParseServerData(std::string_view text, std::string* error = nullptr);
// "host:port" split at the first ':' (a further ':' ends the port's piece), or "[v6]:port"; the
// port a decimal 32-bit integer. Nullopt without a port or with one that is not a number.
std::optional<ServerAddress> SplitServerAddress(std::string_view serverIpPort);

}  // namespace Corvane
