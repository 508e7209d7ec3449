#pragma once
// Loads test rows into the config tables the battle objects look up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/config/BaseConfig.h"
#include "framework/config/ConfigMap.h"

namespace Corvane::TestRows {

// Replaces the table's rows with these (id, JSON object) pairs, one row per line as the files
// hold them.
inline void Load(BaseConfig& table, const std::vector<std::pair<int32_t, std::string>>& rows) {
    std::string text = "{\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text += "\"" + std::to_string(rows[i].first) + "\": " + rows[i].second;
        text += i + 1 < rows.size() ? ",\n" : "\n";
    }
    text += "}";
    ASSERT_TRUE(table.Initialize(text)) << text;
}

inline ConfigMap& Tables() { return *ConfigMap::Instance(); }

}  // namespace Corvane::TestRows
