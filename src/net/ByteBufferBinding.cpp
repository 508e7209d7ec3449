/*
 * Registers ByteBuffer with the Lua state and pushes buffers made in C++ to scripts.
 * BindByteBuffer maps operations to the member functions, with lambdas where a script value has to
 * be converted first, and PushByteBuffer passes on a shared_ptr, so script and C++ work on the
 * same buffer.
 */
#include "net/ByteBufferBinding.h"

namespace Corvane {

void BindByteBuffer(Engine::LuaState& lua) {
    lua.BeginClass<ByteBuffer>("Corvane.ByteBuffer")
        .Constructor<>()
        .Function("New",
                  [](std::string_view data) {
                      // The span picks the copying constructor, so the buffer does not depend on
                      // the Lua string's memory, which may be collected after the call. An empty
                      // string still gives a read buffer, with nothing left to read.
                      return std::make_shared<ByteBuffer>(
                          std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
                  })
        .Property("mainId", &ByteBuffer::mainId)
        .Property("sendTime", &ByteBuffer::sendTime)
        .Method("WriteMessage", &ByteBuffer::WriteMessage)
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteShort", &ByteBuffer::WriteShort)
        .Method("WriteInt", &ByteBuffer::WriteInt)
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteFloat", [](ByteBuffer& b, double v) { b.WriteFloat(float(v)); })
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteString", &ByteBuffer::WriteString)
        .Method("WriteBytes", [](ByteBuffer& b, std::vector<uint8_t> v) { b.WriteBytes(v); })
        .Method("WriteBuffer", &ByteBuffer::WriteBuffer)
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadBytes", &ByteBuffer::ReadBytes)
        .Method("ReadBuffer", &ByteBuffer::ReadBuffer)
        .Method("ToBytes", &ByteBuffer::ToBytes)
        .Method("Flush", &ByteBuffer::Flush)
        .Method("Close", &ByteBuffer::Close);
}

// Moving hands the caller's reference over without taking another.
void PushByteBuffer(lua_State* L, std::shared_ptr<ByteBuffer> buffer) { Engine::PushBound(L, std::move(buffer)); }

}  // namespace Corvane
