/*
 * Checks the digests, text encodings and random source against known results. MD5, HMAC-SHA1 and
 * Base64 are compared with the published vectors that the test names cite, and hex encoding is
 * covered on the way, since raw digests pass through it before they are compared. Other cases
 * cover streaming a file, refusing malformed text and keeping zero bytes.
 */
#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/HmacSha1.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/files/AtomicFile.h"

using namespace Engine;

namespace {

TEST(Md5, Rfc1321Vectors) {
    struct Case {
        const char *text, *hex;
    };
    // MD5 works on blocks of 64 bytes and its padding takes at least 9. The text of 62 characters
    // therefore needs a second block for the padding (62 + 9 = 71), and the text of 80 characters
    // already fills more than one block itself.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Md5::Hex(c.text), c.hex);
        // The raw digest, encoded separately, has to agree with the direct hex form.
        EXPECT_EQ(Hex::Encode(Md5::Digest(c.text)), c.hex);
    }
    EXPECT_EQ(Hex::Encode("\x01\xab", true), "01AB");  // leading zero of each byte kept
}

TEST(Md5, StreamedFileMatchesTheBytesAndReportsItsSize) {
    TestWorld world;
    std::string content;
    // The second term shifts the pattern by one for each 256 bytes: byte 0 is 0, while byte 256 is
    // 1793, which is 1 modulo 256. Neighbouring blocks differ, so a block read twice or out of
    // order changes the hash.
    for (int i = 0; i < 200000; ++i) content += char(i * 7 + i / 256);  // spans several read blocks
    const auto file = world.folder() / "bundle.bin";
    ASSERT_TRUE(AtomicFile::Write(file, content));
    const Md5::FileResult r = Md5::OfFile(file);
    ASSERT_TRUE(r.ok) << r.error;
    // The in-memory hash, checked against the vectors above, serves as the reference for the
    // streamed one.
    EXPECT_EQ(r.hex, Md5::Hex(content));
    EXPECT_EQ(r.size, 200000);

    const Md5::FileResult missing = Md5::OfFile(world.folder() / "missing");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

TEST(HmacSha1, Rfc2202Vectors) {
    struct Case {
        std::string key, data, hex;
    };
    std::string key25;
    // The key is the bytes 1 to 25, so the strings are built by code or by count instead of being
    // written as text.
    for (int i = 1; i <= 25; ++i) key25 += char(i);
    // The keys of 80 bytes are longer than SHA-1's block of 64, which makes HMAC hash the key
    // first; the shorter ones are padded with zeros instead.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key25, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Traces by number, counted from 1, because several keys and texts are unprintable bytes.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(Hex::Encode(HmacSha1::Sign(cases[i].key, cases[i].data)), cases[i].hex);
    }
    // An empty key and an empty message are accepted and still give a full digest of 20 bytes.
    EXPECT_EQ(HmacSha1::Sign("", "").size(), 20u);
}

TEST(Base64, Rfc4648VectorsAndStrictDecoding) {
    struct Case {
        const char *bytes, *text;
    };
    // The lengths go through each remainder modulo three: one byte left over gives two padding
    // signs, two give one, and none gives no padding.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Base64::Decode(c.text), c.bytes);
    }
    // The length is given because the first byte is zero, which would end a C string at once.
    const std::string binary("\0\xff\x10\x80", 4);
    EXPECT_EQ(Base64::Decode(Base64::Encode(binary)), binary);
    // Covers missing padding, too much of it, line breaks and spaces, text after the padding,
    // padding in the middle and a character outside the alphabet.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9", "Zg==Zg==", "Zm=v", "Zm9*"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Base64::Decode(bad));
    }
}

TEST(SecureRandom, FillsWithFreshBytes) {
    const std::string a = SecureRandom::Bytes(32), b = SecureRandom::Bytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two draws of 32 random bytes are equal with a chance of 1 in 2^256, so this does not fail by
    // accident.
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::string(32, '\0'));
}

}  // namespace
