#pragma once
// The message buffer shared with Lua. A write buffer (made empty) collects the fields of an
// outgoing message; a read buffer (made over received bytes) hands the fields of an incoming body
// to the reader. Every number is big-endian except the length prefix WriteString writes, which is
// little-endian (the server reads it that way; ReadString reads its prefix big-endian, as the
// server writes it). Misuse (reading a write buffer, writing a read buffer, reading past the end,
// any use after Close, a text or an id that does not fit) throws ByteBufferError, which reaches a
// script as a Lua error with the message. Not shared between threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {

class ByteBufferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A growable run of bytes with a position.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

// Big-endian writes at the end of a stream.
class BinaryWriter {
public:
    explicit BinaryWriter(MemoryStream& stream) : stream_(&stream) {}
    void Write(std::span<const uint8_t> bytes);
    template <class U>
    void WriteBigEndian(U value) {
        uint8_t out[sizeof(U)];
        for (size_t i = 0; i < sizeof(U); ++i) out[i] = uint8_t(value >> (8 * (sizeof(U) - 1 - i)));
        Write(out);
    }

private:
    MemoryStream* stream_;
};

// Big-endian reads from a stream's position; a read past the end throws ByteBufferError naming
// the operation.
class BinaryReader {
public:
    explicit BinaryReader(MemoryStream& stream) : stream_(&stream) {}
    size_t Remaining() const { return stream_->bytes.size() - stream_->position; }
    std::span<const uint8_t> Take(size_t count, const char* operation);
    std::span<const uint8_t> Peek(size_t count, const char* operation) const;  // without moving
    template <class U>
    U ReadBigEndian(const char* operation) {
        const std::span<const uint8_t> in = Take(sizeof(U), operation);
        U value = 0;
        for (uint8_t b : in) value = U((value << 8) | b);
        return value;
    }

private:
    MemoryStream* stream_;
};

// Replaces every ill-formed sequence of the UTF-8 bytes by U+FFFD (one per maximal ill-formed
// subpart, as the Unicode standard recommends); well-formed text comes back unchanged.
std::string SanitizeUtf8(std::string_view bytes);

class ByteBuffer {
public:
    static constexpr size_t kMaxString = 65535;  // bytes of a WriteString text
    static constexpr int64_t kMaxMessageId = 65535;

    ByteBuffer();                                        // a write buffer
    explicit ByteBuffer(std::vector<uint8_t> data);      // a read buffer over exactly these bytes
    explicit ByteBuffer(std::span<const uint8_t> data);  // the same over a copy
    explicit ByteBuffer(const std::vector<uint8_t>* data);  // null gives a write buffer

    // A read buffer over the two big-endian bytes of a local event code (102, 103).
    static std::shared_ptr<ByteBuffer> OfCode(uint16_t code);

    int32_t mainId = 0;    // the id last written by WriteMessage
    int32_t sendTime = 0;  // the caller's clock value, carried back by the send completion

    // Frame header (total length 8 + body, id widened to 32 bits) and body; sets mainId. An id
    // outside 0..65535 is refused.
    void WriteMessage(int64_t id, std::string_view body);
    void WriteByte(uint8_t v);
    void WriteShort(uint16_t v);
    void WriteInt(int32_t v);
    void WriteLong(int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // 2 bytes little-endian length of the UTF-8 form, then its bytes; over 65535 bytes is refused.
    // Ill-formed UTF-8 is written with U+FFFD in its place.
    void WriteString(std::string_view v);
    void WriteBytes(std::span<const uint8_t> v);
    void WriteBuffer(std::string_view v);

    uint8_t ReadByte();
    uint16_t ReadShort();
    int32_t ReadInt();
    int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    // 2 bytes big-endian length, then that many bytes as UTF-8 (ill-formed parts become U+FFFD).
    std::string ReadString();
    std::vector<uint8_t> ReadBytes();  // from the position to the end
    std::string ReadBuffer();          // the same as a byte string

    std::vector<uint8_t> ToBytes();  // every byte of the stream (written so far)
    void Flush();
    void Close();  // drops stream, writer and reader; any use after it is refused

    bool IsWriteBuffer() const { return writer.has_value(); }
    bool IsReadBuffer() const { return reader.has_value(); }
    bool IsClosed() const { return stream == nullptr; }
    // Bytes left to read (0 for a write or closed buffer).
    size_t Remaining() const { return reader ? reader->Remaining() : 0; }

private:
    BinaryWriter& Writer(const char* operation);
    BinaryReader& Reader(const char* operation);

    std::unique_ptr<MemoryStream> stream;
    std::optional<BinaryWriter> writer;
    std::optional<BinaryReader> reader;
};

}  // namespace Corvane
