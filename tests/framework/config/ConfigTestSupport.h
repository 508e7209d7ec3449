#pragma once
// Shared pieces of the config table tests: a captured log and an in-memory bundle.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ConfigSetGenerator.h"
#include "framework/config/ConfigLog.h"
#include "framework/config/ConfigTextSource.h"

namespace Corvane::ConfigTest {

struct LogLine {
    ConfigLog::Channel channel;
    ConfigLog::Level level;
    std::string message;
};

// Captures every config log line for the lifetime of the fixture.
class LogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigLog::SetSink([this](ConfigLog::Channel c, ConfigLog::Level l, std::string_view m) {
            lines.push_back({c, l, std::string(m)});
        });
    }
    void TearDown() override { ConfigLog::SetSink({}); }

    // Lines containing `part`.
    std::vector<LogLine> Matching(const std::string& part) const {
        std::vector<LogLine> out;
        for (const auto& l : lines)
            if (l.message.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    std::vector<LogLine> lines;
};

// The bundle "battle_config" held in memory, counting references like the bundle store.
class MemorySource : public ConfigTextSource {
public:
    MemorySource() = default;
    explicit MemorySource(const std::vector<ConfigGen::File>& files) {
        for (const auto& f : files) assets[f.name] = f.text;
    }
    std::optional<std::string> LoadText(std::string_view bundle, std::string_view asset) override {
        ++references;
        loaded.emplace_back(asset);
        if (bundle != "battle_config") return std::nullopt;
        const auto it = assets.find(std::string(asset));
        if (it == assets.end()) return std::nullopt;
        return it->second;
    }
    void ReleaseBundle(std::string_view bundle) override {
        EXPECT_EQ(bundle, "battle_config");
        --references;
    }

    std::map<std::string, std::string> assets;
    std::vector<std::string> loaded;
    int references = 0;
};

}  // namespace Corvane::ConfigTest
