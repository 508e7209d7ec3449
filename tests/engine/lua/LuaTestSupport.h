/*
 * Gives the Lua binding tests a started LuaState that finds its scripts in tests/lua/binding; Run
 * executes a chunk, Eval reads an expression back as text, and the log is kept for checking.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/lua/LuaFileUtils.h"
#include "engine/lua/LuaState.h"

namespace LuaTest {

// The fixture scripts under tests/lua/.
inline std::filesystem::path ScriptsDir(const char* sub) {
    // Three steps up from tests/engine/lua/LuaTestSupport.h lead to tests/, and lua/<sub> is
    // looked up below it.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "lua" / sub;
}

// Collects the log lines for the length of a test.
class LogCapture : public Engine::LogCapture {
public:
    bool Has(std::string_view part) const {
        for (const auto& e : entries())
            if (e.message.find(part) != std::string::npos) return true;
        return false;
    }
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
    // Only the first returned value is read; an expression that returns no value gives a marker
    // string instead.
    std::string Eval(const std::string& expression) {
        auto r = state.DoString("return " + expression);
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.values.empty() ? std::string("<none>") : std::string(r.values[0].AsString());
    }

    // Declared first, so it exists before files and state are built and outlives both.
    LogCapture log;
    Engine::LuaFileUtils files;
    Engine::LuaState state;
};

}  // namespace LuaTest
