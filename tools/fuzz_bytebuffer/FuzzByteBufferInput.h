#pragma once
// A script of read operations run over a read buffer of outside bytes: a read either succeeds or
// raises ByteBufferError and consumes nothing; texts come back well-formed UTF-8; the bytes taken
// never exceed the buffer. Shared by the libFuzzer target and the corpus test of the normal
// suite. Input: one byte n, n operation bytes, then the buffer's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/ByteBuffer.h"

namespace Corvane::Fuzz::Net {

inline void RunByteBuffer(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t n = std::min<size_t>(data[0], size - 1);
    const uint8_t* ops = data + 1;
    ByteBuffer buffer(std::span<const uint8_t>(data + 1 + n, size - 1 - n));
    const size_t total = buffer.Remaining();
    size_t taken = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t before = buffer.Remaining();
        try {
            switch (ops[i] % 11) {
                case 0: buffer.ReadByte(); break;
                case 1: buffer.ReadShort(); break;
                case 2: buffer.ReadInt(); break;
                case 3: buffer.ReadLong(); break;
                case 4: buffer.ReadFloat(); break;
                case 5: buffer.ReadDouble(); break;
                case 6: {
                    const std::string text = buffer.ReadString();
                    if (SanitizeUtf8(text) != text) std::abort();
                    break;
                }
                case 7: buffer.ReadBytes(); break;
                case 8: buffer.ReadBuffer(); break;
                case 9:
                    if (buffer.ToBytes().size() != total) std::abort();
                    break;
                default:
                    buffer.WriteByte(1);  // a read buffer refuses writes
                    std::abort();
            }
        } catch (const ByteBufferError&) {
            if (buffer.Remaining() != before) std::abort();
        }
        taken += before - buffer.Remaining();
        if (taken > total) std::abort();
    }
    buffer.Close();
}

}  // namespace Corvane::Fuzz::Net
