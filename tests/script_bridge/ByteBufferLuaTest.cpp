// Corvane.ByteBuffer as the scripts use it: a frame written from Lua is the frame C++ writes, byte
// for byte, and the values C++ wrote read back the same in Lua.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lua/LuaState.h"
#include "net/ByteBuffer.h"
#include "net/ByteBufferBinding.h"

namespace Corvane {
namespace {

constexpr int64_t kLargestExactId = (int64_t(1) << 53) - 1;

class ByteBufferLua : public ::testing::Test {
protected:
    ByteBufferLua() {
        lua.Start();
        BindByteBuffer(lua);
        // The bytes of a buffer as one Lua string, to compare with the C++ frame.
        Do("function Bytes(b) local t = b:ToBytes() local s = {} for i = 1, #t do s[i] = string.char(t[i]) end "
           "return table.concat(s) end");
    }
    void Do(const std::string& chunk) {
        auto r = lua.DoString(chunk);
        ASSERT_TRUE(r.Ok()) << chunk << ": " << r.error;
    }
    std::string Eval(const std::string& expression) {
        auto r = lua.DoString("return " + expression);
        EXPECT_TRUE(r.Ok()) << expression << ": " << r.error;
        return r.Ok() && !r.values.empty() ? std::string(r.values[0].AsString()) : std::string();
    }
    std::string Error(const std::string& chunk) { return lua.DoString(chunk).error; }
    static std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    // The numbers both tests start with, the largest exactly held id among them.
    static void WriteNumbers(ByteBuffer& b) {
        b.WriteByte(0xFE);
        b.WriteShort(0x1234);
        b.WriteInt(-2);
        b.WriteLong(kLargestExactId);
    }

    Engine::LuaState lua;
};

TEST_F(ByteBufferLua, AFrameWrittenFromLuaIsTheCppFrame) {
    ByteBuffer body;
    WriteNumbers(body);
    body.WriteLong(-7);
    body.WriteFloat(1.5f);
    body.WriteDouble(-0.25);
    body.WriteString("h\xC3\xA9llo");
    body.WriteBytes(std::vector<uint8_t>{9, 8, 7});
    body.WriteBuffer(std::string("\x00\x01\xFF", 3));
    ByteBuffer frame;
    frame.WriteMessage(1001, Text(body.ToBytes()));
    const std::string golden = Text(frame.ToBytes());

    Do(R"(
        local body = Corvane.ByteBuffer.New()
        body:WriteByte(254)
        body:WriteShort(0x1234)
        body:WriteInt(-2)
        body:WriteLong(2^53 - 1)
        body:WriteLong(-7)
        body:WriteFloat(1.5)
        body:WriteDouble(-0.25)
        body:WriteString("h\195\169llo")
        body:WriteBytes({9, 8, 7})
        body:WriteBuffer("\0\1\255")
        BodyBytes = Bytes(body)
        Frame = Corvane.ByteBuffer.New()
        Frame:WriteMessage(1001, BodyBytes)
        FrameBytes = Bytes(Frame)
    )");
    EXPECT_EQ(Eval("BodyBytes"), Text(body.ToBytes()));
    EXPECT_EQ(Eval("FrameBytes"), golden);
    // The frame's head on its own: the whole length and the id, both big-endian.
    ASSERT_GE(golden.size(), 8u);
    EXPECT_EQ(golden.substr(0, 8), std::string("\x00\x00\x00", 3) + char(golden.size()) + std::string("\x00\x00\x03\xE9", 4));
    EXPECT_EQ(Eval("tostring(Frame.mainId)"), "1001");
}

TEST_F(ByteBufferLua, ValuesCppWroteReadBackTheSameInLua) {
    ByteBuffer written;
    WriteNumbers(written);
    written.WriteDouble(-0.25);
    // A text as the server sends it: a big-endian length, then the bytes (scripts write theirs with
    // the little-endian prefix the server reads).
    written.WriteShort(6);
    written.WriteBuffer("h\xC3\xA9llo");
    written.WriteLong(kLargestExactId + 3);  // beyond what a Lua number holds exactly
    lua_pushlstring(lua.L(), reinterpret_cast<const char*>(written.ToBytes().data()), written.ToBytes().size());
    lua_setglobal(lua.L(), "Wire");
    Do("Read = Corvane.ByteBuffer.New(Wire)");
    EXPECT_EQ(Eval("Read:ReadByte() .. ' ' .. Read:ReadShort() .. ' ' .. Read:ReadInt()"), "254 4660 -2");
    EXPECT_EQ(Eval("tostring(Read:ReadLong() == 2^53 - 1)"), "true");
    EXPECT_EQ(Eval("Read:ReadDouble() .. ' ' .. Read:ReadString()"), "-0.25 h\xC3\xA9llo");
    // The id beyond 2^53 is refused on its way out rather than handed over rounded.
    EXPECT_NE(Error("Read:ReadLong()").find("is beyond 2^53"), std::string::npos);
}

TEST_F(ByteBufferLua, RefusedWritesNameTheMemberAndWriteNothing) {
    struct Case {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"b:WriteLong(2^53 + 2)", "bad argument #2 to 'Corvane.ByteBuffer.WriteLong'"},
        {"b:WriteLong(-(2^53 + 2))", "bad argument #2 to 'Corvane.ByteBuffer.WriteLong'"},
        {"b:WriteLong(1.5)", "bad argument #2 to 'Corvane.ByteBuffer.WriteLong'"},
        {"b:WriteShort(65536)", "bad argument #2 to 'Corvane.ByteBuffer.WriteShort'"},
        {"b:WriteByte(-1)", "bad argument #2 to 'Corvane.ByteBuffer.WriteByte'"},
        {"b:WriteInt('7')", "bad argument #2 to 'Corvane.ByteBuffer.WriteInt'"},
        {"b:WriteBytes({1, 300})", "bad argument #2 to 'Corvane.ByteBuffer.WriteBytes'"},
        {"b:WriteMessage(2^53 + 2, '')", "bad argument #2 to 'Corvane.ByteBuffer.WriteMessage'"},
        {"b.sendTime = 2^53 + 2", "bad argument #2 to 'Corvane.ByteBuffer.sendTime'"},
        {"b.WriteInt(nil, 1)", "bad argument #1 to 'Corvane.ByteBuffer.WriteInt'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string error = Error(std::string("b = Corvane.ByteBuffer.New() b.sendTime = 5 ") + c.call);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(Eval("#b:ToBytes() .. ' ' .. b.sendTime"), "0 5");
    }
    // The old global name is gone: the class lives in the module table only.
    EXPECT_EQ(Eval("tostring(rawget(_G, 'ByteBuffer'))"), "nil");
}

}  // namespace
}  // namespace Corvane
