/*
 * Turns the login reply and the account record into typed structs and splits a server address into
 * host and port. Both parsers read the top object through ParseObject and then its fields through
 * the typed readers, and give up at the first refusal. ParseTokenData leaves serverData and
 * serverIpPort as text, which can then go to ParseServerData and SplitServerAddress.
 */
#include "framework/update/TokenData.h"

#include <charconv>

#include "framework/update/JsonFields.h"

namespace Corvane {

std::optional<TokenData> ParseTokenData(std::string_view text, std::string* error) {
    using namespace JsonFields;
    const std::optional<nlohmann::json> doc = ParseObject(text, error);
    if (!doc) return std::nullopt;
    TokenData reply;
    // The chain stops at the first reader that refuses its key, so error names that key and no
    // later one overwrites it.
    if (!ReadString(*doc, "serverIpPort", reply.serverIpPort, error) || !ReadInt32(*doc, "check", reply.check, error) ||
        !ReadString(*doc, "sourceUrl", reply.sourceUrl, error) ||
        !ReadInt32(*doc, "platformId", reply.platformId, error) ||
        !ReadString(*doc, "serverData", reply.serverData, error))
        return std::nullopt;
    const auto block = doc->find("data");
    // A missing or null block still parses and leaves reply.data empty, so the caller has to test
    // it before use.
    if (block != doc->end() && !block->is_null()) {
        if (!block->is_object()) {
            if (error) *error = "\"data\" is not an object";
            return std::nullopt;
        }
        QZData data;
        if (!ReadInt32(*block, "status", data.status, error) || !ReadString(*block, "msg", data.msg, error) ||
            !ReadString(*block, "notice", data.notice, error) || !ReadString(*block, "title", data.title, error))
            return std::nullopt;
        reply.data = std::move(data);
    }
    return reply;
}

std::optional<ServerData> ParseServerData(std::string_view text, std::string* error) {
    using namespace JsonFields;
    const std::optional<nlohmann::json> doc = ParseObject(text, error);
    if (!doc) return std::nullopt;
    ServerData record;
    if (!ReadInt64(*doc, "userId", record.userId, error) || !ReadString(*doc, "userName", record.userName, error) ||
        !ReadInt32(*doc, "serverId", record.serverId, error) || !ReadInt64(*doc, "playerId", record.playerId, error) ||
        !ReadString(*doc, "token", record.token, error) || !ReadString(*doc, "channelId", record.channelId, error) ||
        !ReadString(*doc, "platformId", record.platformId, error))
        return std::nullopt;
    return record;
}

std::optional<ServerAddress> SplitServerAddress(std::string_view serverIpPort) {
    ServerAddress address;
    std::string_view rest;
    if (!serverIpPort.empty() && serverIpPort.front() == '[') {
        const size_t close = serverIpPort.find(']');
        // The bracket has to be closed and followed directly by ':', so "[::1]" and "[::1]9000"
        // are both refused.
        if (close == std::string_view::npos || close + 1 >= serverIpPort.size() || serverIpPort[close + 1] != ':')
            return std::nullopt;
        address.host = std::string(serverIpPort.substr(1, close - 1));
        rest = serverIpPort.substr(close + 2);
    } else {
        const size_t colon = serverIpPort.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        address.host = std::string(serverIpPort.substr(0, colon));
        rest = serverIpPort.substr(colon + 1);
    }
    // Drops a second ':' and what follows: "9000:x" becomes "9000". Without one, find returns npos
    // and the piece stays whole.
    rest = rest.substr(0, rest.find(':'));
    const char* end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(rest.data(), end, address.port);
    // from_chars stops at the first character that is no digit, so "90a" is caught by ptr != end;
    // a number outside 32 bits is reported in ec.
    if (rest.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return address;
}

}  // namespace Corvane
