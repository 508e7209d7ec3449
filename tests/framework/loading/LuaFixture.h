#pragma once
// The loading screen's script fixture (tests/lua/loading/Loading.lua) as text.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TestLoading {

inline std::string Fixture() {
    const std::filesystem::path file = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                       "lua" / "loading" / "Loading.lua";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace TestLoading
