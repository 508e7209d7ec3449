#pragma once
// Config tables from memory for start-up tests: the generated set, with the battle constants of
// the battle fixtures (the hand-over initialises the battle from them).
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigSetGenerator.h"
#include "framework/config/ConfigTextSource.h"

namespace StartUpTest {

class MemoryConfigTables : public Corvane::ConfigTextSource {
public:
    MemoryConfigTables() {
        const std::filesystem::path constants = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                                                "fixtures" / "battle" / "config" / "discretedata.conf";
        std::ifstream in(constants, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto& file : Corvane::ConfigGen::Generate({})) {
            if (file.name == "discretedata.conf") file.text = text;
            files.push_back(std::move(file));
        }
    }
    std::optional<std::string> LoadText(std::string_view, std::string_view asset) override {
        for (const auto& f : files)
            if (f.name == asset) return f.text;
        return std::nullopt;
    }
    void ReleaseBundle(std::string_view) override {}
    std::vector<Corvane::ConfigGen::File> files;
};

}  // namespace StartUpTest
