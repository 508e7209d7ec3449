/*
 * Loads a series of texts into one table and checks which of them change it. A flat JSON object of
 * strings replaces the pairs; an empty object or malformed text leaves them alone, and only the
 * malformed text logs an error. The cases share the table, so each relies on the two pairs of the
 * first load.
 */
#include "framework/assets/SpriteAtlasConfigMap.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"

using Corvane::SpriteAtlasConfigMap;
using Engine::LogLevel;

TEST(SpriteAtlasConfigMap, ReadsOneObjectOfStringsAndKeepsThePreviousTableOtherwise) {
    Engine::LogCapture log;
    SpriteAtlasConfigMap table;
    table.Initialize(R"({"icons":"sa_icons","items":"sa_items"})");
    std::string atlas;
    ASSERT_TRUE(table.TryGetValue("icons", atlas));
    EXPECT_EQ(atlas, "sa_icons");
    EXPECT_FALSE(table.TryGetValue("sa_icons", atlas));

    struct Case {
        const char* text;
        const char* error;  // nullptr: kept without a log line
    };
    const Case cases[] = {
        {"{}", nullptr},
        {"not json", "not a JSON object"},
        {"[\"icons\"]", "not a JSON object"},
        {R"({"icons":"sa_x","items":3})", "the value of items is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        table.Initialize(c.text);
        EXPECT_EQ(table.map.size(), 2u);
        ASSERT_TRUE(table.TryGetValue("icons", atlas));
        // The last case puts a good icons pair before the bad value; reading sa_icons, not sa_x,
        // shows nothing is applied in part.
        EXPECT_EQ(atlas, "sa_icons");
        if (c.error)
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
        else
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    table.Initialize(R"({"gems":"sa_gems"})");  // a new text replaces the table whole
    EXPECT_FALSE(table.TryGetValue("icons", atlas));
    table.Dispose();
    EXPECT_TRUE(table.map.empty());
}
