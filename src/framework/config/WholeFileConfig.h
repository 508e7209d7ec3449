#pragma once
// A table parsed whole at load: the file converted to row records, each added under a key
// taken from the row. A repeated key fails the load; a failed load leaves the table empty.
// Lookups never parse.
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/config/BaseConfig.h"

namespace Corvane {

template <class Row, class Stored = Row>
class WholeFileConfig : public BaseConfig {
public:
    ConfigStatus Initialize(std::string_view jsonData) override {
        Dispose();
        ConfigStatus status =
            ConvertConfigFile<Row>(jsonData, [this](std::string_view name, Row&& row, std::size_t line) {
                return Add(name, std::move(row), line);
            });
        if (!status) Dispose();
        return status;
    }
    void Dispose() override { configList.clear(); }

    std::size_t Count() const { return configList.size(); }

protected:
    // Adds one converted row of the file (member `name`, starting on `line`).
    virtual ConfigStatus Add(std::string_view name, Row&& row, std::size_t line) = 0;

    ConfigStatus Insert(int32_t key, std::shared_ptr<const Stored> value, std::size_t line) {
        if (!configList.emplace(key, std::move(value)).second)
            return ConfigStatus::Fail(line, "duplicate key " + std::to_string(key));
        return ConfigStatus::Ok();
    }
    std::shared_ptr<const Stored> Find(int32_t key) const {
        const auto it = configList.find(key);
        return it == configList.end() ? nullptr : it->second;
    }
    // Find, writing `missLine` + key through `log` when there is nothing under the key.
    std::shared_ptr<const Stored> FindOrLog(int32_t key, void (*log)(std::string_view),
                                            const char* missLine) const {
        std::shared_ptr<const Stored> found = Find(key);
        if (!found) log(missLine + std::to_string(key));
        return found;
    }

    std::unordered_map<int32_t, std::shared_ptr<const Stored>> configList;
};

}  // namespace Corvane
