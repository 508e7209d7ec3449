#include "framework/config/BaseConfig.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

ConfigStatus BaseConfig::Init(std::string_view jsonData) {
    rows.clear();
    datas.clear();
    text = PaddedText(jsonData);
    ConfigRows parsed = ConfigLineParser::Parse(text.View());
    if (!parsed.status) return parsed.status;
    rows = std::move(parsed.rows);
    datas = std::move(parsed.index);
    return ConfigStatus::Ok();
}

std::optional<std::string_view> BaseConfig::RowText(int32_t id) const {
    const int64_t index = RowIndex(id);
    if (index < 0) return std::nullopt;
    const ConfigRowSpan span = rows[std::size_t(index)].span;
    return std::string_view(text.Data() + span.offset, span.length);
}

void BaseConfig::LogRowNotConverted(int32_t id, const std::string& why) const {
    ConfigLog::Error(tableName + ": row " + std::to_string(id) + " does not convert: " + why);
}

}  // namespace Corvane
