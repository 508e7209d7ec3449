#pragma once
// The byte buffer as the scripts see it: the class `ByteBuffer` inside the module table `Corvane`
// (Corvane.ByteBuffer.New() for a write buffer, Corvane.ByteBuffer.New(bytes) for a read buffer over
// a byte string), its fields mainId and sendTime, and every Write and Read operation. Byte strings
// are Lua strings; byte arrays (WriteBytes, ReadBytes, ToBytes) are sequence tables of numbers. A
// misuse raises a Lua error with the buffer's message.
#include <memory>

#include "engine/lua/LuaState.h"
#include "net/ByteBuffer.h"

namespace Corvane {

void BindByteBuffer(Engine::LuaState& lua);
// Pushes the buffer as a bound object the script co-owns (nil for null).
void PushByteBuffer(lua_State* L, std::shared_ptr<ByteBuffer> buffer);

}  // namespace Corvane
