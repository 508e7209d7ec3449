/*
 * Writes a small bundle in memory and parses it back, whole, cut short or damaged. The damage
 * tests edit bytes at fixed places: a 24-byte header, then a directory of entries that each take
 * 24 bytes plus the name, then the data. The directory has its own checksum, so a test that wants
 * to reach a later check must repair it after its edit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/assets/BundleFormat.h"

using namespace Engine;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// "gold" appears twice under different kinds, which is allowed because names need to be unique
// only within a kind. The last entry has no data, to cover size zero.
std::vector<uint8_t> Sample() {
    return BundleFormat::Write({
        {AssetKind::Text, "hero", Bytes("{\"1\":{}}")},
        {AssetKind::Texture, "gold", Bytes("{\"width\":4,\"height\":4}")},
        {AssetKind::Sprite, "gold", Bytes("{}")},
        {AssetKind::Bytes, "empty", {}},
    });
}

// Lowest byte first: 40 is stored as 40, 0, 0, 0. The caller must make sure that four bytes exist
// at the position.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Rewrites the directory checksum so a test reaches the checks behind it.
void Reseal(std::vector<uint8_t>& b) {
    // The directory's length is read from byte 12 of the header and its new checksum goes to byte
    // 16. Call this after the damage, and only while that length is still valid, since the span is
    // not checked.
    uint32_t dirBytes = 0;
    std::memcpy(&dirBytes, b.data() + 12, 4);
    Put32(b, 16, BundleFormat::Crc32(std::span(b).subspan(24, dirBytes)));
}

}  // namespace

TEST(BundleFormat, WrittenEntriesParseBackInOrder) {
    const auto file = Sample();
    const BundleParse p = BundleFormat::Parse(file);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.layout.entries.size(), 4u);
    EXPECT_EQ(p.layout.version, 1);
    const std::string names[] = {"hero", "gold", "gold", "empty"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.layout.entries[i].name, names[i]);
    EXPECT_EQ(p.layout.entries[1].kind, AssetKind::Texture);
    EXPECT_EQ(p.layout.entries[2].kind, AssetKind::Sprite);
    const BundleEntry& hero = p.layout.entries[0];
    // Entry offsets count from the start of the data area, not from the start of the file.
    const std::string text(file.begin() + long(p.layout.dataStart + hero.offset),
                           file.begin() + long(p.layout.dataStart + hero.offset + hero.size));
    EXPECT_EQ(text, "{\"1\":{}}");
    EXPECT_EQ(hero.crc, BundleFormat::Crc32(Bytes(text)));
    EXPECT_EQ(p.layout.entries[3].size, 0u);
}

TEST(BundleFormat, Crc32MatchesTheCommonCheckValue) {
    // The widely published CRC-32 result for these nine digits, which ties the function to the
    // standard variant and not just to itself.
    EXPECT_EQ(BundleFormat::Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(BundleFormat::Crc32({}), 0u);
}

TEST(BundleFormat, EveryTruncationIsRefused) {
    const auto file = Sample();
    // Stops one byte short of the full size, as the uncut file is valid.
    for (size_t n = 0; n < file.size(); ++n) {
        const BundleParse p = BundleFormat::Parse(std::span(file).first(n));
        // Cutting inside the data area of the last entries is a short data area.
        EXPECT_FALSE(p.ok) << "accepted a file cut to " << n << " bytes";
        EXPECT_FALSE(p.error.empty());
    }
}

TEST(BundleFormat, MalformedHeadersAndDirectoriesAreRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*damage)(std::vector<uint8_t>&);
        const char* error;
    };
    // Header damage is reported without resealing, and the flipped directory byte is left unsealed
    // so that the checksum itself catches it. A count of 40 needs at least 40 * 24 = 960 directory
    // bytes, far more than four short entries take.
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "bad magic"},
        {"version", [](std::vector<uint8_t>& b) { b[4] = 2; }, "unsupported bundle version 2"},
        {"header length", [](std::vector<uint8_t>& b) { b[6] = 20; }, "bad header length"},
        {"entry count", [](std::vector<uint8_t>& b) { Put32(b, 8, 0xFFFFFFFFu); }, "too many entries"},
        {"more entries than the directory holds", [](std::vector<uint8_t>& b) { Put32(b, 8, 40); },
         "directory too short"},
        {"directory length", [](std::vector<uint8_t>& b) { Put32(b, 12, 0x7FFFFFFFu); },
         "truncated directory"},
        {"directory byte flipped", [](std::vector<uint8_t>& b) { b[30] ^= 1; }, "checksum mismatch"},
        {"unknown kind",
         [](std::vector<uint8_t>& b) {
             // The first directory entry starts at byte 24 with its kind.
             b[24] = 99;
             Reseal(b);
         },
         "unknown kind"},
        {"empty name",
         [](std::vector<uint8_t>& b) {
             // The name length takes two bytes, and both are cleared.
             b[26] = 0;
             b[27] = 0;
             Reseal(b);
         },
         "bad name length"},
        {"offset past the data",
         [](std::vector<uint8_t>& b) {
             // The offset is 64 bits wide, written as its low half and then its high half, which
             // gives 2^64 - 256.
             Put32(b, 24 + 8, 0xFFFFFF00u);
             Put32(b, 24 + 12, 0xFFFFFFFFu);
             Reseal(b);
         },
         "outside the data area"},
        {"size overflowing the offset",
         [](std::vector<uint8_t>& b) {
             // The size follows the offset and becomes 2^64 - 1, the largest value it can hold.
             Put32(b, 24 + 16, 0xFFFFFFFFu);
             Put32(b, 24 + 20, 0xFFFFFFFFu);
             Reseal(b);
         },
         "outside the data area"},
        {"duplicate name of one kind",
         [](std::vector<uint8_t>& b) {
             // Each of the two entries before it takes 24 + 4 bytes, so the third starts at 24 +
             // 56 = 80.
             b[24 + 2 * (24 + 4)] = uint8_t(AssetKind::Texture);  // the sprite "gold" becomes a texture too
             Reseal(b);
         },
         "duplicate entry gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because the damage is done in place.
        auto file = Sample();
        c.damage(file);
        const BundleParse p = BundleFormat::Parse(file);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
        // A refused file leaves no half-read entries behind for a caller to use.
        EXPECT_TRUE(p.layout.entries.empty());
    }
}
