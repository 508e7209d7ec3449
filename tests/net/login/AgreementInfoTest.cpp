/*
 * Checks the reader of the agreement table: well-formed entries with their defaults, the error
 * text for each kind of wrong input, and the seeds of the fuzz target. ParseTable answers with a
 * table or, on refusal, with nothing and a reason in the error argument, and Find then looks an
 * entry up by its Id.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzAgreementInput.h"
#include "net/login/AgreementInfo.h"

using namespace Corvane;

TEST(AgreementInfo, ReadsEntriesAndRefusesWrongTypes) {
    std::string error;
    const auto table = AgreementInfo::ParseTable(
        R"([{"Id": 3, "Title": "T", "Agreement": [{"name": "a", "url": "u"}, {}], "Show": true, "Other": 1},
            {"Id": 5}])",
        error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->size(), 2u);
    const AgreementInfo* three = AgreementInfo::Find(*table, 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->Title, "T");
    EXPECT_TRUE(three->Show);
    ASSERT_EQ(three->Agreement.size(), 2u);
    EXPECT_EQ(three->Agreement[0].url, "u");
    // An empty link object is accepted and keeps empty texts.
    EXPECT_EQ(three->Agreement[1].name, "");
    EXPECT_FALSE(AgreementInfo::Find(*table, 5)->Show);  // missing fields keep their defaults
    EXPECT_EQ(AgreementInfo::Find(*table, 4), nullptr);

    struct Case {
        const char* text;
        const char* error;
    } refused[] = {
        {"", "not a JSON array"},
        {R"({"Id": 1})", "not a JSON array"},
        {"[1]", "an entry is not an object"},
        {R"([{"Id": 2147483648}])", "\"Id\" is not a 32-bit integer"},
        {R"([{"Id": 1.5}])", "\"Id\" is not a 32-bit integer"},
        {R"([{"Title": 5}])", "\"Title\" is not a text"},
        {R"([{"Show": "yes"}])", "\"Show\" is not true or false"},
        {R"([{"Agreement": {}}])", "\"Agreement\" is not an array"},
        {R"([{"Agreement": [1]}])", "a link is not an object"},
        {R"([{"Agreement": [{"url": 2}]}])", "\"url\" is not a text"},
        {"[[[[[[[[[[1]]]]]]]]]]", "nested too deeply"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        // Cleared so that a refusal which sets no text cannot pass on the message of the case
        // before.
        error.clear();
        EXPECT_FALSE(AgreementInfo::ParseTable(c.text, error));
        EXPECT_EQ(error, c.error);
    }
    // The lowest 32-bit value is accepted, while 2147483648 above is one past the highest.
    EXPECT_TRUE(AgreementInfo::ParseTable(R"([{"Id": -2147483648}])", error));
}

// Every seed of the table's fuzz target goes through the reader without a finding.
TEST(AgreementFuzzCorpus, SeedsRunThroughTheReader) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "agreement";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Names the seed in a failure, since its bytes may not be printable.
        SCOPED_TRACE(item.path().filename().string());
        FuzzAgreement::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // An empty folder would let the loop pass without reading anything.
    EXPECT_GE(seeds, 10u);
}
