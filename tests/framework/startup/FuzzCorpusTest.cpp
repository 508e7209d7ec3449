/*
 * Feeds each file of the seed folder, read as raw bytes, to the start-up fuzz target's entry
 * function, naming the file if a check fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzStartUpInput.h"

// Every seed of the start-up's fuzz target goes through its readers without a crash.
TEST(StartUpFuzzCorpus, SeedsRunThroughTheReaders) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "startup";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        Corvane::FuzzStartUp::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Keeps the test from passing on an empty or nearly empty seed folder.
    EXPECT_GE(seeds, 5u);
}
