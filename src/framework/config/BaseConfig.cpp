/*
 * Both Init forms end in Hold, which keeps the text alive and stores rows as offsets into it.
 * RowText turns an id into a view of that text without copying. Such a view is sure to last only
 * until the next Init or the table's destruction.
 */
#include "framework/config/BaseConfig.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

ConfigStatus BaseConfig::Init(std::string_view jsonData) {
    auto padded = std::make_shared<const PaddedText>(jsonData);
    const std::string_view view = padded->View();
    return Hold(std::move(padded), view, view.size() + PaddedText::kPadding);
}

ConfigStatus BaseConfig::Init(ConfigText shared) {
    // No padding is promised here, so only the text itself counts as readable.
    return Hold(std::move(shared.owner), shared.text, shared.text.size());
}

ConfigStatus BaseConfig::Hold(std::shared_ptr<const void> holder, std::string_view file, std::size_t bytes) {
    // Cleared before parsing, so a failed parse cannot leave offsets into the old text.
    rows.clear();
    datas.clear();
    owner = std::move(holder);
    text = file;
    readable = bytes;
    ConfigRows parsed = ConfigLineParser::Parse(text);
    if (!parsed.status) return parsed.status;
    rows = std::move(parsed.rows);
    datas = std::move(parsed.index);
    return ConfigStatus::Ok();
}

std::optional<std::string_view> BaseConfig::RowText(int32_t id) const {
    const int64_t index = RowIndex(id);
    if (index < 0) return std::nullopt;
    const ConfigRowSpan span = rows[std::size_t(index)].span;
    return std::string_view(text.data() + span.offset, span.length);
}

void BaseConfig::LogRowNotConverted(int32_t id, const std::string& why) const {
    ConfigLog::Error(tableName + ": row " + std::to_string(id) + " does not convert: " + why);
}

}  // namespace Corvane
