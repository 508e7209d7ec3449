/*
 * Turns the JSON text of the server table into typed records and looks them up by key. ParseTable
 * checks the outer object and passes each entry to ReadRecord, which fills the text fields through
 * a table of names and member pointers. An error message written by ReadRecord travels up
 * unchanged, and the first bad record discards the whole result.
 */
#include "framework/startup/ServerInfo.h"

#include <nlohmann/json.hpp>

namespace Corvane {

namespace {

using Json = nlohmann::ordered_json;

// Every text field by its name, in declaration order.
struct TextField {
    const char* name;
    // A pointer to member, so one loop can fill every text field; a name listed here is all the
    // parser needs to read another one.
    std::string ServerInfo::*field;
};
constexpr TextField kTextFields[] = {
    {"Name", &ServerInfo::Name},
    {"LoginUrl", &ServerInfo::LoginUrl},
    {"LoginApi", &ServerInfo::LoginApi},
    {"ClickUrl", &ServerInfo::ClickUrl},
    {"ServerListApi", &ServerInfo::ServerListApi},
    {"SysUrl", &ServerInfo::SysUrl},
    {"LaunchApi", &ServerInfo::LaunchApi},
    {"GuidApi", &ServerInfo::GuidApi},
    {"FeedbackApi", &ServerInfo::FeedbackApi},
    {"NoticeApi", &ServerInfo::NoticeApi},
    {"NoticeMainApi", &ServerInfo::NoticeMainApi},
    {"PlatformAndroid", &ServerInfo::PlatformAndroid},
    {"ChannelIdAndroid", &ServerInfo::ChannelIdAndroid},
    {"PlatformIos", &ServerInfo::PlatformIos},
    {"ChannelIdIos", &ServerInfo::ChannelIdIos},
    {"FBUrl", &ServerInfo::FBUrl},
    {"LogAK", &ServerInfo::LogAK},
    {"LogSK", &ServerInfo::LogSK},
    {"AppId", &ServerInfo::AppId},
    {"PackageName", &ServerInfo::PackageName},
    {"SysUrl2", &ServerInfo::SysUrl2},
    {"BindUrl", &ServerInfo::BindUrl},
    {"BindApi", &ServerInfo::BindApi},
    {"PayVQApi", &ServerInfo::PayVQApi},
};

std::optional<ServerInfo> ReadRecord(const std::string& key, const Json& value, std::string& error) {
    if (!value.is_object()) {
        error = "the record \"" + key + "\" is not an object";
        return std::nullopt;
    }
    ServerInfo info;
    // A missing or null Id leaves the default of 1 in place.
    if (auto id = value.find("Id"); id != value.end() && !id->is_null()) {
        // The parser stores non-negative integers as unsigned, so each kind gets its own range
        // test: 2147483647 passes and 2147483648 fails in the first, -5 passes in the second. A
        // number written as 1.0 is a float and is refused.
        const bool fits = (id->is_number_unsigned() && id->get<uint64_t>() <= uint64_t(INT32_MAX)) ||
                          (id->is_number_integer() && !id->is_number_unsigned() && id->get<int64_t>() >= INT32_MIN &&
                           id->get<int64_t>() <= INT32_MAX);
        if (!fits) {
            error = "the field Id of the record \"" + key + "\" is not a 32-bit integer";
            return std::nullopt;
        }
        info.Id = int32_t(id->get<int64_t>());
    }
    for (const TextField& text : kTextFields) {
        auto it = value.find(text.name);
        if (it == value.end() || it->is_null()) continue;
        if (!it->is_string()) {
            error = "the field " + std::string(text.name) + " of the record \"" + key + "\" is not a text";
            return std::nullopt;
        }
        info.*text.field = it->get<std::string>();
    }
    return info;
}

}  // namespace

std::optional<ServerInfo::Table> ServerInfo::ParseTable(std::string_view text, std::string& error) {
    // Neither the parser nor the value's release recurses, so nesting depth costs no stack.
    const Json table = Json::parse(text.begin(), text.end(), nullptr, false);
    // With exceptions turned off in the call above, malformed text comes back as a discarded value
    // instead of a throw.
    if (table.is_discarded() || !table.is_object()) {
        error = "not a JSON object of server records";
        return std::nullopt;
    }
    Table records;
    records.reserve(table.size());
    for (const auto& [key, value] : table.items()) {
        std::optional<ServerInfo> info = ReadRecord(key, value, error);
        if (!info) return std::nullopt;
        records.emplace_back(key, std::move(*info));
    }
    return records;
}

// A linear scan with an exact, case-sensitive match. The pointer refers into the table, so it
// holds only while that table lives and is not changed.
const ServerInfo* ServerInfo::Find(const Table& table, std::string_view key) {
    for (const auto& [name, info] : table)
        if (name == key) return &info;
    return nullptr;
}

}  // namespace Corvane
