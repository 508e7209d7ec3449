#pragma once
// Base of every config table. Tables parsed on demand keep each row as raw text (`datas`,
// filled by Init) and convert a row the first time it is asked for; tables parsed whole
// convert their file in Initialize and keep only their records.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/config/ConfigJson.h"
#include "framework/config/ConfigLineParser.h"
#include "framework/config/ConfigStatus.h"
#include "framework/config/ConfigTextSource.h"

namespace Corvane {

class BaseConfig {
public:
    virtual ~BaseConfig() = default;
    BaseConfig() = default;
    BaseConfig(const BaseConfig&) = delete;
    BaseConfig& operator=(const BaseConfig&) = delete;

    // Loads the table from its file text, starting from an empty state.
    virtual ConfigStatus Initialize(std::string_view jsonData) = 0;
    // The same from a shared text. Tables that keep raw rows keep the shared text itself
    // instead of a copy; the others convert it at once, as Initialize does.
    virtual ConfigStatus InitializeShared(ConfigText text) { return Initialize(text.text); }
    // Drops what the table converted.
    virtual void Dispose() = 0;

    // The line parser: replaces the raw rows with those of `jsonData` (a padded copy), or of
    // the shared text held as it is. On a failure the table holds no rows.
    ConfigStatus Init(std::string_view jsonData);
    ConfigStatus Init(ConfigText shared);

    // The stored row text of `id` converted to a T; nothing when there is no such row or it
    // does not convert (logged, naming the table and the id).
    template <class T>
    std::optional<T> Deserialize(int32_t id) const;

    // Raw row text of `id`, or nothing when the table has no such row.
    std::optional<std::string_view> RowText(int32_t id) const;
    std::size_t RowCount() const { return rows.size(); }

    // The name used in log lines: the file the table is loaded from.
    const std::string& TableName() const { return tableName; }
    void SetTableName(std::string name) { tableName = std::move(name); }

protected:
    // Position of the row of `id` among the raw rows, or -1 when there is none.
    int64_t RowIndex(int32_t id) const {
        const auto it = datas.find(id);
        return it == datas.end() ? -1 : int64_t(it->second);
    }
    // Converts the raw row at `index` into `out`; false, logged, when it does not convert.
    template <class T>
    bool ConvertRow(std::size_t index, T& out) const;

    std::string tableName = "config";

private:
    void LogRowNotConverted(int32_t id, const std::string& why) const;
    // Replaces the rows with those of `text`, of which `readable` bytes may be read.
    ConfigStatus Hold(std::shared_ptr<const void> owner, std::string_view text, std::size_t readable);

    std::shared_ptr<const void> owner;            // keeps `text` alive
    std::string_view text;                        // the file text the rows point into
    std::size_t readable = 0;                     // bytes readable from text.data()
    std::vector<ConfigRow> rows;                  // raw rows in file order
    std::unordered_map<int32_t, uint32_t> datas;  // id -> position in `rows`
};

template <class T>
std::optional<T> BaseConfig::Deserialize(int32_t id) const {
    const int64_t index = RowIndex(id);
    if (index < 0) return std::nullopt;
    std::optional<T> record(std::in_place);
    if (!ConvertRow(std::size_t(index), *record)) record.reset();
    return record;
}

template <class T>
bool BaseConfig::ConvertRow(std::size_t index, T& out) const {
    const ConfigRow& row = rows[index];
    std::string why;
    const std::string_view region(text.data(), readable);
    if (!ConvertConfigRow(region, std::string_view(text.data() + row.span.offset, row.span.length), out, why)) {
        LogRowNotConverted(row.id, why);
        return false;
    }
    return true;
}

}  // namespace Corvane
