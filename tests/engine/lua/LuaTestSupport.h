#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lua/LuaFileUtils.h"
#include "engine/lua/LuaLog.h"
#include "engine/lua/LuaState.h"

namespace LuaTest {

// The fixture scripts under tests/lua/.
inline std::filesystem::path ScriptsDir(const char* sub) {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "lua" / sub;
}

// Collects the binding layer's log lines for the length of a test.
class LogCapture {
public:
    LogCapture() {
        Engine::LuaLog::SetSink([this](Engine::LuaLogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Engine::LuaLog::SetSink(nullptr); }
    bool Has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    struct Line {
        Engine::LuaLogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
};

// A started state whose scripts come from tests/lua/binding.
class BindingTest : public ::testing::Test {
protected:
    BindingTest() {
        files.AddSearchPath(ScriptsDir("binding").string());
        files.MakeCurrent();
        state.Start();
    }
    void Run(const char* chunk) { ASSERT_TRUE(state.DoString(chunk).Ok()) << chunk; }
    std::string Eval(const std::string& expression) {
        auto r = state.DoString("return " + expression);
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.values.empty() ? std::string("<none>") : std::string(r.values[0].AsString());
    }

    LogCapture log;
    Engine::LuaFileUtils files;
    Engine::LuaState state;
};

}  // namespace LuaTest
