#include "framework/config/BaseConfig.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

ConfigStatus BaseConfig::Init(std::string_view jsonData) {
    datas.clear();
    text = PaddedText(jsonData);
    ConfigRows parsed = ConfigLineParser::Parse(text.View());
    if (!parsed.status) return parsed.status;
    datas = std::move(parsed.rows);
    return ConfigStatus::Ok();
}

std::optional<std::string_view> BaseConfig::RowText(int32_t id) const {
    const auto it = datas.find(id);
    if (it == datas.end()) return std::nullopt;
    return std::string_view(text.Data() + it->second.offset, it->second.length);
}

void BaseConfig::LogRowNotConverted(int32_t id, const std::string& why) const {
    ConfigLog::Error(tableName + ": row " + std::to_string(id) + " does not convert: " + why);
}

}  // namespace Corvane
