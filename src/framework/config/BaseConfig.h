#pragma once
// Base of every config table. Tables parsed on demand keep each row as raw text (`datas`,
// filled by Init) and convert a row the first time it is asked for; tables parsed whole
// convert their file in Initialize and keep only their records.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/config/ConfigJson.h"
#include "framework/config/ConfigLineParser.h"
#include "framework/config/ConfigStatus.h"

namespace Corvane {

class BaseConfig {
public:
    virtual ~BaseConfig() = default;
    BaseConfig() = default;
    BaseConfig(const BaseConfig&) = delete;
    BaseConfig& operator=(const BaseConfig&) = delete;

    // Loads the table from its file text, starting from an empty state.
    virtual ConfigStatus Initialize(std::string_view jsonData) = 0;
    // Drops what the table converted.
    virtual void Dispose() = 0;

    // The line parser: replaces `datas` with the rows of `jsonData`. On a failure the table
    // holds no rows.
    ConfigStatus Init(std::string_view jsonData);

    // The stored row text of `id` converted to a T; nothing when there is no such row or it
    // does not convert (logged once per call, naming the table and the id).
    template <class T>
    std::optional<T> Deserialize(int32_t id) const;

    // Raw row text of `id`, or nothing when the table has no such row.
    std::optional<std::string_view> RowText(int32_t id) const;
    std::size_t RowCount() const { return datas.size(); }

    // The name used in log lines: the file the table is loaded from.
    const std::string& TableName() const { return tableName; }
    void SetTableName(std::string name) { tableName = std::move(name); }

protected:
    void LogRowNotConverted(int32_t id, const std::string& why) const;

    std::string tableName = "config";
    PaddedText text;                                   // the file text the rows point into
    std::unordered_map<int32_t, ConfigRowSpan> datas;  // raw row texts by id
};

template <class T>
std::optional<T> BaseConfig::Deserialize(int32_t id) const {
    const auto it = datas.find(id);
    if (it == datas.end()) return std::nullopt;
    const std::string_view row(text.Data() + it->second.offset, it->second.length);
    T record{};
    std::string why;
    if (!ConvertConfigRow(text, row, record, why)) {
        LogRowNotConverted(id, why);
        return std::nullopt;
    }
    return record;
}

}  // namespace Corvane
