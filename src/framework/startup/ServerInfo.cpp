#include "framework/startup/ServerInfo.h"

#include <nlohmann/json.hpp>

namespace Corvane {

std::optional<std::map<std::string, ServerInfo>> ServerInfo::ParseTable(std::string_view text, std::string& error) {
    const nlohmann::json table = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        error = "not a JSON object of server records";
        return std::nullopt;
    }
    std::map<std::string, ServerInfo> records;
    for (const auto& [key, value] : table.items()) {
        if (!value.is_object()) {
            error = "the record \"" + key + "\" is not an object";
            return std::nullopt;
        }
        ServerInfo info;
        const std::pair<const char*, std::string*> fields[] = {
            {"LoginUrl", &info.LoginUrl}, {"SysUrl", &info.SysUrl},         {"SysUrl2", &info.SysUrl2},
            {"AppId", &info.AppId},       {"LogAK", &info.LogAK},           {"LogSK", &info.LogSK},
            {"PackageName", &info.PackageName}, {"PlatformAndroid", &info.PlatformAndroid},
            {"FBUrl", &info.FBUrl},
        };
        for (const auto& [name, field] : fields) {
            auto it = value.find(name);
            if (it == value.end() || it->is_null()) continue;
            if (!it->is_string()) {
                error = "the field " + std::string(name) + " of the record \"" + key + "\" is not a text";
                return std::nullopt;
            }
            *field = it->get<std::string>();
        }
        records.emplace(key, std::move(info));
    }
    return records;
}

}  // namespace Corvane
