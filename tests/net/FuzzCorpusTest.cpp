/*
 * Runs the stored login-parameter seeds through the fuzz target's entry point, as raw bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzLoginParamsInput.h"
#include "framework/core/AppConstLua.h"

// Every seed of the login data's fuzz target goes through its reader without a finding.
TEST(LoginParamsFuzzCorpus, SeedsRunThroughTheReader) {
    // Area is static and outlives the test, so it is saved here and put back at the end for later
    // tests.
    const int32_t area = Corvane::AppConstLua::Area;
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "loginparams";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        Corvane::FuzzLoginParams::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Keeps an empty corpus from passing unnoticed.
    EXPECT_GE(seeds, 5u);
    Corvane::AppConstLua::Area = area;
}
