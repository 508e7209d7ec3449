/*
 * Feeds the raw bytes of each file in the seed directory to the fuzz entry point, inside one
 * shared test world. Afterwards it checks that enough seeds ran and that two expected warnings
 * were logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzSdkCallbacksInput.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"

// Every seed of the callbacks' fuzz target goes through the dispatcher without a finding.
TEST(SdkCallbacksFuzzCorpus, SeedsRunThroughTheDispatcher) {
    Engine::TestWorld world;
    // Spans the whole loop, so a warning from any one seed satisfies the checks at the end.
    Engine::LogCapture log;
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "sdkcallbacks";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        Corvane::FuzzSdkCallbacks::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Without this, an emptied directory would leave the loop with nothing to run.
    EXPECT_GE(seeds, 10u);
    // The refusals were told.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "GetInfo did not answer"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "unknown callback"));
}
