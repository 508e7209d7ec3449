/*
 * Checks ParseHotupdateInfo on literal JSON texts, then runs each file of the fuzz corpus through
 * the reader's fuzz entry point. A good text gives a filled value, with absent or null fields left
 * at zero or empty. A refused text gives no value, and its error has to contain the reason listed
 * beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzVersionDocInput.h"
#include "framework/update/HotupdateInfo.h"

using namespace Corvane;

TEST(HotupdateInfo, ReadsTheFieldsAndRefusesWhatIsNoDocument) {
    std::string error;
    // The unlisted key "extra", here holding an array, must not make the document fail.
    const auto info = ParseHotupdateInfo(
        R"({"version":"1.0.4","packageUrl":"http://h/p/","size":1234,"appUrl":"a","fbUrl":"f","extra":[1]})", &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->version, "1.0.4");
    EXPECT_EQ(info->packageUrl, "http://h/p/");
    EXPECT_EQ(info->size, 1234);
    EXPECT_EQ(info->appUrl, "a");
    EXPECT_EQ(info->fbUrl, "f");

    const auto partial = ParseHotupdateInfo(R"({"version":"2.0.0","fbUrl":null})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->size, 0);
    EXPECT_EQ(partial->fbUrl, "");

    struct Case {
        const char* text;
        const char* error;
    };
    const Case refused[] = {
        {"", "not JSON"},
        {"<html>502</html>", "not JSON"},
        {"null", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {R"({"version":7})", "\"version\" is not a string"},
        {R"({"size":"12"})", "\"size\" is not an integer"},
        {R"({"size":1.5})", "\"size\" is not an integer"},
        {R"({"size":2147483648})", "\"size\" is outside 32 bits"},
        {R"({"size":-2147483649})", "\"size\" is outside 32 bits"},
    };
    for (const Case& c : refused) {
        // Cleared so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(ParseHotupdateInfo(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    // The lowest 32-bit value itself is accepted; the table refuses the number one below it.
    EXPECT_EQ(ParseHotupdateInfo(R"({"size":-2147483648})")->size, INT32_MIN);
    // A hundred thousand unclosed brackets must end in a plain refusal, however deep the nesting,
    // and with no error string passed.
    EXPECT_FALSE(ParseHotupdateInfo(std::string(100000, '[')));
}

// Every seed of the version-document reader's fuzz target is read, written and read back alike.
TEST(HotupdateInfoFuzzCorpus, SeedsRoundTrip) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "versiondoc";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        Corvane::FuzzVersionDoc::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // An empty folder would let the loop pass without reading a single seed.
    EXPECT_GE(seeds, 5u);
}
