/*
 * Fixes the byte layout that ByteBuffer writes and reads, and the errors it raises. A buffer
 * either collects writes or walks a position through given bytes, and crossing the two modes
 * throws ByteBufferError. Numbers are big-endian in both directions, but the string prefix is not
 * symmetric: WriteString puts it little-endian and ReadString expects it big-endian, so a written
 * string cannot simply be read back. The tables run each case on a buffer of its own, so no
 * position or content carries over.
 */
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Corvane::ByteBuffer;
using Corvane::ByteBufferError;
using Bytes = std::vector<uint8_t>;


struct WriteCase {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    Bytes expected;
};

TEST(ByteBuffer, WritesGiveTheWireBytes) {
    // A message is a 4-byte total length, a 4-byte id and the body. The length counts the 8 header
    // bytes too, so a 3-byte body gives 3 + 8 = 0x0B and an empty one gives 8. Id 10000 appears as
    // 0x27, 0x10.
    const std::vector<WriteCase> cases = {
        {"message of 3 bytes", [](ByteBuffer& b) { b.WriteMessage(7, "\x01\x02\x03"); },
         {0, 0, 0, 0x0B, 0, 0, 0, 7, 1, 2, 3}},
        {"message with an empty body", [](ByteBuffer& b) { b.WriteMessage(7, ""); }, {0, 0, 0, 8, 0, 0, 0, 7}},
        {"heartbeat", [](ByteBuffer& b) { b.WriteMessage(10000, ""); }, {0, 0, 0, 8, 0, 0, 0x27, 0x10}},
        {"largest id", [](ByteBuffer& b) { b.WriteMessage(65535, ""); }, {0, 0, 0, 8, 0, 0, 0xFF, 0xFF}},
        // The one little-endian number: the server reads the prefix that way.
        {"string abc", [](ByteBuffer& b) { b.WriteString("abc"); }, {0x03, 0x00, 'a', 'b', 'c'}},
        {"string e-acute", [](ByteBuffer& b) { b.WriteString("\xC3\xA9"); }, {0x02, 0x00, 0xC3, 0xA9}},
        {"empty string", [](ByteBuffer& b) { b.WriteString(""); }, {0x00, 0x00}},
        {"ill-formed string", [](ByteBuffer& b) { b.WriteString("a\xFF"); }, {0x04, 0x00, 'a', 0xEF, 0xBF, 0xBD}},
        {"byte", [](ByteBuffer& b) { b.WriteByte(0xFE); }, {0xFE}},
        {"short", [](ByteBuffer& b) { b.WriteShort(0x1234); }, {0x12, 0x34}},
        {"int", [](ByteBuffer& b) { b.WriteInt(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"long", [](ByteBuffer& b) { b.WriteLong(0x0102030405060708); }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"float 1.0", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"double 1.0", [](ByteBuffer& b) { b.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"bytes", [](ByteBuffer& b) { b.WriteBytes(Bytes{9, 8}); }, {9, 8}},
        {"buffer", [](ByteBuffer& b) { b.WriteBuffer(std::string("\x00\x01", 2)); }, {0, 1}},
        {"fields in order",
         [](ByteBuffer& b) {
             // No tags or padding go between fields: 1 + 2 + 4 bytes make the 7 expected.
             b.WriteByte(1);
             b.WriteShort(2);
             b.WriteInt(3);
         },
         {1, 0, 2, 0, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer b;
        c.write(b);
        EXPECT_EQ(b.ToBytes(), c.expected);
    }
}

TEST(ByteBuffer, WriteMessageSetsMainIdAndRefusesIdsOutsideSixteenBits) {
    ByteBuffer b;
    EXPECT_EQ(b.mainId, 0);
    b.WriteMessage(7, "abc");
    EXPECT_EQ(b.mainId, 7);
    // One value on each side of the range, and one that needs the 64-bit parameter: cut to 32
    // bits, 1 << 40 would become 0 and pass as a valid id.
    for (int64_t id : {int64_t(-1), int64_t(65536), int64_t(1) << 40}) {
        ByteBuffer refused;
        try {
            refused.WriteMessage(id, "x");
            // Reached only when no exception came, so a silent acceptance fails the test instead
            // of skipping the check in the handler.
            ADD_FAILURE() << id << " was accepted";
        } catch (const ByteBufferError& e) {
            EXPECT_NE(std::string(e.what()).find("outside 0..65535"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(refused.ToBytes().empty());  // nothing written, not wrapped
        // The range check has to come before mainId is set, or a refused message would leave its
        // id behind.
        EXPECT_EQ(refused.mainId, 0);
    }
}

TEST(ByteBuffer, WriteStringRefusesTextsOverTheSixteenBitPrefix) {
    ByteBuffer b;
    // 65535 is the largest length a 16-bit prefix can hold. The result is 2 + 65535 = 65537 bytes,
    // and both prefix bytes are 0xFF, so their order does not show here.
    b.WriteString(std::string(65535, 'x'));
    EXPECT_EQ(b.ToBytes().size(), 65537u);
    EXPECT_EQ(b.ToBytes()[0], 0xFF);
    EXPECT_EQ(b.ToBytes()[1], 0xFF);
    ByteBuffer over;
    EXPECT_THROW(over.WriteString(std::string(65536, 'x')), ByteBufferError);
    // The length must be checked before the prefix is written, otherwise a refused text would
    // leave stray bytes in the stream.
    EXPECT_TRUE(over.ToBytes().empty());
}

TEST(ByteBuffer, ReadsTakeBigEndianFieldsInOrder) {
    // The reads below must follow this order and these widths, since the stream carries no type
    // marks: 1 + 2 + 4 + 8 + 4 + 8 bytes of numbers, three prefixed strings, then two loose bytes.
    ByteBuffer b(Bytes{0xFE, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0, 0,
                       0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
                       // ReadString: a big-endian prefix, as the server writes it
                       0x00, 0x03, 'a', 'b', 'c', 0x00, 0x02, 0xC3, 0xA9, 0x00, 0x00, 9, 8});
    EXPECT_EQ(b.ReadByte(), 0xFE);
    EXPECT_EQ(b.ReadShort(), 0x1234);
    EXPECT_EQ(b.ReadInt(), -2);
    EXPECT_EQ(b.ReadLong(), 0x0102030405060708);
    EXPECT_EQ(b.ReadFloat(), 1.0f);
    EXPECT_EQ(b.ReadDouble(), 1.0);
    EXPECT_EQ(b.ReadString(), "abc");
    EXPECT_EQ(b.ReadString(), "\xC3\xA9");
    EXPECT_EQ(b.ReadString(), "");
    // ReadBytes takes no prefix, so it returns just the two bytes that the earlier reads left.
    EXPECT_EQ(b.ReadBytes(), (Bytes{9, 8}));
    EXPECT_EQ(b.ReadBytes(), Bytes{});  // at the end: nothing left, no error
}

TEST(ByteBuffer, ReadBytesTakesEverythingFromThePosition) {
    const Bytes data{0, 0, 0, 5, 0xAA, 0xBB};
    ByteBuffer fresh(data);
    EXPECT_EQ(fresh.ReadBytes(), data);
    ByteBuffer afterInt(data);
    EXPECT_EQ(afterInt.ReadInt(), 5);
    EXPECT_EQ(afterInt.ReadBytes(), (Bytes{0xAA, 0xBB}));
    ByteBuffer asString(data);
    // Skips two of the six bytes. The explicit length 4 below is needed because the rest starts
    // with a zero byte, which would end a plain C string.
    asString.ReadShort();
    EXPECT_EQ(asString.ReadBuffer(), std::string("\x00\x05\xAA\xBB", 4));
    // ToBytes gives the whole stream whatever was read.
    EXPECT_EQ(asString.ToBytes(), data);
}

TEST(ByteBuffer, TheConstructorsMakeWriteOrReadBuffers) {
    const Bytes data{1, 2};
    // The cast gives the null a pointer type, which selects the constructor that takes a pointer.
    // Null means an empty write buffer, while a pointer to data means a read buffer.
    ByteBuffer fromNull(static_cast<const Bytes*>(nullptr));
    EXPECT_TRUE(fromNull.IsWriteBuffer());
    fromNull.WriteByte(1);
    ByteBuffer fromArray(&data);
    EXPECT_TRUE(fromArray.IsReadBuffer());
    EXPECT_EQ(fromArray.ReadShort(), 0x0102);
    // OfCode gives a buffer that is ready to read and starts with the code as a big-endian short.
    EXPECT_EQ(ByteBuffer::OfCode(103)->ReadShort(), 103);
}

TEST(ByteBuffer, ReadStringReplacesIllFormedUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xFF", "\xEF\xBF\xBD"},
        {"a\xC3", "a\xEF\xBF\xBD"},                      // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // overlong: each byte on its own
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE2\x82x", "\xEF\xBF\xBDx"},                  // a maximal subpart is one replacement
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},        // four bytes, well formed
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(testing::PrintToString(in));
        // Builds the big-endian prefix by hand with a high byte of 0, so an input in this table
        // must stay below 256 bytes. The prefix counts the raw bytes, not the longer text that
        // replacement can produce.
        Bytes data{0, uint8_t(in.size())};
        data.insert(data.end(), in.begin(), in.end());
        ByteBuffer b(data);
        EXPECT_EQ(b.ReadString(), out);
    }
}

TEST(ByteBuffer, MisuseRaisesAClearError) {
    struct Misuse {
        const char* name;
        std::function<void()> use;
        const char* message;
    };
    // Declared outside the table because the last three cases capture it by reference; it has to
    // outlive the loop that calls them.
    ByteBuffer closed;
    closed.Close();
    closed.Close();  // again: harmless
    const std::vector<Misuse> cases = {
        {"read past the end", [] { ByteBuffer(Bytes{1, 2}).ReadInt(); }, "ByteBuffer.ReadInt: read past the end"},
        {"string longer than the rest", [] { ByteBuffer(Bytes{0, 5, 'a'}).ReadString(); },
         "ByteBuffer.ReadString: read past the end"},
        {"read of a write buffer", [] { ByteBuffer().ReadByte(); }, "a write buffer cannot be read"},
        {"write to a read buffer", [] { ByteBuffer(Bytes{}).WriteInt(1); }, "a read buffer cannot be written"},
        {"read after close", [&] { closed.ReadShort(); }, "ByteBuffer.ReadShort: the buffer is closed"},
        {"write after close", [&] { closed.WriteShort(1); }, "the buffer is closed"},
        {"bytes after close", [&] { closed.ToBytes(); }, "the buffer is closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.use();
            ADD_FAILURE() << "no error";
        } catch (const ByteBufferError& e) {
            // Matches a part of the message, so wording around it may change, but the method names
            // listed in the table are fixed.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A failed read consumes nothing, a text cut short included.
    ByteBuffer b(Bytes{0, 3, 'a'});
    // ReadInt needs 4 bytes and finds 3. ReadString can read its prefix, 3, but finds only one
    // byte of text, so it must step back over the prefix. ReadShort then still gets 0, 3.
    EXPECT_THROW(b.ReadInt(), ByteBufferError);
    EXPECT_THROW(b.ReadString(), ByteBufferError);
    EXPECT_EQ(b.ReadShort(), 3);
}

}  // namespace
