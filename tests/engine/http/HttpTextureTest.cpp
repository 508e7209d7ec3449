/*
 * Checks how image sizes are read from PNG and JPEG headers, and how an HTTP reply becomes a
 * texture of that size or an error. Small builders make header bytes in memory, so no image files
 * are needed for the size cases. Those bytes go straight to the header reader in the first test
 * and serve as reply bodies of a fake client in the last. A test between them runs stored seed
 * inputs through the fuzz entry point.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzImageHeaderInput.h"
#include "engine/core/TestWorld.h"
#include "engine/http/FakeHttpClient.h"
#include "engine/http/HttpTexture.h"
#include "engine/ui/ImageHeader.h"

using namespace Engine;

namespace {

// Takes ints so that values above 127 and character literals can share one list; the cast narrows
// each to a byte. Zero bytes are kept, which a string literal would not allow.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

// Builds the 8-byte signature and one IHDR chunk, with the sides in big-endian order: 1080 becomes
// 00 00 04 38. The width starts at offset 16 and the height ends at offset 23. The last four bytes
// stand where the checksum goes and are left zero.
std::string Png(uint32_t w, uint32_t h) {
    std::string s = Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (uint32_t v : {w, h}) s += Bytes({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)});
    return s + Bytes({8, 6, 0, 0, 0, 0, 0, 0, 0});
}

// SOI, an APP0 segment of `app` bytes, then a frame header of the marker given.
std::string Jpeg(int w, int h, int frameMarker = 0xC0, int app = 4) {
    // A segment length counts its own two bytes, hence `app + 2`. It is written as a single low
    // byte, so `app` can be at most 253.
    std::string s = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, app + 2});
    s += std::string(size_t(app), 'x');
    // The frame header stores height before width. Its length of 11 is 2 for itself, 1 for
    // precision, 4 for the sides, 1 for the component count and 3 for the single component.
    s += Bytes({0xFF, frameMarker, 0, 11, 8, h >> 8, h & 0xFF, w >> 8, w & 0xFF, 1, 1, 0x11, 0});
    return s;
}

std::optional<ImageSize> Read(const std::string& bytes, std::string& error) {
    return ImageHeader::Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
}

// Refused inputs must also give the right reason, so that a case cannot pass by failing at some
// other check. For example, cutting the PNG to 23 bytes removes just the last byte of the height
// and must read as truncated.
TEST(ImageHeader, ReadsPngAndJpegSizesAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;  // 0: refused
        const char* reason;
    };
    const Case cases[] = {
        {"png", Png(1080, 2340), 1080, 2340, ""},
        {"png truncated", Png(10, 10).substr(0, 23), 0, 0, "truncated"},
        {"png zero side", Png(0, 10), 0, 0, "out of range"},
        {"png too large", Png(16385, 10), 0, 0, "out of range"},
        {"png other chunk first", Png(4, 4).replace(12, 4, "IDAT"), 0, 0, "IHDR"},
        {"jpeg baseline", Jpeg(640, 480), 640, 480, ""},
        {"jpeg progressive", Jpeg(300, 200, 0xC2), 300, 200, ""},
        {"jpeg huffman table is no frame", Jpeg(8, 8, 0xC4), 0, 0, "without a frame header"},
        {"jpeg scan before any frame", Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), 0, 0, "before its data"},
        {"jpeg segment past the end", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0}), 0, 0, "truncated"},
        {"jpeg junk between segments", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0x12}), 0, 0, "marker expected"},
        {"gif", "GIF89a\x01\x00\x01\x00", 0, 0, "not a PNG or JPEG"},
        {"empty", "", 0, 0, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto size = Read(c.bytes, error);
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.name;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        } else {
            ASSERT_TRUE(size) << c.name << ": " << error;
            EXPECT_EQ(size->width, c.width) << c.name;
            EXPECT_EQ(size->height, c.height) << c.name;
        }
    }
    // Markers are walked only within the scanned prefix: a frame header beyond it is not found.
    std::string error;
    // Each filler segment takes 65537 bytes: two for the marker and 0xFFFF for the length and
    // data. The loop stops once the limit is reached, so the frame header added after it starts at
    // or past the end of the scan.
    std::string far = Bytes({0xFF, 0xD8});
    while (far.size() < ImageHeader::kMaxScan) far += Bytes({0xFF, 0xE1, 0xFF, 0xFF}) + std::string(0xFFFD, 'x');
    far += Jpeg(5, 5).substr(2);
    EXPECT_FALSE(Read(far, error));
    // The same frame header directly after the start marker is found, so the refusal above comes
    // from the distance and not from the bytes.
    EXPECT_TRUE(Read(far.substr(0, 2) + Jpeg(5, 5).substr(2), error));
}

TEST(ImageHeaderFuzzCorpus, SeedsAreReadOrRefusedWithAReason) {
    const std::filesystem::path corpus = std::filesystem::path(CORVANE_TESTS_DIR) / "fuzz" / "imageheader";
    size_t seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(item.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(item.path().filename().string());
        FuzzImageHeader::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Guards against an emptied corpus, with which the loop would check nothing and still pass.
    EXPECT_GE(seeds, 10u);
}

TEST(HttpTexture, ReplyBecomesATextureOfTheHeadersSizeOrAReason) {
    TestWorld world;
    FakeHttpClient http;
    // The body is a header without pixel data, so the texture's size can only come from the
    // header.
    http.SetReply("http://h/ok.png", {.status = 200, .body = Png(64, 32)});
    http.SetReply("http://h/ok.jpg", {.status = 200, .body = Jpeg(120, 90)});
    // A valid PNG under a 404 must still fail: the status decides before the body counts.
    http.SetReply("http://h/missing.png", {.status = 404, .body = Png(64, 32)});
    http.SetReply("http://h/page", {.status = 200, .body = "<html></html>"});
    http.SetReply("http://h/down", {.status = 0, .error = HttpError::Network});
    auto png = GetTexture(http, "http://h/ok.png");
    auto jpg = GetTexture(http, "http://h/ok.jpg");
    auto missing = GetTexture(http, "http://h/missing.png");
    auto page = GetTexture(http, "http://h/page");
    auto down = GetTexture(http, "http://h/down");
    EXPECT_FALSE(png->isDone());
    http.Poll();
    // Stops the test before the pointer is dereferenced if no texture was made.
    ASSERT_TRUE(png->isDone() && png->texture());
    EXPECT_EQ(png->texture()->width(), 64);
    EXPECT_EQ(png->texture()->height(), 32);
    EXPECT_EQ(png->texture()->name(), "http://h/ok.png");
    ASSERT_TRUE(jpg->texture());
    EXPECT_EQ(jpg->texture()->width(), 120);
    for (const auto& failed : {missing, page, down}) {
        EXPECT_TRUE(failed->isDone());
        EXPECT_FALSE(failed->texture());
    }
    // The three failures must be told apart by their text: a bad status, a good reply that holds
    // no image, and a request that never got an answer.
    EXPECT_NE(missing->error().find("404"), std::string::npos);
    EXPECT_NE(page->error().find("no image"), std::string::npos);
    EXPECT_NE(down->error().find("failed"), std::string::npos);
}

}  // namespace
